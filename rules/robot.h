// The robots' decisions on the round state: the bid estimate from a robot's
// own cards and the card a robot plays. Both draw from the random source they
// are handed, in a fixed order, so a seed replays a round.
//
// Two modes of play, decided afresh for every card from seat 0 alone: high
// play unless the user bid 0 and has taken no trick (low play). The lead and
// the discard read the other seats through Round::Seen (the user's list keeps
// the cards the user has played). Ties between equal ranks go to the later
// card in hand order, i.e. the later suit.
#pragma once
#include "rules/round.h"

namespace rules {

// 1..13. One Range(1, 10) draw per card, in hand order: a queen counts as an
// honour on 6 or more.
int BidEstimate(Cards hand, eng::Random& rng);

// The card robot seat id plays (it is still in its hand); kNoCard for an
// empty hand. Draws only when void in the led suit.
Card RobotChooseCard(const Round& round, int id, eng::Random& rng);

// The operations the choice is built from, for the tests.
// Seat opposite: 0 -> 2, 1 -> 3, 2 -> 0, anything else -> 1.
int GetOpponentIndex(int current);
// High play: seat 0's bid or made is not 0.
bool isThrowHighcardSolo(const Round& round);
// No side-suit card (true for an empty set).
bool isonlySpade(Cards hand);
// A suit the hand holds: _type (or a uniform draw 0..3 when _type is -1),
// redrawn with Range(0, 4) while the hand has none of it; no draw for an empty hand.
int getCardType(Cards hand, int _type, eng::Random& rng);
// Highest or lowest card; spades left out unless isAll; equal ranks: the later suit.
Card getConditionalCard(bool ishigh, Cards hand, bool isAll);
// No seat but id holds a card of suit with rank cardValue or more.
bool CheckHighCardGone(const Round& round, int id, int suit, int cardValue);
// The lead of high play, and the lead in either mode.
Card FirstChooseCard(const Round& round, int id);
Card FirstTurnChoose(const Round& round, int id);
// The card played to a trick led by firstCard and won so far by highCard.
Card SoloTurnChoose(const Round& round, int id, Card firstCard, Card highCard, eng::Random& rng);
// The lowest card of obj's suit above obj; kNoCard for none.
constexpr Card NextHighCard(Card obj, Cards hand) {
  return Lowest(hand & Above(obj));
}
constexpr bool isHighCardAvail(Card obj, Cards hand) {
  return (hand & Above(obj)) != 0;
}
constexpr bool isCardExist(Cards hand, int suit) {
  return suit >= 0 && suit <= 3 && (hand & SuitCards(suit)) != 0;
}
// isHigh false: the lowest card of suit type; true: NextHighCard(highCard, hand).
constexpr Card throwCardList(bool isHigh, Cards hand, Card highCard, int type) {
  return isHigh ? NextHighCard(highCard, hand) : isCardExist(hand, type) ? Lowest(hand & SuitCards(type)) : kNoCard;
}

}  // namespace rules
