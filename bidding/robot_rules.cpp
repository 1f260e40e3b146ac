// The robot card choice. Every path returns a card of the hand, and a card of
// the led suit whenever the hand holds one.
#include "bidding/robot_rules.h"

#include "platform/random.h"

namespace robot_rules {

namespace {

bool IsSide(const CARD& c) { return c.card_type != CardType::K; }

// A random suit 0..3.
int DrawSuit() { return eng::Random::instance().Range(0, 4); }

// Draws after which getCardType gives up on the source and takes the first
// held suit; with a working uniform source this is never reached.
constexpr int kMaxSuitDraws = 10000;

}  // namespace

int GetOpponentIndex(int current) {
  switch (current) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 0;
    default: return 1;
  }
}

bool isThrowHighcardSolo(const RobotView& v) {
  const HandData& user = v.seats[0]->handDetail;
  return user.Bid != 0 || user.Made != 0;
}

bool isCardExist(const CardList& _list, CardType type) {
  for (const auto& c : _list)
    if (c->card_type == type) return true;
  return false;
}

bool isonlySpade(const CardList& _list) {
  for (const auto& c : _list)
    if (IsSide(*c)) return false;
  return true;
}

CardType getCardType(const CardList& userCardlist, int _type) {
  if (userCardlist.empty()) return static_cast<CardType>(_type >= 0 && _type <= 3 ? _type : 0);
  int t = _type == -1 ? DrawSuit() : _type;
  for (int draws = 0; !(t >= 0 && t <= 3 && isCardExist(userCardlist, static_cast<CardType>(t))); ++draws) {
    if (draws >= kMaxSuitDraws) return userCardlist.front()->card_type;
    t = DrawSuit();
  }
  return static_cast<CardType>(t);
}

CardPtr getConditionalCard(bool ishigh, const CardList& userCardlist, bool isAll) {
  const CardPtr* best = nullptr;
  for (const auto& c : userCardlist) {
    if (!isAll && !IsSide(*c)) continue;
    // ">=" / "<=": among equal values the later card in hand order wins.
    if (!best || (ishigh ? c->card_value >= (*best)->card_value : c->card_value <= (*best)->card_value))
      best = &c;
  }
  return best ? *best : nullptr;
}

bool CheckHighCardGone(const RobotView& v, int id, CardType type, int cardValue) {
  for (int s = 0; s < 4; ++s) {
    if (s == id) continue;
    for (const auto& c : v.seats[s]->player_cards)
      if (c->card_type == type && c->card_value >= cardValue) return false;
  }
  return true;
}

CardPtr FirstChooseCard(const RobotView& v, int id) {
  const CardList& hand = v.seats[id]->player_cards;
  // Side-suit kings and aces, in hand order.
  const CardPtr* honours[6];
  int n = 0;
  const CardPtr* lastAce = nullptr;
  for (const auto& c : hand) {
    if (!IsSide(*c) || c->card_value < 13) continue;
    if (n < 6) honours[n++] = &c;
    if (c->card_value == 14) lastAce = &c;
  }
  if (lastAce) {
    auto is = [](const CardPtr* c, CardType t, int value) {
      return (*c)->card_type == t && (*c)->card_value == value;
    };
    if (n == 3 && is(honours[0], CardType::L, 14) && is(honours[1], CardType::S, 14) &&
        is(honours[2], CardType::F, 13))
      return *honours[0];
    return *lastAce;
  }
  // Only kings here: lead the last one whose ace nobody else holds.
  for (int k = n - 1; k >= 0; --k)
    if (CheckHighCardGone(v, id, (*honours[k])->card_type, 13)) return *honours[k];
  const int o = GetOpponentIndex(id);
  return getConditionalCard(v.seats[o]->handDetail.Bid == 0, hand, isonlySpade(hand));
}

CardPtr FirstTurnChoose(const RobotView& v, int id, const CardList& userCardlist) {
  if (isThrowHighcardSolo(v)) return FirstChooseCard(v, id);
  CardPtr c = getConditionalCard(false, userCardlist, true);
  if (!c) return nullptr;
  if (IsSide(*c)) return throwCardList(false, userCardlist, *c, c->card_type);
  if (isonlySpade(userCardlist) || v.isSpadesBroken) return throwCardList(false, userCardlist, *c, CardType::K);
  return getConditionalCard(false, userCardlist, false);
}

CardPtr SoloTurnChoose(const RobotView& v, const CardList& userCardlist, const CARD& firstCard,
                       const CARD& highCard) {
  const CardType led = firstCard.card_type;
  if (isCardExist(userCardlist, led)) {
    if (highCard.card_type == led && isThrowHighcardSolo(v) && isHighCardAvail(highCard, userCardlist))
      return throwCardList(true, userCardlist, highCard, led);
    return throwCardList(false, userCardlist, highCard, led);
  }
  // Void in the led suit: a suit is drawn first, whatever happens next.
  CardType d = getCardType(userCardlist, -1);
  if (led == CardType::K) return throwCardList(false, userCardlist, highCard, d);
  if (highCard.card_type != CardType::K) {
    if (isCardExist(userCardlist, CardType::K)) return throwCardList(false, userCardlist, highCard, CardType::K);
    return throwCardList(false, userCardlist, highCard, getCardType(userCardlist, 3));
  }
  if (isCardExist(userCardlist, CardType::K)) {
    if (isThrowHighcardSolo(v) && isHighCardAvail(highCard, userCardlist))
      return throwCardList(true, userCardlist, highCard, CardType::K);
    if (isonlySpade(userCardlist)) return throwCardList(false, userCardlist, highCard, CardType::K);
    CardType side;
    do {
      side = getCardType(userCardlist, -1);
    } while (side == CardType::K);
    return throwCardList(false, userCardlist, highCard, side);
  }
  return throwCardList(false, userCardlist, highCard, d);
}

CardPtr throwCardList(bool isHigh, const CardList& _list, const CARD& highCard, CardType type) {
  if (isHigh) return NextHighCard(highCard, _list);
  for (const auto& c : _list)
    if (c->card_type == type) return c;
  return nullptr;
}

CardPtr NextHighCard(const CARD& obj, const CardList& _list) {
  for (const auto& c : _list)
    if (c->card_type == obj.card_type && c->card_value > obj.card_value) return c;
  return nullptr;
}

bool isHighCardAvail(const CARD& obj, const CardList& _list) { return NextHighCard(obj, _list) != nullptr; }

CardPtr RobotChooseCard(const RobotView& v) {
  const CardList& hand = v.hand();
  if (hand.empty()) return nullptr;
  const CardList* trick = v.trick;
  CardPtr pick;
  if (!trick || trick->empty()) {
    pick = FirstTurnChoose(v, v.id, hand);
  } else {
    const CARD& led = *trick->front();
    const CARD* high = &led;
    for (const auto& c : *trick)
      if (c->isHigh) {
        high = c.get();
        break;
      }
    pick = SoloTurnChoose(v, hand, led, *high);
    if (!pick) pick = throwCardList(false, hand, led, led.card_type);
  }
  return pick ? pick : hand.front();
}

}  // namespace robot_rules
