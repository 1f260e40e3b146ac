// The daily wheel: landing angles, a whole spin from fed draws to the prize
// in the store, the collect box, the second showing and the way to the lobby.
#include <cmath>

#include "kit/KeyFocus.h"
#include "lobby/DashboardScene.h"
#include "lobby/Preloader.h"
#include "lobby/WheelLayout.h"
#include "splash_fixture.h"

namespace splashtest {
namespace {

// Eight segments of 45 degrees, each centred on a multiple of 45. Segment 1 runs from 23 up to 68,
// and segment 0 wraps around from 338 to 23. Whole turns drop out, and negative angles wrap first:
// -337 is 23 and gives 1, -90 is 270 and gives 6.
TEST(WheelSegment, ReadsTheSegmentUnderThePointer) {
  struct Case {
    float rotation;
    int segment;
  };
  const Case cases[] = {
      {0, 0},
      {22.9f, 0},
      {23, 1},
      {45, 1},
      {67.9f, 1},
      {68, 2},
      {180, 4},
      {337.9f, 7},
      {338, 0},
      {359.9f, 0},
      {360, 0},
      {360 * 22 + 23, 1},
      {-1, 0},
      {-22.9f, 7},
      {-45, 7},
      {-337, 1},
      {-360 * 20 - 90, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(DailyWheel::SegmentAt(c.rotation), c.segment) << "at " << c.rotation;
}

// For the usual quartic ease-out, 1 - (1 - t)^4, t = 0.1 gives about 0.344 and t = 0.8 about
// 0.998, which is where the two bounds come from.
TEST(WheelCurve, StartsAtZeroEndsAtOneFastFirst) {
  EXPECT_EQ(DailyWheel::EaseOutQuartic(0), 0);
  EXPECT_EQ(DailyWheel::EaseOutQuartic(1), 1);
  EXPECT_GT(DailyWheel::EaseOutQuartic(0.1f), 0.3f);   // a quick start
  EXPECT_GT(DailyWheel::EaseOutQuartic(0.8f), 0.99f);  // a gentle end
  // The curve may not dip between steps, or the wheel would turn backwards for a moment.
  for (float t = 0; t < 1; t += 0.05f)
    EXPECT_LE(DailyWheel::EaseOutQuartic(t), DailyWheel::EaseOutQuartic(t + 0.05f));
}

class WheelTest : public SplashFixture {
 protected:
  // A due launch up to the wheel waiting for its spin, with the next two draws fed.
  void ReadyToSpin(int turns, int segment) {
    LaunchDue();
    h().advance(3);
    ASSERT_TRUE(Shown());
    // Turns first, then the segment: the wheel takes its draws in that order. With 22 and 1 it
    // comes to rest at 22 * 360 + 45 = 7965 degrees.
    eng::Random::instance().push_int(turns);
    eng::Random::instance().push_int(segment);
  }
  double Chips() { return GS::Inst->myProfile.myInfo->chip; }
  const std::string& LastClip() { return GS::Inst->SFX->played.back(); }
};

TEST_F(WheelTest, AWholeSpinLandsOnTheDrawnSegmentAndCreditsAndSavesThePrizeAtOnce) {
  ReadyToSpin(22, 1);  // 22 turns: 5.5 s; segment 1 pays 2500
  const double before = Chips();
  DailyWheel* wheel = DailyWheel::Inst;
  ASSERT_EQ(wheel->prize[1], 2500);
  ASSERT_TRUE(h().tap(kSpin));
  EXPECT_EQ(LastClip(), "sfx0");
  EXPECT_FALSE(Button(kSpin)->interactable);
  EXPECT_EQ(wheel->spinBtn->sprite, wheel->SpinSprite[1]);
  EXPECT_TRUE(wheel->spinning());

  // Frame by frame: faster at first, never backwards.
  float last = WheelNode()->rotation_z;
  float first_second = 0;
  // 300 frames at 60 a second make 5 s, half a second short of the landing; frame 59 closes the
  // first second.
  for (int f = 0; f < 60 * 5; ++f) {
    h().advance_frames(1);
    const float r = WheelNode()->rotation_z;
    EXPECT_GE(r, last);
    last = r;
    if (f == 59) first_second = r;
  }
  // Half of 7965 is 3982.5 degrees. One second is 0.18 of the spin, where the quartic curve has
  // covered about 0.55 of the way, some 4400 degrees.
  EXPECT_GT(first_second, 0.5f * (22 * 360 + 45)) << "most of the way in the first of 5.5 s";
  EXPECT_TRUE(Toasts().empty());
  // 5.45 s and then 5.55 s enclose the end of the spin. A turn takes a quarter of a second, so 22
  // turns last 5.5 s.
  h().advance(0.45);  // 5.45 s
  EXPECT_TRUE(wheel->spinning());
  h().advance(0.1);
  ASSERT_FALSE(wheel->spinning());
  EXPECT_NEAR(WheelNode()->rotation_z, 22 * 360 + 45, 0.01);
  EXPECT_EQ(wheel->landed(), 1);
  EXPECT_EQ(wheel->prizeValue, 2500);
  ASSERT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(Toasts()[0].first, "2500 added to your account.");
  EXPECT_EQ(Toasts()[0].second, 2);
  EXPECT_EQ(Text(kChipsLine), "2,500 COINS");
  EXPECT_EQ(Chips(), before + 2500);
  // On disk at once, with the day of the spin.
  eng::PreferenceStore disk = StoreOnDisk();
  // Read from disk before the box has risen: the prize does not wait for the player to collect it.
  EXPECT_EQ(disk.GetString("chip"), GS::ChipText(before + 2500));
  EXPECT_EQ(eng::DateTime::parse(disk.GetString("LaunchDate"))->date(), At(12, 22, 0, 0));

  h().advance(0.5);  // the wheel stops
  EXPECT_EQ(wheel->spinBtn->sprite, wheel->SpinSprite[0]);
  EXPECT_EQ(StoreOnDisk().GetString("LaunchDate"), eng::Engine::get().clock().local_now().to_general());
  EXPECT_EQ(Box()->local_position.y, -550);
  EXPECT_FALSE(Button(kCollect)->interactable);
  // Half a second of rest after the wheel stops, then 0.85 s for the box to rise from -550 to
  // -113. Collecting is possible once it is up.
  h().advance(0.5 + 0.85);  // the box rises
  EXPECT_EQ(Box()->local_position.y, -113);
  EXPECT_TRUE(Button(kCollect)->interactable);
  ASSERT_TRUE(h().tap(kSpin));
  EXPECT_EQ(wheel->landed(), 1) << "one spin per showing";
  EXPECT_EQ(Toasts().size(), 1u);
}

TEST_F(WheelTest, EverySegmentCanBeWonAndPaysItsPrize) {
  // Every round launches again at 10:00 on 12/22 and puts 12/21 back in the store, so the wheel is
  // due although the round before has spun it. The turns go from 20 to 24, and the longest spin, 6
  // s, fits in the 6.1 s below.
  for (int d = 0; d < DailyWheel::kSegments; ++d) {
    ReadyToSpin(20 + d % 5, d);
    ASSERT_TRUE(h().tap(kSpin));
    h().advance(6.1);
    EXPECT_EQ(DailyWheel::Inst->landed(), d);
    EXPECT_EQ(DailyWheel::Inst->prizeValue, kWheelPrizes[d]);
    EXPECT_EQ(Toasts().back().first, std::to_string(kWheelPrizes[d]) + " added to your account.");
  }
}

TEST_F(WheelTest, CollectingBringsTheScreenBackWithTheContinueOptionAndSkipLoadsTheLobby) {
  ReadyToSpin(20, 1);
  DailyWheel* wheel = DailyWheel::Inst;
  DailyBonusUI* ui = DailyBonusUI::Inst;
  kit::KeyFocus* keys = kit::ActiveKeyFocus();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->default_button.get(), Need(kSpin)) << "Enter spins";
  ASSERT_TRUE(h().tap(kSpin));
  // 5 s for 20 turns, 0.5 s until the wheel stops, 0.5 s of rest and 0.3 s of the 0.85 s rise.
  // Collecting in the middle of the rise is the awkward case, as the box must turn back from a
  // move still under way.
  h().advance(5 + 0.5 + 0.5 + 0.3);  // the box on its way up
  EXPECT_EQ(keys->default_button.get(), Need(kCollect)) << "then Enter collects";

  ASSERT_TRUE(h().tap(kCollect));
  EXPECT_EQ(LastClip(), "sfx2");
  EXPECT_EQ(wheel->coinPrefab->emitted, 500);
  EXPECT_FALSE(Button(kCollect)->interactable);
  h().advance(0.45);  // the screen has scaled away and is showing again
  EXPECT_GT(Title()->local_position.y, 200) << "the title leaves";
  EXPECT_EQ(ui->show, 2);
  EXPECT_EQ(wheel->prizeImg->sprite, wheel->prizes[1]);
  EXPECT_EQ(Box()->local_position.y, -550);
  h().tap(kCollect);
  // Called directly as well as tapped, since the once-only rule has to hold in the method and not
  // just in the disabled button.
  wheel->CollectAndHide();
  EXPECT_EQ(wheel->coinPrefab->emitted, 500) << "collected once";

  h().advance(1.0 + 0.85);  // title and options in
  EXPECT_EQ(Box()->local_position.y, -550) << "collected while rising, it still goes";
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Title()->local_position.y, 200);
  EXPECT_EQ(ui->_titleImg->sprite, ui->daily_bonus_offer_text[1]);
  EXPECT_FALSE(Button(kSpin)->interactable) << "no second spin";
  EXPECT_TRUE(Options()->active_in_hierarchy());
  EXPECT_EQ(Options()->opacity, 1);
  EXPECT_EQ(Options()->local_position.y, 0);
  EXPECT_EQ(keys->default_button.get(), Need(kSkip)) << "then Enter continues";

  ASSERT_TRUE(h().tap(kSkip));
  // The options are locked from the first tap, so the lobby cannot be asked for twice while the
  // overlay is up.
  EXPECT_FALSE(ui->OptionsInteractable());
  EXPECT_FALSE(Button(kSkip)->interactable);
  ASSERT_NE(Preloader::Inst, nullptr);
  EXPECT_EQ(Need("Preloader")->local_scale.x, 1) << "loading overlay up";
  // 1.15 s and then 1.25 s enclose the moment the overlay gives way to the lobby.
  h().advance(1.15);
  EXPECT_EQ(eng::Engine::get().scene_name(), "Splash");
  h().advance(0.1);
  EXPECT_EQ(eng::Engine::get().scene_name(), "Dashboard");
}

TEST_F(WheelTest, TheLobbyOpensOnTheBalanceWithThePrize) {
  ReadyToSpin(21, 2);
  // Here the real lobby is built, so that its chip text can be read. It is registered after
  // ReadyToSpin because the launch in there starts a new harness.
  RegisterDashboardScene();
  const double before = Chips();
  ASSERT_TRUE(h().tap(kSpin));
  // 21 turns take 5.25 s, the stop and the rest 1 s, and the 0.85 s rise fits in the last 0.9 s,
  // so the box can be collected.
  h().advance(5.25 + 1 + 0.9);
  ASSERT_TRUE(h().tap(kCollect));
  h().advance(0.4 + 1.9);
  ASSERT_TRUE(h().tap(kSkip));
  ASSERT_TRUE(h().run_until_scene("Dashboard", 1.5));
  h().advance(0.1);
  EXPECT_EQ(Text("Dashboard/TopBar/userChip"), GS::FormatNumber(before + kWheelPrizes[2]));
}

TEST_F(WheelTest, APrizeKeptAcrossAClosedGameAndTheWheelBackTheNextDay) {
  ReadyToSpin(20, 4);  // 10000
  const double before = Chips();
  ASSERT_TRUE(h().tap(kSpin));
  // 20 turns end at 5 s and the wheel stops at 5.5 s, so 5.05 s falls between the credit and the
  // stop. What the next launch finds must already have been saved at the landing.
  h().advance(5.05);  // the prize is read; closed before the wheel's stop and the box
  ASSERT_EQ(DailyWheel::Inst->prizeValue, kWheelPrizes[4]);

  Launch(At(12, 22, 21, 0));  // the same evening
  EXPECT_EQ(Chips(), before + kWheelPrizes[4]);
  h().advance(1.5);
  EXPECT_FALSE(Shown()) << "no second wheel the same day";
  h().advance(0.6);
  EXPECT_EQ(eng::Engine::get().scene_name(), "Dashboard");

  // Barely three hours after the evening launch, but on a new calendar day, so the wheel is due
  // again.
  Launch(At(12, 23, 0, 5));  // just after midnight
  h().advance(3);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Button(kSpin)->interactable);
  // The balance is still one prize up: neither relaunch paid it a second time.
  EXPECT_EQ(Chips(), before + kWheelPrizes[4]);
}

}  // namespace
}  // namespace splashtest
