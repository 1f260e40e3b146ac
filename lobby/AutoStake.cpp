// The automatic stake; see AutoStake.h.
#include "lobby/AutoStake.h"

int fetchAutoassignChipToPlay(double balance, std::span<const int32_t> bets) {
  for (size_t i = bets.size(); i-- > 0;)
    if (balance > 5.0 * bets[i]) return static_cast<int>(i);
  return 0;
}
