// The result screen and the payout, the play screen's leave question, and the
// way out to the lobby (present or not).
#include <gtest/gtest.h>

#include "lobby/AlertUI.h"
#include "services/GPGSIds.h"
#include "services/LeaderboardManager.h"
#include "table/numfmt.h"
#include "tests/table/table_fixture.h"

namespace tabletest {
namespace {

// Keeps the ids it is handed instead of reporting them, so a test can compare both the number of
// calls and the last id. The amount passed to IncrementEvent is ignored: one call is one entry.
struct LeaderboardSpy : LeaderboardManager {
  std::vector<std::string> unlocked, events;
  void UnLockAchivement(const std::string& id) override { unlocked.push_back(id); }
  void IncrementEvent(const std::string& id, int) override { events.push_back(id); }
};

class Result : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    lb_ = gs_->node()->add<LeaderboardSpy>();  // kept across scenes with the game state
  }
  void TearDown() override {
    // Inst is static and outlives the scene, so it is reset here; otherwise the next test would
    // start with a pointer to this test's spy.
    LeaderboardManager::Inst = nullptr;
    TableFixture::TearDown();
  }
  // A table of boot 5000 whose totals are set by hand, then the result.
  void ResultWithTotals(const std::array<float, 4>& totals) {
    OpenTable(Varient::Quick, 1, 1);
    // The balances below must be read after the boot has left them. A loser's chips then stay at
    // chips_, and a winner's rise by exactly the prize.
    ASSERT_TRUE(RunUntil([&] { return DistributUI::Inst->totalcard_dist > 0; }, 10));  // boot taken
    for (int s = 0; s < 4; ++s) {
      chips_[s] = gs_->_playersUIInfo[s]->detail->chip;
      // Writing the totals straight into the seats replaces playing the rounds; the result screen
      // ranks whatever it finds here.
      PlayUI::Inst->PlayersData[s]->handDetail.TotalPoints = totals[s];
    }
    WinUI::Inst->OpenWinUI();
    // Long enough for the opening to finish: the tests expect full scale and opacity right after
    // this call.
    StepSeconds(0.6);
  }
  std::string Line(int s, const char* what) {
    return Need("Play/Result/UI/Cells/List/Line" + std::to_string(s) + "/" + what)->get<eng::Text>()->text;
  }
  LeaderboardSpy* lb_ = nullptr;
  std::array<double, 4> chips_{};
};

TEST_F(Result, ThePotIsSharedAmongTheSeatsWithTheHighestTotal) {
  struct Case {
    std::array<float, 4> totals;
    std::vector<int> winners;
    int prize;
  };
  // The pot is four boots, 20000, divided in whole chips: three winners get 6666 each and the 2
  // left over go to nobody. The last case has only negative totals, where -4 beats -4.1 and two
  // seats still win.
  const std::vector<Case> cases = {
      {{12.2f, 8, -3, 4.1f}, {0}, 20000},   {{5, 5, 1, 0}, {0, 1}, 10000},
      {{3, 3, 3, 1}, {0, 1, 2}, 6666},      {{2, 2, 2, 2}, {0, 1, 2, 3}, 5000},
      {{1, 9.3f, 9.3f, -2}, {1, 2}, 10000}, {{-4, -4, -4.1f, -13}, {0, 1}, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.totals[0]);
    // One game state runs through all the cases, so the statistics and events are compared as
    // differences from these values.
    const int wonBefore = gs_->myProfile.statistics->soloGameWon;
    const int playedBefore = gs_->myProfile.statistics->soloGamePlay;
    const size_t eventsBefore = lb_->events.size();
    ResultWithTotals(c.totals);
    EXPECT_EQ(Need("Play/Result")->local_scale.x, 1);
    EXPECT_FLOAT_EQ(Need("Play/Result/UI")->opacity, 1);
    // The winners are listed in seat order, so the user, seat 0, can only be the first of them.
    const bool userWon = c.winners.front() == 0;
    for (int s = 0; s < 4; ++s) {
      const bool won = std::find(c.winners.begin(), c.winners.end(), s) != c.winners.end();
      EXPECT_EQ(gs_->_playersUIInfo[s]->detail->chip, chips_[s] + (won ? c.prize : 0)) << s;
      // A losing line shows the boot as lost although the balance does not move here: it was taken
      // when the table opened.
      EXPECT_EQ(Line(s, "Chips"), won ? "+" + GS::FormatNumber(c.prize) : "-5,000");
      EXPECT_EQ(Line(s, "Total"), FormatGeneralFloat(c.totals[s]));
    }
    EXPECT_EQ(gs_->myProfile.statistics->soloGamePlay, playedBefore + 1);
    EXPECT_EQ(gs_->myProfile.statistics->soloGameWon, wonBefore + (userWon ? 1 : 0));
    EXPECT_EQ(lb_->events.size(), eventsBefore + (userWon ? 1 : 0));
    if (userWon) {
      EXPECT_EQ(lb_->events.back(), GPGSIds::event_classic_game_play);
      EXPECT_EQ(store().GetString("chip"), GS::ChipText(gs_->myProfile.myInfo->chip));
      EXPECT_GE(gs_->myProfile.myInfo->highestChip, gs_->myProfile.myInfo->chip);
      EXPECT_EQ(Need("Play/Result/UI/Spark0")->get<eng::ParticleEmitter>()->plays, 1);
    }
    // Winning robots move to the end of the roster.
    auto& roster = gs_->myProfile.RoboPlayerDetails;
    // The robots are the tail of the winners list. For {0, 1, 2} the user is left out,
    // robotWinners is 2, and the index 3 - 2 + k picks seats 1 and 2. Each must be among the last
    // two roster places, in whichever order.
    const int robotWinners = static_cast<int>(c.winners.size()) - (userWon ? 1 : 0);
    for (int k = 0; k < robotWinners; ++k) {
      const int seat = c.winners[c.winners.size() - robotWinners + k];
      EXPECT_NE(std::find(roster.end() - robotWinners, roster.end(), gs_->_playersUIInfo[seat]->detail),
                roster.end());
    }
  }
}

TEST_F(Result, TheAchievementOfTheUsersBandIsReportedAtEveryResult) {
  // The id follows the number of games won, and a lost game reports too: the first result leaves
  // the count at 2 and still adds an entry, the second raises it to 3 and brings the beginner id.
  gs_->myProfile.statistics->soloGameWon = 2;
  ResultWithTotals({1, 5, 0, 0});  // lost: still 2 wins
  ASSERT_EQ(lb_->unlocked.size(), 1u);
  EXPECT_EQ(lb_->unlocked.back(), "");
  ResultWithTotals({6, 5, 0, 0});  // third win
  EXPECT_EQ(lb_->unlocked.back(), GPGSIds::achievement_beginner);
}

TEST_F(Result, ContinueNeedsTheBootAndExitGoesToTheLobbyOrTheAppHook) {
  ResultWithTotals({0, 5, 0, 0});
  // One chip short of the 5000 boot, the closest balance that must be refused.
  gs_->myProfile.myInfo->chip = 4999;
  engine().tap(Need("Play/Result/UI/ContinueBtn"));
  EXPECT_EQ(toasts_->count("You do not enough coin to continue !"), 1);
  // Waits well past the delay of an accepted tap, so a scene change that was merely late would be
  // noticed.
  StepSeconds(2);
  EXPECT_TRUE(ResultOpen());  // still the same screen

  engine().tap(Need("Play/Result/UI/ExitBtn"));
  // Brackets the exit's delay: nothing is requested after 0.55 s, and the request is there by 0.85
  // s. No lobby is registered yet, so the request ends up in missing_scenes_ and the result stays
  // open for the second tap below.
  StepSeconds(0.55);
  EXPECT_TRUE(missing_scenes_.empty());
  StepSeconds(0.3);
  ASSERT_EQ(missing_scenes_.size(), 1u);
  EXPECT_EQ(missing_scenes_[0], "Dashboard");

  // With a lobby registered, the exit loads it.
  engine().register_scene("Dashboard", [](eng::Node* root) { root->create_child("Lobby"); });
  engine().tap(Need("Play/Result/UI/ExitBtn"));
  StepSeconds(1.0);
  EXPECT_EQ(engine().scene_name(), "Dashboard");
  // The table's screens went with their scene, so their static pointers must be null again rather
  // than point at destroyed objects.
  EXPECT_EQ(PlayUI::Inst, nullptr);
  EXPECT_EQ(WinUI::Inst, nullptr);
}

TEST_F(Result, ASecondTapOnTheWayOutDoesNotActAgain) {
  // Continue twice before the next table opens: one table, one boot.
  ResultWithTotals({0, 5, 0, 0});
  // Read after the first table's boot was taken, so the only change expected from here on is the
  // next table's boot.
  const double before = gs_->myProfile.myInfo->chip;
  engine().tap(Need("Play/Result/UI/ContinueBtn"));
  StepSeconds(0.6);
  // Both taps fall between the accepted Continue and the new table. A second Continue would take
  // another 5000, and the Exit would leave an entry in missing_scenes_.
  engine().tap(Need("Play/Result/UI/ContinueBtn"));
  engine().tap(Need("Play/Result/UI/ExitBtn"));
  // Inst can be null while the scenes change, hence the check before it is read.
  ASSERT_TRUE(RunUntil([&] { return DistributUI::Inst && DistributUI::Inst->totalcard_dist > 0; }, 10));
  StepSeconds(3);
  EXPECT_EQ(gs_->myProfile.myInfo->chip, before - 5000);
  EXPECT_TRUE(missing_scenes_.empty());

  // Leave, then stay within the leave's second: the lobby still comes.
  engine().tap(Need("Play/BackBtn"));
  StepSeconds(0.7);
  engine().tap(Need("Play/Alert/Popup/Btn1"));  // leave
  StepSeconds(0.3);
  engine().tap(Need("Play/Alert/Popup/Btn2"));  // stay, too late
  engine().tap(Need("Play/Alert/Popup/Btn1"));  // leave again
  StepSeconds(1.0);
  // Leave was tapped twice with a stay in between, yet there is one request: the first leave
  // stands and the later taps neither cancel nor repeat it.
  ASSERT_EQ(missing_scenes_.size(), 1u);
  EXPECT_EQ(missing_scenes_[0], "Dashboard");
}

TEST_F(Result, BackAsksBeforeLeavingAndStayKeepsTheTable) {
  OpenTable(Varient::Quick, 1, 0);
  engine().tap(Need("Play/BackBtn"));
  eng::Node* alert = Need("Play/Alert");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(Need("Play/Alert/Popup/Title")->get<eng::Text>()->text, "Alert");
  EXPECT_EQ(Need("Play/Alert/Popup/Msg")->get<eng::Text>()->text,
            "If you leave the table, You lose your boot amount.");
  // Of all the alert's buttons just two are switched on: 1 leaves and 2 stays.
  for (int i = 0; i < AlertUI::kButtonCount; ++i)
    EXPECT_EQ(Need("Play/Alert/Popup/Btn" + std::to_string(i))->active_self(), i == 1 || i == 2) << i;
  StepSeconds(0.65);

  engine().tap(Need("Play/Alert/Popup/Btn2"));  // stay
  StepSeconds(0.3);
  // Find is used because null is the expected answer here: staying removes the alert, and the
  // table can ask again below.
  EXPECT_EQ(Find("Play/Alert"), nullptr);

  engine().tap(Need("Play/BackBtn"));
  StepSeconds(0.7);
  engine().tap(Need("Play/Alert/Popup/Btn1"));  // leave
  // Leaving takes about a second: nothing at 0.9 s, the request by 1.1 s.
  StepSeconds(0.9);
  EXPECT_TRUE(missing_scenes_.empty());
  EXPECT_NE(Find("Play/Alert"), nullptr);  // the alert stays until the scene changes
  StepSeconds(0.2);
  ASSERT_EQ(missing_scenes_.size(), 1u);
  EXPECT_EQ(missing_scenes_[0], "Dashboard");
}

}  // namespace
}  // namespace tabletest
