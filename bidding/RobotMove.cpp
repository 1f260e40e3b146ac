// Robot card choice over the live table state.
#include "bidding/RobotMove.h"

#include "bidding/robot_rules.h"
#include "table/DistributUI.h"
#include "table/PlayUI.h"

CardPtr RobotMove::RobotChooseCard(int id) const {
  if (!PlayUI::Inst || !DistributUI::Inst || PlayUI::Inst->PlayersData.size() != 4) return nullptr;
  auto view = robot_rules::MakeView(id, PlayUI::Inst->PlayersData, DistributUI::Inst->FourDeckCardList,
                                    DistributUI::Inst->isSpadesBroken);
  return robot_rules::RobotChooseCard(view);
}
