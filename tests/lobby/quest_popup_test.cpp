// The quest popup: its opening on the daily tab, the tabs, a row's display
// (progress, bar, clamp and its save), the claim (paid once, saved with its
// chips, kept across a relaunch), milestone renewal, the badge, the close
// with its interstitial draw, and the keyboard.
#include <algorithm>

#include "kit/KeyFocus.h"
#include "tests/lobby/quest_fixture.h"

namespace questtest {
namespace {

using T = QuestType;
using V = Varient;

// Plays the quest popup through taps and keys in a running lobby and checks that the rows, the
// quests in QuestManager, the badge and the store agree. A typical test builds up counts, opens
// the popup from its lobby button, acts, and advances 0.6 s so that the closing finishes. A claim
// marks its quest at the tap but pays the chips later, while the popup closes, and several tests
// aim at that gap. Rows exist for the selected tab only, so switching tabs replaces them.
constexpr const char* kPopup = "Dashboard/questUI";
constexpr const char* kDailyTab = "Dashboard/questUI/popup/Tabs/btnDaily";
constexpr const char* kMilestoneTab = "Dashboard/questUI/popup/Tabs/btnMileStone";
constexpr const char* kBadge = "Dashboard/Icons/questBtn/Badge";

// Rows are named after their list and quest id, such as Daily7; callers put kList in front for the
// full path.
std::string Row(const char* list, int id) {
  return list + std::to_string(id);
}

using QuestPopup = QuestFixture;

// Taps the button itself instead of calling OpenQuests, which would skip past the opening
// animation checked here.
TEST_F(QuestPopup, OpensOnTheDailyTabWithTheStandardAnimationAndARowPerQuest) {
  OpenLobby();
  ASSERT_TRUE(h->tap("Dashboard/Icons/questBtn"));
  eng::Node* panel = Find("Dashboard/questUI/popup");
  eng::Node* close = Find("Dashboard/questUI/closeBtn");
  ASSERT_TRUE(panel && close);
  h->advance_frames(2);
  EXPECT_LT(panel->local_scale.x, 1.f);
  EXPECT_LT(Find(kPopup)->opacity, 1.f);
  // The panel is now at full size while the close button is still growing, so this moment must
  // fall between the ends of the two animations.
  h->advance(0.42);
  EXPECT_FLOAT_EQ(panel->local_scale.x, 1.f);
  EXPECT_FLOAT_EQ(Find(kPopup)->opacity, 1.f);
  EXPECT_LT(close->local_scale.x, 1.f) << "the close button follows the panel";
  h->advance(0.55);
  EXPECT_FLOAT_EQ(close->local_scale.x, 1.f);

  // The selected tab is switched off, so of the two only the other one can be pressed.
  EXPECT_FALSE(Find(kDailyTab)->get<eng::Button>()->interactable) << "the selected tab";
  EXPECT_TRUE(Find(kMilestoneTab)->get<eng::Button>()->interactable);
  for (int id = 0; id < 8; ++id) EXPECT_NE(Find(kList + Row("Daily", id)), nullptr) << id;
  EXPECT_EQ(Find(kList + Row("Daily", 8)), nullptr);
  EXPECT_EQ(Find(kList + Row("Milestone", 0)), nullptr);
  EXPECT_EQ(RowText("Daily7", "NameText"), "Share and earn chips");
  EXPECT_EQ(RowText("Daily7", "ProgressText"), "0 / 2");
  EXPECT_EQ(RowText("Daily6", "BonusText"), "1,500");
  EXPECT_EQ(RowText("Daily6", "btnClaim/_claimTxt"), "Claim");

  MilestoneTab();
  EXPECT_TRUE(Find(kDailyTab)->get<eng::Button>()->interactable);
  EXPECT_FALSE(Find(kMilestoneTab)->get<eng::Button>()->interactable);
  for (int id = 0; id < 9; ++id) EXPECT_NE(Find(kList + Row("Milestone", id)), nullptr) << id;
  EXPECT_EQ(Find(kList + Row("Daily", 0)), nullptr) << "the daily rows are gone";
  EXPECT_EQ(RowText("Milestone8", "NameText"), "Collect daily bonus 20 times");
  EXPECT_EQ(RowText("Milestone1", "ProgressText"), "0 / 50");
  EXPECT_EQ(RowText("Milestone1", "BonusText"), "100,000");
  QuestPopupUI* ui = QuestPopupUI::Inst;
  // The first colour marks the selected tab and the second the other one, whichever tab that is.
  EXPECT_EQ(ui->tabs[1]->tint, ui->colors[0]);
  EXPECT_EQ(ui->tabs[0]->tint, ui->colors[1]);
  // Nine rows of 78 each. The content has to be as tall as its rows for the last one to be
  // reachable by scrolling.
  EXPECT_FLOAT_EQ(Find("Dashboard/questUI/popup/List/Content")->size.y, 9 * 78);

  ASSERT_TRUE(h->tap(kDailyTab));
  EXPECT_EQ(ui->tabs[0]->tint, ui->colors[0]);
  EXPECT_NE(Find(kList + Row("Daily", 0)), nullptr);
}

TEST_F(QuestPopup, TheListStaysAtItsTopWhileThePopupOpens) {
  OpenLobby();
  ASSERT_TRUE(h->tap("Dashboard/Icons/questBtn"));
  h->advance_frames(2);
  eng::Node* content = Find("Dashboard/questUI/popup/List/Content");
  // Moves the content as a scroll would; during the opening the next frame must put it back.
  content->local_position.y = 120;
  h->advance_frames(1);
  EXPECT_FLOAT_EQ(content->local_position.y, 0);
  h->advance(0.7);
  content->local_position.y = 120;
  // Two frames, so that a popup still holding the list in place would have had time to move it.
  h->advance_frames(2);
  EXPECT_FLOAT_EQ(content->local_position.y, 120) << "after 0.6 s the list scrolls";
}

// The bar takes achieved x 100 / target in whole numbers: 2 of 3 gives 66, shown as 0.66. The
// claim button turns on only at the target itself.
TEST_F(QuestPopup, ARowShowsItsProgressInWholePercentAndTheClaimOnceFinished) {
  struct Case {
    int plays;
    const char* progress;
    float fill;
    bool claim;
  };
  const Case cases[] = {{0, "0 / 3", 0.f, false},
                        {1, "1 / 3", 0.33f, false},
                        {2, "2 / 3", 0.66f, false},  // 66 %, not rounded up
                        {3, "3 / 3", 1.f, true}};
  OpenLobby();
  for (const Case& c : cases) {
    // Fresh daily quests keep the cases independent; without them the plays of earlier cases would
    // add up.
    QuestData fresh = QuestManager::MakeQuests();
    qm().DailyQuests = fresh.DailyQuest;
    Count(T::PlayGame, V::Classic, c.plays);
    OpenQuests();
    EXPECT_EQ(RowText("Daily0", "ProgressText"), c.progress) << c.plays;
    EXPECT_FLOAT_EQ(Find(std::string(kList) + "Daily0/Bar/progressImage")->get<eng::ImageView>()->fill_amount, c.fill)
        << c.plays;
    EXPECT_EQ(ClaimOn("Daily0"), c.claim) << c.plays;
    ASSERT_TRUE(h->tap("Dashboard/questUI/closeBtn"));
    h->advance(0.6);
  }
}

// Counting lets the value run past the target, and showing the row is what brings it back: 4 of 3
// becomes 3, both in the quest and in the store.
TEST_F(QuestPopup, ARowPastItsTargetShowsTheTargetAndStoresItAtOnce) {
  Count(T::PlayGame, V::Classic, 4);
  ASSERT_EQ(StoredQuests().DailyQuest[0]->AchievedValue, 4);
  OpenLobby();
  OpenQuests();
  EXPECT_EQ(RowText("Daily0", "ProgressText"), "3 / 3");
  EXPECT_EQ(Daily(0).AchievedValue, 3);
  // Nothing was counted after the popup opened, so the 3 on disk comes from showing the row.
  EXPECT_EQ(StoredQuests().DailyQuest[0]->AchievedValue, 3) << "saved with no progress after it";
  EXPECT_EQ(Milestone(0).AchievedValue, 4) << "the milestone tab was not shown";
}

TEST_F(QuestPopup, AClaimPaysItsBonusOnceClosesThePopupAndIsStoredWithTheChips) {
  Count(T::PlayGame, V::Classic, 3);
  Count(T::WonGame, V::Classic, 3);
  OpenLobby();
  EXPECT_EQ(Text("Dashboard/Icons/questBtn/Badge/questCountText"), "2");
  const double before = Chips();
  OpenQuests();
  ASSERT_TRUE(ClaimOn("Daily0"));
  // Tapped without Claim, which would run the closing to its end before the second tap could land.
  ASSERT_TRUE(h->tap(std::string(kList) + "Daily0/btnClaim"));
  // The badge drops at the tap, before the chips are paid.
  EXPECT_EQ(Text("Dashboard/Icons/questBtn/Badge/questCountText"), "1") << "the badge follows the claim";
  // The tap reaches a live button on a finished quest, yet must be ignored because this opening
  // has already taken its claim.
  ASSERT_TRUE(h->tap(std::string(kList) + "Daily1/btnClaim")) << "still there while it closes";
  h->advance(0.6);
  EXPECT_EQ(Find(kPopup), nullptr);
  EXPECT_EQ(Chips(), before + 1000) << "one claim an opening";
  EXPECT_TRUE(Daily(0).isCompleted);
  EXPECT_FALSE(Daily(1).isCompleted) << "the second tap claimed nothing";
  EXPECT_EQ(qm().pendingQuestCount(), 1);
  EXPECT_EQ(ads->interstitials, 0) << "a claim shows no advert";
  EXPECT_EQ(Stored().GetString("chip"), GS::ChipText(before + 1000));
  EXPECT_TRUE(StoredQuests().DailyQuest[0]->isCompleted) << "saved with the chips, before any progress";

  // Closed and opened again: still claimed, nothing to pay twice.
  Launch();
  OpenLobby();
  EXPECT_EQ(Chips(), before + 1000);
  EXPECT_EQ(Text("Dashboard/Icons/questBtn/Badge/questCountText"), "1");
  OpenQuests();
  EXPECT_EQ(RowText("Daily0", "btnClaim/_claimTxt"), "Claimed");
  EXPECT_FALSE(ClaimOn("Daily0"));
  // The ignored tap cost nothing: the second quest can still be claimed after a relaunch.
  EXPECT_TRUE(ClaimOn("Daily1"));
}

TEST_F(QuestPopup, AClaimedDailyQuestCannotBeClaimedAgainUntilTheDailyReset) {
  // A row built on its own, before any quest fills it, must not offer a claim.
  eng::Node* row = BuildQuestCell(eng::Engine::get().root());
  EXPECT_FALSE(row->get<QuestCell>()->btnClaim->interactable) << "the row's claim button starts off";
  row->destroy();

  Count(T::WatchVideo, V::Classic, 5);
  OpenLobby();
  OpenQuests();
  Claim("Daily6");
  const double paid = Chips();
  // Takes the count to 6, past the target, to check that further progress does not make a claimed
  // quest claimable again.
  Count(T::WatchVideo, V::Classic, 1);  // a claimed quest keeps counting
  OpenQuests();
  EXPECT_EQ(RowText("Daily6", "btnClaim/_claimTxt"), "Claimed");
  EXPECT_EQ(RowText("Daily6", "ProgressText"), "5 / 5");
  EXPECT_FALSE(ClaimOn("Daily6"));
  Show("Daily6");
  // The result is left unchecked because the button is off; what matters is what follows.
  h->tap(std::string(kList) + "Daily6/btnClaim");
  // As long as a closing takes, so a popup still present afterwards never began to close.
  h->advance(0.6);
  EXPECT_NE(Find(kPopup), nullptr) << "the tap did nothing";
  EXPECT_EQ(Chips(), paid);
  ASSERT_TRUE(h->tap("Dashboard/questUI/closeBtn"));
  h->advance(0.6);

  // Changes the quests in memory; the popup shows it because its rows are built again at each
  // opening.
  qm().ResetDailyQuest();  // the next day's first launch
  OpenQuests();
  EXPECT_EQ(RowText("Daily6", "btnClaim/_claimTxt"), "Claim");
  EXPECT_EQ(RowText("Daily6", "ProgressText"), "0 / 5");
}

// Milestone 8 goes from 20 to 25 and its bonus from 10,000 to 12,500, but the claim that triggers
// this still pays the old 10,000. The name keeps its old number.
TEST_F(QuestPopup, AClaimedMilestoneComesBackAQuarterHarderAndRicher) {
  Count(T::DailyBonus, V::Classic, 20);
  OpenLobby();
  const double before = Chips();
  OpenQuests();
  MilestoneTab();
  Claim("Milestone8");
  EXPECT_EQ(Chips(), before + 10000) << "the bonus before the renewal";
  EXPECT_EQ(StoredQuests().MilestoneQuest[8]->TargetValue, 25) << "renewed and stored with the claim";
  OpenQuests();
  MilestoneTab();
  EXPECT_EQ(RowText("Milestone8", "ProgressText"), "0 / 25");
  EXPECT_EQ(RowText("Milestone8", "BonusText"), "12,500");
  EXPECT_EQ(RowText("Milestone8", "NameText"), "Collect daily bonus 20 times");
  ASSERT_TRUE(h->tap("Dashboard/questUI/closeBtn"));
  h->advance(0.6);

  // 50 -> 62 -> 77, paying 30,000 then 37,500; what is played after a claim counts.
  const struct {
    int64_t target, pays;
  } steps[] = {{50, 30000}, {62, 37500}};
  for (const auto& s : steps) {
    // Counts only what is missing: 50 the first time, then 60, because two plays already went
    // towards the target of 62.
    Count(T::PlayGame, V::Classic, static_cast<int>(s.target - Milestone(0).AchievedValue));
    const double had = Chips();
    OpenQuests();
    MilestoneTab();
    EXPECT_EQ(RowText("Milestone0", "ProgressText"), GS::FormatNumber(s.target) + " / " + GS::FormatNumber(s.target));
    Claim("Milestone0");
    EXPECT_EQ(Chips(), had + s.pays);
    // Played after the renewal, so they belong to the new target and must not be lost with the old
    // count.
    Count(T::PlayGame, V::Classic, 2);
  }
  OpenQuests();
  MilestoneTab();
  EXPECT_EQ(RowText("Milestone0", "ProgressText"), "2 / 77");
  EXPECT_EQ(RowText("Milestone0", "BonusText"), "46,875");

  // Both the renewed values and the progress made since must come back from the store.
  Launch();
  EXPECT_EQ(Milestone(0).TargetValue, 77);
  EXPECT_EQ(Milestone(0).AchievedValue, 2);
  EXPECT_EQ(Milestone(8).Bonus, 12500);
}

// A draw of 0 to 3 shows the advert, four values out of ten. The cases take both sides of the
// boundary, 3 and 4, and both ends, and each is closed by button and by back key, which must
// behave alike.
TEST_F(QuestPopup, ClosingWithoutAClaimShowsAnInterstitialFourTimesInTen) {
  OpenLobby();
  for (int draw : {0, 3, 4, 9}) {
    for (bool by_key : {false, true}) {
      OpenQuests();
      // The spy's counter runs on through the loop, so only the difference belongs to this
      // closing.
      const int shown = ads->interstitials;
      // Queued after the popup has opened, so that the closing is what draws it.
      eng::Random::instance().push_int(draw);
      if (by_key)
        kit::BackKey();
      else
        ASSERT_TRUE(h->tap("Dashboard/questUI/closeBtn"));
      h->advance(0.6);
      EXPECT_EQ(Find(kPopup), nullptr) << draw;
      EXPECT_EQ(ads->interstitials - shown, draw <= 3 ? 1 : 0) << "draw " << draw << (by_key ? " (back key)" : "");
    }
  }
}

// The tap marks the quest claimed before the chips are paid. If the popup dies in between, the
// mark has to be undone, or the player would lose the bonus without receiving it.
TEST_F(QuestPopup, AClaimWhosePopupIsGoneBeforeItIsPaidIsNotTaken) {
  Count(T::PlayGame, V::Private, 5);
  OpenLobby();
  const double before = Chips();
  OpenQuests();
  ASSERT_TRUE(h->tap(std::string(kList) + "Daily4/btnClaim"));
  EXPECT_TRUE(Daily(4).isCompleted);
  eng::Engine::get().register_scene("Elsewhere", [](eng::Node* root) { root->create_child("Other"); });
  // Switches scenes with no time advanced since the tap, so the popup goes before the payment is
  // due.
  eng::Engine::get().load_scene_now("Elsewhere");
  h->advance(1);
  EXPECT_FALSE(Daily(4).isCompleted);
  EXPECT_EQ(qm().pendingQuestCount(), 1);
  EXPECT_EQ(Chips(), before);
  // The store must agree as well, or the next launch would show the quest as claimed.
  EXPECT_FALSE(StoredQuests().DailyQuest[4]->isCompleted);
}

TEST_F(QuestPopup, TheKeysReachTheOtherTabTheClaimsInViewAndCloseAndBackCloses) {
  // One finished quest at the top of the list and one out of view, to show that the focus order
  // follows the scrolling.
  Count(T::PlayGame, V::Classic, 3);
  Count(T::ShareBonus, V::Classic, 2);  // Daily7: below the list's fold
  OpenLobby();
  OpenQuests();
  // With the 0.7 s in OpenQuests this lets the close button finish growing too.
  h->advance(0.4);
  kit::KeyFocus* focus = kit::ActiveKeyFocus();
  ASSERT_NE(focus, nullptr);
  ASSERT_EQ(focus->node(), Find(kPopup));
  // Reads the cycle afresh at each call, since scrolling changes which claims belong to it.
  auto names = [&] {
    std::vector<std::string> out;
    for (eng::Node* n : kit::FocusCycle(kit::ActiveKeyFocus())) out.push_back(eng::Harness::path_of(n));
    return out;
  };
  const std::string claim0 = std::string(kList) + "Daily0/btnClaim", claim7 = std::string(kList) + "Daily7/btnClaim";
  // The daily tab is missing because it is selected and switched off, and Daily7 because it is out
  // of view, though finished.
  EXPECT_EQ(names(), (std::vector<std::string>{kMilestoneTab, claim0, "Dashboard/questUI/closeBtn"}));
  EXPECT_EQ(kit::RingOn(focus), Find(claim0)) << "Enter starts on the first finished quest";

  ASSERT_TRUE(focus->on_key(kit::keys::kEnd));
  EXPECT_EQ(names(), (std::vector<std::string>{kMilestoneTab, claim7, "Dashboard/questUI/closeBtn"}))
      << "scrolled to the end: Daily0 is under the cover, Daily7 in view";
  EXPECT_FALSE(kit::Pressable(Find(claim0)));
  ASSERT_TRUE(focus->on_key(kit::keys::kHome));
  EXPECT_TRUE(kit::Pressable(Find(claim0)));

  kit::BackKey();
  h->advance(0.6);
  EXPECT_EQ(Find(kPopup), nullptr);
}

// The balance shows that the bonus was paid once. The three boots cost 8,000, 8,000 and 5,000, as
// the automatic stake falls with the balance, taking 50,000 to 29,000; the claim makes it 30,000.
// The same figure after the relaunch and after another tap on the claimed row rules out a second
// payment.
TEST_F(QuestPopup, AClaimSurvivesARelaunchInAScriptedRun) {
  // Three Classic tables left at once still count as played; then claim.
  std::string script = "advance 2.5\n";
  for (int i = 0; i < 3; ++i)
    script += "tap ClassicBtn\nadvance 1.5\nkey back\nadvance 1\ntap Play/Alert/Popup/Btn1\nadvance 1.5\n";
  script +=
      "expect-active Badge true\n"
      "expect-text questCountText 1\n"
      "tap questBtn\nadvance 1\n"
      "expect-text Daily0/ProgressText 3 / 3\n"
      "tap Daily0/btnClaim\nadvance 1.5\n"
      "expect-text userChip 30,000\n"
      "expect-active Badge false\n"
      "relaunch\nadvance 2.5\n"
      "expect-text userChip 30,000\n"
      "tap questBtn\nadvance 1\n"
      "expect-text Daily0/btnClaim/_claimTxt Claimed\n"
      "tap Daily0/btnClaim\nadvance 1.5\n"
      "expect-active questUI true\n"
      "expect-text userChip 30,000\n";
  // Ends the fixture's game first; the assignment below would otherwise build the second harness
  // while the first was still alive.
  h.reset();
  eng::HarnessOptions o;
  o.data_dir = dir.string();
  o.open_table = false;
  // Starts at the splash, which is why the script's first step waits before tapping anything in
  // the lobby.
  o.launch = true;
  h = std::make_unique<eng::Harness>(o);
  const eng::RunResult r = h->run_script(script);
  EXPECT_TRUE(r.ok()) << r.message;
}

}  // namespace
}  // namespace questtest
