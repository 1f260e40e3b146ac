// The robot bid estimate on scripted hands with chosen draws. A draw is made
// for every card; only a queen's matters (6..9 admits it), so other cards get 1.
#include "bidding/bid_estimate.h"

#include <map>

#include <gtest/gtest.h>

#include "tests/table/card_codes.h"
#include "platform/random.h"
#include "table/deal_rules.h"

namespace {

class BidEstimateTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Random::instance().clear_queued(); }
  void TearDown() override { eng::Random::instance().clear_queued(); }

  // Queues one draw per card of the hand: the queen's of its suit, else 1.
  static void QueueDraws(const CardList& hand, const std::map<char, int>& queenDraws) {
    for (const auto& c : hand) {
      int r = 1;
      if (c->card_value == 12) {
        auto it = queenDraws.find(CardTypeLetter(c->card_type));
        if (it != queenDraws.end()) r = it->second;
      }
      eng::Random::instance().push_int(r);
    }
  }
};

TEST_F(BidEstimateTest, Examples) {
  struct Case {
    const char* hand;
    std::map<char, int> queenDraws;
    int bid;
  };
  const Case cases[] = {
      // Nothing to count: total 0 bids 1.
      {"L-2 L-3 L-4 S-2 S-3 S-4 F-2 F-3 F-4 F-5 F-6 K-2 K-3", {}, 1},
      // Aces 2, backed L and S kings 2, spade king and queen with lower spades 4: 8, bid 7.
      {"L-5 L-13 L-14 S-3 S-13 F-2 F-7 F-12 K-3 K-5 K-12 K-13 K-14", {{'K', 6}, {'F', 9}}, 7},
      {"L-5 L-13 L-14 S-3 S-13 F-2 F-7 F-12 K-3 K-5 K-12 K-13 K-14", {{'K', 9}, {'F', 1}}, 7},
      // Spade queen left out: lone spade king 1, four spades in the remainder 2: 7, bid 6.
      {"L-5 L-13 L-14 S-3 S-13 F-2 F-7 F-12 K-3 K-5 K-12 K-13 K-14", {{'K', 5}, {'F', 9}}, 6},
      {"L-5 L-13 L-14 S-3 S-13 F-2 F-7 F-12 K-3 K-5 K-12 K-13 K-14", {{'K', 1}, {'F', 6}}, 6},
      // Spade queen beside the spade ace.
      {"L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-5 F-2 F-3 F-4 K-12 K-14", {{'K', 6}}, 2},
      {"L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-5 F-2 F-3 F-4 K-12 K-14", {{'K', 5}}, 1},
      // Ace 1, queen with ace 1, two short side suits 2, six remainder spades 4: 8, bid 7.
      {"L-7 S-9 F-2 F-3 F-4 F-5 K-2 K-6 K-7 K-8 K-9 K-12 K-14", {{'K', 7}}, 7},
      // A lone side-suit king: nothing as an honour, 1 as a short suit; five spades add 3.
      {"L-13 S-2 S-3 S-4 F-2 F-3 F-4 F-5 K-2 K-3 K-4 K-5 K-6", {}, 4},
      // The same king without spades to ruff with: nothing at all.
      {"L-13 S-2 S-3 S-4 S-5 S-6 F-2 F-3 F-4 F-5 F-6 F-7 F-8", {}, 1},
      // Side-suit king and admitted queen: 1 each whatever else the suit holds.
      {"L-12 L-13 S-2 S-3 S-4 S-5 F-2 F-3 F-4 F-5 F-6 K-2 K-3", {{'L', 8}}, 2},
      // A lone admitted side queen gives nothing.
      {"L-2 L-12 S-2 S-3 S-4 S-5 F-2 F-3 F-4 F-5 F-6 K-2 K-3", {{'L', 9}}, 1},
      // Spade king and queen with no lower spade: 1 each.
      {"L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-5 F-2 F-3 F-4 K-12 K-13", {{'K', 6}}, 2},
      // 16 counted (aces 4, spade honours 4, short suits 3, long spades 5): 15, capped at 13.
      {"L-14 S-14 F-14 K-2 K-3 K-4 K-5 K-6 K-7 K-8 K-12 K-13 K-14", {{'K', 6}}, 13},
      // A total of 5 stays 5; a total of 6 bids 5.
      {"L-14 S-14 F-14 K-14 L-2 L-3 S-2 S-3 F-2 F-3 K-2 K-3 K-4", {}, 5},
      {"L-14 S-14 F-14 K-14 L-2 L-3 S-2 S-3 F-2 K-2 K-3 K-4 K-5", {}, 5},
      // A lone ace counts as an ace and as a short suit: 4 + 1 + 2 = 7, bid 6.
      {"L-14 S-14 F-14 K-14 S-2 S-3 F-2 F-3 F-4 K-2 K-3 K-4 K-5", {}, 6},
  };
  for (const auto& c : cases) {
    CardList hand = Cards(c.hand);
    SortCardList(hand);
    QueueDraws(hand, c.queenDraws);
    EXPECT_EQ(BidEstimate(hand), c.bid) << c.hand;
  }
}

TEST_F(BidEstimateTest, OneDrawPerCardInHandOrder) {
  CardList hand = Cards("L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-5 F-2 F-3 F-4 K-12 K-14");
  QueueDraws(hand, {{'K', 6}});
  eng::Random::instance().push_int(42);  // must still be waiting afterwards
  EXPECT_EQ(BidEstimate(hand), 2);
  EXPECT_EQ(eng::Random::instance().Range(1, 10), 42);
  // The queen's draw is the 12th: moving the admitting draw elsewhere leaves it out.
  for (int k = 0; k < 13; ++k) eng::Random::instance().push_int(k == 0 ? 9 : 1);
  EXPECT_EQ(BidEstimate(hand), 1);
}

TEST_F(BidEstimateTest, EmptyHandBidsOne) {
  EXPECT_EQ(BidEstimate({}), 1);
}

TEST_F(BidEstimateTest, AnyDealBidsOneToThirteen) {
  eng::Random::instance().seed(99);
  CardList deck;
  for (char s : {'L', 'S', 'F', 'K'})
    for (int v = 2; v <= 14; ++v) deck.push_back(CARD::FromCode(std::string(1, s) + "-" + std::to_string(v)));
  std::array<CardList, 4> hands;
  for (int round = 0; round < 2000; ++round) {
    for (int i = 51; i > 0; --i) std::swap(deck[i], deck[eng::Random::instance().Range(0, i + 1)]);
    DealToSeats(deck, hands);
    for (const auto& h : hands) {
      int bid = BidEstimate(h);
      EXPECT_GE(bid, 1);
      EXPECT_LE(bid, 13);
    }
  }
}

}  // namespace
