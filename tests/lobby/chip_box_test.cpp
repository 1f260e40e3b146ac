// The timed chip box: the cycle of waits and payouts and its wrap, the
// countdown's text, a box that opened during a table, the next countdown
// when a table starts at once after a collection, the background, the
// double collect, the wake-ups of an idle lobby, and the rating keys' tidying
// at start-up.
#include <algorithm>
#include <string>

#include "lobby/MagicBox.h"
#include "lobby/TimerController.h"
#include "tests/lobby/dashboard_fixture.h"

namespace lobbytest {
namespace {

constexpr const char* kLabel = "Dashboard/TopBar/bonusBtn/bonus_txt";
constexpr const char* kBonusBtn = "Dashboard/TopBar/bonusBtn";
constexpr const char* kCollectBtn = "Dashboard/TopBar/bonusBtn/CollectBonusCoins";
constexpr const char* kBoxPicture = "Dashboard/TopBar/bonusBtn/MagicBox";

class ChipBox : public DashboardFixture {
 protected:
  TimerController& timer() { return *TimerController::Inst; }
  double Chips() { return gs().myProfile.myInfo->chip; }
  std::string Label() { return TextOf(kLabel); }
  std::string BoxFrame() {
    auto* img = Find(kBoxPicture)->get<eng::ImageView>();
    return img->sprite ? img->sprite->name : "";
  }
  bool Open_() { return DashboardUI::Inst && DashboardUI::Inst->isBoxOpen(); }
  // The box is shut and counting: label, buttons, picture.
  void ExpectCounting(const std::string& label, const char* where) {
    EXPECT_EQ(Label(), label) << where;
    EXPECT_FALSE(Open_()) << where;
    EXPECT_FALSE(Find(kBonusBtn)->get<eng::Button>()->interactable) << where;
    EXPECT_FALSE(Active(kCollectBtn)) << where;
    EXPECT_FALSE(MagicBox::Inst->isAnimating()) << where;
    EXPECT_EQ(BoxFrame(), "Box0") << where;
  }
  void ExpectReady(const char* where) {
    EXPECT_EQ(Label(), "Collect Coins") << where;
    EXPECT_TRUE(Open_()) << where;
    EXPECT_EQ(timer()._time, 0) << where;
    EXPECT_TRUE(Find(kBonusBtn)->get<eng::Button>()->interactable) << where;
    EXPECT_TRUE(Active(kCollectBtn)) << where;
    EXPECT_TRUE(Find(kCollectBtn)->get<eng::Button>()->interactable) << where;
    EXPECT_TRUE(MagicBox::Inst->isAnimating()) << where;
  }
  // From the lobby to a table, as the Classic button goes.
  void StartTable() {
    ASSERT_TRUE(h->tap("Dashboard/Modes/ClassicBtn"));
    ASSERT_TRUE(h->run_until_scene("Play", 5));
    ASSERT_EQ(DashboardUI::Inst, nullptr);
  }
};

TEST_F(ChipBox, TheCountdownTextIsWholeMinutesAndTheSecondsPart) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {{0, "00:00"},   {1, "00:01"},   {9, "00:09"},   {59, "00:59"},  {60, "01:00"},
               {61, "01:01"},  {119, "01:59"}, {180, "03:00"}, {359, "05:59"}, {360, "06:00"},
               {5999, "99:59"}, {6000, "100:00"}};
  for (const auto& c : cases) EXPECT_EQ(TimerController::FormatCountdown(c.seconds), c.text) << c.seconds;
}

TEST_F(ChipBox, BoxesOpenAfterOneTwoThreeAndSixMinutesPayTheirChipsAndTheCycleWraps) {
  const struct {
    int wait;
    const char* start;
    double chips;
  } cycle[] = {{60, "01:00", 2000}, {120, "02:00", 3000}, {180, "03:00", 4000}, {360, "06:00", 5000},
               {60, "01:00", 2000}};  // after the fourth: the first again
  Open();
  for (size_t i = 0; i < std::size(cycle); ++i) {
    const auto& c = cycle[i];
    const std::string at = "box " + std::to_string(i);
    ExpectCounting(c.start, at.c_str());
    EXPECT_EQ(timer()._index, static_cast<int>(i % 4)) << at;
    EXPECT_EQ(timer()._time, c.wait) << at;
    h->advance(c.wait - 1);
    ExpectCounting("00:01", at.c_str());
    h->advance(1);
    ExpectReady(at.c_str());

    const double before = Chips();
    ASSERT_TRUE(h->tap(i % 2 ? kCollectBtn : kBonusBtn));
    EXPECT_EQ(Chips(), before + c.chips) << at;
    EXPECT_EQ(Stored().GetString("chip"), std::to_string(static_cast<int64_t>(before + c.chips))) << at;
    EXPECT_FALSE(Open_()) << at;
    EXPECT_EQ(timer()._time, 1) << at;
    EXPECT_EQ(BoxFrame(), "Box0") << at;
    // The label keeps its text for the 2 s before the next countdown.
    h->advance(1.9);
    EXPECT_EQ(Label(), "Collect Coins") << at;
    h->advance(0.1);
  }
  const auto toasts = Toasts();
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "2000 coins added to your account."), 2);
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "5000 coins added to your account."), 1);
}

TEST_F(ChipBox, TheBoxAnimatesAtThirtyThreeFramesASecondOnlyWhileOpen) {
  Open();
  EXPECT_EQ(MagicBox::Inst->frameCount(), 8u);
  h->advance(59);
  for (int f = 0; f < 61 && !Open_(); ++f) h->advance_frames(1);
  ASSERT_TRUE(Open_());
  // 0.3 s on the first frame, then a frame every 0.03 s, round and round.
  h->advance(0.28);
  EXPECT_EQ(BoxFrame(), "Box0");
  h->advance(0.04);
  EXPECT_EQ(BoxFrame(), "Box1");
  h->advance(0.03 * 7);
  EXPECT_EQ(BoxFrame(), "Box0") << "past the last frame, the first";
  // Over a second the picture changes about 33 times.
  int changes = 0;
  std::string last = BoxFrame();
  for (int f = 0; f < 60; ++f) {
    h->advance_frames(1);
    if (BoxFrame() != last) ++changes;
    last = BoxFrame();
  }
  EXPECT_NEAR(changes, 33, 1);
  ASSERT_TRUE(h->tap(kBonusBtn));
  EXPECT_EQ(BoxFrame(), "Box0");
  h->advance(1);
  EXPECT_EQ(BoxFrame(), "Box0");
}

TEST_F(ChipBox, ABoxThatOpenedDuringATableIsReadyOnTheWayBack) {
  Open();
  h->advance(10);
  StartTable();
  h->advance(70);  // the box opens at the table, where nobody shows it
  EXPECT_EQ(timer()._time, 0);
  EXPECT_EQ(timer().CollectTimer, "00:00");
  OpenFromTable();
  ExpectReady("back from the table");
  const double before = Chips();
  ASSERT_TRUE(h->tap(kCollectBtn));
  EXPECT_EQ(Chips(), before + 2000);
  h->advance(2);
  ExpectCounting("02:00", "the next box");
}

TEST_F(ChipBox, ATableStartedRightAfterACollectionStillGetsTheNextBox) {
  Open();
  h->advance(60);
  ASSERT_TRUE(h->tap(kBonusBtn));
  StartTable();  // well within the 2 s: the dashboard that asked for them is gone
  h->advance(2);
  EXPECT_EQ(timer()._index, 1);
  EXPECT_GE(timer()._time, 118);
  EXPECT_TRUE(timer().isTicking());
  h->advance(120);
  EXPECT_EQ(timer()._time, 0) << "the second box opened at the table";
  OpenFromTable();
  ExpectReady("back from the table");
  const double before = Chips();
  ASSERT_TRUE(h->tap(kBonusBtn));
  EXPECT_EQ(Chips(), before + 3000);
}

TEST_F(ChipBox, TimeInTheBackgroundDoesNotCount) {
  Open();
  // 30 s away while 00:40 shows: still 00:40 on the way back, by script lines.
  auto r = h->run_script("advance 20\nexpect-text bonus_txt 00:40\npause\nadvance 30\nexpect-text bonus_txt 00:40\n"
                         "resume\nexpect-text bonus_txt 00:40\nadvance 39\nexpect-text bonus_txt 00:01\n");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_FALSE(Open_());
  h->advance(1);
  ExpectReady("40 s of foreground after the resume");

  // Half a second into a second, then away: the other half is owed on return.
  ASSERT_TRUE(h->tap(kBonusBtn));
  h->advance(2);
  ASSERT_EQ(Label(), "02:00");
  h->advance(0.5);
  eng::Engine::get().set_paused(true);
  h->advance(100);
  EXPECT_EQ(Label(), "02:00");
  eng::Engine::get().set_paused(false);
  h->advance(0.45);
  EXPECT_EQ(Label(), "02:00");
  h->advance(0.1);
  EXPECT_EQ(Label(), "01:59");
}

TEST_F(ChipBox, TheBackgroundHoldsTheAnimationAndTheWaitForTheNextBox) {
  Open();
  h->advance(61);
  ASSERT_TRUE(Open_());
  eng::Engine::get().set_paused(true);
  const std::string still = BoxFrame();
  h->advance(5);
  EXPECT_EQ(BoxFrame(), still) << "no frames for a window nobody sees";
  eng::Engine::get().set_paused(false);
  h->advance(0.1);
  EXPECT_NE(BoxFrame(), still);

  ASSERT_TRUE(h->tap(kBonusBtn));
  h->advance(1);
  h->run_line("pause");
  h->advance(30);
  EXPECT_EQ(Label(), "Collect Coins") << "the 2 s wait stands still too";
  EXPECT_TRUE(timer().isRestartPending());
  h->run_line("resume");
  h->advance(0.9);
  EXPECT_EQ(Label(), "Collect Coins");
  h->advance(0.2);
  ExpectCounting("02:00", "the next box, 2 s of foreground after the collection");
}

TEST_F(ChipBox, ABoxPaysOnceHoweverItIsTapped) {
  Open();
  h->advance(60);
  ASSERT_TRUE(Open_());
  const double before = Chips();
  ASSERT_TRUE(h->tap(kCollectBtn));
  ASSERT_TRUE(h->tap(kBonusBtn));  // still interactable for the 2 s: a tap that pays nothing
  DashboardUI::Inst->ShowHideCollectBonus(false);
  DashboardUI::Inst->onCollectChip();
  EXPECT_EQ(Chips(), before + 2000);
  // The second after the box opened ends with no tick that could open it again.
  h->advance(1.5);
  EXPECT_FALSE(Open_());
  EXPECT_EQ(Label(), "Collect Coins");
  ASSERT_TRUE(h->tap(kBonusBtn));
  h->advance(1);
  EXPECT_EQ(Chips(), before + 2000);
  EXPECT_EQ(timer()._index, 1);
  EXPECT_EQ(Label(), "02:00");

  // The next box on the same screen has a working collect button again.
  h->advance(120);
  ExpectReady("the second box on the same screen");
  ASSERT_TRUE(h->tap(kCollectBtn));
  EXPECT_EQ(Chips(), before + 5000);
}

TEST_F(ChipBox, EveryLaunchStartsAtTheFirstBox) {
  Open();
  h->advance(60);
  ASSERT_TRUE(h->tap(kBonusBtn));
  h->advance(50);
  ASSERT_EQ(timer()._index, 1);
  Launch();
  Open();
  EXPECT_EQ(timer()._index, 0);
  ExpectCounting("01:00", "a new launch");
}

TEST_F(ChipBox, TheIdleLobbyWakesOnlyForTheCountdownAndTheBoxFrames) {
  Open();
  h->advance(1);
  auto& engine = eng::Engine::get();
  // As the window sleeps: from one due call to the next, and count the frames.
  auto wakes = [&](double seconds) {
    int n = 0;
    for (const double until = engine.now() + seconds; engine.now() < until; ++n) {
      engine.step_to_next_event(until - engine.now());
      EXPECT_NE(engine.update_due_frame(), eng::Engine::kUpdatesPoll) << "an Update watches every frame";
    }
    return n;
  };
  // Shut: the countdown and the lobby's banner check, once a second each.
  EXPECT_LE(wakes(20), 2 * 20 + 2);
  h->advance(40);
  ASSERT_TRUE(Open_());
  h->advance(1);
  // Open: the box's frames (0.03 s each) and the banner check.
  const int open = wakes(10);
  EXPECT_GE(open, 330);
  EXPECT_LE(open, 10 * 35 + 10 + 2);
}

TEST_F(ChipBox, TheRatingKeysAreTidiedByCalendarDaysAtStartUp) {
  // The harness's clock starts at 12/22/2026 12:00:00 PM.
  const struct {
    const char* rateDate;
    bool playgames, rate, kept;
  } cases[] = {
      {"12/19/2026 11:59:00 PM", true, true, true},  // 3 days
      {"12/18/2026 11:59:00 PM", false, true, true},  // 4 calendar days, not 4 x 24 h
      {"12/15/2026 6:00:00 AM", false, true, true},   // 7
      {"12/14/2026 11:59:00 PM", false, false, false},  // 8
      {"12/24/2026 10:00:00 AM", true, true, true},  // after today: a clock set back
      {"not a date", false, false, false},           // unreadable: as long ago
  };
  for (const auto& c : cases) {
    store().SetString("rateDate", c.rateDate);
    store().SetInt("rate", 1);
    store().SetInt("playgames", 0);
    store().Save();
    Launch();
    eng::PreferenceStore s = Stored();
    EXPECT_EQ(s.HasKey("playgames"), c.playgames) << c.rateDate;
    EXPECT_EQ(s.HasKey("rate"), c.rate) << c.rateDate;
    EXPECT_EQ(s.HasKey("rateDate"), c.kept) << c.rateDate;
  }
  // Without "rateDate" nothing is touched.
  store().DeleteKey("rateDate");
  store().SetInt("rate", 1);
  store().SetInt("playgames", 0);
  store().Save();
  Launch();
  EXPECT_TRUE(Stored().HasKey("playgames"));
  EXPECT_TRUE(Stored().HasKey("rate"));
}

}  // namespace
}  // namespace lobbytest
