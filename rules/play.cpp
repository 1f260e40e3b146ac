// The user seat's policies.
#include "rules/play.h"

namespace rules {

namespace {

// The k-th card (from 0) of a set in hand order.
Card NthCard(Cards m, int k) {
  for (; k > 0; --k) m &= m - 1;
  return Lowest(m);
}

}  // namespace

int PolicyBid(SeatPolicy policy, const Round& round, eng::Random& rng, eng::Random& own) {
  const Cards dealt = round.dealt[0];
  switch (policy) {
    case SeatPolicy::Robot: {
      // The estimate, or the highest bid below it the panel allows (13 needs the ace).
      int want = BidEstimate(round.hand[0], rng);
      while (want > 1 && !MayBid(dealt, want)) --want;
      return want;
    }
    case SeatPolicy::Random: {
      // The panel's buttons in their order: 1..13, then the nil bid.
      const int n = MayBid(dealt, 13) ? 14 : 13;
      const int k = own.Range(0, n);
      return k == n - 1 ? 0 : k + 1;
    }
    case SeatPolicy::Nil:
      break;
  }
  return 0;
}

Card PolicyCard(SeatPolicy policy, const Round& round, eng::Random& rng, eng::Random& own) {
  const Cards playable = round.Playable(0);
  switch (policy) {
    case SeatPolicy::Robot:
      return RobotChooseCard(round, 0, rng);
    case SeatPolicy::Random:
      return NthCard(playable, own.Range(0, Count(playable)));
    case SeatPolicy::Nil:
      break;
  }
  Card best = Lowest(playable);
  for (Cards m = playable; m; m &= m - 1)
    if (RankOf(Lowest(m)) < RankOf(best)) best = Lowest(m);
  return best;
}

}  // namespace rules
