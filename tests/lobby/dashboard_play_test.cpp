// Starting tables from the dashboard: the automatic stake, the chip checks
// of the play buttons, the tap lock, the mode cards' widths, and the way
// back from a table (leave and the result's two ways on).
#include <algorithm>

#include "lobby/PlayBtnCell.h"
#include "lobby/Preloader.h"
#include "scoring/WinUI.h"
#include "tests/lobby/dashboard_fixture.h"

namespace lobbytest {
namespace {

const char* const kPlayAlert = "You do not have enough coins to play the game! Get free coins or purchase coins.";
const char* const kPrivateAlert =
    "You do not have enough coins to create Private Table! Get free coins or purchase coins.";

using DashboardPlay = DashboardFixture;

// The bet must be strictly below a fifth of the balance. A fifth of 25,000 is 5,000, which does
// not yet allow the 5,000 bet, so the index stays 0; at 25,001 it becomes 1. Index 0 is also the
// answer when no bet fits, even for a balance of 0, so it does not mean that the player can pay.
TEST_F(DashboardPlay, TheAutomaticStakeIsTheDearestBetBelowAFifthOfTheBalance) {
  // Most rows come in pairs, a balance at a limit and the next one above it. The 9e9 row shows
  // that the index stops at 7 however large the balance.
  const struct {
    double balance;
    int index;
  } cases[] = {{0, 0},       {1999, 0},   {2000, 0},   {10001, 0},   {25000, 0},   {25001, 1},
               {40000, 1},   {40001, 2},  {50000, 2},  {75000, 2},   {75001, 3},   {125000, 3},
               {125001, 4},  {250000, 4}, {250001, 5}, {500000, 5},  {500001, 6},  {750000, 6},
               {750001, 7},  {9e9, 7}};
  DashboardUI* ui = Open();
  for (const auto& c : cases) {
    SetChips(c.balance);
    EXPECT_EQ(ui->fetchAutoassignChipToPlay(), c.index) << c.balance;
  }
}

// The lowest balance that may play is 2,000: 1,999 is refused. Above that the boot follows the
// automatic stake, so 50,000, with a fifth of 10,000, plays for 8,000.
TEST_F(DashboardPlay, PlayButtonsStartAtTheAutomaticStakeOrSayTheBalanceIsTooLow) {
  const struct {
    const char* button;
    double balance;
    int boot;  // 0: refused
    Varient variant;
    int rounds;
  } cases[] = {{"ClassicBtn", 1999, 0, Varient::Classic, 5}, {"QuickBtn", 1999, 0, Varient::Quick, 1},
               {"ClassicBtn", 2000, 2000, Varient::Classic, 5}, {"ClassicBtn", 25000, 2000, Varient::Classic, 5},
               {"QuickBtn", 25001, 5000, Varient::Quick, 1},     {"ClassicBtn", 50000, 8000, Varient::Classic, 5}};
  for (const auto& c : cases) {
    Launch();
    SetChips(c.balance);
    Open();
    ASSERT_TRUE(h->tap(std::string("Dashboard/Modes/") + c.button));
    // Checked before the cases part, because the variant and the rounds are set even when the
    // table is then refused.
    EXPECT_EQ(gs()._tableInfo->gameVarient, c.variant) << c.button << " " << c.balance;
    EXPECT_EQ(gs()._tableInfo->TotalRound, c.rounds) << c.button << " " << c.balance;
    if (c.boot == 0) {
      EXPECT_EQ(TextOf("Dashboard/Alert/Popup/Title"), "Alert");
      EXPECT_EQ(TextOf("Dashboard/Alert/Popup/Msg"), kPlayAlert);
      EXPECT_TRUE(Active("Dashboard/Alert/Popup/Btn3")) << "get free chips";
      EXPECT_FALSE(Active("Dashboard/Alert/Popup/Btn0"));
      // Waits as long as an accepted start is given below, so a table that opened late would be
      // caught too.
      EXPECT_FALSE(h->run_until_scene("Play", 3)) << c.balance;
      EXPECT_EQ(CountQuests(*quests, QuestType::PlayGame), 0);
      EXPECT_EQ(gs().myProfile.myInfo->chip, c.balance);
      continue;
    }
    EXPECT_EQ(Find("Dashboard/Alert"), nullptr);
    EXPECT_EQ(Find("Preloader")->local_scale.x, 1) << "the loading overlay covers the lobby";
    ASSERT_TRUE(h->run_until_scene("Play", 3)) << c.balance;
    EXPECT_EQ(gs()._tableInfo->boot_amount, c.boot) << c.balance;
    EXPECT_EQ(CountQuests(*quests, QuestType::PlayGame), 1);
  }
}

// Taps come at 0, 0.3 and 0.6 s. The third is only 0.3 s after the ignored one and still counts,
// so an ignored tap must not start the half second again.
TEST_F(DashboardPlay, ASecondPlayTapWithinHalfASecondIsIgnoredEntirely) {
  SetChips(1500);  // every tap ends in an alert, so the lobby stays
  DashboardUI* ui = Open();
  ui->onPlayingOptionsClick(2);
  EXPECT_EQ(gs()._tableInfo->gameVarient, Varient::Private);
  // The private table's rounds are remembered and compared, so the test does not depend on their
  // number.
  const int rounds = gs()._tableInfo->TotalRound;
  h->advance(0.3);
  ui->onPlayingOptionsClick(0);
  EXPECT_EQ(gs()._tableInfo->gameVarient, Varient::Private) << "variant unchanged";
  EXPECT_EQ(gs()._tableInfo->TotalRound, rounds);
  h->advance(0.3);  // 0.6 s after the first
  ui->onPlayingOptionsClick(1);
  EXPECT_EQ(gs()._tableInfo->gameVarient, Varient::Quick);
  EXPECT_EQ(gs()._tableInfo->TotalRound, 1);
  int alerts = 0;
  // Find() returns a single node, so the children are counted by name. Two alerts for three taps
  // show that the ignored one did not even reach the balance check.
  for (size_t i = 0; i < Find("Dashboard")->child_count(); ++i) alerts += Find("Dashboard")->child(i)->name() == "Alert";
  EXPECT_EQ(alerts, 2);
}

// The refused tap leaves Private behind as the chosen variant, and PlayGAME() starts whatever
// variant was chosen last. A change that reset the variant on refusal would break the second half.
TEST_F(DashboardPlay, PrivateWithTooFewChipsKeepsTheVariantAndALaterPlayGameStartsAPrivateTable) {
  int popups = 0;
  gs().PrivateTable = [&popups](eng::Node* parent) {
    ++popups;
    return parent->create_child("privateTableUI");
  };
  SetChips(1999);
  DashboardUI* ui = Open();
  ASSERT_TRUE(h->tap("Dashboard/Modes/PrivateBtn"));
  EXPECT_EQ(gs()._tableInfo->gameVarient, Varient::Private);
  EXPECT_EQ(popups, 0);
  EXPECT_EQ(TextOf("Dashboard/Alert/Popup/Title"), "Alert");
  EXPECT_EQ(TextOf("Dashboard/Alert/Popup/Msg"), kPrivateAlert);
  EXPECT_TRUE(Active("Dashboard/Alert/Popup/Btn3"));

  // The help screen's play button: five rounds, the last variant.
  SetChips(30000);
  gs()._tableInfo->TotalRound = 5;
  // A fifth of 30,000 is 6,000, so the stake is the 5,000 bet.
  ui->PlayGAME();
  ASSERT_TRUE(h->run_until_scene("Play", 3));
  EXPECT_EQ(gs()._tableInfo->gameVarient, Varient::Private);
  EXPECT_EQ(gs()._tableInfo->boot_amount, 5000);
  // Exactly one call in the whole test, so the refused tap counted nothing towards a quest.
  ASSERT_EQ(quests->calls.size(), 1u);
  EXPECT_EQ(quests->calls[0].variant, Varient::Private);
}

// 2,000 is the least that is enough. The slot is not replaced here, so the popup comes from the
// game's own template.
TEST_F(DashboardPlay, PrivateWithEnoughChipsOpensThePrivateTablePopup) {
  SetChips(2000);
  Open();
  ASSERT_TRUE(h->tap("Dashboard/Modes/PrivateBtn"));
  EXPECT_NE(Find("Dashboard/privateTableUI"), nullptr);
  EXPECT_EQ(Find("Dashboard/Alert"), nullptr);
  EXPECT_EQ(gs()._tableInfo->gameVarient, Varient::Private);
}

// The widths fit 250 less 170 for each unit of distance, on either side. At 0.25 that is 207.5,
// which goes to 208, and at 0.75 it is 122.5, which goes to 122.
TEST(PlayBtnCellWidth, NarrowsFrom250AtTheReferenceWithTiesToEven) {
  // The last rows mark the limits. Widths are not stopped at zero, so 1.5 gives -5, but the
  // distance is capped: 1000 gives the same -33750 as 200, which is 250 - 34000.
  const struct {
    float d, w;
  } cases[] = {{0, 250},      {-0.f, 250},   {0.5f, 165},   {-0.5f, 165},   {1, 80},
               {0.25f, 208},  {0.75f, 122},  {1.25f, 38},   {0.15f, 224},   {0.45f, 174},  // halves to even
               {1.47f, 0},    {1.5f, -5},    {200, -33750}, {1000, -33750}};
  for (const auto& c : cases) EXPECT_EQ(PlayBtnCellWidth(c.d), c.w) << c.d;
}

// Away from the centre a card stays at 230 instead of taking the narrow or negative width the
// formula would give. Moving the reference must also bring the old centre card back to 230.
TEST_F(DashboardPlay, TheCardOnTheRowsCentreIsDrawnWideTheOthersKeepTheirWidth) {
  Open();
  h->advance_frames(1);
  EXPECT_EQ(Find("Dashboard/Modes/ClassicBtn")->size.x, 250);
  EXPECT_EQ(Find("Dashboard/Modes/QuickBtn")->size.x, 230);
  EXPECT_EQ(Find("Dashboard/Modes/PrivateBtn")->size.x, 230);
  Find("Dashboard/Modes/Centre")->local_position.x = -320;  // the reference moves to the Quick card
  h->advance_frames(1);
  EXPECT_EQ(Find("Dashboard/Modes/QuickBtn")->size.x, 250);
  EXPECT_EQ(Find("Dashboard/Modes/ClassicBtn")->size.x, 230);
}

// Goes through a real table and its leave button instead of OpenFromTable(), so it also proves
// that the game itself leaves the flag in the state that the helper sets by hand.
TEST_F(DashboardPlay, LeavingATableLandsOnTheLobbyWhichTakesTheWayBackFromATable) {
  SetChips(50000);
  Open();
  ASSERT_TRUE(h->tap("Dashboard/Modes/ClassicBtn"));
  ASSERT_TRUE(h->run_until_scene("Play", 3));
  h->advance(1);
  ASSERT_TRUE(h->tap("Play/BackBtn"));
  h->advance(0.7);
  ASSERT_TRUE(h->tap("Play/Alert/Popup/Btn1"));  // leave
  ASSERT_TRUE(h->run_until_scene("Dashboard", 3));
  h->advance_frames(1);
  ASSERT_NE(DashboardUI::Inst, nullptr);
  // The same spy has seen both openings, so a count of 1 means that the first one, from the
  // splash, wrote nothing.
  EXPECT_EQ(board->writes, 1) << "the return-from-table branch";
  // Compared with the profile's balance at this moment and not with 50,000, since time at the
  // table may have changed it.
  EXPECT_EQ(TextOf("Dashboard/TopBar/userChip"), GS::FormatNumber(gs().myProfile.myInfo->chip));
  EXPECT_EQ(Stored().GetString("chip"), GS::ChipText(gs().myProfile.myInfo->chip)) << "saved on the way in";
}

// With 50,000 the automatic stake is 8,000, which leaves 42,000 once the boot is taken. Continue
// needs the full boot again, so 7,999 is the largest balance it must refuse.
TEST_F(DashboardPlay, TheResultsContinueRefusesABootTheBalanceCannotPayAndExitGoesToTheLobby) {
  SetChips(50000);
  Open();
  ASSERT_TRUE(h->tap("Dashboard/Modes/ClassicBtn"));
  ASSERT_TRUE(h->run_until_scene("Play", 3));
  h->advance(4);  // the round starts and takes the boot
  ASSERT_NE(WinUI::Inst, nullptr);
  ASSERT_EQ(gs().myProfile.myInfo->chip, 42000);
  SetChips(7999);  // the boot is 8,000
  h->fakes().toasts->shown.clear();
  WinUI::Inst->onContinueBtnClick();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"You do not enough coin to continue !"});
  // Long enough for a new table to have loaded, so that staying on this scene with one counted
  // game means something.
  h->advance(3);
  EXPECT_EQ(eng::Engine::get().scene_name(), "Play");
  EXPECT_EQ(CountQuests(*quests, QuestType::PlayGame), 1) << "no second table";
  // The exit must work with the same balance that continuing refused, and the lobby then shows it
  // unchanged.
  WinUI::Inst->onExitBtnClick();
  ASSERT_TRUE(h->run_until_scene("Dashboard", 2));
  h->advance_frames(1);
  EXPECT_EQ(TextOf("Dashboard/TopBar/userChip"), "7,999");
}

}  // namespace
}  // namespace lobbytest
