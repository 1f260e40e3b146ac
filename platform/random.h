// The one random source of a run. A seed replays the whole run; tests can
// queue chosen draws, which are used (in order) before the generator.
#pragma once
#include <cstdint>
#include <deque>
#include <random>

namespace eng {

class Random {
 public:
  static Random& instance();
  void seed(uint64_t s);
  // Whole number in [lo, hi_exclusive); lo when the range is empty.
  int Range(int lo, int hi_exclusive);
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
  std::mt19937_64 gen_{20261222};
  std::deque<int> ints_;
  std::deque<float> floats_;
};

}  // namespace eng
