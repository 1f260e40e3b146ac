// The random source. Draws map the 64-bit generator output to ranges by our
// own arithmetic (not std::uniform_*_distribution, whose output differs
// between standard libraries), so a seed replays the same run everywhere.
#include "platform/random.h"

namespace eng {

namespace {

// 24 random bits: exactly what a float's mantissa can hold.
constexpr double kFloatSteps = 16777216.0;  // 2^24

}  // namespace

void Random::seed(uint64_t s) {
  gen_.seed(s);
}

int Random::queued_or_lo(int lo) {
  if (ints_.empty()) return lo;
  const int v = ints_.front();
  ints_.pop_front();
  return v;
}

int Random::reject_partial(unsigned __int128 m, uint64_t span) {
  const uint64_t threshold = (0 - span) % span;
  while (static_cast<uint64_t>(m) < threshold) m = static_cast<unsigned __int128>(gen_()) * span;
  return static_cast<int>(static_cast<int64_t>(m >> 64));
}

float Random::Range(float lo, float hi) {
  if (!floats_.empty()) {
    const float v = floats_.front();
    floats_.pop_front();
    return v;
  }
  const uint64_t bits = gen_() >> 40;
  if (bits == (1u << 24) - 1) return hi;  // both ends are reachable
  const double t = static_cast<double>(bits) / (kFloatSteps - 1.0);
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
}

float Random::value() {
  if (!floats_.empty()) {
    const float v = floats_.front();
    floats_.pop_front();
    return v;
  }
  // 24 bits and a power-of-two scale are exact in float: the same value as
  // through double, in fewer steps.
  return static_cast<float>(gen_() >> 40) * static_cast<float>(1.0 / kFloatSteps);
}

}  // namespace eng
