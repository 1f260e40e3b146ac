// Who wins the trick: the highest spade if a spade was played, else the
// highest card of the led suit.
#include "table/trick_rules.h"

namespace {

const CARD* High(const CardList& trick) {
  for (const auto& c : trick)
    if (c->isHigh) return c.get();
  return nullptr;
}

// Sets card.isHigh against the trick as it stands. Cards before the first high
// one are not high, so the clearing starts there and the trick is walked once.
void MarkHigh(const CardList& trick, CARD& card) {
  auto it = trick.begin();
  while (it != trick.end() && !(*it)->isHigh) ++it;
  bool high = true;
  if (it != trick.end()) {
    const CARD& best = **it;
    if (card.card_type == best.card_type)
      high = card.card_value > best.card_value;
    else
      high = card.card_type == CardType::K && best.card_type != CardType::K;
    if (high)
      for (; it != trick.end(); ++it) (*it)->isHigh = false;
  }
  card.isHigh = high;
}

}  // namespace

void UpdateHighCard(CardList& trick, const CardPtr& card) {
  MarkHigh(trick, *card);
  trick.push_back(card);
}

void UpdateHighCard(CardList& trick, CardPtr&& card) {
  MarkHigh(trick, *card);
  trick.push_back(std::move(card));
}

CardPtr HighCard(const CardList& trick) {
  for (const auto& c : trick)
    if (c->isHigh) return c;
  return nullptr;
}

int TrickWinner(const CardList& trick) {
  const CARD* best = High(trick);
  return best ? best->_deckindex : -1;
}
