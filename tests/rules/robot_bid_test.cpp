// The robot bid estimate on scripted hands with chosen draws. A draw is made
// for every card; only a queen's matters (6..9 admits it), so other cards get 1.
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "card_codes.h"
#include "platform/random.h"
#include "rules/robot.h"

namespace {

using rules::BidEstimate;

class BidEstimateTest : public ::testing::Test {
 protected:
  eng::Random rng;

  // Queues one draw per card of the hand, in hand order: the queen's of its suit, else 1.
  void QueueDraws(rules::Cards hand, const std::map<char, int>& queenDraws) {
    for (; hand; hand &= hand - 1) {
      const rules::Card c = rules::Lowest(hand);
      int r = 1;
      if (rules::RankOf(c) == 12) {
        auto it = queenDraws.find("LSFK"[rules::SuitOf(c)]);
        if (it != queenDraws.end()) r = it->second;
      }
      rng.push_int(r);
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
    const rules::Cards hand = Set(c.hand);
    QueueDraws(hand, c.queenDraws);
    EXPECT_EQ(BidEstimate(hand, rng), c.bid) << c.hand;
  }
}

TEST_F(BidEstimateTest, OneDrawPerCardInHandOrder) {
  const rules::Cards hand = Set("L-2 L-3 L-4 L-5 S-2 S-3 S-4 S-5 F-2 F-3 F-4 K-12 K-14");
  QueueDraws(hand, {{'K', 6}});
  rng.push_int(42);  // must still be waiting afterwards
  EXPECT_EQ(BidEstimate(hand, rng), 2);
  EXPECT_EQ(rng.Range(1, 10), 42);
  // The queen's draw is the 12th: moving the admitting draw elsewhere leaves it out.
  for (int k = 0; k < 13; ++k) rng.push_int(k == 0 ? 9 : 1);
  EXPECT_EQ(BidEstimate(hand, rng), 1);
}

TEST_F(BidEstimateTest, EmptyHandBidsOne) {
  EXPECT_EQ(BidEstimate(0, rng), 1);
}

TEST_F(BidEstimateTest, AnyDealBidsOneToThirteen) {
  rng.seed(99);
  rules::Deck deck = rules::NewDeck();
  rules::Round round;
  for (int r = 0; r < 2000; ++r) {
    rules::Shuffle(deck, rng);
    round.Deal(deck, 0);
    for (rules::Cards h : round.hand) {
      const int bid = BidEstimate(h, rng);
      EXPECT_GE(bid, 1);
      EXPECT_LE(bid, 13);
    }
  }
}

// The method step by step with its four lists, as it is written; the estimate
// works by suit counts, and must agree with it on every hand and every draw.
int ByTheLists(rules::Cards hand, const std::vector<int>& draws) {
  using namespace rules;
  std::vector<Card> counted, all, group, remainder;
  int total = 0;
  size_t k = 0;
  for (Cards m = hand; m; m &= m - 1) {
    const Card c = Lowest(m);
    const int r = draws[k++];
    if (RankOf(c) == 13) {
      group.push_back(c);
    } else if (RankOf(c) == 14) {
      ++total;
      counted.push_back(c);
    } else if (RankOf(c) == 12 && r >= 6) {
      group.push_back(c);
    } else {
      remainder.push_back(c);
    }
    all.push_back(c);
  }
  auto inSuit = [](const std::vector<Card>& list, int suit) {
    int n = 0;
    for (Card c : list) n += SuitOf(c) == suit;
    return n;
  };
  for (Card x : group) {
    const int suit = SuitOf(x);
    const int H = inSuit(group, suit), R = inSuit(remainder, suit);
    if (suit == kSpades && R >= 1 && H == 2) {
      total += 2;
      counted.push_back(x);
      counted.push_back(x);
    } else if (H == 2) {
      ++total;
      counted.push_back(x);
    } else {
      if ((RankOf(x) == 13 && R >= 1) || (RankOf(x) == 12 && suit == kSpades && inSuit(counted, kSpades) >= 1)) {
        ++total;
        counted.push_back(x);
      }
      remainder.push_back(x);
    }
  }
  for (Card x : all)
    if (SuitOf(x) != kSpades && inSuit(all, SuitOf(x)) == 1 && inSuit(remainder, kSpades) >= 1) ++total;
  const int P = inSuit(remainder, kSpades);
  if (P > 2) total += P - 2;
  const int bid = total == 0 ? 1 : total > 5 ? total - 1 : total;
  return std::min(bid, 13);
}

TEST_F(BidEstimateTest, AgreesWithTheMethodStepByStep) {
  eng::Random deal;
  deal.seed(7);
  for (int k = 0; k < 20000; ++k) {
    // Random hands of 13, and of fewer cards so that odd shapes come up.
    rules::Deck d = rules::NewDeck();
    rules::Shuffle(d, deal);
    const int n = k % 3 ? 13 : deal.Range(0, 14);
    rules::Cards hand = 0;
    for (int i = 0; i < n; ++i) hand |= rules::Bit(d[i]);
    std::vector<int> draws;
    for (int i = 0; i < n; ++i) draws.push_back(deal.Range(1, 10));
    for (int r : draws) rng.push_int(r);
    ASSERT_EQ(BidEstimate(hand, rng), ByTheLists(hand, draws)) << Codes(hand);
  }
}

}  // namespace
