// Whole tables through the real play scene: from GS.LoadGameWithTableInfo to
// the result, the payout, the statistics and what reaches the store.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "rules/points.h"
#include "table/HandHistory.h"
#include "tests/table/table_fixture.h"

namespace tabletest {
namespace {

// Plays complete tables and checks how they end against the rules. A test seats a table with
// OpenTable, lets PlayToResult play the user's seat while its observer fills rounds_, then
// compares chips, result texts, statistics and stored values with what the bids, made counts and
// rules give. The fixture's rounds_, seen_round_ and chips_before_ carry over from table to table,
// so a test that plays several must reset what it uses.
class PlayTable : public TableFixture {
 protected:
  // Expected totals from the bids and tricks the observer saw.
  std::array<float, 4> ExpectedTotals() const {
    // Rounds are added one at a time, with the points rounded first and the sum after, because the
    // caller compares floats exactly; adding everything and rounding once could end in a different
    // last bit.
    std::array<float, 4> t{};
    for (const RoundLog& r : rounds_)
      for (int s = 0; s < 4; ++s) t[s] = rules::AddRounded(t[s], rules::RoundTwo(rules::PointRule(r.bids[s], r.made[s])));
    return t;
  }
};

TEST_F(PlayTable, ClassicTableFromSetupToResultPaysTheWinnersAndSavesAWin) {
  const double userStart = gs_->myProfile.myInfo->chip;
  OpenTable(Varient::Classic, 5, 1);  // boot 5000
  const int boot = gs_->_tableInfo->boot_amount;
  ASSERT_EQ(boot, 5000);
  // Read once the table is open and before play: the checks below take the boot off these values,
  // so they must be the chips before payment.
  std::array<double, 4> start{};
  for (int s = 0; s < 4; ++s) start[s] = gs_->_playersUIInfo[s]->detail->chip;

  ASSERT_TRUE(PlayToResult(RandomBid(), RandomCard()));
  ASSERT_EQ(rounds_.size(), 5u);
  CheckRounds();

  std::array<float, 4> totals{};
  for (int s = 0; s < 4; ++s) totals[s] = PlayUI::Inst->PlayersData[s]->handDetail.TotalPoints;
  EXPECT_EQ(totals, ExpectedTotals());
  // The winners are a list because seats can tie; Prize takes their number, and each winner is
  // paid the amount it returns.
  const auto winners = rules::Winners(totals);
  const int prize = rules::Prize(boot, static_cast<int>(winners.size()));
  bool userWon = false;
  for (int s = 0; s < 4; ++s) {
    const bool won = std::find(winners.begin(), winners.end(), s) != winners.end();
    userWon |= won && s == 0;
    // Winners pay the boot too: a loser who sat down with 900000 ends at 895000, a winner at
    // 895000 plus the prize.
    EXPECT_EQ(gs_->_playersUIInfo[s]->detail->chip, start[s] - boot + (won ? prize : 0)) << "seat " << s;
    const std::string line = "Play/Result/UI/Cells/List/Line" + std::to_string(s);
    EXPECT_EQ(Need(line + "/Chips")->get<eng::Text>()->text,
              won ? "+" + GS::FormatNumber(prize) : "-" + GS::FormatNumber(boot));
    EXPECT_EQ(Need(line + "/Glow")->active_self(), won);
    EXPECT_EQ(Need(line + "/Name")->get<eng::Text>()->text, gs_->_playersUIInfo[s]->detail->username);
  }
  EXPECT_EQ(gs_->myProfile.myInfo->chip, userStart - boot + (userWon ? prize : 0));
  EXPECT_EQ(gs_->myProfile.statistics->soloGamePlay, 1);
  EXPECT_EQ(gs_->myProfile.statistics->soloGameWon, userWon ? 1 : 0);
  if (userWon) {
    EXPECT_EQ(store().GetString("chip"), GS::ChipText(gs_->myProfile.myInfo->chip));
    EXPECT_EQ(store().GetInt("soloGameWon"), 1);
    EXPECT_EQ(store().GetInt("soloGamePlay"), 1);
  } else {
    // After a loss the key may be missing or hold zero; both pass.
    EXPECT_FALSE(store().HasKey("soloGameWon") && store().GetInt("soloGameWon") > 0);
  }
  // The scorecard kept every round and the totals.
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(Need("Play/Scorecard/Canvas/Row" + std::to_string(r) + "/T0")->get<eng::Text>()->text,
              "Round " + std::to_string(r + 1));
  EXPECT_EQ(Need("Play/Scorecard/Canvas/Row5/T0")->get<eng::Text>()->text, "Total");
}

// Quick tables, one after another through the result's continue button, with
// both outcomes seen: a win is saved at once, a loss changes no stored value.
TEST_F(PlayTable, ContinueSeatsTheSamePlayersAndOnlyAWinIsSaved) {
  OpenTable(Varient::Quick, 1, 0);
  const auto players = gs_->_playersUIInfo;
  bool sawWin = false, sawLoss = false;
  int tables = 0;
  // How a table ends depends on the draws, so the loop runs until both outcomes came up. The cap
  // of 25 ends an unlucky run, and the checks after the loop then fail.
  while ((!sawWin || !sawLoss) && tables < 25) {
    ++tables;
    const double before = gs_->myProfile.myInfo->chip;
    // The default stands for a key not written yet, so a loss before the first win must leave it
    // missing.
    const std::string storedBefore = store().GetString("chip", "none");
    const int wonBefore = gs_->myProfile.statistics->soloGameWon;
    rounds_.clear();
    // Every table starts at round 1 again. Without this reset the observer would take it for the
    // round already seen, add no log and read the last element of an empty rounds_.
    seen_round_ = -1;
    ASSERT_TRUE(PlayToResult(EstimateBid(), RobotCard()));
    CheckRounds();
    const bool won = gs_->myProfile.statistics->soloGameWon == wonBefore + 1;
    if (won) {
      sawWin = true;
      // From 150000 chips a loss leaves 148000; a win must end above that.
      EXPECT_GT(gs_->myProfile.myInfo->chip, before - 2000);
      EXPECT_EQ(store().GetString("chip"), GS::ChipText(gs_->myProfile.myInfo->chip));
    } else {
      sawLoss = true;
      EXPECT_EQ(gs_->myProfile.myInfo->chip, before - 2000);
      EXPECT_EQ(store().GetString("chip", "none"), storedBefore);
    }
    EXPECT_EQ(gs_->myProfile.statistics->soloGamePlay, tables);
    engine().tap(Need("Play/Result/UI/ContinueBtn"));
    ASSERT_TRUE(
        RunUntil([&] { return PlayUI::Inst && PlayUI::Inst->_currentRound == 1 && !ResultOpen(); }, 5));
    EXPECT_EQ(gs_->_playersUIInfo, players);
  }
  EXPECT_TRUE(sawWin);
  EXPECT_TRUE(sawLoss);
}

// Many seeded tables: 52 distinct cards, legal plays, 13 tricks, made sums to
// 13, and no chip made or lost beyond the boots and the prizes.
TEST_F(PlayTable, RandomPlayKeepsEveryInvariantOverManyTables) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    eng::Random::instance().seed(seed);
    // OpenTable adds the four seats' chips to this sum, so a leftover from the previous seed would
    // upset the balance below.
    chips_before_ = 0;
    rounds_.clear();
    seen_round_ = -1;
    // Seeds 4 and 8 play Classic with five rounds, the others Private with two.
    OpenTable(seed % 4 == 0 ? Varient::Classic : Varient::Private, seed % 4 == 0 ? 5 : 2, 0);
    const int boot = gs_->_tableInfo->boot_amount;
    ASSERT_TRUE(PlayToResult(RandomBid(), RandomCard()));
    CheckRounds();
    std::array<float, 4> totals{};
    for (int s = 0; s < 4; ++s) totals[s] = PlayUI::Inst->PlayersData[s]->handDetail.TotalPoints;
    const auto winners = rules::Winners(totals);
    double after = 0;
    for (auto& p : gs_->_playersUIInfo) after += p->detail->chip;
    // At a boot of 2000 the seats pay 8000 together and each winner takes one prize; nothing else
    // may change the sum.
    EXPECT_EQ(after,
              chips_before_ - 4.0 * boot + rules::Prize(boot, static_cast<int>(winners.size())) * winners.size());
    // Leave for the lobby, which this program lacks: the app hook hears of it.
    engine().tap(Need("Play/Result/UI/ExitBtn"));
    StepSeconds(1.0);
    ASSERT_FALSE(missing_scenes_.empty());
    EXPECT_EQ(missing_scenes_.back(), "Dashboard");
    missing_scenes_.clear();
  }
}

// The controllers report every deal, bid, play, trick, score and payout to an
// open hand history, in the order they happen.
TEST_F(PlayTable, TheHandHistoryHoldsWhatTheTableSaw) {
  const std::string file = eng::Paths::join(dir_, "history.jsonl");
  ASSERT_TRUE(HandHistory::Open(file));
  OpenTable(Varient::Private, 2, 0);
  ASSERT_TRUE(PlayToResult(RandomBid(), RandomCard()));
  HandHistory::Close();
  CheckRounds();

  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  // Two rounds give two lines, and the payout adds a third.
  ASSERT_EQ(lines.size(), 3u);
  for (int r = 0; r < 2; ++r) {
    const auto& j = lines[r];
    const RoundLog& seen = rounds_[r];
    EXPECT_EQ(j["type"], "round");
    EXPECT_EQ(j["round"], r + 1);
    EXPECT_EQ(j["variant"], "Private");
    EXPECT_EQ(j["boot"], 2000);
    for (int s = 0; s < 4; ++s) {
      std::vector<std::string> hand;
      for (auto& c : seen.dealt[s]) hand.push_back(c->card_name);
      EXPECT_EQ(j["hands"][s].get<std::vector<std::string>>(), hand);
      EXPECT_EQ(j["bids"][s], seen.bids[s]);
      EXPECT_EQ(j["made"][s], seen.made[s]);
      EXPECT_EQ(j["nil"][s], seen.bids[s] == 0);
    }
    EXPECT_EQ(j["first"], (j["dealer"].get<int>() + 1) % 4);
    ASSERT_EQ(j["tricks"].size(), 13u);
    // Counts through the round's flat list of 52 plays and is not reset per trick: the second card
    // of the second trick is k = 5.
    size_t k = 0;
    for (const auto& t : j["tricks"]) {
      ASSERT_EQ(t["plays"].size(), 4u);
      for (const auto& p : t["plays"]) {
        // The history writes code then seat, while the observer's pair holds seat then code.
        EXPECT_EQ(p[0], seen.plays[k].second);
        EXPECT_EQ(p[1], seen.plays[k].first);
        ++k;
      }
    }
  }
  EXPECT_EQ(lines[2]["type"], "table");
  for (int s = 0; s < 4; ++s)
    EXPECT_EQ(lines[2]["chips"][s].get<double>(), gs_->_playersUIInfo[s]->detail->chip);
}

}  // namespace
}  // namespace tabletest
