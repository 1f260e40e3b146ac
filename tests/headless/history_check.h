// Checks of a hand history, shared by the controller-driven and the
// rules-only simulator's tests: every round deals 52 distinct cards, replays
// through the round's rules (turn order, cards held, follow suit, winners),
// scores by the point rule, and every table's chips are accounted for.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "rules/points.h"
#include "rules/round.h"

namespace historycheck {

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

inline std::vector<json> ReadLines(const std::filesystem::path& file) {
  std::vector<json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(json::parse(line));
  return out;
}

inline void CheckRound(const json& r, std::array<double, 4>& chips_at_start) {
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

  // The round replayed through the rules: each play must be the seat's turn,
  // a card it holds and one the follow-suit rule allows; the winner the rules'.
  ASSERT_EQ(r["tricks"].size(), 13u);
  rules::Round round;
  for (int s = 0; s < 4; ++s)
    for (const auto& c : hands[s]) round.dealt[s] |= rules::Bit(rules::CardOfCode(c));
  round.hand = round.dealt;
  round.turn = r["first"];
  std::array<int, 4> won{};
  for (const auto& t : r["tricks"]) {
    EXPECT_EQ(t["leader"], round.turn);
    ASSERT_EQ(t["plays"].size(), 4u);
    for (int i = 0; i < 4; ++i) {
      const std::string code = t["plays"][i][0];
      const int seat = t["plays"][i][1];
      ASSERT_TRUE(round.Play(seat, rules::CardOfCode(code)))
          << "seat " << seat << " may not play " << code << " now (turn, hand or follow suit)";
      hands[seat].erase(hands[seat].find(code));
    }
    const int w = t["winner"];
    EXPECT_EQ(w, round.CollectTrick());
    ++won[w];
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
    EXPECT_EQ(r["points"][s].get<float>(), rules::RoundTwo(rules::PointRule(bid, won[s])));
  }
  EXPECT_EQ(made_sum, 13);
}

// Checks a run's history of tables numbered from first_table with rounds
// rounds each: the rounds by CheckRound, the totals, winners, prize and chips.
inline void CheckTables(const std::vector<json>& lines, int rounds, int expect_tables, int first_table = 1) {

  std::array<double, 4> chips_at_start{};
  std::array<float, 4> totals{};
  int tables = 0, round_no = 0, boot = 0;
  for (const auto& l : lines) {
    if (l["type"] == "round") {
      boot = l["boot"];
      ++round_no;
      EXPECT_EQ(l["round"], round_no);
      EXPECT_EQ(l["table"], first_table + tables);
      CheckRound(l, chips_at_start);
      for (int s = 0; s < 4; ++s) totals[s] = l["totals"][s].get<float>();
      continue;
    }
    ++tables;
    EXPECT_EQ(round_no, rounds);
    round_no = 0;
    EXPECT_EQ(l["table"], first_table + tables - 1);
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
}

}  // namespace historycheck
