// The simulator through the real controllers, checked against its own hand
// history (history_check.h).
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "headless/simulator.h"
#include "history_check.h"
#include "lobby/AutoStake.h"
#include "platform/files.h"

namespace {

using namespace historycheck;

// Runs the simulator and checks its history; returns the parsed lines.
std::vector<json> RunAndCheck(eng::SimConfig c, int expect_tables) {
  TempDir dir("sim");
  c.data_dir = (dir.path / "data").string();
  c.history = (dir.path / "history.jsonl").string();
  eng::SimStats s = eng::Simulate(c);
  EXPECT_TRUE(s.error.empty()) << s.error;
  EXPECT_EQ(s.tables, expect_tables);
  EXPECT_EQ(s.rounds, expect_tables * c.rounds);
  auto lines = ReadLines(c.history);
  CheckTables(lines, c.rounds, expect_tables);
  return lines;
}

TEST(Simulator, RobotTablesKeepTheRulesAndTheChips) {
  eng::SimConfig c;
  c.tables = 3;
  c.seed = 7;
  c.rounds = 5;
  c.policy = eng::UserPolicy::Robot;
  RunAndCheck(c, 3);
}

TEST(Simulator, RandomAndNilPoliciesPlayLegallyAndTopUpWhenBroke) {
  eng::SimConfig c;
  c.tables = 6;
  c.seed = 3;
  c.rounds = 1;
  c.variant = 1;
  c.boot_index = 4;  // 25,000: two lost tables empty a fresh 50,000 balance
  c.policy = eng::UserPolicy::Random;
  auto lines = RunAndCheck(c, 6);
  double user = -1;  // the user's chips after the previous table
  for (const auto& l : lines) {
    if (l["type"] == "round") {
      EXPECT_EQ(l["variant"], "Quick");
      EXPECT_EQ(l["boot"], 25000);
      continue;
    }
    // The flag tells whether the balance was set back before this table.
    const bool expect_topup = user >= 0 && user < 25000;
    EXPECT_EQ(l["topup"], expect_topup);
    user = l["chips"][0];
  }

  c.policy = eng::UserPolicy::Nil;
  c.tables = 2;
  c.boot_index = 0;
  lines = RunAndCheck(c, 2);
  for (const auto& l : lines)
    if (l["type"] == "round") {
      EXPECT_EQ(l["bids"][0], 0);
      EXPECT_EQ(l["nil"][0], true);
    }
}

TEST(Simulator, ATopUpAlwaysCoversTheBoot) {
  eng::SimConfig c;
  c.tables = 3;
  c.seed = 11;
  c.rounds = 1;
  c.boot_index = 7;  // 150,000: more than a fresh balance
  auto lines = RunAndCheck(c, 3);
  EXPECT_EQ(lines.back()["type"], "table");
  EXPECT_EQ(lines[1]["topup"], true);
  for (const auto& l : lines) {
    if (l["type"] == "round") {
      EXPECT_GE(l["players"][0]["chips"].get<double>(), 0) << l.dump().substr(0, 200);
    }
  }
}

TEST(Simulator, TheAutomaticStakeFollowsTheBalance) {
  eng::SimConfig c;
  c.tables = 8;
  c.seed = 5;
  c.rounds = 1;
  c.variant = 1;
  c.policy = eng::UserPolicy::Random;
  c.boot_index = eng::kAutoBootIndex;
  auto lines = RunAndCheck(c, 8);
  const int32_t bets[] = {2000, 5000, 8000, 15000, 25000, 50000, 100000, 150000};
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0]["boot"], 8000);  // a fresh 50,000
  for (const auto& l : lines)
    if (l["type"] == "round") {
      const int boot = l["boot"];
      const double before = l["players"][0]["chips"].get<double>() + boot;
      EXPECT_EQ(boot, bets[fetchAutoassignChipToPlay(before, bets)]) << before;
    }
}

TEST(Simulator, ASeedReplaysTheSameTables) {
  eng::SimConfig c;
  c.tables = 1;
  c.seed = 99;
  c.rounds = 2;
  c.variant = 2;
  auto a = RunAndCheck(c, 1);
  auto b = RunAndCheck(c, 1);
  EXPECT_EQ(a, b);
}

// A disk that fills during the run: the table whose line is refused ends
// the run with the reason, the history keeps only whole lines, and the
// command line's exit code is 3.
TEST(Simulator, AHistoryLineTheDiskRefusesEndsTheRun) {
  TempDir dir("sim-full");
  eng::SimConfig c;
  c.tables = 4;
  c.seed = 7;
  c.rounds = 1;
  c.history = (dir.path / "h.jsonl").string();
  int lines = 0;
  eng::set_write_fault([&](eng::WriteStep step, const std::string& target) {
    return step == eng::WriteStep::Write && target == c.history && ++lines > 3 ? ENOSPC : 0;
  });
  const eng::SimStats s = eng::Simulate(c);
  eng::set_write_fault(nullptr);
  EXPECT_TRUE(s.cannot_run);
  EXPECT_EQ(s.tables, 1);
  EXPECT_NE(s.error.find("table 2: cannot write the hand history"), std::string::npos) << s.error;
  EXPECT_NE(s.error.find("No space left on device"), std::string::npos) << s.error;
  EXPECT_EQ(ReadLines(c.history).size(), 3u);  // each one parses whole
}

}  // namespace
