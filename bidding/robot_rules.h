// How a robot picks its card. Plain functions over a view of the table; the
// operations are public here so tests can reach each of them.
//
// Hands are sorted (suits L, S, F, K, values ascending), so the first card of
// a suit in hand order is its lowest and a suit's cards are one run. Seat 0's
// list still holds the cards the user has played this round; robots' lists
// lose theirs. Two modes, decided from seat 0 alone: high play unless the user
// bid 0 and has taken no trick.
#pragma once
#include <iterator>

#include "table/records.h"

namespace robot_rules {

struct RobotView {
  int id = 1;                                // the robot's seat, 1..3
  const TableUserDataPtr* seats = nullptr;   // 4 records by seat, none null
  const CardList* trick = nullptr;           // play order; entry 0 led
  bool isSpadesBroken = false;

  const CardList& hand() const { return seats[id]->player_cards; }
};

// Builds a view over the round's seat records (a contiguous container of 4
// TableUserDataPtr): the view points at them, built 52 times a round.
template <typename Seats>
RobotView MakeView(int id, const Seats& seats, const CardList& trick, bool isSpadesBroken) {
  return RobotView{id, std::data(seats), &trick, isSpadesBroken};
}

// The card robot view.id plays, taken from its hand; null for an empty hand.
// Changes nothing; draws from eng::Random only when void in the led suit.
CardPtr RobotChooseCard(const RobotView& v);
// Where that card sits in the hand (0-based); -1 for an empty hand. For callers
// that move the card out of the hand themselves.
int RobotChooseIndex(const RobotView& v);

// Seat opposite: 0 -> 2, 1 -> 3, 2 -> 0, anything else -> 1.
int GetOpponentIndex(int current);

// High play: seat 0's Bid or Made is not 0.
bool isThrowHighcardSolo(const RobotView& v);
bool isCardExist(const CardList& _list, CardType type);
// No side-suit card (true for an empty list).
bool isonlySpade(const CardList& _list);
// A suit the hand holds: _type (or a uniform draw 0..3 when _type is -1),
// redrawn with Range(0, 4) while the hand has none of it.
CardType getCardType(const CardList& userCardlist, int _type);
// Highest or lowest card; spades left out unless isAll; among equal values the
// later in hand order. Null when nothing qualifies.
CardPtr getConditionalCard(bool ishigh, const CardList& userCardlist, bool isAll);
// No seat but id holds a card of type with value cardValue or more.
bool CheckHighCardGone(const RobotView& v, int id, CardType type, int cardValue);
// The lead of high play.
CardPtr FirstChooseCard(const RobotView& v, int id);
// The lead, either mode.
CardPtr FirstTurnChoose(const RobotView& v, int id, const CardList& userCardlist);
// The card played to a trick led by firstCard and won so far by highCard.
CardPtr SoloTurnChoose(const RobotView& v, const CardList& userCardlist, const CARD& firstCard,
                       const CARD& highCard);
// isHigh false: first (lowest) card of suit type; true: NextHighCard(highCard, _list).
CardPtr throwCardList(bool isHigh, const CardList& _list, const CARD& highCard, CardType type);
// First card of obj's suit with a higher value: the lowest card that beats obj.
CardPtr NextHighCard(const CARD& obj, const CardList& _list);
bool isHighCardAvail(const CARD& obj, const CardList& _list);

}  // namespace robot_rules
