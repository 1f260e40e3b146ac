// The simulator through the real controllers, checked against its own hand
// history: every round deals 52 distinct cards, plays them all legally in 13
// tricks to the right winners, scores by the point rule, and every table's
// chips are accounted for.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "headless/simulator.h"
#include "lobby/AutoStake.h"
#include "scoring/score_rules.h"

namespace {

using nlohmann::json;

struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& tag) {
    path = std::filesystem::temp_directory_path() / fmt_name(tag);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  static std::string fmt_name(const std::string& tag) {
    return "quillane-" + tag + "-" + std::to_string(::getpid());
  }
};

std::vector<json> ReadLines(const std::filesystem::path& file) {
  std::vector<json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(json::parse(line));
  return out;
}

char Suit(const std::string& code) {
  return code.at(0);
}
int Value(const std::string& code) {
  return std::stoi(code.substr(2));
}

// The seat that wins a trick: highest spade, else highest of the led suit.
int Winner(const json& plays) {
  int best = 0;
  for (int i = 1; i < 4; ++i) {
    std::string c = plays[i][0], b = plays[best][0];
    bool c_trumps = Suit(c) == 'K' && Suit(b) != 'K';
    bool same = Suit(c) == Suit(b);
    if (c_trumps || (same && Value(c) > Value(b))) best = i;
  }
  return plays[best][1];
}

void CheckRound(const json& r, std::array<double, 4>& chips_at_start) {
  SCOPED_TRACE(r.dump().substr(0, 120));
  ASSERT_EQ(r["type"], "round");
  std::array<std::multiset<std::string>, 4> hands;
  std::set<std::string> all;
  for (int s = 0; s < 4; ++s) {
    ASSERT_EQ(r["hands"][s].size(), 13u);
    for (const auto& c : r["hands"][s]) {
      hands[s].insert(c.get<std::string>());
      all.insert(c.get<std::string>());
    }
    EXPECT_EQ(r["players"][s]["seat"], s);
  }
  EXPECT_EQ(all.size(), 52u) << "52 distinct cards dealt";
  if (r["round"] == 1)
    for (int s = 0; s < 4; ++s) chips_at_start[s] = r["players"][s]["chips"];

  ASSERT_EQ(r["tricks"].size(), 13u);
  std::array<int, 4> won{};
  int leader = r["first"];
  for (const auto& t : r["tricks"]) {
    EXPECT_EQ(t["leader"], leader);
    ASSERT_EQ(t["plays"].size(), 4u);
    const std::string led = t["plays"][0][0];
    for (int i = 0; i < 4; ++i) {
      const std::string code = t["plays"][i][0];
      const int seat = t["plays"][i][1];
      EXPECT_EQ(seat, (leader + i) % 4) << "turn order";
      auto it = hands[seat].find(code);
      ASSERT_NE(it, hands[seat].end()) << code << " not in seat " << seat << "'s hand";
      hands[seat].erase(it);
      // Follow the led suit when holding it.
      if (Suit(code) != Suit(led)) {
        for (const auto& left : hands[seat])
          EXPECT_NE(Suit(left), Suit(led)) << "seat " << seat << " revoked";
      }
    }
    const int w = t["winner"];
    EXPECT_EQ(w, Winner(t["plays"]));
    ++won[w];
    leader = w;
  }
  int made_sum = 0;
  for (int s = 0; s < 4; ++s) {
    EXPECT_TRUE(hands[s].empty());
    EXPECT_EQ(r["made"][s], won[s]);
    made_sum += won[s];
    const int bid = r["bids"][s];
    EXPECT_GE(bid, 0);
    EXPECT_LE(bid, 13);
    EXPECT_EQ(r["nil"][s], bid == 0);
    EXPECT_EQ(r["points"][s].get<float>(), RoundTwo(PointRule(bid, won[s])));
  }
  EXPECT_EQ(made_sum, 13);
}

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

  std::array<double, 4> chips_at_start{};
  std::array<float, 4> totals{};
  int tables = 0, round_no = 0, boot = 0;
  for (const auto& l : lines) {
    if (l["type"] == "round") {
      boot = l["boot"];
      ++round_no;
      EXPECT_EQ(l["round"], round_no);
      EXPECT_EQ(l["table"], tables + 1);
      CheckRound(l, chips_at_start);
      for (int s = 0; s < 4; ++s) totals[s] = l["totals"][s].get<float>();
      continue;
    }
    ++tables;
    EXPECT_EQ(round_no, c.rounds);
    round_no = 0;
    EXPECT_EQ(l["table"], tables);
    float best = *std::max_element(totals.begin(), totals.end());
    std::vector<int> winners;
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(l["totals"][s].get<float>(), totals[s]);
      if (totals[s] == best) winners.push_back(s);
    }
    EXPECT_EQ(l["winners"].get<std::vector<int>>(), winners);
    EXPECT_EQ(l["prize"], boot * 4 / static_cast<int>(winners.size()));
    double pot = 0;
    for (int s = 0; s < 4; ++s) {
      const bool won = std::find(winners.begin(), winners.end(), s) != winners.end();
      const double after = l["chips"][s];
      EXPECT_EQ(after, chips_at_start[s] + (won ? l["prize"].get<double>() : 0.0)) << "seat " << s;
      pot += won ? l["prize"].get<double>() : 0;
    }
    EXPECT_LE(pot, 4.0 * boot);
  }
  EXPECT_EQ(tables, expect_tables);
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

}  // namespace
