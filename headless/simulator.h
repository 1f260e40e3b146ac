// The simulator: plays tables headless as fast as the machine allows,
// through the real controllers. The user's seat is played through the same
// taps and swipes a player makes, by a policy: robot (the robots' own
// estimate and card choice), random (a uniformly drawn pressable bid and
// playable card, chosen with a generator of its own seeded from the run's
// seed, played by a swipe or a double click), or nil (bid 0, lowest playable card).
//
// The virtual clock jumps straight to the next due event (Engine's
// step_to_next_event); only the cue's blinking counts frames, so the rule
// outcomes are those of 60 frames a second.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "game/options.h"
#include "table/records.h"

namespace eng {

struct SimStats {
  int tables = 0;
  int rounds = 0;
  double seconds = 0;          // wall time
  double virtual_seconds = 0;  // game time played
  int topups = 0;
  std::string error;  // empty unless a table could not be played to its end
  // The error is one the run cannot go on from (Harness::cannot_run: the data
  // folder, the hand history, the roster): exit 3 rather than 1.
  bool cannot_run = false;
};

struct SimConfig {
  int tables = 1;
  uint64_t seed = 1;
  int variant = 0;  // as Varient
  int rounds = 5;
  int boot_index = 0;  // or kAutoBootIndex: each table at the automatic stake for the balance
  UserPolicy policy = UserPolicy::Robot;
  std::string history;
  std::string data_dir;
  bool rules = false;   // whole tables with the rules alone (headless/rules_sim.h)
  int jobs = 1;         // rules mode: threads
  int first_table = 1;  // rules mode: number of the first table
};

SimConfig SimConfigFrom(const AppOptions& options);

// The robots' own card choice for the user's seat on the table now, shown the
// hand the user still holds (the robot policy's play); null without a table.
CardPtr UserSeatRobotChoice();

// The game started headless for simulation (one at a time, like Harness).
// Without a data folder it works in a temporary one of its own, removed at
// the end, so simulated wins and losses never reach the player's saved game.
class Simulator {
 public:
  explicit Simulator(const SimConfig& config);
  ~Simulator();
  // Plays one table to its payout; false (stats().error says why) when it got stuck.
  // Never inlined: bench/table_instructions.sh counts a table from its entry.
  [[gnu::noinline]] bool play_table();
  const SimStats& stats() const;  // seconds: wall time since construction

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Plays config.tables tables, stopping at the first that gets stuck.
SimStats Simulate(const SimConfig& config);

// --sim: simulates (through the controllers, or with --rules the rules alone)
// and prints {"tables":N,"rounds":R,"seconds":S,"tables_per_second":T}.
int RunSimulator(const AppOptions& options, std::ostream& out);

}  // namespace eng
