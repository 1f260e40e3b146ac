// The rules-only simulator (--sim --rules): its history keeps the rules and
// the chips (history_check.h), is the same for every number of threads, and a
// run that starts at a later table number writes exactly the tail of a longer run.
#include <string>

#include <gtest/gtest.h>

#include "headless/rules_sim.h"
#include "history_check.h"

namespace {

using namespace historycheck;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the rules mode into a fresh history file; returns its bytes.
std::string RunRules(eng::SimConfig c, const TempDir& dir, const std::string& name) {
  c.rules = true;
  c.history = (dir.path / name).string();
  const eng::SimStats s = eng::SimulateRules(c);
  EXPECT_TRUE(s.error.empty()) << s.error;
  EXPECT_EQ(s.tables, c.tables);
  EXPECT_EQ(s.rounds, c.tables * c.rounds);
  return ReadAll(c.history);
}

TEST(RulesSimulator, EveryPolicyKeepsTheRulesAndTheChips) {
  TempDir dir("rules-sim");
  const struct {
    eng::UserPolicy policy;
    int variant, rounds, boot_index;
  } cases[] = {
      {eng::UserPolicy::Robot, 0, 5, 0},
      {eng::UserPolicy::Random, 1, 1, eng::kAutoBootIndex},
      {eng::UserPolicy::Nil, 2, 3, 7},  // 150,000: more than a new profile has, so topped up
  };
  for (const auto& k : cases) {
    eng::SimConfig c;
    c.tables = 20;
    c.seed = 7;
    c.policy = k.policy;
    c.variant = k.variant;
    c.rounds = k.rounds;
    c.boot_index = k.boot_index;
    const std::string name = "h" + std::to_string(static_cast<int>(k.policy));
    RunRules(c, dir, name);
    const auto lines = ReadLines(dir.path / name);
    CheckTables(lines, c.rounds, c.tables);
    for (const auto& l : lines) {
      if (l["type"] == "table") {
        EXPECT_EQ(l["topup"], k.boot_index == 7);
        continue;
      }
      if (k.policy == eng::UserPolicy::Nil) {
        EXPECT_EQ(l["bids"][0], 0);
      }
      if (k.boot_index == eng::kAutoBootIndex) {
        EXPECT_EQ(l["boot"], 8000);  // a new profile's 50,000 at the automatic stake
      }
      EXPECT_EQ(l["players"][0]["name"], "Guest-head");
    }
  }
}

TEST(RulesSimulator, TheHistoryIsTheSameForEveryNumberOfThreads) {
  TempDir dir("rules-jobs");
  eng::SimConfig c;
  c.tables = 300;  // more than a batch of one thread, fewer than one of four
  c.seed = 3;
  c.policy = eng::UserPolicy::Random;
  c.rounds = 2;
  c.jobs = 1;
  const std::string one = RunRules(c, dir, "j1");
  c.jobs = 4;
  EXPECT_EQ(RunRules(c, dir, "j4"), one);
  c.jobs = 3;
  c.tables = 1000;  // several batches
  const std::string longer = RunRules(c, dir, "j3");
  EXPECT_EQ(longer.substr(0, one.size()), one);
  c.seed = 4;
  EXPECT_NE(RunRules(c, dir, "s4").substr(0, one.size()), one);
}

TEST(RulesSimulator, AFirstTableContinuesTheNumbering) {
  TempDir dir("rules-first");
  eng::SimConfig c;
  c.tables = 40;
  c.seed = 11;
  c.rounds = 1;
  const std::string whole = RunRules(c, dir, "whole");
  c.tables = 15;
  c.first_table = 26;
  c.jobs = 2;
  const std::string tail = RunRules(c, dir, "tail");
  ASSERT_LT(tail.size(), whole.size());
  EXPECT_EQ(whole.substr(whole.size() - tail.size()), tail);
  CheckTables(ReadLines(dir.path / "tail"), 1, 15, 26);
  EXPECT_NE(eng::RulesTableSeed(11, 26), eng::RulesTableSeed(11, 27));
  EXPECT_NE(eng::RulesTableSeed(11, 26), eng::RulesTableSeed(12, 26));
}

TEST(RulesSimulator, WithoutAHistoryFileItStillCountsTablesAndRounds) {
  eng::SimConfig c;
  c.tables = 50;
  c.rounds = 5;
  c.jobs = 2;
  c.rules = true;
  const eng::SimStats s = eng::SimulateRules(c);
  EXPECT_TRUE(s.error.empty()) << s.error;
  EXPECT_EQ(s.tables, 50);
  EXPECT_EQ(s.rounds, 250);
  c.history = "/nonexistent-folder/h.jsonl";
  const eng::SimStats refused = eng::SimulateRules(c);
  EXPECT_NE(refused.error.find("cannot write the hand history to /nonexistent-folder/h.jsonl"), std::string::npos)
      << refused.error;
  EXPECT_TRUE(refused.cannot_run);
}

}  // namespace
