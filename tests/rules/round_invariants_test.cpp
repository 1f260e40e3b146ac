// Seeded rounds played by the game's own round (rules::PlayRound): the deal
// gives 52 distinct cards, every play is one the round allows from a card the
// seat holds, each round has 13 tricks and the made counts sum to 13, for each
// of the user seat's policies.
#include "rules/play.h"

#include <gtest/gtest.h>

#include "rules/points.h"

namespace {

using namespace rules;

// Checks every step and folds every bid and play into signature (FNV-1a over
// the seats, the bids and the card codes).
struct Checker {
  uint64_t& signature;
  Cards played = 0;
  int plays = 0, tricks = 0;

  void fold(int v) { signature = (signature ^ static_cast<uint8_t>(v)) * 1099511628211ull; }
  void OnDeal(const Round& r, int dealer) {
    Cards all = 0;
    for (Cards h : r.hand) {
      EXPECT_EQ(Count(h), 13);
      all |= h;
    }
    EXPECT_EQ(all, kAllCards);
    EXPECT_EQ(r.turn, (dealer + 1) % 4);
    played = 0;
    plays = tricks = 0;
  }
  void OnBid(int seat, int bid) {
    EXPECT_GE(bid, 0);
    EXPECT_LE(bid, 13);
    if (seat != 0) {
      EXPECT_GE(bid, 1);  // robots never bid nil
    }
    fold(seat);
    fold(bid);
  }
  void OnPlay(const Round& r, int seat, Card c) {
    ASSERT_NE(c, kNoCard) << "seat " << seat << " found no card";
    EXPECT_TRUE(r.hand[seat] & Bit(c)) << "seat " << seat << " played " << CodeOf(c) << " it does not hold";
    EXPECT_TRUE(r.Playable(seat) & Bit(c)) << "seat " << seat << " revoked with " << CodeOf(c);
    EXPECT_FALSE(played & Bit(c));
    played |= Bit(c);
    ++plays;
    for (char ch : CodeOf(c)) fold(ch);
    fold(seat);
  }
  void OnTrickWon(const Round& r, int winner) {
    ++tricks;
    EXPECT_EQ(r.turn, winner);
  }
};

void PlayRounds(int rounds, SeatPolicy policy, uint64_t seed, uint64_t& signature, int& lowPlayRounds) {
  eng::Random rng, own;
  rng.seed(seed);
  own.seed(seed + 1);
  Deck deck = NewDeck();
  std::array<float, 4> totals{};
  for (int k = 0; k < rounds; ++k) {
    Round r;
    Checker check{signature};
    ASSERT_TRUE(PlayRound(r, deck, policy, rng, own, check));
    EXPECT_EQ(check.plays, 52);
    EXPECT_EQ(check.tricks, 13);
    EXPECT_EQ(r.made[0] + r.made[1] + r.made[2] + r.made[3], 13);
    EXPECT_EQ(Count(r.Seen(0)), 13);  // the user's list keeps its played cards
    lowPlayRounds += r.bid[0] == 0;
    for (int s = 0; s < 4; ++s) {
      totals[s] = AddRounded(totals[s], r.Points(s));
      EXPECT_EQ(totals[s], RoundTwo(totals[s]));
    }
  }
  EXPECT_FALSE(Winners(totals).empty());
}

TEST(RoundInvariants, SeededPlayForEveryUserPolicy) {
  for (SeatPolicy policy : {SeatPolicy::Robot, SeatPolicy::Random, SeatPolicy::Nil}) {
    int lowPlayRounds = 0;
    for (uint64_t seed : {1u, 2u, 3u}) {
      uint64_t signature = 0;
      PlayRounds(400, policy, seed, signature, lowPlayRounds);
    }
    if (policy != SeatPolicy::Robot) {
      EXPECT_GT(lowPlayRounds, 0);  // the robots' low play is reached
    }
  }
}

// A fixed seed replays the same bids and plays. A change here means the robots
// (or the draws they make) behave differently: intended or not, it shows.
TEST(RoundInvariants, RobotPlaySignature) {
  uint64_t signature = 14695981039346656037ull;
  int lowPlayRounds = 0;
  PlayRounds(200, SeatPolicy::Random, 20261222, signature, lowPlayRounds);
  EXPECT_EQ(signature, 14386031442477088730ull) << "robot-play signature is now " << signature;
}

}  // namespace
