// A whole round with the rules alone: shuffle and deal, the dealer, four bids
// from the seat after the dealer, 13 tricks, the points. Seats 1..3 are the
// robots; seat 0 is played by a policy, the simulator's three. The draws come
// in the order the table screen makes them (its animations' own draws aside).
//
// A watcher sees every step (the hand history, the tests' checks); its calls
// are made through a template so that the benchmark's empty watcher costs nothing.
#pragma once
#include "rules/robot.h"

namespace rules {

// robot: the robots' own estimate and choice; random: a uniformly drawn bid the
// panel allows and a playable card, from a source of its own; nil: bid 0 and
// the lowest playable card (the first of equal ranks in hand order).
enum class SeatPolicy { Robot, Random, Nil };

// A bid of 13 needs the ace of spades; 0 is the nil bid.
constexpr bool MayBid(Cards dealt, int bid) {
  return bid >= 0 && bid <= 13 && (bid < 13 || HoldsAceOfSpades(dealt));
}

// Seat 0's bid under policy; rng is the round's source, own the policy's.
int PolicyBid(SeatPolicy policy, const Round& round, eng::Random& rng, eng::Random& own);
// Seat 0's card under policy, one of round.Playable(0).
Card PolicyCard(SeatPolicy policy, const Round& round, eng::Random& rng, eng::Random& own);

// Watches nothing.
struct NoWatch {
  void OnDeal(const Round&, int /*dealer*/) {}
  void OnBid(int /*seat*/, int /*bid*/) {}
  void OnPlay(const Round& /*before*/, int /*seat*/, Card /*c*/) {}
  void OnTrickWon(const Round& /*after*/, int /*winner*/) {}
};

// Plays one round on deck (shuffled in place, so its order carries over to the
// next round, as the table's does). Returns false, the round left where it
// stopped, if a chosen card was not one the round allows.
template <typename Watch = NoWatch>
bool PlayRound(Round& round, Deck& deck, SeatPolicy policy, eng::Random& rng, eng::Random& own,
               Watch&& watch = Watch{}) {
  Shuffle(deck, rng);
  round.Deal(deck, 0);
  const int dealer = rng.Range(0, 4);
  round.turn = (dealer + 1) & 3;
  watch.OnDeal(round, dealer);
  for (int k = 0; k < 4; ++k) {
    const int s = (round.turn + k) & 3;
    round.bid[s] = s == 0 ? PolicyBid(policy, round, rng, own) : BidEstimate(round.hand[s], rng);
    watch.OnBid(s, round.bid[s]);
  }
  while (!round.Over()) {
    const int s = round.turn;
    const Card c = policy != SeatPolicy::Robot && s == 0 ? PolicyCard(policy, round, rng, own)
                                                         : RobotChooseCard(round, s, rng);
    watch.OnPlay(round, s, c);
    if (!round.Play(s, c)) return false;
    if (round.TrickFull()) watch.OnTrickWon(round, round.CollectTrick());
  }
  return true;
}

}  // namespace rules
