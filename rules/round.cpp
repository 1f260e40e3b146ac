// The round's own rules: the deal, follow suit, the trick and its winner.
#include "rules/round.h"

#include "rules/points.h"

namespace rules {

void Trick::add(Card c, int seat) {
  if (count >= 4) return;
  // An empty trick's high entry holds kNoCard, which nothing beats by suit.
  const bool beats = (count > 0) & Beats(c, cards[high]);
  high = static_cast<uint8_t>(high + (count - high) * beats);
  cards[count] = c;
  seats[count] = static_cast<uint8_t>(seat);
  ++count;
}

void Round::Deal(const Deck& shuffled, int first) {
  *this = Round{};
  for (int i = 0; i < 13; ++i) {
    dealt[3] |= Bit(shuffled[i]);
    dealt[2] |= Bit(shuffled[13 + i]);
    dealt[1] |= Bit(shuffled[26 + i]);
    dealt[0] |= Bit(shuffled[39 + i]);
  }
  hand = dealt;
  turn = first & 3;
}

Cards Round::Playable(int seat) const {
  const Cards held = hand[seat & 3];
  const Cards led = trick.empty() ? 0 : held & SuitCards(SuitOf(trick.cards[0]));
  return led ? led : held;
}

bool Round::Play(int seat, Card c) {
  if (seat != turn || TrickFull() || c >= 64 || !(Playable(seat) & Bit(c))) return false;  // kNoCard too
  hand[seat] &= ~Bit(c);
  trick.add(c, seat);
  turn = (seat + 1) & 3;
  return true;
}

int Round::CollectTrick() {
  if (!TrickFull()) return -1;
  const int w = trick.winner();
  ++made[w];
  ++tricks;
  trick = Trick{};
  turn = w;
  return w;
}

float Round::Points(int s) const {
  return RoundTwo(PointRule(bid[s & 3], made[s & 3]));
}

}  // namespace rules
