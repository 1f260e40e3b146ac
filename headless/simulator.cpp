// The simulator; see simulator.h.
#include "headless/simulator.h"

#include <ostream>

#include <fmt/format.h>

namespace eng {

SimConfig SimConfigFrom(const AppOptions& o) {
  SimConfig c;
  c.tables = o.sim_tables;
  c.seed = o.seed.value_or(1);
  c.variant = o.variant;
  c.rounds = o.rounds.value_or(DefaultRounds(o.variant));
  c.boot_index = o.boot_index;
  c.policy = o.user_policy;
  c.history = o.history;
  c.data_dir = o.data_dir;
  return c;
}

SimStats Simulate(const SimConfig&) {
  SimStats s;
  s.error = "the simulator is not built yet";
  return s;
}

int RunSimulator(const AppOptions& options, std::ostream& out) {
  SimStats s = Simulate(SimConfigFrom(options));
  if (!s.error.empty()) {
    fmt::print(stderr, "quillane: {}\n", s.error);
    return 1;
  }
  out << fmt::format("{{\"tables\":{},\"rounds\":{},\"seconds\":{:.3f},\"tables_per_second\":{:.1f}}}\n", s.tables,
                     s.rounds, s.seconds, s.seconds > 0 ? s.tables / s.seconds : 0.0);
  return 0;
}

}  // namespace eng
