// Closing the game and starting it again: the same data folder (what was
// saved stays, what was not is gone), the clock and the local date running
// on, the random source going on, the fakes keeping their settings, answers
// on their way to the closed game never arriving; and the launch the window
// makes, through the same boot.
#include <cmath>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "headless/runner.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "table/CardCell.h"
#include "table/DistributUI.h"
#include "table/GS.h"
#include "table/HandHistory.h"

namespace {

class Relaunch : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("quillane-relaunch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    h_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Start(uint64_t seed = 4, bool launch = false, bool defer_boot = false) {
    eng::HarnessOptions o;
    o.seed = seed;
    o.data_dir = (dir_ / "data").string();
    o.history = (dir_ / "history.jsonl").string();
    o.launch = launch;
    o.open_table = !launch;
    o.defer_boot = defer_boot;
    h_ = std::make_unique<eng::Harness>(o);
    h_->set_output(&out_);
  }
  void Run(const std::string& script) {
    auto r = h_->run_script(script);
    ASSERT_TRUE(r.ok()) << r.message;
  }
  // The user's dealt hand, by card code.
  static std::string Hand() {
    std::string out;
    if (DistributUI::Inst)
      for (auto* c : DistributUI::Inst->UserCards) out += c->_card->card_name + " ";
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Harness> h_;
  std::ostringstream out_;
};

TEST_F(Relaunch, TheSavedGameStaysAndTheUnsavedGoes) {
  Start();
  // The boot is taken in memory only; a saved key stays.
  Run("advance 3\nexpect-text Play/Seat0/Chips 42,000\n");
  eng::PreferenceStore::instance().SetInt("kept", 7);
  ASSERT_TRUE(eng::PreferenceStore::instance().Save());
  eng::PreferenceStore::instance().SetInt("lost", 1);
  Run("relaunch\n");
  EXPECT_EQ(eng::Engine::get().scene_name(), "Play");
  EXPECT_EQ(eng::PreferenceStore::instance().GetInt("kept"), 7);
  EXPECT_FALSE(eng::PreferenceStore::instance().HasKey("lost"));
  // A new table at the stake of the saved balance.
  Run("expect-text Play/RoundText Round : 1/5\nexpect-text Play/Pot/Value 8,000\nadvance 3\n"
      "expect-text Play/Seat0/Chips 42,000\n");
  EXPECT_TRUE(HandHistory::Inst);
}

TEST_F(Relaunch, TheClockAndTheLocalDateRunOn) {
  Start(4, /*launch=*/true);
  Run("clock 2027-03-09T23:59:50\nadvance 4\n");
  const auto& before = eng::Engine::get().clock();
  const double now = before.now();
  const eng::DateTime local = before.local_now();
  Run("relaunch\n");
  const auto& after = eng::Engine::get().clock();
  EXPECT_GE(after.now(), now);  // on from where it was, plus the new start's frames
  const double ran = after.now() - now;
  EXPECT_LT(ran, 3);
  const int64_t moved = after.local_now().to_seconds() - local.to_seconds();
  EXPECT_GE(moved, static_cast<int64_t>(std::floor(ran)));
  EXPECT_LE(moved, static_cast<int64_t>(std::ceil(ran)));
  Run("advance 10\n");
  EXPECT_EQ(eng::Engine::get().clock().local_now().date(), (eng::DateTime{2027, 3, 10, 0, 0, 0}));
}

// As a script starts (--headless --script): the setup lines right after a
// relaunch are for the new launch, before its first frame.
TEST_F(Relaunch, SetupLinesAfterARelaunchComeBeforeItsFirstFrame) {
  Start(4, false, /*defer_boot=*/true);
  Run("clock 2027-01-04T22:00:00\nadvance 2\n");
  ASSERT_TRUE(h_->started());
  for (const char* line : {"relaunch", "clock 2027-01-05T08:00:00", "network off"})
    ASSERT_TRUE(h_->run_line(line).ok()) << line;
  EXPECT_FALSE(h_->started());
  EXPECT_FALSE(GS::Inst);
  const uint64_t frame = eng::Engine::get().clock().frame();
  Run("advance 0.5\n");
  EXPECT_TRUE(h_->started());
  EXPECT_TRUE(GS::Inst);
  EXPECT_GT(eng::Engine::get().clock().frame(), frame);
  EXPECT_EQ(eng::Engine::get().clock().local_now().date(), (eng::DateTime{2027, 1, 5, 0, 0, 0}));
  EXPECT_FALSE(h_->fakes().network->reachable());
  // A script ending on a relaunch still starts the game again.
  Run("relaunch\n");
  EXPECT_TRUE(h_->started());
}

TEST_F(Relaunch, TheRandomSourceGoesOnAndASeedStillReplays) {
  Start(9);
  Run("advance 5\n");
  const std::string dealt = Hand();
  Run("relaunch\nadvance 5\n");
  const std::string again = Hand();
  ASSERT_FALSE(dealt.empty());
  ASSERT_FALSE(again.empty());
  EXPECT_NE(again, dealt);  // not a fresh start on the same seed

  h_.reset();
  std::filesystem::remove_all(dir_);
  Start(9);
  Run("advance 5\nrelaunch\nadvance 5\n");
  EXPECT_EQ(Hand(), again);
}

TEST_F(Relaunch, TheFakesKeepTheirSettingsAndTheClosedGameHearsNothing) {
  Start();
  auto fakes = h_->fakes();
  Run("network off\ngameservice signin fail\nad rewarded ready\n");
  fakes.game->is_signed_in = true;
  bool answered = false;
  eng::Services::post([&] { answered = true; });
  Run("relaunch\nadvance 1\n");
  EXPECT_FALSE(answered);
  EXPECT_EQ(h_->fakes().network, fakes.network);
  EXPECT_FALSE(fakes.network->reachable());
  EXPECT_FALSE(fakes.game->sign_in_ok);
  EXPECT_FALSE(fakes.game->signed_in());          // the session ended with the game
  EXPECT_FALSE(fakes.ads->rewarded_ready());      // nothing loaded yet in the new game
  EXPECT_TRUE(fakes.ads->rewarded_fills);         // but the next load fills
  EXPECT_EQ(h_->run_line("relaunch now", 3).code, 2);
}

// The window's opening, through the same boot: the splash when the game has
// one, else a Classic table at the automatic stake.
TEST_F(Relaunch, LaunchOpensTheFirstSceneAsTheWindowDoes) {
  Start(4, /*launch=*/true);
  auto& e = eng::Engine::get();
  if (e.has_scene("Splash")) {
    EXPECT_EQ(e.scene_name(), "Splash");
    return;
  }
  ASSERT_TRUE(h_->run_until_scene("Play", 3));
  Run("advance 0.1\nexpect-text Play/Pot/Value 8,000\n");
}

}  // namespace
