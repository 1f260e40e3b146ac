// The robot bid estimate and card choice over card sets. Every choice is a
// card of the hand, and of the led suit whenever the hand holds one.
#include "rules/robot.h"

#include <algorithm>

namespace rules {

namespace {

constexpr Card kLAce = MakeCard(0, 14), kSAce = MakeCard(1, 14), kFKing = MakeCard(2, 13);
// Kings and aces of the side suits, and their aces alone.
constexpr Cards kSideHonours = Bit(MakeCard(0, 13)) | Bit(kLAce) | Bit(MakeCard(1, 13)) | Bit(kSAce) |
                               Bit(kFKing) | Bit(MakeCard(2, 14));
constexpr Cards kSideAces = Bit(kLAce) | Bit(kSAce) | Bit(MakeCard(2, 14));

bool Holds(unsigned held, int suit) {
  return suit >= 0 && suit <= 3 && (held >> suit) & 1u;
}

// Draws after which a suit draw gives up on the source and takes the suit of
// the first card; with a working uniform source this is never reached.
constexpr int kMaxSuitDraws = 10000;

int SuitFrom(unsigned held, int _type, eng::Random& rng) {
  if (held == 0) return _type >= 0 && _type <= 3 ? _type : 0;
  int t = _type == -1 ? rng.Range(0, 4) : _type;
  for (int draws = 0; !Holds(held, t); ++draws) {
    if (draws >= kMaxSuitDraws) return std::countr_zero(held);
    t = rng.Range(0, 4);
  }
  return t;
}

Card LowestOfSuit(Cards hand, int suit) {
  return Lowest(hand & SuitCards(suit));
}

// Following with the led suit in hand: its lowest card, or in high play the
// lowest one above W while W is of the led suit. kNoCard when void.
Card Follow(const Round& r, Cards hand, int led, Card high) {
  const Cards ledCards = hand & SuitCards(led);
  if (!ledCards) return kNoCard;
  if (SuitOf(high) == led && isThrowHighcardSolo(r)) {
    const Card above = NextHighCard(high, ledCards);
    if (above != kNoCard) return above;
  }
  return Lowest(ledCards);
}

// Void in the led suit: a suit is drawn first, whatever happens next.
Card Discard(const Round& r, Cards hand, int led, Card high, eng::Random& rng) {
  const unsigned held = SuitsHeld(hand);
  const int d = SuitFrom(held, -1, rng);
  if (led == kSpades) return LowestOfSuit(hand, d);
  const bool hasSpade = Holds(held, kSpades);
  if (SuitOf(high) != kSpades) {
    if (hasSpade) return LowestOfSuit(hand, kSpades);
    return LowestOfSuit(hand, SuitFrom(held, kSpades, rng));
  }
  if (!hasSpade) return LowestOfSuit(hand, d);
  if (isThrowHighcardSolo(r)) {
    const Card above = NextHighCard(high, hand);
    if (above != kNoCard) return above;
  }
  if ((held & 7u) == 0) return LowestOfSuit(hand, kSpades);
  int side;
  do {
    side = SuitFrom(held, -1, rng);
  } while (side == kSpades);
  return LowestOfSuit(hand, side);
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

bool isThrowHighcardSolo(const Round& r) {
  return r.bid[0] != 0 || r.made[0] != 0;
}

bool isonlySpade(Cards hand) {
  return (hand & kSideCards) == 0;
}

int getCardType(Cards hand, int _type, eng::Random& rng) {
  return SuitFrom(SuitsHeld(hand), _type, rng);
}

Card getConditionalCard(bool ishigh, Cards hand, bool isAll) {
  const Cards pool = isAll ? hand : hand & kSideCards;
  // Each suit's candidate as a key: rank first, then the later suit, so that
  // the best key is the answer (lowest: the smallest rank, the largest suit).
  int best = -1;
  for (int s = 0; s < 4; ++s) {
    const unsigned lane = static_cast<unsigned>(pool >> (16 * s)) & 0x1FFFu;
    const int rank = ishigh ? 31 - std::countl_zero(lane | 1u) : std::countr_zero(lane | 0x10000u);
    const int key = ishigh ? rank * 4 + s : (15 - rank) * 4 + s;
    best = lane && key > best ? key : best;
  }
  if (best < 0) return kNoCard;
  const int s = best & 3;
  const int rank = ishigh ? best >> 2 : 15 - (best >> 2);
  return static_cast<Card>(s * 16 + rank);
}

bool CheckHighCardGone(const Round& r, int id, int suit, int cardValue) {
  if (suit < 0 || suit > 3) return true;
  const int from = std::clamp(cardValue, 2, 15) - 2;  // ranks from cardValue up
  const Cards wanted = SuitCards(suit) & ~((Cards{1} << (16 * suit + from)) - 1);
  for (int s = 0; s < 4; ++s)
    if (s != id && (r.Seen(s) & wanted)) return false;
  return true;
}

Card FirstChooseCard(const Round& r, int id) {
  const Cards hand = r.hand[id & 3];
  const Cards honours = hand & kSideHonours;
  if (const Cards aces = honours & kSideAces) {
    // The one exception: exactly the L ace, the S ace and the F king lead the L ace.
    if (honours == (Bit(kLAce) | Bit(kSAce) | Bit(kFKing))) return kLAce;
    return Highest(aces);
  }
  // Only kings here: lead the last one whose ace nobody else holds.
  for (Cards kings = honours; kings; kings &= ~Bit(Highest(kings))) {
    const Card k = Highest(kings);
    if (CheckHighCardGone(r, id, SuitOf(k), 13)) return k;
  }
  if (r.bid[GetOpponentIndex(id)] == 0) return getConditionalCard(true, hand, isonlySpade(hand));
  const Card lowSide = getConditionalCard(false, hand, false);
  return lowSide != kNoCard ? lowSide : getConditionalCard(false, hand, true);
}

Card FirstTurnChoose(const Round& r, int id) {
  if (isThrowHighcardSolo(r)) return FirstChooseCard(r, id);
  const Cards hand = r.hand[id & 3];
  const Card c = getConditionalCard(false, hand, true);
  if (c == kNoCard || SuitOf(c) != kSpades) return c;
  if (isonlySpade(hand) || r.spadesBroken) return LowestOfSuit(hand, kSpades);
  return getConditionalCard(false, hand, false);
}

Card SoloTurnChoose(const Round& r, int id, Card firstCard, Card highCard, eng::Random& rng) {
  const Cards hand = r.hand[id & 3];
  const int led = SuitOf(firstCard);
  const Card f = Follow(r, hand, led, highCard);
  return f != kNoCard ? f : Discard(r, hand, led, highCard, rng);
}

Card RobotChooseCard(const Round& r, int id, eng::Random& rng) {
  if (!r.hand[id & 3]) return kNoCard;
  if (r.trick.empty()) return FirstTurnChoose(r, id);
  return SoloTurnChoose(r, id, r.trick.led(), r.trick.highCard(), rng);
}

int BidEstimate(Cards hand, eng::Random& rng) {
  // One draw per card, in hand order, whatever the card; only a queen's matters.
  constexpr Cards kQueens =
      Bit(MakeCard(0, 12)) | Bit(MakeCard(1, 12)) | Bit(MakeCard(2, 12)) | Bit(MakeCard(3, 12));
  std::array<int, 4> queenDraw{};
  for (Cards m = hand; m; m &= m - 1) {
    const int draw = rng.Range(1, 10);  // 1..9
    if (m & -m & kQueens) queenDraw[SuitOf(Lowest(m))] = draw;
  }

  // By suit: the counted aces, the honour group (kings and admitted queens)
  // and the remainder, as the method's lists would hold them after step 1.
  int total = 0;
  Cards spadesLeft = 0;  // the spades' remainder after step 1
  bool loneSpade = false;  // a lone spade honour joins it in step 2
  for (int s = 0; s < 4; ++s) {
    const Cards suit = hand & SuitCards(s);
    const Cards ace = suit & Bit(MakeCard(s, 14));
    const bool king = suit & Bit(MakeCard(s, 13));
    const bool queen = (suit & Bit(MakeCard(s, 12))) && queenDraw[s] >= 6;
    const Cards group = (king ? Bit(MakeCard(s, 13)) : 0) | (queen ? Bit(MakeCard(s, 12)) : 0);
    const Cards remainder = suit & ~ace & ~group;
    total += ace != 0;
    // Step 2, honours by what backs them. Only a lone honour changes the lists
    // (it joins its own suit's remainder), so each suit is judged on its own.
    if (king && queen) {
      total += s == kSpades && remainder ? 4 : 2;  // spade king and queen credited twice each
    } else if (group) {
      // A lone king with a card of its suit behind it; a lone spade queen beside
      // the spade ace (the only spade counted before it).
      if (king ? remainder != 0 : s == kSpades && (hand & Bit(kAceOfSpades))) ++total;
      loneSpade = s == kSpades;
    }
    spadesLeft = remainder;  // the last suit is the spades
  }
  int P = loneSpade;  // spades in the remainder once step 2 is done
  for (Cards m = spadesLeft; m; m &= m - 1) ++P;

  // Short side suits, worth a trump each when a spade is left to ruff with.
  if (P >= 1)
    for (int s = 0; s < 3; ++s) {
      const Cards suit = hand & SuitCards(s);
      total += suit && !(suit & (suit - 1));
    }

  // Long spades.
  if (P > 2) total += P - 2;

  int bid = total;
  if (total == 0)
    bid = 1;
  else if (total > 5)
    bid = total - 1;
  return std::min(bid, 13);  // no seat can take more than the 13 tricks of a round
}

}  // namespace rules
