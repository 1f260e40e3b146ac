// Seating the robots.
#include "rules/seats.h"

namespace rules {

// Takes the first three roster places that pass, in one walk, so picked holds places and not ids;
// entries from the returned count on keep their old values.
int PickRobots(std::span<const RosterRobot> roster, int64_t boot, int32_t userId, std::array<size_t, 3>& picked) {
  const double floor = 5.0 * static_cast<double>(boot);
  int n = 0;
  for (size_t k = 0; k < roster.size() && n < 3; ++k) {
    const RosterRobot& r = roster[k];
    if (!(r.chips > floor) || r.id == userId) continue;
    bool seated = false;
    for (int j = 0; j < n; ++j) seated |= roster[picked[j]].id == r.id;
    if (!seated) picked[n++] = k;
  }
  return n;
}

}  // namespace rules
