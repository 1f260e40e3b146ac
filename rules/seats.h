// Who sits at a table: the first robots of the (shuffled) roster, in its
// order, with more than five boots of chips, one seat per robot id, none with
// the user's id.
#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace rules {

struct RosterRobot {
  int32_t id = 0;
  double chips = 0;  // NaN for an empty place: it never qualifies
};

// Fills picked with the roster places of up to three robots for seats 1..3;
// returns how many were found.
int PickRobots(std::span<const RosterRobot> roster, int64_t boot, int32_t userId, std::array<size_t, 3>& picked);

}  // namespace rules
