// The round state: card codes, the shuffle and the deal, follow suit, the
// trick's high card and winner, collecting tricks, the end and the points.
#include "rules/round.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "card_codes.h"
#include "platform/random.h"

namespace {

using namespace rules;

struct Play {
  const char* code;
  int seat;
};

TEST(CardCodes, EveryCardReadsBackAndOddCodesAreNoCards) {
  for (Card c : NewDeck()) EXPECT_EQ(CardOfCode(CodeOf(c)), c);
  EXPECT_EQ(CodeOf(kNoCard), "none");
  EXPECT_EQ(CodeOf(15), "none");  // between two suits' lanes
  EXPECT_EQ(CodeOf(MakeCard(0, 2)), "L-2");
  EXPECT_EQ(CodeOf(kAceOfSpades), "K-14");
  EXPECT_EQ(CodeOf(MakeCard(1, 11)), "S-11");
  for (const char* bad : {"", "K-", "K-1", "K-15", "K-014", "X-5", "k-5", "K5", "K-1a", "F-99"})
    EXPECT_EQ(CardOfCode(bad), kNoCard) << bad;
  EXPECT_EQ(CardOf(4, 5), kNoCard);
  EXPECT_EQ(CardOf(2, 1), kNoCard);
}

TEST(Deal, PositionsGoToSeatsThreeTwoOneZeroInHandOrder) {
  Round r;
  r.bid = {4, 4, 4, 4};
  r.Deal(NewDeck(), 2);  // L-2..L-14, S-2..S-14, F-2..F-14, K-2..K-14
  EXPECT_EQ(Codes(r.hand[3]), "L-2 L-3 L-4 L-5 L-6 L-7 L-8 L-9 L-10 L-11 L-12 L-13 L-14");
  EXPECT_EQ(Code(Lowest(r.hand[2])), "S-2");
  EXPECT_EQ(Code(Lowest(r.hand[1])), "F-2");
  EXPECT_EQ(Code(Lowest(r.hand[0])), "K-2");
  EXPECT_TRUE(HoldsAceOfSpades(r.dealt[0]));
  EXPECT_FALSE(HoldsAceOfSpades(r.dealt[3]));
  EXPECT_EQ(r.dealt, r.hand);
  EXPECT_EQ(r.turn, 2);
  EXPECT_EQ(r.bid, (std::array<int32_t, 4>{}));  // a deal starts the round afresh
  // Hand order is suit L, S, F, K, then rank: spades end a hand.
  Deck d = NewDeck();
  std::swap(d[39], d[12]);  // L-14 to the user, K-2 to seat 3
  r.Deal(d, 0);
  EXPECT_EQ(Code(Lowest(r.hand[0])), "L-14");
  EXPECT_EQ(Code(Highest(r.hand[3])), "K-2");
}

TEST(Shuffle, OneDrawPerPositionSwappingFromTheFront) {
  eng::Random rng;
  // A draw of 0 keeps each card in place; one just below 1 swaps with the last.
  for (int i = 0; i < 52; ++i) rng.push_float(0.f);
  Deck d = NewDeck();
  Shuffle(d, rng);
  EXPECT_EQ(d, NewDeck());
  for (int i = 0; i < 52; ++i) rng.push_float(i == 0 ? 0.9999f : 0.f);
  Shuffle(d, rng);
  EXPECT_EQ(d[0], kAceOfSpades);
  EXPECT_EQ(d[51], MakeCard(0, 2));
  rng.push_float(7.f);  // out of range: clamped to the last position
  rng.push_float(-1.f);  // and to the position itself
  std::vector<int> v{1, 2, 3};
  Shuffle(std::span<int>(v), rng);
  EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
  // A seeded shuffle deals 52 distinct cards.
  rng.clear_queued();
  rng.seed(3);
  Shuffle(d, rng);
  Round r;
  r.Deal(d, 0);
  Cards all = 0;
  for (Cards h : r.hand) {
    EXPECT_EQ(Count(h), 13);
    EXPECT_EQ(all & h, 0u);
    all |= h;
  }
  EXPECT_EQ(all, kAllCards);
}

// Seat 1 holds the hand; the trick so far was played from seat 0.
TEST(Playable, FollowSuitWhenAbleElseAnyCard) {
  struct Case {
    const char* what;
    const char* hand;
    std::vector<Play> trick;
    const char* playable;
  };
  const Case cases[] = {
      {"lead: anything, spades too", "L-2 S-9 K-3", {}, "L-2 S-9 K-3"},
      {"holds the led suit", "L-2 L-9 S-9 K-3", {{"L-5", 0}}, "L-2 L-9"},
      {"void: anything", "S-9 F-2 K-3", {{"L-5", 0}}, "S-9 F-2 K-3"},
      {"void, no duty to trump", "S-9 F-2", {{"L-5", 0}}, "S-9 F-2"},
      {"led suit from the first card, not the high one", "L-2 K-9 K-12", {{"L-5", 0}}, "L-2"},
      {"spades led", "L-2 K-9 K-12", {{"K-5", 0}}, "K-9 K-12"},
      {"spades led, void", "L-2 S-3", {{"K-5", 0}}, "L-2 S-3"},
      {"empty hand", "", {{"K-5", 0}}, ""},
  };
  for (const auto& c : cases) {
    Round r;
    r.hand[1] = Set(c.hand);
    for (const auto& p : c.trick) r.trick.add(C(p.code), p.seat);
    EXPECT_EQ(Codes(r.Playable(1)), c.playable) << c.what;
  }
}

TEST(Trick, HighCardAfterEveryPlay) {
  struct Case {
    std::vector<Play> plays;
    std::vector<int> highAfterEach;  // seat holding the high card after each play
  };
  const Case cases[] = {
      {{{"L-5", 0}, {"K-2", 1}, {"L-14", 2}, {"K-3", 3}}, {0, 1, 1, 3}},
      {{{"S-9", 1}, {"F-14", 2}}, {1, 1}},
      {{{"S-9", 2}, {"F-14", 3}, {"S-10", 0}, {"L-14", 1}}, {2, 2, 0, 0}},
      {{{"K-5", 3}, {"K-4", 0}, {"L-14", 1}, {"K-14", 2}}, {3, 3, 3, 2}},
      {{{"F-2", 0}, {"F-3", 1}, {"F-4", 2}, {"F-5", 3}}, {0, 1, 2, 3}},
      {{{"L-10", 1}, {"K-9", 2}, {"K-8", 3}, {"L-13", 0}}, {1, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    Trick t;
    for (size_t k = 0; k < c.plays.size(); ++k) {
      t.add(C(c.plays[k].code), c.plays[k].seat);
      EXPECT_EQ(t.count, k + 1);
      EXPECT_EQ(t.led(), C(c.plays[0].code));
      EXPECT_EQ(t.winner(), c.highAfterEach[k]) << c.plays[0].code << " play " << k;
    }
  }
  EXPECT_EQ(Trick{}.winner(), -1);
  EXPECT_EQ(Trick{}.highCard(), kNoCard);
}

TEST(Play, OnlyTheSeatToPlayWithACardTheRoundAllows) {
  Round r;
  r.Deal(NewDeck(), 3);  // seat 3 all L, 2 all S, 1 all F, 0 all K
  struct Case {
    const char* what;
    int seat;
    const char* code;
    bool ok;
  };
  const Case cases[] = {
      {"not seat 0's turn", 0, "K-2", false},
      {"a card seat 3 does not hold", 3, "S-2", false},
      {"no card at all", 3, "none", false},
      {"seat 3 leads", 3, "L-9", true},
      {"seat 3 again", 3, "L-10", false},
      {"seat 0, void in L, trumps", 0, "K-2", true},
      {"seat 1 discards", 1, "F-14", true},
      {"seat 2 discards", 2, "S-14", true},
      {"the trick is full", 3, "L-2", false},
  };
  for (const auto& c : cases) {
    const Round before = r;
    EXPECT_EQ(r.Play(c.seat, C(c.code)), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(r.hand, before.hand) << c.what;
    }
  }
  EXPECT_FALSE(r.hand[3] & Bit(C("L-9")));
  EXPECT_EQ(r.Seen(0), r.dealt[0]);  // the user's list keeps the played card
  EXPECT_EQ(r.Seen(3), r.hand[3]);
  EXPECT_TRUE(r.TrickFull());
  EXPECT_EQ(r.CollectTrick(), 0);  // K-2 trumped the L-9
  EXPECT_EQ(r.made, (std::array<int32_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(r.turn, 0);
  EXPECT_TRUE(r.trick.empty());
  EXPECT_EQ(r.CollectTrick(), -1);  // nothing to collect
}

TEST(Round, ThirteenTricksEndItAndEverySeatScores) {
  Round r;
  r.Deal(NewDeck(), 0);
  r.bid = {13, 0, 2, 1};
  // Each seat plays its lowest playable card; seat 0 holds every spade and wins all.
  while (!r.Over()) {
    ASSERT_TRUE(r.Play(r.turn, Lowest(r.Playable(r.turn))));
    if (r.TrickFull()) r.CollectTrick();
  }
  EXPECT_EQ(r.tricks, 13);
  EXPECT_EQ(r.made, (std::array<int32_t, 4>{13, 0, 0, 0}));
  for (Cards h : r.hand) EXPECT_EQ(h, 0u);
  const std::array<float, 4> points{13.f, 0.f, -2.f, -1.f};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(r.Points(s), points[s]) << s;
  r.made = {12, 1, 0, 0};
  EXPECT_EQ(r.Points(0), -13.f);
  EXPECT_EQ(r.Points(1), 0.1f);
}

}  // namespace
