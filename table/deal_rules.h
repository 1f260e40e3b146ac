// The deal as data: 52 shuffled card pictures become four sorted hands.
// Hands are ordered by suit L, S, F, K (the CardType values) and by rank
// ascending within a suit, so spades end the hand and an ace ends its suit.
#pragma once
#include <array>
#include <vector>

#include "table/records.h"

// Suit order L, S, F, K, then value ascending; equal cards keep their order.
void SortCardList(CardList& list);
// Position 0-12 of the shuffled pictures to seat 3, 13-25 seat 2, 26-38 seat 1,
// 39-51 seat 0; every card a new CARD filled by setCardDetail; hands sorted.
std::array<CardList, 4> DealToSeats(const std::vector<eng::SpritePtr>& shuffled);
// The same deal over existing CARD records (simulator and benchmarks): the
// cards are reused, their per-deal fields reset; hands are cleared first.
void DealToSeats(const CardList& shuffled, std::array<CardList, 4>& hands);
// As above, moving the records out of shuffled (left empty): no reference
// counts are touched, for the simulator's and benchmarks' hot loop.
void DealToSeats(CardList&& shuffled, std::array<CardList, 4>& hands);
// The sorted hand holds "K-14", the ace of spades.
bool HasAceOfSpades(const CardList& hand);
