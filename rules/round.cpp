// The round's own rules: the deal, follow suit, the trick and its winner.
#include "rules/round.h"

#include "rules/points.h"

namespace rules {

void Trick::add(Card c, int seat) {
  if (count >= 4) return;
  if (count > 0 && Beats(c, cards[high])) high = count;
  cards[count] = c;
  seats[count] = static_cast<uint8_t>(seat);
  ++count;
}

void Round::Deal(const Deck& shuffled, int first) {
  *this = Round{};
  for (int i = 0; i < 52; ++i) dealt[3 - i / 13] |= Bit(shuffled[i]);
  hand = dealt;
  turn = first & 3;
}

Cards Round::Playable(int seat) const {
  const Cards held = hand[seat & 3];
  if (trick.empty()) return held;
  const Cards led = held & SuitCards(SuitOf(trick.cards[0]));
  return led ? led : held;
}

bool Round::Play(int seat, Card c) {
  if (seat != turn || TrickFull() || c > 51 || !(Playable(seat) & Bit(c))) return false;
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
