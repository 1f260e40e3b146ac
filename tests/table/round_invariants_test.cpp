// Seeded random play over the rules alone: the deal gives 52 distinct cards,
// robots play seats 1..3 and a random legal player seat 0, every play follows
// suit when it can, each round has 13 tricks and the made counts sum to 13.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "bidding/bid_estimate.h"
#include "card_codes.h"
#include "bidding/robot_rules.h"
#include "platform/random.h"
#include "table/deal_rules.h"
#include "table/text_helpers.h"
#include "table/trick_rules.h"
#include "scoring/score_rules.h"

namespace {

bool Holds(const CardList& hand, CardType t) {
  for (const auto& c : hand)
    if (c->card_type == t) return true;
  return false;
}

// Plays `rounds` rounds from the current state of the random source, checking
// every invariant on the way, and folds every bid and play into `signature`
// (FNV-1a over the card codes and seats).
void PlayRounds(int rounds, const std::vector<eng::SpritePtr>& pictures, uint64_t& signature,
                int& lowPlayRounds) {
  auto& rng = eng::Random::instance();
  auto fold = [&signature](const std::string& text) {
    for (unsigned char ch : text) signature = (signature ^ ch) * 1099511628211ull;
  };
  std::array<float, 4> totals{};
  for (int round = 0; round < rounds; ++round) {
    std::vector<eng::SpritePtr> deck = pictures;
    Shuffle(deck);
    std::array<TableUserDataPtr, 4> seats;
    auto hands = DealToSeats(deck);
    std::set<std::string> dealt;
    for (int s = 0; s < 4; ++s) {
      seats[s] = std::make_shared<TableUserData>();
      seats[s]->player_cards = hands[s];
      ASSERT_EQ(hands[s].size(), 13u);
      for (const auto& c : hands[s]) dealt.insert(c->card_name);
      seats[s]->handDetail.Bid = s == 0 ? rng.Range(0, 4) : BidEstimate(hands[s]);
      fold("bid" + std::to_string(seats[s]->handDetail.Bid));
    }
    ASSERT_EQ(dealt.size(), 52u);
    lowPlayRounds += seats[0]->handDetail.Bid == 0;

    CardList userLeft = seats[0]->player_cards;  // the user's list keeps played cards
    std::set<std::string> played;
    int leader = rng.Range(0, 4);
    CardList trick;
    for (int t = 0; t < 13; ++t) {
      trick.clear();
      for (int k = 0; k < 4; ++k) {
        const int seat = (leader + k) % 4;
        CardList& hand = seat == 0 ? userLeft : seats[seat]->player_cards;
        CardPtr card;
        if (seat == 0) {
          CardList legal;
          for (const auto& c : hand)
            if (trick.empty() || !Holds(hand, trick[0]->card_type) || c->card_type == trick[0]->card_type)
              legal.push_back(c);
          card = legal[rng.Range(0, static_cast<int>(legal.size()))];
        } else {
          card = robot_rules::RobotChooseCard(robot_rules::MakeView(seat, seats, trick, false));
        }
        ASSERT_NE(card, nullptr);
        auto it = std::find(hand.begin(), hand.end(), card);
        ASSERT_NE(it, hand.end()) << "seat " << seat << " played a card it does not hold";
        if (!trick.empty() && Holds(hand, trick[0]->card_type)) {
          ASSERT_EQ(card->card_type, trick[0]->card_type)
              << "seat " << seat << " revoked with " << card->card_name;
        }
        hand.erase(it);
        ASSERT_TRUE(played.insert(card->card_name).second);
        fold(card->card_name + "@" + std::to_string(seat));
        card->_deckindex = seat;
        UpdateHighCard(trick, card);
      }
      const int winner = TrickWinner(trick);
      ASSERT_GE(winner, 0);
      ++seats[winner]->handDetail.Made;
      leader = winner;
    }
    EXPECT_EQ(played.size(), 52u);
    EXPECT_EQ(seats[0]->player_cards.size(), 13u);
    int made = 0;
    for (int s = 0; s < 4; ++s) {
      made += seats[s]->handDetail.Made;
      if (s > 0) {
        EXPECT_TRUE(seats[s]->player_cards.empty());
      }
      const float r = RoundTwo(PointRule(seats[s]->handDetail.Bid, seats[s]->handDetail.Made));
      totals[s] = AddRounded(totals[s], r);
      EXPECT_EQ(totals[s], RoundTwo(totals[s]));
    }
    EXPECT_EQ(made, 13);
  }
  EXPECT_FALSE(Winners(totals).empty());
}

class RoundInvariants : public ::testing::Test {
 protected:
  void SetUp() override { eng::Random::instance().clear_queued(); }
  const std::vector<eng::SpritePtr> pictures_ = Deck();
};

TEST_F(RoundInvariants, SeededRandomPlay) {
  int lowPlayRounds = 0;
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    eng::Random::instance().seed(seed);
    uint64_t signature = 0;
    PlayRounds(500, pictures_, signature, lowPlayRounds);
  }
  EXPECT_GT(lowPlayRounds, 0);
}

// A fixed seed replays the same bids and plays. A change here means the robots
// (or the draws they make) behave differently: intended or not, it shows.
TEST_F(RoundInvariants, RobotPlaySignature) {
  eng::Random::instance().seed(20261222);
  uint64_t signature = 14695981039346656037ull;
  int lowPlayRounds = 0;
  PlayRounds(200, pictures_, signature, lowPlayRounds);
  EXPECT_EQ(signature, 16990619936120564456ull) << "robot-play signature is now " << signature;
}

}  // namespace
