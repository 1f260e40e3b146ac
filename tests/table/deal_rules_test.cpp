// The deal order and the hand sort.
#include "table/deal_rules.h"

#include <set>

#include <gtest/gtest.h>

#include "card_codes.h"

namespace {

// Suits rank L, S, F, K, and rank counts only within a suit, so L-14 still comes before S-2. The
// empty string parses to no cards and must sort to an empty hand.
TEST(SortCardList, SuitOrderThenValue) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"K-7 L-14 L-2", "L-2 L-14 K-7"},
      {"K-14 F-2 S-13 L-3 S-2 F-14 K-2", "L-3 S-2 S-13 F-2 F-14 K-2 K-14"},
      {"", ""},
      {"F-9", "F-9"},
  };
  for (const auto& c : cases) {
    CardList hand = Cards(c.in);
    SortCardList(hand);
    EXPECT_EQ(Codes(hand), c.out);
  }
}

// Each seat takes a block of 13 positions: seat = 3 - position / 13, so position 39 gives 3 - 3 =
// 0, the user.
TEST(DealToSeats, PositionsGoToSeatsThreeTwoOneZero) {
  auto deck = Deck();  // L-2..L-14, S-2..S-14, F-2..F-14, K-2..K-14
  auto hands = DealToSeats(deck);
  // Position 12 (L-14) to seat 3, 13 (S-2) to seat 2, 39 (K-2) to the user.
  EXPECT_EQ(Codes(hands[3]), "L-2 L-3 L-4 L-5 L-6 L-7 L-8 L-9 L-10 L-11 L-12 L-13 L-14");
  EXPECT_EQ(hands[2].front()->card_name, "S-2");
  EXPECT_EQ(hands[1].front()->card_name, "F-2");
  EXPECT_EQ(hands[0].front()->card_name, "K-2");
  // The card looked for is K-14: seat 0 holds the whole K suit here, while seat 3 holds L-14 and
  // must not count.
  EXPECT_TRUE(HasAceOfSpades(hands[0]));
  EXPECT_FALSE(HasAceOfSpades(hands[3]));
  for (const auto& h : hands)
    for (const auto& c : h) EXPECT_EQ(c->card_Index, 0);
}

TEST(DealToSeats, ShuffledDeckGivesFourSortedHandsOfDistinctCards) {
  auto deck = Deck();
  std::reverse(deck.begin(), deck.end());
  // After the reversal position p holds card 51 - p, so position 40 had L-13. The swap sends it to
  // seat 3 among K-2 to K-13, where sorting must bring it to the front.
  std::swap(deck[0], deck[40]);
  auto hands = DealToSeats(deck);
  std::set<std::string> seen;
  for (int s = 0; s < 4; ++s) {
    ASSERT_EQ(hands[s].size(), 13u);
    // Sorting a copy must change nothing, which proves the hand was dealt already sorted.
    CardList sorted = hands[s];
    SortCardList(sorted);
    EXPECT_EQ(Codes(sorted), Codes(hands[s]));
    for (const auto& c : hands[s]) {
      seen.insert(c->card_name);
      EXPECT_EQ(c->card_sprite->name, c->card_name);
    }
  }
  // The set drops repeats, so 52 names from four hands of 13 means no card was dealt twice.
  EXPECT_EQ(seen.size(), 52u);
  // Reversed, K-14 sits at position 0 (seat 3); swapped to position 40 it goes to the user.
  EXPECT_TRUE(HasAceOfSpades(hands[0]));
  EXPECT_FALSE(HasAceOfSpades(hands[3]));
}

TEST(DealToSeats, ReusedCardsAreResetAndDealtTheSameWay) {
  CardList deck;
  for (const auto& s : Deck()) {
    auto c = std::make_shared<CARD>();
    c->card_sprite = s;
    c->setCardDetail();
    // Leftovers of an earlier round; the deal must clear all three fields.
    c->isHigh = true;
    c->_deckindex = 3;
    c->card_Index = 5;
    deck.push_back(c);
  }
  std::array<CardList, 4> hands;
  hands[0] = Cards("L-2");  // stale
  DealToSeats(deck, hands);
  EXPECT_EQ(Codes(hands[3]), "L-2 L-3 L-4 L-5 L-6 L-7 L-8 L-9 L-10 L-11 L-12 L-13 L-14");
  // 14 here would mean the stale L-2 was kept.
  EXPECT_EQ(hands[0].size(), 13u);
  // Compares pointers: the deal hands out the deck's own card objects, not copies.
  EXPECT_EQ(hands[0].front().get(), deck[39].get());
  for (const auto& h : hands)
    for (const auto& c : h) EXPECT_TRUE(!c->isHigh && c->_deckindex == 0 && c->card_Index == 0);
}

TEST(DealToSeats, MovingDealMatchesTheCopyingOne) {
  CardList deck;
  for (const auto& s : Deck()) {
    auto c = std::make_shared<CARD>();
    c->card_sprite = s;
    c->setCardDetail();
    deck.push_back(c);
  }
  std::reverse(deck.begin(), deck.end());
  std::array<CardList, 4> copied, moved;
  DealToSeats(deck, copied);
  // Copies the pointers only, so both deals share the same cards and the hands can be compared by
  // pointer below.
  CardList spent = deck;
  DealToSeats(std::move(spent), moved);
  EXPECT_TRUE(spent.empty());
  for (int s = 0; s < 4; ++s) EXPECT_EQ(moved[s], copied[s]);
}

TEST(DealToSeats, RepeatedOrOddCardsStillDealtByPositionAndSorted) {
  // Not a real deck: repeats and a rank outside 2..14 take the plain path.
  CardList deck;
  // Even positions are L-9, odd ones S-5, and position 50 is F-99. Seat 0 takes 39 to 51: five
  // L-9, seven S-5 and F-99, which sorts last by suit.
  for (int i = 0; i < 52; ++i) deck.push_back(CARD::FromCode(i % 2 ? "S-5" : (i == 50 ? "F-99" : "L-9")));
  std::array<CardList, 4> hands;
  DealToSeats(deck, hands);
  for (int s = 0; s < 4; ++s) {
    ASSERT_EQ(hands[s].size(), 13u);
    CardList sorted = hands[s];
    SortCardList(sorted);
    EXPECT_EQ(Codes(sorted), Codes(hands[s]));
  }
  EXPECT_EQ(hands[3].front(), deck[0]);  // equal cards keep their dealt order
  EXPECT_EQ(hands[0].back()->card_name, "F-99");
  EXPECT_EQ(Codes(hands[0]).substr(0, 3), "L-9");
}

}  // namespace
