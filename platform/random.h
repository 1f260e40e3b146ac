// The one random source of a run. A seed replays the whole run; tests can
// queue chosen draws, which are used (in order) before the generator.
#pragma once
#include <cstdint>
#include <deque>

#include <pcg_random.hpp>

namespace eng {

class Random {
 public:
  static Random& instance() {
    static Random r;
    return r;
  }
  void seed(uint64_t s);
  // Whole number in [lo, hi_exclusive); lo when the range is empty. The
  // common case is inline: the rules draw a few hundred of these a round.
  int Range(int lo, int hi_exclusive) {
    if (!ints_.empty() || hi_exclusive <= lo) return queued_or_lo(lo);
    // Multiply-shift (Lemire): every value equally likely; a value from the
    // partial block, which needs a division, is rare.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi_exclusive) - lo);
    const unsigned __int128 m = static_cast<unsigned __int128>(gen_()) * span;
    if (static_cast<uint64_t>(m) < span) return lo + reject_partial(m, span);
    return static_cast<int>(lo + static_cast<int64_t>(m >> 64));
  }
  // Real number in [lo, hi], both ends possible.
  float Range(float lo, float hi);
  // Real number in [0, 1).
  float value();

  // Chosen draws: each draw returns the front of its queue, as it stands, when
  // one is waiting (ints for Range(int,int), floats for the other two).
  void push_int(int v) { ints_.push_back(v); }
  void push_float(float v) { floats_.push_back(v); }
  void clear_queued() { ints_.clear(); floats_.clear(); }

 private:
  int queued_or_lo(int lo);
  int reject_partial(unsigned __int128 m, uint64_t span);

  // PCG: small, fast and statistically sound; its output is fully specified,
  // so a seed gives the same run on every machine.
  pcg64 gen_{20261222u};
  std::deque<int> ints_;
  std::deque<float> floats_;
};

}  // namespace eng
