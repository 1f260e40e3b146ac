// The free-chips popup: every reward is one of the 29 amounts of its table
// (each index chosen, then the seeded draws), a watched video pays and closes
// it while a skipped one leaves it open, no video brings the alert, the
// closing's three-in-ten interstitial by the close button, the back key and
// after a reward, the not-enough-coins alert's way in, and a popup gone
// before its video closes.
#include <set>

#include "kit/KeyFocus.h"
#include "lobby/AlertUI.h"
#include "lobby/EarnFreeChips.h"
#include "tests/lobby/dashboard_fixture.h"

namespace lobbytest {
namespace {

// The rewards in their order: what the popup may pay.
constexpr int kRewards[29] = {100,  200,  300,  400,  500,  600,  1500, 1200, 800,  250,
                              1000, 2000, 2500, 3000, 1500, 1000, 500,  2000, 2500, 3500,
                              4000, 5000, 4500, 400,  1800, 2500, 2800, 3200, 3500};

class FreeChips : public DashboardFixture {
 protected:
  // The lobby, then its free-chips button; the popup open and a video loaded.
  EarnFreeChips* OpenPopup() {
    if (!DashboardUI::Inst) Open();
    h->advance(0.1);
    EXPECT_TRUE(h->tap("Dashboard/TopBar/freechipBtn"));
    h->advance(1);
    return EarnFreeChips::Inst;
  }
  double Chips() { return gs().myProfile.myInfo->chip; }
  bool Logged(const std::string& line) {
    for (const auto& l : eng::log::take_captured())
      if (l == "info: " + line) return true;
    return false;
  }
};

TEST_F(FreeChips, EachRewardIsOneOfTheTableAmounts) {
  Open();
  for (int i = 0; i < 29; ++i) {
    EarnFreeChips* ui = OpenPopup();
    ASSERT_NE(ui, nullptr) << i;
    const double before = Chips();
    eng::Random::instance().push_int(i);
    ui->gotFreeCoins();
    EXPECT_EQ(Chips() - before, kRewards[i]) << "index " << i;
    h->advance(1);
    EXPECT_FALSE(Find("Dashboard/freeCoinsUI")) << "a reward closes the popup";
  }
  // The seeded draws: never another amount, and over many rewards every index comes up.
  const std::set<int> amounts(std::begin(kRewards), std::end(kRewards));
  std::set<int> seen;
  for (int n = 0; n < 300; ++n) {
    EarnFreeChips* ui = BuildEarnFreeChips(DashboardUI::Inst->node())->get<EarnFreeChips>();
    const double before = Chips();
    ui->gotFreeCoins();
    const int paid = static_cast<int>(Chips() - before);
    EXPECT_TRUE(amounts.count(paid)) << paid;
    seen.insert(paid);
    h->advance(0.3);
  }
  EXPECT_EQ(seen, amounts);
}

TEST_F(FreeChips, AWatchedVideoPaysCountsTheQuestAndClosesASkippedOneKeepsItOpen) {
  EarnFreeChips* ui = OpenPopup();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(kit::ActiveKeyFocus()->default_button.get(), Find("Dashboard/freeCoinsUI/popup/freeBtn"));
  h->run_line("ad rewarded skipped");
  const double before = Chips();
  ASSERT_TRUE(h->tap("freeBtn"));
  h->advance(1);
  EXPECT_EQ(Chips(), before);
  EXPECT_EQ(CountQuests(*quests, QuestType::WatchVideo), 0);
  EXPECT_TRUE(Active("Dashboard/freeCoinsUI/popup")) << "the popup stays for another try";

  h->run_line("ad rewarded earned");
  h->fakes().toasts->shown.clear();
  eng::log::take_captured();
  eng::Random::instance().push_int(13);  // 3,000
  ASSERT_TRUE(h->tap("freeBtn"));
  h->advance_frames(2);
  EXPECT_TRUE(Logged("gotFreeCoins >>>>>"));
  EXPECT_EQ(Chips(), before + 3000);
  EXPECT_EQ(CountQuests(*quests, QuestType::WatchVideo), 1);
  EXPECT_EQ(Stored().GetString("chip"), GS::ChipText(before + 3000));
  h->advance(1.1);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"3000 coins added to your account."});
  EXPECT_FALSE(Find("Dashboard/freeCoinsUI"));
}

TEST_F(FreeChips, WithoutAVideoTheAlertSaysSoAndThePopupStays) {
  OpenPopup();
  h->run_line("ad rewarded none");
  ASSERT_TRUE(h->tap("freeBtn"));
  h->advance(1);
  EXPECT_EQ(TextOf("Dashboard/Alert/Popup/Title"), "Alert");
  EXPECT_EQ(TextOf("Dashboard/Alert/Popup/Msg"), "Reward based video not available! Please try again later.");
  EXPECT_TRUE(Active("Dashboard/Alert/Popup/Btn0"));
  EXPECT_TRUE(Active("Dashboard/freeCoinsUI/popup"));
  EXPECT_EQ(Sounds().size() >= 2 ? Sounds()[Sounds().size() - 2] : "", "sfx0") << "the click first";
}

TEST_F(FreeChips, ClosingDrawsThreeInTenForAnInterstitialWhicheverWayItCloses) {
  enum class Way { Button, BackKey, Reward };
  struct Case {
    const char* what;
    Way way;
    int draw;
    int interstitials;
  };
  const Case cases[] = {
      {"close button, 0", Way::Button, 0, 1},   {"close button, 2", Way::Button, 2, 1},
      {"close button, 3", Way::Button, 3, 0},   {"back key, 2", Way::BackKey, 2, 1},
      {"back key, 9", Way::BackKey, 9, 0},      {"after a reward, 1", Way::Reward, 1, 1},
      {"after a reward, 3", Way::Reward, 3, 0},
  };
  for (const Case& c : cases) {
    Launch();
    OpenPopup();
    eng::Random::instance().clear_queued();
    if (c.way == Way::Reward) {
      eng::Random::instance().push_int(0);    // the reward's index
      eng::Random::instance().push_int(450);  // the coin burst
    }
    eng::Random::instance().push_int(c.draw);
    const int before = ads->interstitials;
    if (c.way == Way::Button) {
      ASSERT_TRUE(h->tap("Dashboard/freeCoinsUI/closeBtn")) << c.what;
    } else if (c.way == Way::BackKey) {
      h->back_key();
    } else {
      ASSERT_TRUE(h->tap("freeBtn")) << c.what;
    }
    h->advance(0.1);
    EXPECT_EQ(ads->interstitials, before) << c.what << ": at the end of the closing";
    h->advance(0.5);
    EXPECT_EQ(ads->interstitials - before, c.interstitials) << c.what;
    EXPECT_FALSE(Find("Dashboard/freeCoinsUI")) << c.what;
    EXPECT_FALSE(Find("Dashboard/Alert")) << c.what << ": the back key went to the popup alone";
  }
}

TEST_F(FreeChips, TheNotEnoughCoinsAlertOpensThePopupAsItCloses) {
  SetChips(1500);
  Open();
  h->advance(0.6);
  ASSERT_TRUE(h->tap("Dashboard/Modes/ClassicBtn"));
  h->advance(1);
  ASSERT_TRUE(Active("Dashboard/Alert/Popup/Btn3"));
  ASSERT_TRUE(h->tap("Dashboard/Alert/Popup/Btn3"));
  h->advance_frames(1);
  EXPECT_NE(EarnFreeChips::Inst, nullptr);
  EXPECT_TRUE(Find("Dashboard/Alert")) << "still closing";
  h->advance(1);
  EXPECT_FALSE(Find("Dashboard/Alert"));
  EXPECT_TRUE(Active("freeCoinsUI/popup/freeBtn"));
}

TEST_F(FreeChips, APopupGoneBeforeItsVideoClosesIsNotPaid) {
  OpenPopup();
  const double before = Chips();
  eng::log::take_captured();
  ASSERT_TRUE(h->tap("freeBtn"));
  Find("Dashboard/freeCoinsUI")->destroy();  // gone in the frame the video plays
  h->advance(0.5);
  EXPECT_EQ(Chips(), before);
  EXPECT_EQ(CountQuests(*quests, QuestType::WatchVideo), 1) << "the video was watched all the same";
  EXPECT_TRUE(
      Logged("Rewarded video: the screen that asked for it is gone; its reward EarnFreeChips.gotFreeCoins is "
             "skipped"));
}

}  // namespace
}  // namespace lobbytest
