// Robot card choice for the table screen: reads the round's seats and the
// trick from the controllers and asks the shared rules for the card.
#pragma once
#include "table/records.h"

class RobotMove {
 public:
  // The card robot seat id (1..3) plays, still in its hand; null if it has none.
  CardPtr RobotChooseCard(int id) const;
};
