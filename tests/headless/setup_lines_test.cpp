// Setup lines at the head of a script are for the launch: with defer_boot the
// game starts at the first line of another kind, so its very first frame sees
// the clock and the fakes those lines set.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "headless/runner.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "table/GS.h"

namespace {

// What the first frame shows a behaviour that exists before the game starts.
struct FirstFrame : eng::Behaviour {
  static inline bool seen = false;
  static inline eng::DateTime now;
  static inline uint64_t frame = 0;
  static inline bool network = true;
  static inline bool game_there = false;
  void Start() override {
    seen = true;
    now = eng::Engine::get().clock().local_now();
    frame = eng::Engine::get().clock().frame();
    network = eng::Services::get().network->reachable();
    game_there = GS::Inst != nullptr;
  }
};

class SetupLines : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // A new harness on an empty data folder, its game not started, the probe in place.
  void Fresh() {
    h_.reset();
    dir_ = std::filesystem::temp_directory_path() / ("quillane-setup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    eng::HarnessOptions o;
    o.data_dir = (dir_ / "data").string();
    o.defer_boot = true;
    h_ = std::make_unique<eng::Harness>(o);
    h_->set_output(&out_);
    FirstFrame::seen = false;
    eng::Engine::get().root()->create_child("Probe")->add<FirstFrame>();
  }
  void TearDown() override {
    h_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::unique_ptr<eng::Harness> h_;
  std::ostringstream out_;
};

TEST_F(SetupLines, LeadingSetupLinesReachTheFirstFrame) {
  EXPECT_FALSE(h_->started());
  for (const char* line : {"clock 2027-01-05T00:01:00", "network off", "ad rewarded none", "share cancelled",
                           "gameservice signin fail"})
    ASSERT_TRUE(h_->run_line(line).ok()) << line;
  EXPECT_FALSE(h_->started());
  EXPECT_FALSE(FirstFrame::seen) << "no frame runs before the first line of another kind";
  EXPECT_EQ(GS::Inst, nullptr);

  auto r = h_->run_script("expect-text Play/RoundText Round : 1/5\n");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_TRUE(h_->started());
  ASSERT_TRUE(FirstFrame::seen);
  EXPECT_EQ(FirstFrame::frame, 1u);
  EXPECT_TRUE(FirstFrame::game_there) << "the probe ran in the game's first frame";
  EXPECT_EQ(FirstFrame::now, (eng::DateTime{2027, 1, 5, 0, 1, 0}));
  EXPECT_FALSE(FirstFrame::network);
  EXPECT_EQ(h_->fakes().share->next, eng::ShareResult::NotShared);

  // Once the game runs, a setup line acts where it stands.
  const uint64_t frame = eng::Engine::get().clock().frame();
  ASSERT_TRUE(h_->run_script("clock 2027-03-01T12:00:00\nnetwork on\n").ok());
  EXPECT_EQ(eng::Engine::get().clock().frame(), frame);
  EXPECT_EQ(eng::Engine::get().clock().local_now().month, 3);
  EXPECT_TRUE(h_->fakes().network->reachable());
}

TEST_F(SetupLines, EveryOtherLineStartsTheGameFirst) {
  for (const char* line : {"prefs", "dump /", "expect-active Play true", "advance 0", "key back"}) {
    SCOPED_TRACE(line);
    Fresh();
    ASSERT_TRUE(h_->run_line(line).ok());
    EXPECT_TRUE(h_->started());
    EXPECT_TRUE(FirstFrame::seen);
    EXPECT_NE(GS::Inst, nullptr);
  }
}

TEST_F(SetupLines, AScriptOfSetupLinesAloneStillLaunches) {
  ASSERT_TRUE(h_->run_script("# for the launch\nclock 2027-01-05T00:01:00\n\nnetwork off\n").ok());
  EXPECT_TRUE(h_->started());
  EXPECT_EQ(FirstFrame::now, (eng::DateTime{2027, 1, 5, 0, 1, 0}));
  EXPECT_EQ(eng::Engine::get().scene_name(), "Play");
}

}  // namespace
