// The private-table popup: the slider's range and opening stake, the round
// count and its highlight, the stake label, play, close and the back key,
// and the keys it clears when it goes.
#include "kit/KeyFocus.h"
#include "lobby/PrivateUI.h"
#include "platform/tween.h"
#include "tests/lobby/dashboard_fixture.h"

namespace lobbytest {
namespace {

// Exercises the private-table popup as a player would, through the headless lobby. OpenPopup seeds
// the balance and the last table's boot before the lobby opens, because the slider's range and
// opening position come from both. Tests then act on the popup and read the outcome from
// PrivateUI::Inst, from node paths, from the shared table info in gs() and from the stored keys.
// The popup goes away either by closing or with its scene when a table loads.
class PrivateTable : public DashboardFixture {
 protected:
  // The lobby with the given balance and last table's boot, then the Private card.
  PrivateUI* OpenPopup(double chips, int lastBoot) {
    SetChips(chips);
    // Zero means no table has been played yet, which opens the slider on its first bet.
    gs()._tableInfo->boot_amount = lastBoot;
    Open();
    h->advance(0.6);  // past the tap lock of any earlier play tap
    EXPECT_TRUE(h->tap("Dashboard/Modes/PrivateBtn"));
    h->advance_frames(1);  // the popup's opening steps
    // A failed tap does not stop this helper, so the pointer can be null.
    return PrivateUI::Inst;
  }
  // Takes the image's position, not the number of rounds: image 1 belongs to the three-round
  // button.
  bool Highlighted(int i) { return Active("Dashboard/privateTableUI/popup/Rounds/playModes" + std::to_string(i)); }
};

// The maximum is the position of the dearest bet the balance covers, and the opening position is
// the last boot's, held to that maximum. With 20,000 chips the range ends at 3 (15,000), so a last
// boot of 50,000, position 5, opens at 3.
TEST_F(PrivateTable, TheSliderReachesTheDearestAffordableBetAndOpensOnTheLastTablesStake) {
  const struct {
    const char* what;
    double chips;
    int lastBoot;
    // Slider positions, not chip amounts.
    int max, value;
    const char* label;
  } cases[] = {
      {"2,000: one position", 2000, 0, 0, 0, "2,000"},
      {"4,999: one position", 4999, 0, 0, 0, "2,000"},
      {"exactly 15,000 pays 15,000", 15000, 0, 3, 0, "2,000"},
      {"14,999 does not", 14999, 0, 2, 0, "2,000"},
      {"last table 50,000, balance 20,000", 20000, 50000, 3, 3, "15,000"},
      {"last table 8,000", 100000, 8000, 6, 2, "8,000"},
      {"a boot between bets rounds up", 100000, 6000, 6, 2, "8,000"},
      {"no table yet", 1e9, 0, 7, 0, "2,000"},
      {"last table the dearest", 1e9, 150000, 7, 7, "150,000"},
  };
  // Each case needs its own launch, since the previous one ends with its popup still open.
  for (const auto& c : cases) {
    Launch();
    PrivateUI* ui = OpenPopup(c.chips, c.lastBoot);
    ASSERT_NE(ui, nullptr) << c.what;
    EXPECT_EQ(ui->betSlider->min, 0) << c.what;
    EXPECT_EQ(ui->betSlider->max, c.max) << c.what;
    EXPECT_EQ(ui->betSlider->value(), c.value) << c.what;
    // The slider, betIndex and the label each hold the choice separately, so all three are
    // compared.
    EXPECT_EQ(ui->betIndex, c.value) << c.what;
    EXPECT_EQ(TextOf("Dashboard/privateTableUI/popup/Stake/betValueTxt"), c.label) << c.what;
    EXPECT_EQ(gs()._tableInfo->TotalRound, 3) << c.what << ": three rounds by default";
    EXPECT_TRUE(Highlighted(1)) << c.what;
  }
}

// There is no two-round button, so the image is not simply rounds minus one. The last case returns
// to 1 to show that an earlier choice can be taken again.
TEST_F(PrivateTable, EachRoundButtonSetsTheRoundsAndLightsItsOwnHighlight) {
  OpenPopup(50000, 0);
  h->advance(1);
  const struct {
    int rounds, highlight;
  } cases[] = {{1, 0}, {3, 1}, {4, 2}, {5, 3}, {1, 0}};
  for (const auto& c : cases) {
    // Emptied so that the list compared below holds this tap's sound alone.
    gs().SFX->played.clear();
    ASSERT_TRUE(h->tap("Dashboard/privateTableUI/popup/Rounds/Rounds" + std::to_string(c.rounds)));
    EXPECT_EQ(gs()._tableInfo->TotalRound, c.rounds);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Highlighted(i), i == c.highlight) << c.rounds << " rounds, image " << i;
    EXPECT_EQ(Sounds(), eng::SoundPlayer::Clips{"sfx0"});
  }
}

TEST_F(PrivateTable, PlayStartsAPrivateTableAtTheChosenStakeAndRoundsOnce) {
  PrivateUI* ui = OpenPopup(60000, 0);
  h->advance(1);
  ASSERT_TRUE(h->tap("Dashboard/privateTableUI/popup/Rounds/Rounds4"));
  // 4.6 goes to the nearest position, 5; truncation would give 4.
  ui->betSlider->set_value(4.6f);  // whole numbers
  EXPECT_EQ(ui->betSlider->value(), 5);
  EXPECT_EQ(ui->betIndex, 5);
  EXPECT_EQ(TextOf("Dashboard/privateTableUI/popup/Stake/betValueTxt"), "50,000");
  ui->betSlider->set_value(3);
  EXPECT_EQ(TextOf("Dashboard/privateTableUI/popup/Stake/betValueTxt"), "15,000");
  // The handler is called directly, with no frame in between, so all three calls arrive before the
  // scene changes. The first one must win: a second play would count the quest twice.
  ui->OnPrivateUIBtnClick("play");
  ui->OnPrivateUIBtnClick("play");  // a second tap while the table loads
  ui->OnPrivateUIBtnClick("close");
  ASSERT_TRUE(h->run_until_scene("Play", 3));
  EXPECT_EQ(gs()._tableInfo->gameVarient, Varient::Private);
  EXPECT_EQ(gs()._tableInfo->TotalRound, 4);
  EXPECT_EQ(gs()._tableInfo->boot_amount, 15000);
  EXPECT_EQ(CountQuests(*quests, QuestType::PlayGame), 1);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(Stored().GetInt("minIndex", -1), 0) << "cleared as the popup went with its scene";
  EXPECT_EQ(Stored().GetInt("maxIndex", -1), 0);
}

TEST_F(PrivateTable, CloseAndTheBackKeyPlayTheSameClosingAnimation) {
  for (bool back : {false, true}) {
    Launch();
    // Non-zero values make the zeros read after closing meaningful.
    store().SetInt("minIndex", 4);
    store().SetInt("maxIndex", 6);
    OpenPopup(50000, 0);
    h->advance(1);
    eng::Node* panel = Find("Dashboard/privateTableUI/popup");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->local_scale.x, 1) << "opened";
    EXPECT_EQ(Find("Dashboard/privateTableUI/closeBtn")->local_scale.x, 1);
    if (back)
      h->back_key();
    else
      ASSERT_TRUE(h->tap("Dashboard/privateTableUI/closeBtn"));
    // A tenth of a second catches the closing halfway; 0.2 s more must see it finished.
    h->advance(0.1);
    EXPECT_TRUE(eng::TweenService::IsTweening(panel)) << "back " << back;
    EXPECT_LT(Find("Dashboard/privateTableUI")->opacity, 1) << "back " << back;
    h->advance(0.2);
    EXPECT_EQ(Find("Dashboard/privateTableUI"), nullptr) << "back " << back;
    EXPECT_EQ(PrivateUI::Inst, nullptr);
    EXPECT_EQ(Stored().GetInt("minIndex", -1), 0);
    EXPECT_EQ(Stored().GetInt("maxIndex", -1), 0);
    EXPECT_EQ(eng::Engine::get().scene_name(), "Dashboard");
    ASSERT_TRUE(h->tap("Dashboard/Modes/PrivateBtn")) << "the lobby takes taps again";
    h->advance_frames(1);
    EXPECT_NE(PrivateUI::Inst, nullptr);
  }
}

TEST_F(PrivateTable, KeyFocusRunsThroughTheRoundsTheSliderAndPlayStartingOnPlay) {
  OpenPopup(50000, 0);
  kit::KeyFocus* focus = kit::ActiveKeyFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->node(), Find("Dashboard/privateTableUI"));
  EXPECT_EQ(focus->default_button.get(), Find("Dashboard/privateTableUI/popup/playBtn"));
  std::vector<std::string> names;
  // An empty handle becomes "?" so that the comparison fails readably instead of crashing.
  for (auto& w : focus->order) names.push_back(w.get() ? w.get()->name() : "?");
  EXPECT_EQ(names, (std::vector<std::string>{"Rounds1", "Rounds3", "Rounds4", "Rounds5", "betSlider", "playBtn"}));
  ASSERT_TRUE(focus->back);
  h->advance(1);
  focus->back();
  h->advance(0.5);
  EXPECT_EQ(PrivateUI::Inst, nullptr);
  // The first focus went with the popup's node, so the lobby's is fetched anew.
  kit::KeyFocus* lobby = kit::ActiveKeyFocus();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->node(), Find("Dashboard"));
  EXPECT_EQ(lobby->default_button.get(), Find("Dashboard/Modes/ClassicBtn"));
  EXPECT_FALSE(lobby->back) << "the back key goes to the engine's chain (an open alert)";
  ASSERT_GE(lobby->order.size(), 3u);
  EXPECT_EQ(lobby->order[0].get()->name(), "QuickBtn");
  EXPECT_EQ(lobby->order[1].get()->name(), "ClassicBtn");
  EXPECT_EQ(lobby->order[2].get()->name(), "PrivateBtn");
}

}  // namespace
}  // namespace lobbytest
