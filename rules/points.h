// Round points and the end-of-table standing. Points are 32-bit floats, kept
// at two decimals after every round; seats 0..3.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace rules {

// made == bid: bid; fewer: -bid; more: bid + (made - bid) / 10 in float.
float PointRule(int32_t bid, int32_t made);
// Two decimals, ties to even, worked on the widened double (as Math.Round(double, 2)).
float RoundTwo(float v);
// (total + r) in float, then RoundTwo: the new running total.
float AddRounded(float total, float r);
// Seats by total, highest first; equal totals keep seat order.
std::array<int32_t, 4> RankSeats(const std::array<float, 4>& totals);
// Seats whose total equals the highest exactly, in ranking order.
std::vector<int32_t> Winners(const std::array<float, 4>& totals);
// Each winner's share of the pot, (boot * 4) / winners, remainder dropped; 0 without winners.
int32_t Prize(int32_t boot, int32_t winners);

}  // namespace rules
