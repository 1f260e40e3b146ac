// The table screen's keyboard, declared on its KeyFocus (kit/KeyFocus.h).
// Every key acts through the gesture a finger would make, so the same rules
// hold (a card is raised only after the deal and the bidding, and played
// only on the user's turn):
//
//   Left / Right   raise the previous / next card of the hand (a press on it)
//   Home / End     raise the first / last card
//   Enter          play the raised card (the double click); with none, on the
//                  bid panel, the ring goes to its first bid
//   0 .. 9         on the bid panel, ring a bid: "1" then "0".."3" within
//                  1.2 s is 10..13, "0" is Nil (Enter presses the ringed bid)
//   Up / Down      ring the next / previous bid on offer (Nil, 1 .. 13)
//   S              the scorecard button
//   L (held)       the last trick, while held
//
// Tab cycles the corner buttons and the bids on offer, in that order. The
// back key is the engine's chain (PlayUI, the scorecard, the alert).
#pragma once
#include <vector>

#include "kit/KeyFocus.h"
#include "platform/node.h"

// The KeyFocus of the play screen on play, with the corner buttons and the
// bid buttons (Bid1 .. Bid13, Bid0) in focus order.
kit::KeyFocus* DeclarePlayKeys(eng::Node* play, const std::vector<eng::Node*>& corner_buttons,
                               const std::vector<eng::Node*>& bid_buttons, eng::Node* score_button);

// The hand's cards on screen, left to right, and the raised one (-1: none).
std::vector<eng::Node*> HandCards();
int RaisedCard(const std::vector<eng::Node*>& cards);
