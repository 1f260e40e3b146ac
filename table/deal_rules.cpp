// The deal: shuffled positions 0..51 go to seats 3, 2, 1, 0 in blocks of 13.
#include "table/deal_rules.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Suit first, then value: one number per card so the sort compares ints.
int64_t SortKey(const CARD& c) {
  return (static_cast<int64_t>(static_cast<int32_t>(c.card_type)) << 32) + c.card_value;
}

int SeatOfPosition(size_t i) {
  return 3 - static_cast<int>(i / 13);
}

}  // namespace

void SortCardList(CardList& list) {
  // Insertion sort on cached keys: stable, allocation-free for a hand of up to
  // 64 cards (a hand is 13), and it keeps the shared cards untouched.
  constexpr size_t kKeys = 64;
  if (list.size() > kKeys) {
    std::stable_sort(list.begin(), list.end(),
                     [](const CardPtr& a, const CardPtr& b) { return SortKey(*a) < SortKey(*b); });
    return;
  }
  int64_t keys[kKeys];
  for (size_t i = 0; i < list.size(); ++i) keys[i] = SortKey(*list[i]);
  for (size_t i = 1; i < list.size(); ++i) {
    const int64_t k = keys[i];
    if (k >= keys[i - 1]) continue;
    CardPtr c = std::move(list[i]);
    size_t j = i;
    for (; j > 0 && k < keys[j - 1]; --j) {
      keys[j] = keys[j - 1];
      list[j] = std::move(list[j - 1]);
    }
    keys[j] = k;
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

namespace {

// Deals the first 52 entries of shuffled by position, each hand sorted; give
// appends entry i to a hand (a copy or a move).
template <typename Give>
void DealInto(const CardList& shuffled, std::array<CardList, 4>& hands, Give give) {
  for (auto& h : hands) h.clear();
  // A well-formed deck sorts itself by placing each card at its key (suit * 16
  // + rank) in its seat's table; anything else (repeats, odd ranks) is dealt
  // plainly and sorted.
  size_t slot[4][64];
  uint64_t used[4] = {0, 0, 0, 0};
  bool bucketed = true;
  const size_t n = std::min<size_t>(shuffled.size(), 52);
  // Walked a block of 13 at a time, so the seat needs no division per card.
  for (size_t start = 0; start < n; start += 13) {
    const int seat = SeatOfPosition(start);
    const size_t end = std::min(n, start + 13);
    for (size_t i = start; i < end; ++i) {
      CARD& c = *shuffled[i];
      c.card_Index = 0;
      c.isHigh = false;
      c._deckindex = 0;
      const int key = static_cast<int>(c.card_type) * 16 + c.card_value;
      if (static_cast<unsigned>(c.card_value) > 15u || static_cast<unsigned>(c.card_type) > 3u ||
          (used[seat] >> key) & 1u) {
        bucketed = false;
        continue;
      }
      used[seat] |= uint64_t{1} << key;
      slot[seat][key] = i;
    }
  }
  if (bucketed) {
    // Appended in key order, so each hand comes out sorted.
    for (int s = 0; s < 4; ++s)
      for (uint64_t m = used[s]; m; m &= m - 1) give(hands[s], slot[s][std::countr_zero(m)]);
    return;
  }
  for (size_t i = 0; i < n; ++i) give(hands[SeatOfPosition(i)], i);
  for (auto& h : hands) SortCardList(h);
}

}  // namespace

void DealToSeats(const CardList& shuffled, std::array<CardList, 4>& hands) {
  DealInto(shuffled, hands, [&](CardList& h, size_t i) { h.push_back(shuffled[i]); });
}

void DealToSeats(CardList&& shuffled, std::array<CardList, 4>& hands) {
  DealInto(shuffled, hands, [&](CardList& h, size_t i) { h.push_back(std::move(shuffled[i])); });
  shuffled.clear();
}

bool HasAceOfSpades(const CardList& hand) {
  // From the back: in a sorted hand the ace of spades ends the spades' run,
  // which ends the hand, so the walk stops at the first side card.
  for (auto it = hand.rbegin(); it != hand.rend() && (*it)->card_type == CardType::K; ++it) {
    const CARD& c = **it;
    if (c.card_value == 14 && c.card_name == "K-14") return true;
  }
  return false;
}
