// Round points, two-decimal totals, the ranking and the pot share.
//
// RoundTwo follows Math.Round(double, 2) with ties to even: widen the float
// to double, scale by 100, round to the nearest whole number (ties to even,
// the default IEEE mode), scale back and narrow to float. The division by 100
// gives the double nearest the two-decimal value, and narrowing that lands on
// the float nearest it, so 3.1f + 9.2f is stored as the float nearest 12.3.
#include "scoring/score_rules.h"

#include <algorithm>
#include <cmath>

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

std::vector<ScoreData> Ranking(const std::array<float, 4>& totals) {
  std::vector<ScoreData> list;
  list.reserve(4);
  for (int32_t i = 0; i < 4; ++i) list.push_back(ScoreData{i, totals[i]});
  std::stable_sort(list.begin(), list.end(),
                   [](const ScoreData& a, const ScoreData& b) { return a._score > b._score; });
  return list;
}

std::vector<int32_t> Winners(const std::vector<ScoreData>& ranking) {
  std::vector<int32_t> seats;
  for (size_t k = 0; k < ranking.size(); ++k) {
    if (k > 0 && ranking[k]._score != ranking[k - 1]._score) break;
    seats.push_back(ranking[k]._index);
  }
  return seats;
}

std::vector<int32_t> Winners(const std::array<float, 4>& totals) {
  return Winners(Ranking(totals));
}

int32_t Prize(int32_t boot, int32_t winners) {
  if (winners <= 0) return 0;
  // Wraps like 32-bit arithmetic would; table boots are far below that.
  int32_t pot = static_cast<int32_t>(static_cast<uint32_t>(boot) * 4u);
  return pot / winners;
}
