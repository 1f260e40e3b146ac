// Cards as small values. A card is suit * 16 + rank - 2: suits L, S, F, K are
// 0..3 (K, spades, always trumps), ranks 2..14 (11 jack .. 14 ace), so 0 is
// "L-2" and 60 "K-14"; the suit is a shift away, never a division. A set of
// cards is a 64-bit mask with bit c for card c; ascending bits are the hand
// order of a sorted hand (suits L, S, F, K, ranks ascending), so a suit is one
// run of 13 bits in its own 16-bit lane and its lowest card the lowest bit.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/random.h"

namespace rules {

using Card = uint8_t;
using Cards = uint64_t;

inline constexpr Card kNoCard = 0xFF;
inline constexpr int kSpades = 3;

constexpr Card MakeCard(int suit, int rank) {
  return static_cast<Card>(suit * 16 + rank - 2);
}
constexpr int SuitOf(Card c) {
  return c >> 4;
}
constexpr int RankOf(Card c) {
  return (c & 15) + 2;
}
constexpr Cards Bit(Card c) {
  return Cards{1} << (c & 63);
}
constexpr Cards SuitCards(int suit) {
  return Cards{0x1FFF} << (16 * suit);
}
inline constexpr Cards kSideCards = SuitCards(0) | SuitCards(1) | SuitCards(2);
inline constexpr Cards kSpadeCards = SuitCards(kSpades);
inline constexpr Cards kAllCards = kSideCards | kSpadeCards;
inline constexpr Card kAceOfSpades = MakeCard(kSpades, 14);

constexpr int Count(Cards m) {
  return std::popcount(m);
}
// The first card in hand order; kNoCard for none.
constexpr Card Lowest(Cards m) {
  return m ? static_cast<Card>(std::countr_zero(m)) : kNoCard;
}
// The last card in hand order; kNoCard for none.
constexpr Card Highest(Cards m) {
  return m ? static_cast<Card>(63 - std::countl_zero(m)) : kNoCard;
}
// Cards of suit of c ranked above c.
constexpr Cards Above(Card c) {
  return SuitCards(SuitOf(c)) & ~((Bit(c) << 1) - 1);
}
// Bit s set for every suit s the set holds.
constexpr unsigned SuitsHeld(Cards m) {
  return ((m & SuitCards(0)) ? 1u : 0u) | ((m & SuitCards(1)) ? 2u : 0u) | ((m & SuitCards(2)) ? 4u : 0u) |
         ((m & SuitCards(3)) ? 8u : 0u);
}
// How many cards of the set come before card c in hand order.
constexpr int CountBelow(Cards m, Card c) {
  return Count(m & (Bit(c) - 1));
}

// The card's code: suit letter, hyphen, rank ("K-14"); "none" for no card.
const std::string& CodeOf(Card c);
// The card of a code; kNoCard for anything that is not one of the 52 codes.
Card CardOfCode(std::string_view code);
// The card of a suit (CardType value 0..3) and a rank; kNoCard out of range.
constexpr Card CardOf(int suit, int rank) {
  return suit >= 0 && suit <= 3 && rank >= 2 && rank <= 14 ? MakeCard(suit, rank) : kNoCard;
}

// The 52 cards in play order of the shuffle; a new deck is in hand order, L-2 to K-14.
using Deck = std::array<Card, 52>;
Deck NewDeck();

// Fisher-Yates from the front with one value() draw per position: position i
// swaps with i + floor(draw * (n - i)). The game's one shuffle: the deck, the
// robot roster.
template <typename T>
void Shuffle(std::span<T> items, eng::Random& rng) {
  const int n = static_cast<int>(items.size());
  float left = static_cast<float>(n);  // n - i, counted in float: exact below 2^24 entries
  for (int i = 0; i < n; ++i, left -= 1.0f) {
    int r = i + static_cast<int>(rng.value() * left);
    r = r < i ? i : r > n - 1 ? n - 1 : r;  // a queued 1.0 or below-zero draw stays in range
    std::swap(items[i], items[r]);
  }
}
inline void Shuffle(Deck& deck, eng::Random& rng) {
  Shuffle(std::span<Card>(deck), rng);
}

}  // namespace rules
