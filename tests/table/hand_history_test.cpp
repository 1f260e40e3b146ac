// The hand history writer on its own: the exact line shapes, names that
// would break JSON, floats that read back as the same float, chips in plain
// digits, tables numbered per file, and a file that cannot be opened.
#include "table/HandHistory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/services.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& f) {
  std::vector<std::string> out;
  std::ifstream in(f);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class HandHistoryTest : public testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() / ("quillane-hh-" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(file_);
    ASSERT_TRUE(HandHistory::Open(file_.string()));
    ASSERT_TRUE(HandHistory::Inst);
  }
  void TearDown() override {
    HandHistory::Close();
    std::filesystem::remove(file_);
  }

  // One round: seat s holds the cards of suit s; every trick is led by seat 0 and won by seat 3's spade.
  void PlayRound(int round, const std::string& hostile_name) {
    std::array<std::shared_ptr<TablePlayerUIInfo>, 4> players;
    std::array<CardList, 4> hands;
    const char suits[] = {'L', 'S', 'F', 'K'};
    for (int s = 0; s < 4; ++s) {
      players[s] = std::make_shared<TablePlayerUIInfo>();
      players[s]->detail->userId = s == 0 ? 0 : 100 + s;
      players[s]->detail->username = s == 1 ? hostile_name : "P" + std::to_string(s);
      players[s]->detail->chip = s == 2 ? 4998000 : 48000;
      for (int v = 2; v <= 14; ++v)
        hands[s].push_back(CARD::FromCode(std::string(1, suits[s]) + "-" + std::to_string(v)));
    }
    auto* h = HandHistory::Inst;
    h->OnDeal(round, Varient::Private, 2000, 3, 0, players, hands);
    h->OnBid(0, 0, true);
    h->OnBid(1, 1, false);
    h->OnBid(2, 2, false);
    h->OnBid(3, 13, false);
    for (int t = 0; t < 13; ++t) {
      for (int s = 0; s < 4; ++s) h->OnPlay(s, hands[s][t]->card_name);
      h->OnTrickWon(3);
    }
    h->OnRoundScored({0, 0, 0, 13}, {0, -1, -2, 13}, {0.1f, 2.3f, -4.56f, 1234567.8f});
  }

  std::filesystem::path file_;
};

TEST_F(HandHistoryTest, RoundAndTableLines) {
  PlayRound(1, "Al \"the\" \\ \n\xff\xfe");
  HandHistory::Inst->OnTablePaid({0.1f, 2.3f, -4.56f, 1234567.8f}, {3}, 8000,
                                 {48000, 48000, 4998000, 1e6 + 48000}, true);
  HandHistory::Inst->BeginTable();
  PlayRound(1, "B");
  HandHistory::Close();

  auto lines = Lines(file_);
  ASSERT_EQ(lines.size(), 3u);
  auto r = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(r["type"], "round");
  EXPECT_EQ(r["table"], 1);
  EXPECT_EQ(r["round"], 1);
  EXPECT_EQ(r["variant"], "Private");
  EXPECT_EQ(r["boot"], 2000);
  EXPECT_EQ(r["dealer"], 3);
  EXPECT_EQ(r["first"], 0);
  EXPECT_EQ(r["players"][1]["id"], 101);
  EXPECT_EQ(r["players"][1]["name"].get<std::string>().substr(0, 12), "Al \"the\" \\ \n");
  EXPECT_EQ(r["players"][2]["chips"], 4998000);
  EXPECT_EQ(r["hands"][3][12], "K-14");
  EXPECT_EQ(r["bids"], nlohmann::json::parse("[0,1,2,13]"));
  EXPECT_EQ(r["nil"], nlohmann::json::parse("[true,false,false,false]"));
  ASSERT_EQ(r["tricks"].size(), 13u);
  EXPECT_EQ(r["tricks"][0].dump(),
            R"({"leader":0,"plays":[["L-2",0],["S-2",1],["F-2",2],["K-2",3]],"winner":3})");
  EXPECT_EQ(r["made"], nlohmann::json::parse("[0,0,0,13]"));
  // Shortest decimals that read back as the same 32-bit float.
  EXPECT_NE(lines[0].find(R"("totals":[0.1,2.3,-4.56,1234567.8])"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(R"("points":[0,-1,-2,13])"), std::string::npos) << lines[0];
  for (int s = 0; s < 4; ++s)
    EXPECT_EQ(r["totals"][s].get<float>(), (std::array{0.1f, 2.3f, -4.56f, 1234567.8f}[s]));

  EXPECT_EQ(lines[1],
            R"({"type":"table","table":1,"totals":[0.1,2.3,-4.56,1234567.8],"winners":[3],"prize":8000,)"
            R"("chips":[48000,48000,4998000,1048000],"topup":true})");
  // A table announced by setup and one announced by its first deal are numbered alike.
  EXPECT_EQ(nlohmann::json::parse(lines[2])["table"], 2);
}

TEST_F(HandHistoryTest, ReportsWithoutADealAreIgnoredAndAFileThatCannotOpenIsRefused) {
  HandHistory::Inst->OnPlay(0, "K-14");
  HandHistory::Inst->OnTrickWon(0);
  HandHistory::Inst->OnRoundScored({}, {}, {});
  HandHistory::Close();
  EXPECT_TRUE(Lines(file_).empty());
  EXPECT_FALSE(HandHistory::Open("/nonexistent-folder/x/history.jsonl"));
  EXPECT_EQ(HandHistory::Inst, nullptr);
}

// A line the disk refuses is cut back, logged, told once in a toast, and
// nothing more is written; a later run on a file whose last line was cut off
// starts on a line of its own.
TEST_F(HandHistoryTest, AFailedLineStopsTheHistoryAndALaterRunStartsOnANewLine) {
  struct Toasts : eng::Toasts {
    std::vector<std::string> shown;
    void show(const std::string& text, int) override { shown.push_back(text); }
  };
  auto toasts = std::make_shared<Toasts>();
  eng::ServiceSet set;
  set.toasts = toasts;
  eng::Services::install(set);
  PlayRound(1, "A");
  eng::set_write_fault([](eng::WriteStep s, const std::string&) { return s == eng::WriteStep::Write ? ENOSPC : 0; });
  eng::log::take_captured();
  PlayRound(2, "B");
  eng::set_write_fault(nullptr);
  PlayRound(3, "C");  // not written: the history stopped
  EXPECT_NE(HandHistory::WriteError().find("No space left on device"), std::string::npos)
      << HandHistory::WriteError();
  EXPECT_EQ(toasts->shown, (std::vector<std::string>{"Could not write the hand history. It is no longer recorded."}));
  auto logged = eng::log::take_captured();
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                          [](const std::string& l) { return l.find("cannot write the hand history") != std::string::npos; }));
  HandHistory::Close();
  ASSERT_EQ(Lines(file_).size(), 1u);

  // A full disk of an older build left a torn line: the next run's lines stay whole.
  std::ofstream(file_, std::ios::app) << R"({"type":"round","table":2,"rou)";
  ASSERT_TRUE(HandHistory::Open(file_.string()));
  EXPECT_EQ(HandHistory::WriteError(), "");
  PlayRound(1, "D");
  HandHistory::Close();
  auto lines = Lines(file_);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], R"({"type":"round","table":2,"rou)");
  EXPECT_TRUE(nlohmann::json::parse(lines[2], nullptr, false).is_object()) << lines[2];
  eng::Services::install({});
}

// The rules-only simulator writes to a text, with plain seats and card sets,
// and numbers its own tables: the lines are the same bytes as the file's.
TEST_F(HandHistoryTest, ATextWithPlainSeatsWritesTheSameLines) {
  PlayRound(1, "Al \"the\"");
  HandHistory::Inst->OnTablePaid({1, 2, 3, 4}, {3}, 8000, {1, 2, 3, 4}, false);
  HandHistory::Close();
  const auto fromFile = Lines(file_);
  ASSERT_EQ(fromFile.size(), 2u);

  std::string text;
  HandHistory h(&text);
  h.BeginTable(41);
  std::array<HandHistory::Seat, 4> seats{{{0, "P0", 48000}, {101, "Al \"the\"", 48000}, {102, "P2", 4998000},
                                          {103, "P3", 48000}}};
  std::array<rules::Cards, 4> hands{};
  for (int s = 0; s < 4; ++s) hands[s] = rules::SuitCards(s);
  h.OnDeal(1, Varient::Private, 2000, 3, 0, seats, hands);
  h.OnBid(0, 0, true);
  h.OnBid(1, 1, false);
  h.OnBid(2, 2, false);
  h.OnBid(3, 13, false);
  for (int t = 0; t < 13; ++t) {
    for (int s = 0; s < 4; ++s) h.OnPlay(s, rules::CodeOf(rules::MakeCard(s, t + 2)));
    h.OnTrickWon(3);
  }
  h.OnRoundScored({0, 0, 0, 13}, {0, -1, -2, 13}, {0.1f, 2.3f, -4.56f, 1234567.8f});
  h.OnTablePaid({1, 2, 3, 4}, {3}, 8000, {1, 2, 3, 4}, false);
  auto numbered = [](std::string line) { return line.replace(line.find("\"table\":1"), 9, "\"table\":41"); };
  EXPECT_EQ(text, numbered(fromFile[0]) + "\n" + numbered(fromFile[1]) + "\n");
}

}  // namespace
