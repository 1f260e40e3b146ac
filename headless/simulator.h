// The simulator: plays tables headless as fast as the machine allows,
// through the real controllers. The user's seat is played through the same
// taps a player makes, by a policy: robot (the robots' own estimate and card
// choice), random (a uniformly drawn pressable bid and playable card; drawn
// from a generator of its own, so the policy does not shift the game's
// draws), or nil (bid 0, lowest playable card).
//
// The virtual clock jumps straight to the next due event while nothing
// moves; frame-counted cues are cosmetic, so rule outcomes are those of 60 fps.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "headless/options.h"

namespace eng {

struct SimStats {
  int tables = 0;
  int rounds = 0;
  double seconds = 0;  // wall time
  double virtual_seconds = 0;  // game time played
  int topups = 0;
  std::string error;  // empty unless a table could not be played to its end
};

struct SimConfig {
  int tables = 1;
  uint64_t seed = 1;
  int variant = 0;  // as Varient
  int rounds = 5;
  int boot_index = 0;
  UserPolicy policy = UserPolicy::Robot;
  std::string history;
  std::string data_dir;
};

SimConfig SimConfigFrom(const AppOptions& options);
SimStats Simulate(const SimConfig& config);

// --sim: simulates and prints {"tables":N,"rounds":R,"seconds":S,"tables_per_second":T}.
int RunSimulator(const AppOptions& options, std::ostream& out);

}  // namespace eng
