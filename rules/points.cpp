// Round points, two-decimal totals, the ranking and the pot share.
//
// RoundTwo follows Math.Round(double, 2) with ties to even: widen the float
// to double, scale by 100, round to the nearest whole number (ties to even,
// the default IEEE mode), scale back and narrow to float. The division by 100
// gives the double nearest the two-decimal value, and narrowing that lands on
// the float nearest it, so 3.1f + 9.2f is stored as the float nearest 12.3.
#include "rules/points.h"

#include <algorithm>
#include <cmath>

namespace rules {

float PointRule(int32_t bid, int32_t made) {
  if (made == bid) return static_cast<float>(bid);
  if (made < bid) return -static_cast<float>(bid);
  return static_cast<float>(bid) + static_cast<float>(made - bid) / 10.f;
}

float RoundTwo(float v) {
  double d = v;
  if (!(std::fabs(d) < 1e16)) return v;  // already whole at this size (and NaN stays NaN)
  d = std::nearbyint(d * 100.0) / 100.0;
  return static_cast<float>(d);
}

float AddRounded(float total, float r) {
  float sum = total + r;  // a float sum, as the totals are kept
  return RoundTwo(sum);
}

std::array<int32_t, 4> RankSeats(const std::array<float, 4>& totals) {
  std::array<int32_t, 4> seats{0, 1, 2, 3};
  std::stable_sort(seats.begin(), seats.end(), [&](int32_t a, int32_t b) { return totals[a] > totals[b]; });
  return seats;
}

std::vector<int32_t> Winners(const std::array<float, 4>& totals) {
  const std::array<int32_t, 4> ranked = RankSeats(totals);
  std::vector<int32_t> seats;
  for (size_t k = 0; k < ranked.size(); ++k) {
    if (k > 0 && totals[ranked[k]] != totals[ranked[k - 1]]) break;
    seats.push_back(ranked[k]);
  }
  return seats;
}

int32_t Prize(int32_t boot, int32_t winners) {
  if (winners <= 0) return 0;
  // Wraps like 32-bit arithmetic would; table boots are far below that.
  int32_t pot = static_cast<int32_t>(static_cast<uint32_t>(boot) * 4u);
  return pot / winners;
}

}  // namespace rules
