// The command line: what each mode accepts and what it refuses.
#include "game/options.h"

#include <gtest/gtest.h>

namespace {

using eng::ParseCommandLine;
using eng::RunMode;

// One result, r, is reassigned for every command line, so each group of checks describes only the
// parse just above it. Success is mostly asserted first, because the options mean little after a
// refusal.
TEST(Options, ModesAndValues) {
  // No arguments at all is a valid command line: it selects the window, and seed tests false
  // because no --seed was given.
  auto r = ParseCommandLine(std::vector<std::string>{});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.options.mode, RunMode::Desktop);
  EXPECT_FALSE(r.options.seed);

  r = ParseCommandLine(
      {"--headless", "--script", "a.txt", "--seed", "42", "--data-dir", "/tmp/d", "--history", "h.jsonl"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.mode, RunMode::Headless);
  EXPECT_EQ(r.options.script, "a.txt");
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.data_dir, "/tmp/d");
  EXPECT_EQ(r.options.history, "h.jsonl");

  // The seed here is 2^64 - 1, the largest value 64 bits can hold; Refusals passes the next number
  // up and expects an error. The word "private" comes back as variant number 2.
  r = ParseCommandLine({"--sim", "10", "--variant", "private", "--rounds", "2", "--boot-index", "7",
                        "--user-policy", "nil", "--seed", "18446744073709551615"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.options.mode, RunMode::Sim);
  EXPECT_EQ(r.options.sim_tables, 10);
  EXPECT_EQ(r.options.variant, 2);
  EXPECT_EQ(r.options.rounds, 2);
  EXPECT_EQ(r.options.boot_index, 7);
  EXPECT_EQ(r.options.user_policy, eng::UserPolicy::Nil);
  EXPECT_EQ(r.options.seed, 18446744073709551615ull);

  // Without --rounds the option stays unset, and the count comes from DefaultRounds: 1 for quick,
  // 5 for variant 0. The word auto is stored as kAutoBootIndex instead of an index from 0 to 7.
  r = ParseCommandLine({"--sim", "3", "--variant", "quick", "--boot-index", "auto"});
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.options.rounds);
  EXPECT_EQ(r.options.boot_index, eng::kAutoBootIndex);
  EXPECT_EQ(eng::DefaultRounds(r.options.variant), 1);
  EXPECT_EQ(eng::DefaultRounds(0), 5);

  // The window takes the shared options too.
  r = ParseCommandLine({"--data-dir", "/tmp/x", "--history", "h"});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.options.mode, RunMode::Desktop);

  r = ParseCommandLine({"--sim", "100", "--rules", "--jobs", "8", "--first-table", "201"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.rules);
  EXPECT_EQ(r.options.jobs, 8);
  EXPECT_EQ(r.options.first_table, 201);
  // With --jobs and --first-table left out, both fall back to 1.
  r = ParseCommandLine({"--sim", "1", "--rules"});
  EXPECT_EQ(r.options.jobs, 1);
  EXPECT_EQ(r.options.first_table, 1);

  // --help decides the mode even when it follows a complete --sim.
  EXPECT_EQ(ParseCommandLine({"--help"}).options.mode, RunMode::Help);
  EXPECT_EQ(ParseCommandLine({"--sim", "2", "--help"}).options.mode, RunMode::Help);
}

TEST(Options, Refusals) {
  struct Case {
    std::vector<std::string> args;
    const char* needle;  // part of the message
  };
  // Several rows sit just outside a limit: rounds 0 and 6 around 1 to 5, boot index 8 after 7, and
  // a seed of 2^64. "Auto" is refused although "auto" is accepted, so case matters.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"play"}, "unknown option 'play'"},
      {{"--headless"}, "--headless needs --script"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--script", "a"}, "--script needs --headless"},
      {{"--headless", "--script", "a", "--sim", "2"}, "cannot be used together"},
      {{"--headless", "--script", "a", "--rounds", "2"}, "--rounds belongs to --sim"},
      {{"--variant", "quick"}, "--variant belongs to --sim"},
      {{"--sim", "2", "--script", "a"}, "--script belongs to --headless"},
      {{"--sim", "-1"}, "--sim wants"},
      {{"--sim", "ten"}, "--sim wants"},
      {{"--sim", "2", "--seed", "1x"}, "--seed wants"},
      {{"--sim", "2", "--seed", "-5"}, "--seed wants"},
      {{"--sim", "2", "--seed", "18446744073709551616"}, "--seed wants"},
      {{"--sim", "2", "--variant", "Classic"}, "--variant wants"},
      {{"--sim", "2", "--rounds", "0"}, "--rounds wants 1 to 5"},
      {{"--sim", "2", "--rounds", "6"}, "--rounds wants 1 to 5"},
      {{"--sim", "2", "--boot-index", "8"}, "--boot-index wants 0 to 7 or auto"},
      {{"--sim", "2", "--boot-index", "Auto"}, "--boot-index wants 0 to 7 or auto"},
      {{"--boot-index", "auto"}, "--boot-index belongs to --sim"},
      {{"--sim", "2", "--user-policy", "greedy"}, "--user-policy wants"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--rules"}, "--rules belongs to --sim"},
      {{"--sim", "2", "--jobs", "4"}, "--jobs belongs to --sim --rules"},
      {{"--sim", "2", "--first-table", "3"}, "--first-table belongs to --sim --rules"},
      {{"--sim", "2", "--rules", "--jobs", "0"}, "--jobs wants 1 to 4096"},
      {{"--sim", "2", "--rules", "--first-table", "0"}, "--first-table wants"},
  };
  // The checks are EXPECTs, so one failing row does not hide the rows after it.
  for (const auto& c : cases) {
    auto r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.ok()) << testing::PrintToString(c.args);
    // Only a fragment is searched for, so the rest of a message can be reworded without touching
    // this table.
    EXPECT_NE(r.error.find(c.needle), std::string::npos) << r.error;
  }
}

}  // namespace
