// Robot card choice for the table screen: asks the round's rules
// (rules/robot.h) and hands back the chosen card's record.
#pragma once
#include "table/records.h"

class RobotMove {
 public:
  // The card robot seat id (1..3) plays, still in its hand; null if it has none.
  CardPtr RobotChooseCard(int id) const;
};
