// The rules-only simulator (--sim N --rules): whole tables played with the
// round's rules alone (rules/play.h), no scene and no clock, written to the
// same hand-history lines as the controller-driven simulator.
//
// Every table stands alone, so tables can run on any thread or machine: it is
// seeded from the run's seed and its own number, and starts from the roster
// file's robots (names drawn afresh) and a new profile's chips. Tables run on
// config.jobs threads; their lines are written in table order, so a run's
// history is the same for every number of threads, and a run with
// first_table K writes exactly the tables K.. of a longer run.
#pragma once
#include <cstdint>

#include "headless/simulator.h"

namespace eng {

// The seed of table number (1, 2, ...) of a run seeded seed.
uint64_t RulesTableSeed(uint64_t seed, int64_t number);

// Plays config.tables tables numbered from config.first_table; stops at the
// first that cannot be set up (stats().error says why), writing the tables before it.
SimStats SimulateRules(const SimConfig& config);

}  // namespace eng
