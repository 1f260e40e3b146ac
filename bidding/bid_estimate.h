// A robot's bid from its own 13 cards (sorted hand order). Aces count one
// trick, kings and queens by what backs them, short side suits and long
// spades as trumps; one draw of 1..9 per card decides whether a queen counts.
#pragma once
#include "table/records.h"

// 1..13. Draws eng::Random::instance().Range(1, 10) once per card, in hand order.
int BidEstimate(const CardList& hand);
