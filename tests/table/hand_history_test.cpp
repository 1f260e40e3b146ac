// The hand history writer on its own: the exact line shapes, names that
// would break JSON, floats that read back as the same float, chips in plain
// digits, tables numbered per file, and a file that cannot be opened.
#include "table/HandHistory.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/files.h"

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

}  // namespace
