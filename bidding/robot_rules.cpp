// The robot card choice. Every path returns a card of the hand, and a card of
// the led suit whenever the hand holds one.
//
// The work is done on pointers to the hand's entries and the chosen card is
// copied out once, at the end: a choice runs 52 times a round.
#include "bidding/robot_rules.h"

#include <limits>

#include "platform/random.h"

namespace robot_rules {

namespace {

using Pick = const CardPtr*;  // an entry of a hand, or null

constexpr int kSpade = static_cast<int>(CardType::K);

bool IsSide(const CARD& c) {
  return c.card_type != CardType::K;
}

// Bit s set when the list holds a card of suit s.
unsigned SuitsHeld(const CardList& list) {
  unsigned mask = 0;
  for (const auto& c : list) mask |= 1u << (static_cast<unsigned>(c->card_type) & 3u);
  return mask;
}

bool Holds(unsigned mask, int suit) {
  return suit >= 0 && suit <= 3 && (mask >> suit) & 1u;
}

CardPtr Out(Pick p) {
  return p ? *p : nullptr;
}

// Draws after which getCardType gives up on the source and takes the suit of
// the first card; with a working uniform source this is never reached.
constexpr int kMaxSuitDraws = 10000;

// Drawn a dozen times a round; the call cost more than the body.
[[gnu::always_inline]] inline CardType SuitFrom(const CardList& list, unsigned mask, int _type) {
  if (mask == 0) return static_cast<CardType>(_type >= 0 && _type <= 3 ? _type : 0);
  auto& rng = eng::Random::instance();
  int t = _type == -1 ? rng.Range(0, 4) : _type;
  for (int draws = 0; !Holds(mask, t); ++draws) {
    if (draws >= kMaxSuitDraws) return list.front()->card_type;
    t = rng.Range(0, 4);
  }
  return static_cast<CardType>(t);
}

Pick Conditional(bool ishigh, const CardList& list, bool isAll) {
  // ">=" / "<=": among equal values the later card in hand order wins. The
  // first card that qualifies always beats the starting bound.
  Pick best = nullptr;
  int bestValue = ishigh ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  // The value test first: it fails for most cards, and the suit is read only
  // for the rest.
  for (const auto& c : list) {
    const int v = c->card_value;
    if (ishigh ? v < bestValue : v > bestValue) continue;
    if (!isAll && !IsSide(*c)) continue;
    best = &c;
    bestValue = v;
  }
  return best;
}

Pick FirstOfSuit(const CardList& list, CardType type) {
  for (const auto& c : list)
    if (c->card_type == type) return &c;
  return nullptr;
}

// Where the run of suit type begins in a sorted hand; its end when it holds none.
Pick RunStart(const CardList& hand, CardType type) {
  Pick c = hand.data();
  const Pick end = c + hand.size();
  while (c != end && (*c)->card_type != type) ++c;
  return c;
}

Pick NextHigh(const CARD& obj, const CardList& list) {
  for (const auto& c : list)
    if (c->card_type == obj.card_type && c->card_value > obj.card_value) return &c;
  return nullptr;
}

Pick Throw(bool isHigh, const CardList& list, const CARD& highCard, CardType type) {
  return isHigh ? NextHigh(highCard, list) : FirstOfSuit(list, type);
}

Pick FirstChoose(const RobotView& v, int id) {
  const CardList& hand = v.seats[id]->player_cards;
  // Side-suit kings and aces, in hand order. The lowest side card (the later
  // of equals) rides along: the lead most often ends there when no ace is
  // held. Only side cards count, and the spades end the hand.
  Pick honours[6];
  int n = 0;
  Pick lastAce = nullptr;
  Pick lowSide = nullptr;
  int lowSideValue = std::numeric_limits<int>::max();
  const Pick end = hand.data() + hand.size();
  for (Pick c = hand.data(); c != end && IsSide(**c); ++c) {
    const int value = (*c)->card_value;
    if (value <= lowSideValue) {
      lowSide = c;
      lowSideValue = value;
    }
    if (value >= 13 && n < 6) {
      honours[n++] = c;
      lastAce = value == 14 ? c : lastAce;
    }
  }
  if (lastAce) {
    // The one exception: exactly the L ace, the S ace and the F king lead the L ace.
    if (n == 3) {
      Pick lAce = nullptr;
      bool sAce = false, fKing = false;
      for (int k = 0; k < 3; ++k) {
        const CARD& c = **honours[k];
        if (c.card_type == CardType::L && c.card_value == 14) lAce = honours[k];
        sAce |= c.card_type == CardType::S && c.card_value == 14;
        fKing |= c.card_type == CardType::F && c.card_value == 13;
      }
      if (lAce && sAce && fKing) return lAce;
    }
    return lastAce;
  }
  // Only kings here: lead the last one whose ace nobody else holds.
  for (int k = n - 1; k >= 0; --k)
    if (CheckHighCardGone(v, id, (*honours[k])->card_type, 13)) return honours[k];
  const int o = GetOpponentIndex(id);
  if (v.seats[o]->handDetail.Bid == 0) return Conditional(true, hand, isonlySpade(hand));
  return lowSide ? lowSide : Conditional(false, hand, true);
}

Pick FirstTurn(const RobotView& v, int id, const CardList& hand) {
  if (isThrowHighcardSolo(v)) return FirstChoose(v, id);
  Pick c = Conditional(false, hand, true);
  if (!c) return nullptr;
  if (IsSide(**c)) return FirstOfSuit(hand, (*c)->card_type);
  if (isonlySpade(hand) || v.isSpadesBroken) return FirstOfSuit(hand, CardType::K);
  return Conditional(false, hand, false);
}

// One pass over the hand: the suits held and the first (lowest) card of each suit.
struct HandScan {
  unsigned held = 0;
  Pick first[4] = {nullptr, nullptr, nullptr, nullptr};

  explicit HandScan(const CardList& hand) {
    // A suit's first card is recorded when the suit is first met. The spades
    // end the hand, so the first one met ends the walk.
    const Pick end = hand.data() + hand.size();
    for (Pick c = hand.data(); c != end; ++c) {
      const unsigned t = static_cast<unsigned>((*c)->card_type) & 3u;
      if ((held >> t) & 1u) continue;
      held |= 1u << t;
      first[t] = c;
      if (t == kSpade) break;
    }
  }
  Pick lowest(CardType t) const { return first[static_cast<unsigned>(t) & 3u]; }
};

// Following suit, the usual case: the first card of the led suit is its
// lowest, and in high play the first one above W beats it cheapest. Null when
// void in the led suit. The hand is sorted, so the led suit is one run and the
// search for a card above W ends with it.
Pick Follow(const RobotView& v, const CardList& hand, CardType led, const CARD& highCard) {
  const Pick lowestLed = FirstOfSuit(hand, led);
  if (!lowestLed) return nullptr;
  if (highCard.card_type != led || !isThrowHighcardSolo(v)) return lowestLed;
  const Pick end = hand.data() + hand.size();
  for (Pick c = lowestLed; c != end && (*c)->card_type == led; ++c)
    if ((*c)->card_value > highCard.card_value) return c;
  return lowestLed;
}

// Void in the led suit: a suit is drawn first, whatever happens next.
Pick Discard(const RobotView& v, const CardList& hand, CardType led, const CARD& highCard) {
  const HandScan scan(hand);
  const unsigned held = scan.held;
  const CardType d = SuitFrom(hand, held, -1);
  if (led == CardType::K) return scan.lowest(d);
  const bool hasSpade = Holds(held, kSpade);
  if (highCard.card_type != CardType::K) {
    if (hasSpade) return scan.lowest(CardType::K);
    return scan.lowest(SuitFrom(hand, held, kSpade));
  }
  if (hasSpade) {
    if (isThrowHighcardSolo(v)) {  // the lowest spade above the high one, if any
      // The spades run from the first one to the end of the hand.
      const Pick end = hand.data() + hand.size();
      for (Pick c = scan.lowest(CardType::K); c != end; ++c)
        if ((*c)->card_value > highCard.card_value) return c;
    }
    if ((held & ~(1u << kSpade)) == 0) return scan.lowest(CardType::K);
    CardType side;
    do {
      side = SuitFrom(hand, held, -1);
    } while (side == CardType::K);
    return scan.lowest(side);
  }
  return scan.lowest(d);
}

Pick SoloTurn(const RobotView& v, const CardList& hand, const CARD& firstCard, const CARD& highCard) {
  const CardType led = firstCard.card_type;
  if (Pick p = Follow(v, hand, led, highCard)) return p;
  return Discard(v, hand, led, highCard);
}

int IndexIn(const CardList& hand, Pick p) {
  return p ? static_cast<int>(p - hand.data()) : 0;
}

// The lead and the discard return their index themselves and stay out of
// line: the follow, most of a round's choices, then runs without saving
// registers.
[[gnu::noinline]] int LeadIndex(const RobotView& v, const CardList& hand) {
  return IndexIn(hand, FirstTurn(v, v.id, hand));
}

[[gnu::noinline]] int DiscardIndex(const RobotView& v, const CardList& hand, CardType led,
                                   const CARD& highCard) {
  Pick p = Discard(v, hand, led, highCard);
  return IndexIn(hand, p ? p : FirstOfSuit(hand, led));
}

}  // namespace

int GetOpponentIndex(int current) {
  switch (current) {
    case 0:
      return 2;
    case 1:
      return 3;
    case 2:
      return 0;
    default:
      return 1;
  }
}

bool isThrowHighcardSolo(const RobotView& v) {
  const HandData& user = v.seats[0]->handDetail;
  return user.Bid != 0 || user.Made != 0;
}

bool isCardExist(const CardList& _list, CardType type) {
  return FirstOfSuit(_list, type) != nullptr;
}

bool isonlySpade(const CardList& _list) {
  for (const auto& c : _list)
    if (IsSide(*c)) return false;
  return true;
}

CardType getCardType(const CardList& userCardlist, int _type) {
  return SuitFrom(userCardlist, SuitsHeld(userCardlist), _type);
}

CardPtr getConditionalCard(bool ishigh, const CardList& userCardlist, bool isAll) {
  return Out(Conditional(ishigh, userCardlist, isAll));
}

bool CheckHighCardGone(const RobotView& v, int id, CardType type, int cardValue) {
  for (int s = 0; s < 4; ++s) {
    if (s == id) continue;
    const CardList& hand = v.seats[s]->player_cards;
    const Pick end = hand.data() + hand.size();
    for (Pick c = RunStart(hand, type); c != end && (*c)->card_type == type; ++c)
      if ((*c)->card_value >= cardValue) return false;
  }
  return true;
}

CardPtr FirstChooseCard(const RobotView& v, int id) {
  return Out(FirstChoose(v, id));
}

CardPtr FirstTurnChoose(const RobotView& v, int id, const CardList& userCardlist) {
  return Out(FirstTurn(v, id, userCardlist));
}

CardPtr SoloTurnChoose(const RobotView& v, const CardList& userCardlist, const CARD& firstCard,
                       const CARD& highCard) {
  return Out(SoloTurn(v, userCardlist, firstCard, highCard));
}

CardPtr throwCardList(bool isHigh, const CardList& _list, const CARD& highCard, CardType type) {
  return Out(Throw(isHigh, _list, highCard, type));
}

CardPtr NextHighCard(const CARD& obj, const CardList& _list) {
  return Out(NextHigh(obj, _list));
}

bool isHighCardAvail(const CARD& obj, const CardList& _list) {
  return NextHigh(obj, _list) != nullptr;
}

int RobotChooseIndex(const RobotView& v) {
  const CardList& hand = v.hand();
  if (hand.empty()) return -1;
  const CardList* trick = v.trick;
  if (!trick || trick->empty()) return LeadIndex(v, hand);
  const CARD& led = *trick->front();
  const CARD* high = &led;
  for (const auto& c : *trick)
    if (c->isHigh) {
      high = c.get();
      break;
    }
  if (Pick p = Follow(v, hand, led.card_type, *high)) return IndexIn(hand, p);
  return DiscardIndex(v, hand, led.card_type, *high);
}

CardPtr RobotChooseCard(const RobotView& v) {
  const int k = RobotChooseIndex(v);
  return k < 0 ? nullptr : v.hand()[k];
}

}  // namespace robot_rules
