// Robots-only Classic tables (five rounds) through the real controllers,
// headless, on one core: the user's seat plays the robots' own choices
// through the same gestures a player makes. Reports tables per second.
#include <benchmark/benchmark.h>

#include "headless/simulator.h"

namespace {

void BM_ClassicTable(benchmark::State& state) {
  eng::SimConfig c;
  c.seed = 2026;
  c.rounds = 5;
  c.policy = eng::UserPolicy::Robot;
  eng::Simulator sim(c);
  for (auto _ : state)
    if (!sim.play_table()) {
      state.SkipWithError(sim.stats().error.c_str());
      break;
    }
  state.counters["tables_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["game_seconds_per_table"] =
      sim.stats().tables ? sim.stats().virtual_seconds / sim.stats().tables : 0;
}
BENCHMARK(BM_ClassicTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
