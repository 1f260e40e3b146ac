// The launch: the daily check by calendar days, the first launch, the splash
// to the lobby when nothing is due, and the wheel when it is.
#include "splash_fixture.h"

#include <optional>

namespace splashtest {
namespace {

using eng::DateTime;

// One row of the daily check: what the store holds, the local time and the testing switch, with
// the expected answer. A missing key and an empty text are different rows, since the first is not
// due and the second is.
struct EligibilityCase {
  const char* name;
  std::optional<std::string> stored;  // "LaunchDate"; empty: no key
  DateTime now;
  bool testing;  // isTestingDailyBonus
  bool due;
};

class EligibilityTest : public SplashFixture, public ::testing::WithParamInterface<EligibilityCase> {};

TEST_P(EligibilityTest, CountsCalendarDaysInLocalTime) {
  const EligibilityCase& c = GetParam();
  // Only the game and the timer are built, without the splash. That leaves room to set the testing
  // switch and the stored text before the question is asked once, and nothing else asks it first.
  harness_ = std::make_unique<eng::Harness>(GameOnly());
  eng::Engine::get().clock().set_local_now(c.now);
  TimerController* timer = CreateTimerController();
  timer->isTestingDailyBonus = c.testing;
  if (c.stored) store().SetString("LaunchDate", *c.stored);
  EXPECT_EQ(timer->isAbleToCollect(), c.due);
  // Asking reads; only a missing key is written.
  EXPECT_EQ(store().GetString("LaunchDate"), c.stored.value_or(c.now.to_general()));
}

// The date decides, not the hours passed. From 11:59 PM to 12:01 AM is two minutes and due, while
// 12:00:05 AM to 11:59 PM of one day is almost 24 hours and not due. A stored day ahead of today
// is not due, a text that cannot be parsed is, and the testing switch makes even the same day due.
INSTANTIATE_TEST_SUITE_P(
    Launches, EligibilityTest,
    ::testing::Values(
        EligibilityCase{"NoKeyIsTheFirstLaunch", std::nullopt, At(12, 22, 10, 0), false, false},
        EligibilityCase{"NoKeyWhileTesting", std::nullopt, At(12, 22, 10, 0), true, true},
        EligibilityCase{"LateYesterdayAndJustAfterMidnight", "12/21/2026 11:59:00 PM", At(12, 22, 0, 1),
                        false, true},
        EligibilityCase{"EarlierToday", "12/22/2026 12:00:05 AM", At(12, 22, 23, 59), false, false},
        EligibilityCase{"LaterTodayThanNow", "12/22/2026 11:00:00 PM", At(12, 22, 8, 0), false, false},
        EligibilityCase{"ADayOverAYearEnd", "12/31/2026 10:00:00 PM", At(1, 1, 0, 30, 2027), false, true},
        EligibilityCase{"AWeekAgo", "12/15/2026 3:00:00 PM", At(12, 22, 10, 0), false, true},
        EligibilityCase{"ClockSetBack", "12/25/2026 9:00:00 AM", At(12, 22, 10, 0), false, false},
        EligibilityCase{"Unparsable", "the day before yesterday", At(12, 22, 10, 0), false, true},
        EligibilityCase{"EmptyText", "", At(12, 22, 10, 0), false, true},
        EligibilityCase{"TestingSameDay", "12/22/2026 9:00:00 AM", At(12, 22, 10, 0), true, true}),
    [](const ::testing::TestParamInfo<EligibilityCase>& info) { return std::string(info.param.name); });

TEST_F(SplashFixture, FirstLaunchStoresTheDayShowsNoWheelAndOpensTheLobbyAfterTwoSeconds) {
  Launch(At(12, 22, 10, 0));
  EXPECT_EQ(StoreOnDisk().GetString("LaunchDate"), "12/22/2026 10:00:00 AM") << "kept even if closed now";
  EXPECT_EQ(Need("Splash/logoObj")->opacity, 1);
  // 1.9 s and then 2.1 s enclose the two-second wait: still the splash before it, the lobby after
  // it.
  h().advance(1.9);
  EXPECT_EQ(eng::Engine::get().scene_name(), "Splash");
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Need("Splash/logoObj")->opacity, 1);
  EXPECT_TRUE(Toasts().empty());
  h().advance(0.2);
  EXPECT_EQ(eng::Engine::get().scene_name(), "Dashboard");
  // The quests are reset and the bonus counted only on a launch where the wheel is due.
  EXPECT_TRUE(quests_->calls.empty());
}

TEST_F(SplashFixture, ADueLaunchFadesTheLogoShowsTheWheelAndCountsTheDailyBonus) {
  LaunchDue();
  // Set after the launch but before the one-second mark, so its absence further down shows that
  // asking for the screen removes it.
  store().SetInt("profileUnlock", 1);
  h().advance(0.95);
  EXPECT_EQ(Need("Splash/logoObj")->opacity, 1);
  EXPECT_TRUE(quests_->calls.empty());
  h().advance(0.1);  // 1 s: the fade begins and the screen is asked for
  // The order matters: a reset after the update would wipe the bonus just counted. The text gives
  // the quest type as a number, then the value and the variant.
  EXPECT_EQ(quests_->calls, (std::vector<std::string>{"reset", "update 5 1 Classic"}));
  EXPECT_FALSE(store().HasKey("profileUnlock"));
  EXPECT_EQ(DailyBonusUI::Inst->show, 1);
  h().advance(0.3);
  EXPECT_EQ(Need("Splash/logoObj")->opacity, 0);

  h().advance(2.5);  // scaled in, title dropped
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Screen()->local_position, (eng::Vec3{0, -40, 0}));
  EXPECT_EQ(Title()->local_position.y, 200);
  EXPECT_EQ(Need("Splash/DailyBonus/TitleSlot/daily_bonus_title/_titleImg")->get<eng::ImageView>()->sprite,
            DailyBonusUI::Inst->daily_bonus_offer_text[0]);
  EXPECT_FALSE(Options()->active_in_hierarchy()) << "no continue option before the spin";
  EXPECT_TRUE(Button(kSpin)->interactable);
  // The collect box waits at -550 until a spin has landed.
  EXPECT_EQ(Box()->local_position.y, -550);

  h().advance(60);  // the wheel waits for its spin, asking for no frames
  EXPECT_EQ(eng::Engine::get().scene_name(), "Splash");
  EXPECT_EQ(DailyBonusUI::Inst->show, 1);
  auto& engine = eng::Engine::get();
  // With no tween, no scheduled call and no update due, the waiting wheel gives the engine no
  // reason to draw frames.
  EXPECT_EQ(engine.tweens().running(), 0u);
  EXPECT_EQ(engine.scheduler().pending(), 0u);
  EXPECT_EQ(engine.update_due_frame(), eng::Engine::kNoUpdateDue);
}

TEST_F(SplashFixture, AWheelClosedUnspunComesBackAtTheNextLaunch) {
  LaunchDue();
  h().advance(3);
  ASSERT_TRUE(Shown());
  // Nothing is prepared here, so the store still holds 12/21: showing the wheel does not use up
  // the day, only a spin does.
  Launch(At(12, 22, 18, 0));
  h().advance(3);
  EXPECT_TRUE(Shown());
  // Each launch creates a new spy, so these are the calls of the second launch alone.
  EXPECT_EQ(quests_->calls, (std::vector<std::string>{"reset", "update 5 1 Classic"}));
  EXPECT_EQ(eng::Engine::get().scene_name(), "Splash");
}

// Neither the timer nor the quests exist here. The splash must treat a missing timer as nothing
// due and still leave after its two seconds.
TEST_F(SplashFixture, WithoutTheTimerTheSplashGoesToTheLobby) {
  harness_ = std::make_unique<eng::Harness>(GameOnly());
  RegisterSplashScene();
  eng::Engine::get().load_scene_now("Splash");
  h().advance(2.1);
  EXPECT_EQ(eng::Engine::get().scene_name(), "Dashboard");
}

}  // namespace
}  // namespace splashtest
