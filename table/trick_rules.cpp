// Who wins the trick: the highest spade if a spade was played, else the
// highest card of the led suit.
#include "table/trick_rules.h"

namespace {

const CARD* High(const CardList& trick) {
  for (const auto& c : trick)
    if (c->isHigh) return c.get();
  return nullptr;
}

}  // namespace

void UpdateHighCard(CardList& trick, CardPtr card) {
  bool high = true;
  if (const CARD* best = High(trick)) {
    if (card->card_type == best->card_type)
      high = card->card_value > best->card_value;
    else
      high = card->card_type == CardType::K && best->card_type != CardType::K;
  }
  if (high)
    for (auto& c : trick) c->isHigh = false;
  card->isHigh = high;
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
