// The lobby tests' set-up: the game booted by the headless harness on a
// temporary data folder, without a table, the "Dashboard" scene registered,
// and spies in the manager slots the lobby calls through Inst.
#pragma once
#include "game/Scenes.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless/runner.h"
#include "lobby/DashboardScene.h"
#include "lobby/DashboardUI.h"
#include "lobby/QuestManager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "services/AdmobManagar.h"
#include "services/LeaderboardManager.h"
#include "table/GS.h"
#include "tests/table/gs_fixture.h"  // QuestSpy

namespace lobbytest {

using gstest::QuestSpy;

inline int CountQuests(const QuestSpy& q, QuestType t) {
  int n = 0;
  for (const auto& c : q.calls) n += c.type == t;
  return n;
}

struct LeaderboardSpy : LeaderboardManager {
  bool signedIn = false;
  int signIns = 0, shown = 0, writes = 0;
  std::vector<double> reports;
  void AuthenticateGplusService() override { ++signIns; }
  bool socialAuthenitcated() const override { return signedIn; }
  void WriteUpdateData() override { ++writes; }
  void AuthenticateANDReport(double score) override { reports.push_back(score); }
  void AuthenticateANDShowLeaderboard() override { ++shown; }
};

struct AdsSpy : AdmobManagar {
  int interstitials = 0, bannerDestroys = 0;
  void ShowInterstial() override { ++interstitials; }
  void DestroyBanner() override { ++bannerDestroys; }
};

// An empty data folder named after the running test.
inline std::filesystem::path FreshTestDir(const std::string& prefix) {
  auto dir = std::filesystem::path(::testing::TempDir()) /
             (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  return dir;
}

// The game on dir, booted with no table, the lobby's scenes registered.
inline std::unique_ptr<eng::Harness> LobbyHarness(const std::filesystem::path& dir) {
  eng::HarnessOptions o;
  o.seed = 11;
  o.data_dir = dir.string();
  o.open_table = false;
  auto h = std::make_unique<eng::Harness>(o);
  game::RegisterScenes();
  return h;
}

class DashboardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshTestDir("quillane-lobby-");
    Launch();
  }
  void TearDown() override {
    h.reset();
    eng::Random::instance().clear_queued();
    std::filesystem::remove_all(dir);
  }

  // Starts the game (again) on the same data folder, as a new launch would.
  void Launch() {
    h.reset();
    h = LobbyHarness(dir);
    eng::Node* root = eng::Engine::get().root();
    quests = root->create_child("QuestSpy")->add<QuestSpy>();
    board = root->create_child("LeaderboardSpy")->add<LeaderboardSpy>();
    ads = root->create_child("AdsSpy")->add<AdsSpy>();
  }

  GS& gs() { return *GS::Inst; }
  void SetChips(double chips) { gs().myProfile.myInfo->chip = chips; }
  // Builds the lobby and runs its first frame (the opening steps).
  DashboardUI* Open() {
    eng::Engine::get().load_scene_now("Dashboard");
    h->advance_frames(1);
    return DashboardUI::Inst;
  }
  // As the lobby opens when the user comes back from a table.
  DashboardUI* OpenFromTable() {
    gs().fromSplash = false;
    return Open();
  }
  eng::Node* Find(const std::string& path) { return h->find(path); }
  std::string TextOf(const std::string& path) {
    std::string t;
    eng::Harness::text_of(Find(path), t);
    return t;
  }
  bool Active(const std::string& path) {
    eng::Node* n = Find(path);
    return n && n->active_in_hierarchy();
  }
  eng::PreferenceStore& store() { return eng::PreferenceStore::instance(); }
  // The store as a new launch would read it.
  eng::PreferenceStore Stored() {
    eng::PreferenceStore s;
    s.load_file(store().path());
    return s;
  }
  std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    for (auto& [text, duration] : h->fakes().toasts->shown) out.push_back(text);
    return out;
  }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (auto& [name, params] : h->fakes().analytics->events) out.push_back(name);
    return out;
  }
  const eng::SoundPlayer::Clips& Sounds() { return gs().SFX->played; }

  std::filesystem::path dir;
  std::unique_ptr<eng::Harness> h;
  QuestSpy* quests = nullptr;
  LeaderboardSpy* board = nullptr;
  AdsSpy* ads = nullptr;
};

}  // namespace lobbytest
