// The trick in play order (entry 0 is the led card). Exactly one card has
// isHigh set once the trick holds a card: the one that wins it as it stands.
// A card's _deckindex is the seat (0..3) that played it.
#pragma once
#include "table/records.h"

// Appends card to the trick and sets isHigh on it when it takes the lead
// (higher card of the high card's suit, or the first spade), clearing the rest.
void UpdateHighCard(CardList& trick, const CardPtr& card);
void UpdateHighCard(CardList& trick, CardPtr&& card);
// The card whose isHigh is set; null for an empty trick.
CardPtr HighCard(const CardList& trick);
// Seat 0..3 of the high card; -1 for an empty trick.
int TrickWinner(const CardList& trick);
