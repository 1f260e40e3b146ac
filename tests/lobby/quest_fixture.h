// The quest tests' set-up: the game booted by the headless harness on a
// temporary data folder with its own quest manager (no spy), the lobby's
// scenes registered and an advert spy that counts interstitials. A launch
// can be repeated on the same folder as a player reopening the game would,
// with the store file prepared before the game reads it.
#pragma once
#include "game/Scenes.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "headless/runner.h"
#include "lobby/DashboardUI.h"
#include "lobby/QuestManager.h"
#include "lobby/QuestPopupUI.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "table/GS.h"
#include "tests/lobby/dashboard_fixture.h"  // AdsSpy, FreshTestDir, LobbyHarness

namespace questtest {

using lobbytest::AdsSpy;

inline constexpr const char* kList = "Dashboard/questUI/popup/List/Content/";

class QuestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = lobbytest::FreshTestDir("quillane-quest-");
    Launch();
  }
  void TearDown() override {
    h.reset();
    eng::Random::instance().clear_queued();
    std::filesystem::remove_all(dir);
  }

  std::string PrefsPath() const { return (dir / "data" / "prefs.json").string(); }

  // Starts the game (again) on the data folder; before edits the store file
  // first, as an earlier run (or release) would have left it.
  void Launch(const std::function<void(eng::PreferenceStore&)>& before = nullptr) {
    h.reset();
    if (before) {
      std::filesystem::create_directories(dir / "data");
      eng::PreferenceStore file;
      file.load_file(PrefsPath());
      before(file);
      ASSERT_TRUE(file.Save());
    }
    h = lobbytest::LobbyHarness(dir);
    ads = eng::Engine::get().root()->create_child("AdsSpy")->add<AdsSpy>();
  }

  QuestManager& qm() { return *QuestManager::Inst; }
  QuestVo& Daily(int id) { return *qm().DailyQuests.at(id); }
  QuestVo& Milestone(int id) { return *qm().MileStoneQuests.at(id); }
  void Count(QuestType t, Varient v, int times) {
    for (int i = 0; i < times; ++i) qm().UpdateQuest(t, 1, v);
  }
  double Chips() { return GS::Inst->myProfile.myInfo->chip; }

  DashboardUI* OpenLobby() {
    eng::Engine::get().load_scene_now("Dashboard");
    h->advance_frames(1);
    return DashboardUI::Inst;
  }
  // The dashboard's quest button, and the popup past its opening.
  QuestPopupUI* OpenQuests() {
    EXPECT_TRUE(h->tap("Dashboard/Icons/questBtn"));
    h->advance(0.7);
    return QuestPopupUI::Inst;
  }
  void MilestoneTab() {
    ASSERT_TRUE(h->tap("Dashboard/questUI/popup/Tabs/btnMileStone"));
    h->advance_frames(1);
  }
  // Scrolls the list until the row (e.g. "Daily7") shows whole: a row under
  // the list's fold takes no taps.
  void Show(const std::string& row) {
    ASSERT_NE(QuestPopupUI::Inst, nullptr);
    kit::ScrollIntoView(QuestPopupUI::Inst->list, Find(kList + row));
  }
  // Claims the row and runs the popup's closing to its end.
  void Claim(const std::string& row) {
    Show(row);
    ASSERT_TRUE(h->tap(kList + row + "/btnClaim"));
    h->advance(0.6);
  }

  eng::Node* Find(const std::string& path) { return h->find(path); }
  std::string Text(const std::string& path) {
    std::string t;
    eng::Harness::text_of(Find(path), t);
    return t;
  }
  std::string RowText(const std::string& row, const char* field) { return Text(kList + row + "/" + field); }
  bool ClaimOn(const std::string& row) {
    eng::Node* n = Find(kList + row + "/btnClaim");
    return n && n->get<eng::Button>()->interactable;
  }
  // The store as the next launch reads it.
  eng::PreferenceStore Stored() {
    eng::PreferenceStore s;
    s.load_file(PrefsPath());
    return s;
  }
  QuestData StoredQuests() {
    QuestRead r = ReadQuestJson(Stored().GetString("Quest"), QuestManager::MakeQuests());
    EXPECT_TRUE(r.readable);
    EXPECT_TRUE(r.problems.empty());
    return r.data;
  }

  std::filesystem::path dir;
  std::unique_ptr<eng::Harness> h;
  AdsSpy* ads = nullptr;
};

}  // namespace questtest
