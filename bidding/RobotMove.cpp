// Robot card choice over the live round, drawing from the run's random source.
#include "bidding/RobotMove.h"

#include "platform/random.h"
#include "rules/robot.h"
#include "table/DistributUI.h"
#include "table/PlayUI.h"

CardPtr RobotMove::RobotChooseCard(int id) const {
  DistributUI* d = DistributUI::Inst;
  if (!PlayUI::Inst || !d || PlayUI::Inst->PlayersData.size() != 4 || id < 0 || id > 3) return nullptr;
  rules::Round round = d->round;
  round.spadesBroken = d->isSpadesBroken;
  const rules::Card c = rules::RobotChooseCard(round, id, eng::Random::instance());
  for (const CardPtr& card : PlayUI::Inst->PlayersData[id]->player_cards)
    if (RuleCard(*card) == c) return card;
  return nullptr;
}
