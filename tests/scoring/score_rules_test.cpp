// Round points, two-decimal totals, ranking, winners and the pot share.
#include "scoring/score_rules.h"

#include <gtest/gtest.h>

#include "table/numfmt.h"

namespace {

TEST(PointRule, Cases) {
  struct Case {
    int bid, made;
    float points;
  };
  // A bid that is met pays itself plus 0.1 for each extra trick: 4 bid and 6 made give 4.2, 1 bid
  // and 13 made give 2.2. One that is missed costs the whole bid, however close. A bid of 0 cannot
  // be missed, so it only gathers extras.
  const Case cases[] = {
      {4, 4, 4.f},    {4, 3, -4.f},  {4, 6, 4.2f}, {0, 0, 0.f},  {0, 2, 0.2f},
      {13, 13, 13.f}, {1, 13, 2.2f}, {5, 0, -5.f}, {3, 4, 3.1f},
  };
  for (const auto& c : cases) EXPECT_EQ(PointRule(c.bid, c.made), c.points) << c.bid << "/" << c.made;
}

TEST(RoundTwo, NearestTwoDecimalsTiesToEven) {
  struct Case {
    float in, out;
  };
  // Multiplying 2.675f by 100 in float lands exactly on 267.5, which ties to 268 and gives 2.68.
  // The expected 2.67 therefore needs the scaling done in a wider type.
  const Case cases[] = {
      {3.1f + 9.2f, 12.3f}, {4.2f, 4.2f},      {-4.f, -4.f},
      {0.f, 0.f},           {1.005f, 1.f},  // the float is 1.00499999523..., below the tie
      {0.125f, 0.12f},                      // an exact tie goes to the even digit
      {0.375f, 0.38f},      {-0.125f, -0.12f}, {2.675f, 2.67f},  // the float is 2.67499995..., below the tie
      {123.456f, 123.46f},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundTwo(c.in), c.out) << c.in;
}

TEST(AddRounded, TotalsLandOnTheNearestFloat) {
  EXPECT_EQ(AddRounded(3.1f, 9.2f), 12.3f);
  EXPECT_EQ(FormatGeneralFloat(AddRounded(3.1f, 9.2f)), "12.3");
  // A table of rounds: the running total never gathers a trailing error.
  float total = 0;
  // The totals run 4.2, 1.2, 2.3, 2.6, 7.8, each rounded before the next is added.
  for (float r : {4.2f, -3.f, 1.1f, 0.3f, 5.2f}) total = AddRounded(total, RoundTwo(r));
  EXPECT_EQ(total, 7.8f);
  EXPECT_EQ(FormatGeneralFloat(total), "7.8");
  total = 0;
  // Plain float addition of ten times 0.1f ends just above 1, so this fails if the rounding at
  // each step is dropped.
  for (int k = 0; k < 10; ++k) total = AddRounded(total, 0.1f);
  EXPECT_EQ(total, 1.f);
}

TEST(Ranking, HighestFirstEqualsInSeatOrder) {
  auto r = Ranking({12.2f, 8.f, -3.f, 4.1f});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0]._index, 0);
  EXPECT_EQ(r[1]._index, 1);
  EXPECT_EQ(r[2]._index, 3);
  EXPECT_EQ(r[3]._index, 2);
  // Two pairs of equals: seats 1 and 3 with 9 come first, then 0 and 2 with 5, each pair in seat
  // order.
  auto t = Ranking({5.f, 9.f, 5.f, 9.f});
  EXPECT_EQ(t[0]._index, 1);
  EXPECT_EQ(t[1]._index, 3);
  EXPECT_EQ(t[2]._index, 0);
  EXPECT_EQ(t[3]._index, 2);
}

TEST(Winners, SeatsOnTheHighestTotal) {
  struct Case {
    std::array<float, 4> totals;
    std::vector<int32_t> winners;
    int32_t prize;  // boot 5000
  };
  const Case cases[] = {
      {{12.2f, 8.f, -3.f, 4.1f}, {0}, 20000},      {{10.f, 3.f, 10.f, 2.f}, {0, 2}, 10000},
      {{-1.f, 7.5f, 7.5f, 7.5f}, {1, 2, 3}, 6666}, {{2.f, 2.f, 2.f, 2.f}, {0, 1, 2, 3}, 5000},
      {{7.5f, 7.50001f, -2.f, 0.f}, {1}, 20000},  // exact equality only
      {{-4.f, -4.f, -5.f, -6.f}, {0, 1}, 10000},
  };
  for (const auto& c : cases) {
    auto w = Winners(c.totals);
    EXPECT_EQ(w, c.winners);
    EXPECT_EQ(Prize(5000, static_cast<int32_t>(w.size())), c.prize);
  }
}

TEST(Prize, IntegerShare) {
  EXPECT_EQ(Prize(5000, 3), 6666);
  EXPECT_EQ(Prize(2000, 3), 2666);
  EXPECT_EQ(Prize(150000, 1), 600000);
  EXPECT_EQ(Prize(150000, 4), 150000);
  // No winners gives 0 instead of a division by zero.
  EXPECT_EQ(Prize(5000, 0), 0);
}

}  // namespace
