// One whole run as a player lives it: a first launch to the lobby, the next
// day's wheel, its prize in the lobby, a Classic table at the automatic
// stake, leaving it, and the profile on disk at every step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "headless/runner.h"
#include "lobby/WheelLayout.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"

namespace {

class LobbyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("quillane-lobby-run-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    eng::HarnessOptions o;
    o.data_dir = dir_.string();
    o.open_table = false;
    o.launch = true;
    o.defer_boot = true;  // the first clock line is for the launch
    h_ = std::make_unique<eng::Harness>(o);
    h_->set_output(&out_);
  }
  void TearDown() override {
    h_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Run(const std::string& script) {
    auto r = h_->run_script(script);
    ASSERT_TRUE(r.ok()) << r.message;
  }
  // A key as the store's file holds it now.
  std::string OnDisk(const std::string& key) {
    eng::PreferenceStore disk;
    disk.load_file(eng::PreferenceStore::instance().path());
    return disk.GetString(key);
  }
  const std::string& Scene() { return eng::Engine::get().scene_name(); }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Harness> h_;
  std::ostringstream out_;
};

TEST_F(LobbyRun, SplashWheelDashboardTableAndBack) {
  // Day one: no wheel on a first launch; the lobby saves the new profile.
  Run("clock 2027-01-04T10:00:00\nadvance 1\nexpect-active Splash/logoObj true\nadvance 1.5\n");
  ASSERT_EQ(Scene(), "Dashboard");
  Run("expect-text userChip 50,000\n");
  EXPECT_EQ(OnDisk("chip"), "50000");
  EXPECT_EQ(OnDisk("LaunchDate"), "1/4/2027 10:00:00 AM");

  // The next morning: the wheel. 22 turns and segment 1.
  Run("clock 2027-01-05T09:00:00\nrelaunch\nadvance 1.2\n");
  ASSERT_EQ(Scene(), "Splash");
  Run("expect-active spinBTN true\n");
  eng::Random::instance().push_int(22);
  eng::Random::instance().push_int(1);
  Run("tap spinBTN\nadvance 6.5\nexpect-text mybonusChips 2,500 COINS\n");
  EXPECT_EQ(OnDisk("chip"), std::to_string(50000 + kWheelPrizes[1])) << "the prize is saved when credited";
  Run("advance 1\ntap collectBtn\nadvance 2.5\ntap skipBtn\nadvance 1.5\n");
  ASSERT_EQ(Scene(), "Dashboard");
  Run("expect-text userChip 52,500\n");

  // A Classic table at the automatic stake: 52,500 is above five times 8,000.
  Run("tap ClassicBtn\nadvance 1.5\n");
  ASSERT_EQ(Scene(), "Play");
  Run("advance 3\nexpect-text Play/Pot/Value 32,000\n");

  // Leaving costs the boot; the lobby shows and saves the balance.
  Run("key back\nadvance 1\ntap Play/Alert/Popup/Btn1\nadvance 1.5\n");
  ASSERT_EQ(Scene(), "Dashboard");
  Run("expect-text userChip 44,500\n");
  EXPECT_EQ(OnDisk("chip"), "44500");
  EXPECT_EQ(OnDisk("LaunchDate").rfind("1/5/2027", 0), 0u) << OnDisk("LaunchDate");

  // The same day again: no second wheel.
  Run("relaunch\nadvance 2.5\n");
  EXPECT_EQ(Scene(), "Dashboard");
}

}  // namespace
