// Drives the launch headless: the harness's game (fakes, headless art, the
// game state) on a temporary data folder, the run-long timer, and the splash
// scene. A launch can be repeated on the same folder as a player closing and
// reopening the game would. "Dashboard" is not built here: the harness
// records that the game asked for it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless/runner.h"
#include "lobby/DailyBonusUI.h"
#include "lobby/DailyWheel.h"
#include "lobby/QuestManager.h"
#include "lobby/SplashScene.h"
#include "lobby/SplashUI.h"
#include "lobby/TimerController.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "table/GS.h"

namespace splashtest {

// Records what the splash asks of the quests, in order.
struct QuestSpy : QuestManager {
  std::vector<std::string> calls;
  void ResetDailyQuest() override { calls.push_back("reset"); }
  void UpdateQuest(QuestType t, int64_t v, Varient var) override {
    calls.push_back("update " + std::to_string(static_cast<int>(t)) + " " + std::to_string(v) + " " +
                    VarientName(var));
  }
};

// 12/22/2026 10:00:00 AM and friends.
inline eng::DateTime At(int month, int day, int hour, int minute, int year = 2026) {
  return {year, month, day, hour, minute, 0};
}

class SplashFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/splash_test_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    harness_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The game on the data folder, opening no table.
  eng::HarnessOptions GameOnly() const {
    eng::HarnessOptions o;
    o.data_dir = dir_;
    o.open_table = false;
    return o;
  }
  // Starts the game on the data folder at local time `now`, as far as the
  // splash's first frame; prepare runs on the store and the timer before it.
  template <class Prepare>
  void Launch(const eng::DateTime& now, Prepare prepare) {
    harness_.reset();  // the last run closes first: one harness at a time
    harness_ = std::make_unique<eng::Harness>(GameOnly());
    eng::Engine::get().clock().set_local_now(now);
    CreateTimerController();
    quests_ = eng::Engine::get().root()->create_child("QuestManager")->add<QuestSpy>();
    RegisterSplashScene();
    prepare(store());
    eng::Engine::get().load_scene_now("Splash");
    eng::Engine::get().step_frame();  // the splash routine starts
  }
  void Launch(const eng::DateTime& now) {
    Launch(now, [](eng::PreferenceStore&) {});
  }
  // A launch on a day the bonus is due.
  void LaunchDue() {
    Launch(At(12, 22, 10, 0), [](eng::PreferenceStore& s) {
      s.SetString("LaunchDate", "12/21/2026 9:00:00 AM");
      s.Save();
    });
  }

  eng::Harness& h() { return *harness_; }
  eng::PreferenceStore& store() { return eng::PreferenceStore::instance(); }
  // The store as it stands on disk.
  eng::PreferenceStore StoreOnDisk() {
    eng::PreferenceStore disk;
    disk.load_file(store().path());
    return disk;
  }
  eng::Node* Need(const std::string& path) {
    eng::Node* n = h().find(path);
    EXPECT_NE(n, nullptr) << path;
    return n;
  }
  eng::Node* Screen() { return Need("Splash/DailyBonus"); }
  eng::Node* Title() { return Need("Splash/DailyBonus/TitleSlot/daily_bonus_title"); }
  eng::Node* Box() { return Need("Splash/DailyBonus/BoxSlot/CollectBox"); }
  eng::Node* Options() { return Need("Splash/DailyBonus/OptionsSlot/options"); }
  eng::Node* WheelNode() { return Need("Splash/DailyBonus/WheelArea/Wheel"); }
  eng::Button* Button(const std::string& path) {
    eng::Node* n = Need(path);
    return n ? n->get<eng::Button>() : nullptr;
  }
  std::string Text(const std::string& path) {
    std::string t;
    eng::Harness::text_of(Need(path), t);
    return t;
  }
  // Toasts shown so far.
  std::vector<std::pair<std::string, int>> Toasts() { return h().fakes().toasts->shown; }
  bool Shown() { return Screen()->local_scale.x == 1; }

  std::string dir_;
  std::unique_ptr<eng::Harness> harness_;
  QuestSpy* quests_ = nullptr;
};

inline constexpr const char* kSpin = "Splash/DailyBonus/spinBTN";
inline constexpr const char* kCollect = "Splash/DailyBonus/BoxSlot/CollectBox/collectBtn";
inline constexpr const char* kSkip = "Splash/DailyBonus/OptionsSlot/options/skipBtn";
inline constexpr const char* kChipsLine = "Splash/DailyBonus/BoxSlot/CollectBox/mybonusChips";

}  // namespace splashtest
