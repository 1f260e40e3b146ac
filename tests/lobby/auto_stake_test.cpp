// The automatic stake: the dearest bet the balance covers more than five
// times over, band by band at both edges of each band.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "lobby/AutoStake.h"

namespace {

TEST(AutoStake, EachBandOfTheBetListAtItsEdges) {
  const std::array<int32_t, 8> bets{2000, 5000, 8000, 15000, 25000, 50000, 100000, 150000};  // GS._BetValues
  struct Case {
    double balance;
    int index;
  };
  const Case cases[] = {
      {0, 0},         {1999, 0},      {2000, 0},      {10001, 0},  // index 0 needs no threshold
      {25000, 0},     {25001, 1},     {40000, 1},     {40001, 2},  {50000, 2},  {75000, 2},
      {75001, 3},     {125000, 3},    {125001, 4},    {250000, 4}, {250001, 5}, {500000, 5},
      {500001, 6},    {750000, 6},    {750001, 7},    {1e15, 7},   {-5000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(fetchAutoassignChipToPlay(c.balance, bets), c.index) << c.balance;
}

TEST(AutoStake, ShortAndEmptyBetLists) {
  const int32_t two[] = {100, 1000};
  EXPECT_EQ(fetchAutoassignChipToPlay(5001, two), 1);
  EXPECT_EQ(fetchAutoassignChipToPlay(5000, two), 0);
  EXPECT_EQ(fetchAutoassignChipToPlay(1e9, std::span<const int32_t>{}), 0);
}

}  // namespace
