// Shared set-up for the game-state tests: a fresh engine on a virtual clock,
// a temporary data folder with a fresh store file, spy services, and spies
// for the managers GS calls when they exist.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lobby/Preloader.h"
#include "lobby/QuestManager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "services/LeaderboardManager.h"
#include "table/GS.h"

namespace gstest {

struct ToastSpy : eng::Toasts {
  std::vector<std::pair<std::string, int>> shown;
  void show(const std::string& text, int duration) override { shown.emplace_back(text, duration); }
};

struct NetworkSpy : eng::Network {
  bool up = false;
  bool reachable() const override { return up; }
};

struct FixedDeviceId : eng::DeviceId {
  std::string id = "c0ffee42deadbeef";
  std::string unique_identifier() override { return id; }
};

struct QuestSpy : QuestManager {
  struct Call {
    QuestType type;
    int64_t value;
    Varient variant;
  };
  std::vector<Call> calls;
  int32_t pending = 0;  // what the badge is told
  void UpdateQuest(QuestType t, int64_t v, Varient var) override { calls.push_back({t, v, var}); }
  int32_t pendingQuestCount() const override { return pending; }
};

struct PreloaderSpy : Preloader {
  std::vector<bool> calls;
  void PreloaderOnOff(bool on) override { calls.push_back(on); }
};

struct LeaderboardSpy : LeaderboardManager {
  int sign_ins = 0;
  void AuthenticateGplusService() override { ++sign_ins; }
};

class GSFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gs_test_XXXXXX";
    dir_ = mkdtemp(tmpl);
    eng::Paths::use_data_dir(dir_);
    store_path_ = eng::Paths::join(dir_, "prefs.json");
    NewProcess();
    eng::Random::instance().seed(7);
    eng::Random::instance().clear_queued();
    eng::log::take_captured();
  }

  void TearDown() override {
    GS::Inst = nullptr;
    QuestManager::Inst = nullptr;
    Preloader::Inst = nullptr;
    LeaderboardManager::Inst = nullptr;
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    eng::Services::install({});
    eng::Resources::clear();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // As if the game started again: empty tree, the store read back from its
  // file, no game state yet.
  void NewProcess() {
    GS::Inst = nullptr;
    QuestManager::Inst = nullptr;
    Preloader::Inst = nullptr;
    LeaderboardManager::Inst = nullptr;
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    eng::PreferenceStore::open(store_path_);
    toasts_ = std::make_shared<ToastSpy>();
    network_ = std::make_shared<NetworkSpy>();
    device_ = std::make_shared<FixedDeviceId>();
    eng::ServiceSet set;
    set.toasts = toasts_;
    set.network = network_;
    set.device = device_;
    eng::Services::install(set);
  }

  // Creates the game state (Awake), lets the test adjust it, then runs the
  // first frame (Start).
  template <class Adjust>
  GS* Boot(Adjust adjust) {
    GS* gs = GS::CreateGameState(nullptr);
    adjust(*gs);
    eng::Engine::get().step_frame();
    return gs;
  }
  GS* Boot() {
    return Boot([](GS&) {});
  }

  eng::PreferenceStore& store() { return eng::PreferenceStore::instance(); }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The first line logged since the last take that holds needle; empty when none does.
  static std::string LoggedLine(const std::string& needle) {
    for (const std::string& l : eng::log::take_captured())
      if (l.find(needle) != std::string::npos) return l;
    return {};
  }
  void step_seconds(double s) {
    const int frames = static_cast<int>(s * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) eng::Engine::get().step_frame();
  }

  std::string dir_;
  std::string store_path_;
  std::shared_ptr<ToastSpy> toasts_;
  std::shared_ptr<NetworkSpy> network_;
  std::shared_ptr<FixedDeviceId> device_;
};

}  // namespace gstest
