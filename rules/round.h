// One round as plain values: the four hands as card sets (rules/cards.h), the
// trick, the bids, the tricks made and whose turn it is. Seats are 0..3 (0 the
// user, 2 opposite), play goes 0, 1, 2, 3 and wraps. Nothing here draws by
// itself: the deal takes a shuffled deck, and the robots (rules/robot.h) are
// handed the random source, so a round runs on any thread.
#pragma once
#include <array>
#include <cstdint>

#include "rules/cards.h"

namespace rules {

// The trick in play order; entry 0 was led. high is the entry that wins the
// trick as it stands: the highest spade if a spade was played, else the highest
// card of the led suit.
struct Trick {
  std::array<Card, 4> cards{kNoCard, kNoCard, kNoCard, kNoCard};
  std::array<uint8_t, 4> seats{};
  uint8_t count = 0;
  uint8_t high = 0;

  bool empty() const { return count == 0; }
  Card led() const { return count ? cards[0] : kNoCard; }
  Card highCard() const { return count ? cards[high] : kNoCard; }
  // Seat of the high card; -1 for an empty trick.
  int winner() const { return count ? seats[high] : -1; }
  // Appends c, played by seat, and moves the lead to it when it beats the high card.
  void add(Card c, int seat);
};

// Whether card c takes the lead from the high card: a higher card of its suit,
// or the first spade.
constexpr bool Beats(Card c, Card high) {
  // Written without branches: which card wins a trick is the least predictable
  // question a round asks.
  const bool same = SuitOf(c) == SuitOf(high);
  return (same & (c > high)) | (!same & (SuitOf(c) == kSpades));
}

struct Round {
  std::array<Cards, 4> dealt{};  // each seat's 13 cards as dealt
  std::array<Cards, 4> hand{};   // the cards each seat still holds
  std::array<int32_t, 4> bid{};
  std::array<int32_t, 4> made{};
  Trick trick;
  int turn = 0;     // the seat to play next; the leader between tricks
  int tricks = 0;   // tricks collected, 0..13
  bool spadesBroken = false;

  // Shuffled positions 0..12 to seat 3, 13..25 seat 2, 26..38 seat 1, 39..51
  // seat 0; everything else starts afresh; first leads the first trick.
  void Deal(const Deck& shuffled, int first);
  // The cards seat may play now: with a trick led and the led suit in hand,
  // the cards of that suit; otherwise the whole hand. The one follow-suit rule.
  Cards Playable(int seat) const;
  // Plays c for seat; false (and nothing changes) unless it is seat's turn,
  // the trick is not full and c is playable.
  bool Play(int seat, Card c);
  bool TrickFull() const { return trick.count == 4; }
  // The full trick goes to its winner, who leads next; returns the winner, or
  // -1 (nothing changes) while the trick is not full.
  int CollectTrick();
  bool Over() const { return tricks == 13; }
  // What the robots read of seat s's cards: the user's list keeps the cards the
  // user has played this round, a robot's does not.
  Cards Seen(int s) const { return s == 0 ? dealt[0] : hand[s]; }
  // The round's points of seat s, two decimals (rules/points.h).
  float Points(int s) const;
};

// The dealt set holds the ace of spades (a bid of 13 needs it).
constexpr bool HoldsAceOfSpades(Cards dealt) {
  return (dealt & Bit(kAceOfSpades)) != 0;
}

}  // namespace rules
