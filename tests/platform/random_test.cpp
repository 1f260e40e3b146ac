// Random source: ranges and their ends, replay by seed, fixed draws that
// hold on every platform, and queued draws.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/random.h"

namespace {

// Pins down the shared random source: half-open integer ranges, float ranges, replay by seed, and
// queued draws that win over the generator. The generator is one singleton for the whole program,
// so the fixture empties the queue and seeds 42 before a test, and empties the queue again
// afterwards. The fixed lists below depend on that seed and on the exact order of the draws.
class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rng().clear_queued();
    rng().seed(42);
  }
  void TearDown() override { rng().clear_queued(); }
  static eng::Random& rng() { return eng::Random::instance(); }
};

TEST_F(RandomTest, IntsStayInRangeAndReachEveryValue) {
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 7000; ++i) {
    const int v = rng().Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    ++seen[v + 3];
  }
  for (int n : seen) EXPECT_GT(n, 800);  // about 1000 each
  EXPECT_EQ(rng().Range(5, 5), 5);
  // An empty or reversed range gives back its first argument: Range(5, 2) is 5, not an error.
  EXPECT_EQ(rng().Range(5, 2), 5);
  EXPECT_EQ(rng().Range(9, 10), 9);
  for (int i = 0; i < 100; ++i) {
    // The width here is 2^32 - 1, which does not fit an int, so it has to be computed in a wider
    // or unsigned type.
    const int v = rng().Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
}

TEST_F(RandomTest, FloatsStayInsideBothBounds) {
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 100000; ++i) {
    const float v = rng().Range(1.0f, 2.0f);
    ASSERT_GE(v, 1.0f);
    ASSERT_LE(v, 2.0f);
    const float u = rng().value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    lo = std::min(lo, u);
    hi = std::max(hi, u);
  }
  // Of 100000 draws about 100 fall below 0.001 and about 100 above 0.999, so both ends must be
  // reached.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(rng().Range(3.5f, 3.5f), 3.5f);
}

TEST_F(RandomTest, ASeedReplaysTheSameDraws) {
  auto draw = [] {
    std::vector<double> v;
    for (int i = 0; i < 50; ++i) {
      v.push_back(rng().Range(0, 52));
      v.push_back(rng().Range(-1.0f, 1.0f));
      v.push_back(rng().value());
    }
    return v;
  };
  rng().seed(99);
  const auto first = draw();
  rng().seed(99);
  EXPECT_EQ(draw(), first);
  rng().seed(100);
  EXPECT_NE(draw(), first);
}

// PCG and our mapping are fully specified, so these hold everywhere.
TEST_F(RandomTest, FixedDrawsForSeed42) {
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(rng().Range(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{15, 73, 71, 74, 45, 64, 42, 53}));
  EXPECT_FLOAT_EQ(rng().value(), 0.939482331f);
  EXPECT_FLOAT_EQ(rng().Range(1.0f, 2.0f), 1.13168204f);
}

TEST_F(RandomTest, QueuedDrawsComeFirstAsTheyStand) {
  rng().push_int(77);  // outside the range asked: returned as it is
  rng().push_int(-1);
  rng().push_float(5.0f);
  rng().push_float(0.25f);
  EXPECT_EQ(rng().Range(0, 10), 77);
  EXPECT_EQ(rng().Range(3, 3), -1);
  EXPECT_EQ(rng().Range(0.0f, 1.0f), 5.0f);
  EXPECT_EQ(rng().value(), 0.25f);

  // Then the generator again, untouched by the queued draws.
  std::vector<int> after;
  for (int i = 0; i < 8; ++i) after.push_back(rng().Range(0, 100));
  // The same list as for a fresh seed 42: had the four queued draws used up generator steps, it
  // would start further on.
  EXPECT_EQ(after, (std::vector<int>{15, 73, 71, 74, 45, 64, 42, 53}));

  rng().push_int(1);
  rng().clear_queued();
  // The range starts at 1000, so a 1 could only come from the queue.
  EXPECT_NE(rng().Range(1000, 100000), 1);
}

}  // namespace
