// Game state: start-up, the tap lock, the card-tap event, sounds, toasts,
// scene changes, sign-in and the achievement for the user's wins.
#include <gtest/gtest.h>

#include "gs_fixture.h"
#include "services/GPGSIds.h"

using gstest::GSFixture;

namespace {

// Tests on this fixture get a new engine, virtual clock and store file each, boot the game state,
// then act on it and read its fields or the spies. Waits are counted in frames, 60 to the second,
// so a delay is checked without real time passing. The table of win bands and the shuffle rest on
// static functions of the same class.
class GSTest : public GSFixture {};

TEST_F(GSTest, CreationReadsTogglesSetsPathsAndWritesTheIcon) {
  // The store is filled before Boot because the toggles are read at start-up; set later, these
  // values would not reach the flags checked below.
  store().SetInt("vibrate", 0);
  store().SetInt("sound", 5);  // only 1 means on
  GS* gs = Boot();
  ASSERT_EQ(GS::Inst, gs);
  EXPECT_FALSE(gs->isVibrateOn);
  EXPECT_FALSE(gs->isSoundOn);
  EXPECT_TRUE(gs->fromSplash);
  EXPECT_FALSE(gs->isLossgame);
  EXPECT_FALSE(gs->touchEnable);
  EXPECT_EQ(gs->tempProfilePath, eng::Paths::join(eng::Paths::persistent_data(), "profilepic.png"));
  EXPECT_EQ(gs->GameIconPath, eng::Paths::join(eng::Paths::temporary_cache(), "icon.png"));
  EXPECT_TRUE(eng::png::read_file(gs->GameIconPath).has_value());
  // The list's length, both ends and one inner entry are pinned, so a lost, added or reordered
  // name is likely to show.
  ASSERT_EQ(gs->_boyName.size(), 31u);
  EXPECT_EQ(gs->_boyName.front(), "Aarav");
  EXPECT_EQ(gs->_boyName[2], "Chaitanya");
  EXPECT_EQ(gs->_boyName.back(), "Yagnesh");
  EXPECT_EQ(gs->INITIALCHIP, 50000);
}

TEST_F(GSTest, DefaultTogglesAreOnAndTheStateOutlivesSceneChanges) {
  // The target scene needs no content: its builder is empty, since only the scene's name and the
  // survival of the game state are checked.
  eng::Engine::get().register_scene("Dashboard", [](eng::Node*) {});
  GS* gs = Boot();
  EXPECT_TRUE(gs->isVibrateOn);
  EXPECT_TRUE(gs->isSoundOn);
  gs->LoadNextScene("Dashboard");
  eng::Engine::get().step_frame();
  EXPECT_EQ(eng::Engine::get().scene_name(), "Dashboard");
  EXPECT_EQ(GS::Inst, gs);
  EXPECT_TRUE(gs->alive());
}

// A guarded button: ignores taps while locked, locks when it acts.
struct GuardedButton {
  GS& gs;
  int acted = 0;
  // The flag reads the opposite way to its name: true means that taps are locked. A button must
  // test it before acting and then set the lock itself through TouchDisable.
  void tap() {
    if (gs.touchEnable) return;
    gs.TouchDisable();
    ++acted;
  }
};

TEST_F(GSTest, TapLockHoldsForHalfASecond) {
  struct Case {
    double gap;
    int acts;
  };
  // A gap of 0.3 s is 18 frames, so the second tap meets the lock and one act is counted; 0.6 s is
  // 36 frames, by which time the lock has gone and both taps act.
  for (Case c : {Case{0.3, 1}, Case{0.6, 2}}) {
    SCOPED_TRACE(c.gap);
    GS* gs = Boot();
    GuardedButton b{*gs};
    b.tap();
    step_seconds(c.gap);
    b.tap();
    EXPECT_EQ(b.acted, c.acts);
    // Lets the lock set by the last tap run out, so the flag must be back to false in both cases.
    step_seconds(1.0);
    EXPECT_FALSE(gs->touchEnable);
    // The next case starts on a new engine with no lock or timer left from this one; gs must not
    // be used after this.
    NewProcess();
  }
}

TEST_F(GSTest, CardTapReachesActiveSubscribersOnly) {
  GS* gs = Boot();
  gs->CardTap("K-14");  // nobody listens: nothing happens

  std::vector<std::string> a, b;
  int owner_a = 0, owner_b = 0;
  gs->OnCardTap.subscribe(&owner_a, [&](const std::string& nm) { a.push_back(nm); });
  // The second handler removes the first while S-10 is still being delivered. The first was called
  // before that and keeps S-10, but misses F-2, so delivery has to cope with a subscriber list
  // that changes under it.
  uint64_t tb = gs->OnCardTap.subscribe(&owner_b, [&](const std::string& nm) {
    b.push_back(nm);
    gs->OnCardTap.unsubscribe_owner(&owner_a);  // a view deactivated during the event
  });
  gs->CardTap("S-10");
  gs->CardTap("F-2");
  EXPECT_EQ(a, (std::vector<std::string>{"S-10"}));
  EXPECT_EQ(b, (std::vector<std::string>{"S-10", "F-2"}));

  // One handler went by owner and this one goes by its token; a count of zero shows that both ways
  // really remove the entry.
  gs->OnCardTap.unsubscribe(tb);
  EXPECT_EQ(gs->OnCardTap.subscriber_count(), 0u);
  gs->CardTap("L-3");
  EXPECT_EQ(b.size(), 2u);

  // Subscribing twice with one owner keeps one handler.
  int n = 0;
  gs->OnCardTap.subscribe(&owner_a, [&](const std::string&) { ++n; });
  gs->OnCardTap.subscribe(&owner_a, [&](const std::string&) { n += 10; });
  gs->CardTap("K-5");
  // Exactly 10 means that the later handler replaced the earlier one: keeping both would give 11,
  // keeping the first would give 1.
  EXPECT_EQ(n, 10);
}

TEST_F(GSTest, SoundEffectsFollowTheSoundToggle) {
  GS* gs = Boot();
  ASSERT_NE(gs->SFX, nullptr);
  gs->PlaySFX(0);
  gs->PlaySFX(2);
  gs->PlaySFX(9);  // no such clip: logged, nothing played
  // Changed on the running state with no new boot, so PlaySFX must look at the flag on each call.
  gs->isSoundOn = false;
  gs->PlaySFX(1);
  EXPECT_EQ(gs->SFX->played, (eng::SoundPlayer::Clips{"sfx0", "sfx2"}));
}

TEST_F(GSTest, CoinToastComesAfterItsWaitWithTheCoinSound) {
  GS* gs = Boot();
  gs->ShowCustomToastMessage(2000, 1.0);
  // 54 frames of the 60-frame wait; the 12 that follow carry it past the end.
  step_seconds(0.9);
  EXPECT_TRUE(toasts_->shown.empty());
  step_seconds(0.2);
  ASSERT_EQ(toasts_->shown.size(), 1u);
  EXPECT_EQ(toasts_->shown[0].first, "2000 coins added to your account.");
  EXPECT_EQ(toasts_->shown[0].second, 2);
  EXPECT_EQ(gs->SFX->played, (eng::SoundPlayer::Clips{"sfx2"}));

  // No frame is stepped before the check, so this toast has to appear within the call.
  gs->ShowToastMsg("You do not enough coin to continue !", 2);
  EXPECT_EQ(toasts_->shown.back().first, "You do not enough coin to continue !");
}

TEST_F(GSTest, SignInOnlyWithANetworkAndAManager) {
  GS* gs = Boot();
  gs->AuthenticateGPG();  // no manager: nothing
  auto* lb = eng::Engine::get().root()->create_child("LB")->add<gstest::LeaderboardSpy>();
  gs->AuthenticateGPG();
  EXPECT_FALSE(gs->internetAvail());
  EXPECT_EQ(lb->sign_ins, 0);
  // The installed service and network_ are the same object, so this change is seen at once by the
  // game state.
  network_->up = true;
  EXPECT_TRUE(gs->internetAvail());
  gs->AuthenticateGPG();
  EXPECT_EQ(lb->sign_ins, 1);
  EXPECT_EQ(gs->getShareRateUrl(), gs->androidAppLink);
}

// Needs no fixture: the band is worked out by a static function from the number alone.
TEST(GSAchievement, WinsPickTheBand) {
  struct Case {
    int wins;
    std::string id;
  };
  // Both edges of the bands are listed, since an off-by-one would show there: none up to 2, then 3
  // to 5, 6 to 10, 11 to 15, 16 to 20, and 21 upwards.
  const Case cases[] = {{0, ""},
                        {2, ""},
                        {3, GPGSIds::achievement_beginner},
                        {5, GPGSIds::achievement_beginner},
                        {6, GPGSIds::achievement_intermediate},
                        {10, GPGSIds::achievement_intermediate},
                        {11, GPGSIds::achievement_master},
                        {15, GPGSIds::achievement_master},
                        {16, GPGSIds::achievement_intermediate_master},
                        {20, GPGSIds::achievement_intermediate_master},
                        {21, GPGSIds::achievement_king},
                        {500, GPGSIds::achievement_king}};
  for (const auto& c : cases) EXPECT_EQ(GS::AchievementForWins(c.wins), c.id) << c.wins;
}

TEST_F(GSTest, FetchUsesTheProfilesWins) {
  GS* gs = Boot();
  // 7 lies inside the 6 to 10 band.
  gs->myProfile.statistics->soloGameWon = 7;
  EXPECT_EQ(gs->FetchUnloackedAchiecvement(), GPGSIds::achievement_intermediate);
}

TEST_F(GSTest, ShuffleDrawsFromTheRemainingPositions) {
  Boot();
  // i = 0: 0 + int(0.99 * 4) = 3; i = 1: stays; i = 2: 2 + int(0.5 * 2) = 3; i = 3: stays.
  for (float f : {0.99f, 0.0f, 0.5f, 0.0f}) eng::Random::instance().push_float(f);
  std::vector<char> v{'a', 'b', 'c', 'd'};
  GS::Shuffle(v);
  // Step by step: a b c d becomes d b c a after the first swap, then d b a c after the swap of the
  // last two.
  EXPECT_EQ(v, (std::vector<char>{'d', 'b', 'a', 'c'}));
  std::vector<int> one{42};
  GS::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{42});
}

}  // namespace
