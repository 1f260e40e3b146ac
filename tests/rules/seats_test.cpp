// Seating: the first robots in roster order with more than five boots of
// chips, one seat per id, never the user's id, never an empty place.
#include "rules/seats.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PickRobots, FirstQualifyingDistinctIdsInRosterOrder) {
  struct Case {
    const char* what;
    std::vector<rules::RosterRobot> roster;
    int64_t boot;
    int found;
    std::vector<size_t> picked;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"the first three", {{101, 60000}, {102, 85000}, {103, 120000}, {104, 180000}}, 2000, 3, {0, 1, 2}},
      {"more than five boots, strictly", {{101, 10000}, {102, 10001}, {103, 50000}, {104, 90000}}, 2000, 3, {1, 2, 3}},
      {"one seat per id", {{101, 60000}, {101, 70000}, {102, 60000}, {103, 60000}}, 2000, 3, {0, 2, 3}},
      {"not the user's id, not an empty place", {{0, 90000}, {101, nan}, {102, 60000}, {103, 60000}, {104, 60000}},
       2000, 3, {2, 3, 4}},
      {"too few", {{101, 900000}, {102, 60000}, {101, 900000}}, 150000, 1, {0}},
      {"none", {}, 2000, 0, {}},
  };
  for (const auto& c : cases) {
    std::array<size_t, 3> picked{};
    ASSERT_EQ(rules::PickRobots(c.roster, c.boot, 0, picked), c.found) << c.what;
    for (int k = 0; k < c.found; ++k) EXPECT_EQ(picked[k], c.picked[k]) << c.what;
  }
}

}  // namespace
