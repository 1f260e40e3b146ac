// The deal: shuffled positions 0..51 go to seats 3, 2, 1, 0 in blocks of 13.
#include "table/deal_rules.h"

namespace {

bool Before(const CARD& a, const CARD& b) {
  if (a.card_type != b.card_type) return static_cast<int>(a.card_type) < static_cast<int>(b.card_type);
  return a.card_value < b.card_value;
}

int SeatOfPosition(size_t i) { return 3 - static_cast<int>(i / 13); }

}  // namespace

void SortCardList(CardList& list) {
  // Insertion sort: stable, allocation-free, and a hand is at most 13 cards.
  for (size_t i = 1; i < list.size(); ++i) {
    CardPtr c = std::move(list[i]);
    size_t j = i;
    for (; j > 0 && Before(*c, *list[j - 1]); --j) list[j] = std::move(list[j - 1]);
    list[j] = std::move(c);
  }
}

std::array<CardList, 4> DealToSeats(const std::vector<eng::SpritePtr>& shuffled) {
  std::array<CardList, 4> hands;
  for (auto& h : hands) h.reserve(13);
  for (size_t i = 0; i < shuffled.size() && i < 52; ++i) {
    auto card = std::make_shared<CARD>();
    card->card_sprite = shuffled[i];
    card->setCardDetail();
    hands[SeatOfPosition(i)].push_back(std::move(card));
  }
  for (auto& h : hands) SortCardList(h);
  return hands;
}

void DealToSeats(const CardList& shuffled, std::array<CardList, 4>& hands) {
  for (auto& h : hands) h.clear();
  for (size_t i = 0; i < shuffled.size() && i < 52; ++i) {
    CARD& c = *shuffled[i];
    c.card_Index = 0;
    c.isHigh = false;
    c._deckindex = 0;
    hands[SeatOfPosition(i)].push_back(shuffled[i]);
  }
  for (auto& h : hands) SortCardList(h);
}

bool HasAceOfSpades(const CardList& hand) {
  for (const auto& c : hand)
    if (c->card_name == "K-14") return true;
  return false;
}
