// The robot bid estimate. The lists of the method (counted cards, the whole
// hand, the honour group, the remainder) are only ever asked how many cards of
// a suit they hold, so the remainder, the hand and the spade test on the
// counted list are kept as counts by suit, updated at the same moments the
// lists would be; only the honour group is kept as cards.
#include "bidding/bid_estimate.h"

#include <algorithm>
#include <array>

#include "platform/random.h"

namespace {

constexpr size_t kMaxHonours = 52;

int SuitIndex(const CARD& c) {
  return static_cast<int>(c.card_type) & 3;
}

}  // namespace

int BidEstimate(const CardList& hand) {
  auto& rng = eng::Random::instance();
  constexpr int kSpade = static_cast<int>(CardType::K);
  int total = 0;
  int countedSpades = 0;  // spades in the counted list
  std::array<int, 4> inHand{}, inRemainder{}, inHonours{};
  std::array<const CARD*, kMaxHonours> honours;  // in hand order
  size_t honourCount = 0;

  // Sorting the hand: aces count at once, kings and admitted queens wait for step 2.
  for (const CardPtr& cp : hand) {
    const CARD& c = *cp;
    const int suit = SuitIndex(c);
    const int r = rng.Range(1, 10);  // 1..9, drawn for every card
    // Most cards are below the queen: that test goes first.
    if (c.card_value < 12) {
      ++inRemainder[suit];
    } else if (c.card_value == 13 || (c.card_value == 12 && r >= 6)) {
      if (honourCount < kMaxHonours) honours[honourCount++] = &c;
      ++inHonours[suit];
    } else if (c.card_value == 14) {
      ++total;
      countedSpades += suit == kSpade;
    } else {
      ++inRemainder[suit];
    }
    ++inHand[suit];
  }

  // Honours, judged by what backs them; the group itself does not change here.
  for (size_t k = 0; k < honourCount; ++k) {
    const CARD& x = *honours[k];
    const int suit = SuitIndex(x);
    const int H = inHonours[suit];
    const int R = inRemainder[suit];
    if (suit == kSpade && R >= 1 && H == 2) {
      total += 2;  // credited twice
      countedSpades += 2;
    } else if (H == 2) {
      ++total;
      countedSpades += suit == kSpade;
    } else {
      if (x.card_value == 13 && R >= 1) {
        ++total;
        countedSpades += suit == kSpade;
      } else if (x.card_value == 12 && suit == kSpade && countedSpades >= 1) {
        ++total;
        ++countedSpades;
      }
      ++inRemainder[suit];  // the lone honour joins the remainder
    }
  }

  // Short side suits, worth a trump each when a spade is left to ruff with.
  if (inRemainder[kSpade] >= 1)
    for (int s = 0; s < 4; ++s)
      if (s != kSpade && inHand[s] == 1) ++total;

  // Long spades.
  const int P = inRemainder[kSpade];
  if (P > 2) total += P - 2;

  int bid = total;
  if (total == 0)
    bid = 1;
  else if (total > 5)
    bid = total - 1;
  return std::min(bid, 13);  // no seat can take more than the 13 tricks of a round
}
