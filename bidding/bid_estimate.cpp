// The robot bid estimate. Working lists hold plain pointers into the hand and
// live on the stack: the estimate runs for every robot of every round.
#include "bidding/bid_estimate.h"

#include <algorithm>
#include <array>

#include "platform/random.h"

namespace {

// A list of at most `N` cards of one call; the hand outlives it.
template <size_t N>
struct Pile {
  std::array<const CARD*, N> cards{};
  size_t size = 0;
  void add(const CARD* c) {
    if (size < N) cards[size++] = c;
  }
  int count(CardType t) const {
    int n = 0;
    for (size_t i = 0; i < size; ++i) n += cards[i]->card_type == t;
    return n;
  }
  const CARD* const* begin() const { return cards.data(); }
  const CARD* const* end() const { return cards.data() + size; }
};

constexpr size_t kMaxHand = 52;

}  // namespace

int BidEstimate(const CardList& hand) {
  auto& rng = eng::Random::instance();
  int total = 0;
  Pile<2 * kMaxHand> counted;  // a card can be credited twice
  Pile<kMaxHand> all, honours, remainder;

  // Sorting the hand: aces count at once, kings and admitted queens wait for step 2.
  for (const CardPtr& cp : hand) {
    const CARD* c = cp.get();
    const int r = rng.Range(1, 10);  // 1..9, drawn for every card
    if (c->card_value == 13) {
      honours.add(c);
    } else if (c->card_value == 14) {
      ++total;
      counted.add(c);
    } else if (c->card_value == 12 && r >= 6) {
      honours.add(c);
    } else {
      remainder.add(c);
    }
    all.add(c);
  }

  // Honours, judged by what backs them; the group itself does not change here.
  const size_t honourCount = honours.size;
  for (size_t k = 0; k < honourCount; ++k) {
    const CARD* x = honours.cards[k];
    const int H = honours.count(x->card_type);
    const int R = remainder.count(x->card_type);
    if (x->card_type == CardType::K && R >= 1 && H == 2) {
      total += 2;
      counted.add(x);
      counted.add(x);
    } else if (H == 2) {
      ++total;
      counted.add(x);
    } else {
      if (x->card_value == 13 && R >= 1) {
        ++total;
        counted.add(x);
      } else if (x->card_value == 12 && x->card_type == CardType::K && counted.count(CardType::K) >= 1) {
        ++total;
        counted.add(x);
      }
      remainder.add(x);
    }
  }

  // Short side suits, worth a trump each when a spade is left to ruff with.
  const bool remainderHasSpade = remainder.count(CardType::K) >= 1;
  for (const CARD* x : all)
    if (x->card_type != CardType::K && all.count(x->card_type) == 1 && remainderHasSpade) ++total;

  // Long spades.
  const int P = remainder.count(CardType::K);
  if (P > 2) total += P - 2;

  int bid = total;
  if (total == 0)
    bid = 1;
  else if (total > 5)
    bid = total - 1;
  return std::min(bid, 13);  // no seat can take more than the 13 tricks of a round
}
