// Headless start-up: the fakes, the game state, the play scene and the
// first table, the way the lobby would open it; and the script lines that
// steer the fakes.
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "headless/runner.h"
#include "headless/runner_internal.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "table/AppHooks.h"
#include "table/GS.h"
#include "table/HandHistory.h"
#include "table/PlayScene.h"

namespace eng {

void ShutdownHeadless() {
  HandHistory::Close();
  AppHooks::OnSceneMissing = nullptr;
  Engine::reset(std::make_unique<VirtualClock>());
}

namespace {

using Args = std::vector<std::string>;

RunResult Bad(std::string m) {
  return {2, std::move(m)};
}

// Picks the entry of choices named word; false when there is none.
template <class T>
bool Choose(const std::string& word, std::initializer_list<std::pair<const char*, T>> choices, T& out) {
  for (const auto& [name, value] : choices)
    if (word == name) {
      out = value;
      return true;
    }
  return false;
}

}  // namespace

void AddFakeLines(std::vector<LineHandler>& t) {
  t.push_back({"network", "network on|off", 1, 1, false, [](Harness& h, const Args& a) {
                 bool on = false;
                 if (!Choose<bool>(a[0], {{"on", true}, {"off", false}}, on))
                   return Bad("network wants on or off");
                 h.fakes().network->on = on;
                 return RunResult{};
               }});
  t.push_back({"ad", "ad rewarded ready|none|earned|skipped, or ad interstitial ready|none", 2, 2, false,
               [](Harness& h, const Args& a) {
                 FakeAds& ads = *h.fakes().ads;
                 if (a[0] == "rewarded") {
                   if (a[1] == "ready" || a[1] == "none")
                     ads.set_rewarded_ready(a[1] == "ready");
                   else if (a[1] == "earned" || a[1] == "skipped")
                     ads.rewarded_earns = a[1] == "earned";
                   else
                     return Bad("ad rewarded wants ready, none, earned or skipped");
                 } else if (a[0] == "interstitial") {
                   if (a[1] != "ready" && a[1] != "none") return Bad("ad interstitial wants ready or none");
                   ads.set_interstitial_ready(a[1] == "ready");
                 } else {
                   return Bad("ad wants rewarded or interstitial");
                 }
                 return RunResult{};
               }});
  t.push_back({"gameservice", "gameservice signin ok|fail", 2, 2, false, [](Harness& h, const Args& a) {
                 bool ok = false;
                 if (a[0] != "signin" || !Choose<bool>(a[1], {{"ok", true}, {"fail", false}}, ok))
                   return Bad("gameservice wants signin ok or signin fail");
                 h.fakes().game->sign_in_ok = ok;
                 return RunResult{};
               }});
  t.push_back({"share", "share shared|cancelled|unknown", 1, 1, false, [](Harness& h, const Args& a) {
                 ShareResult r = ShareResult::Shared;
                 if (!Choose<ShareResult>(a[0],
                                          {{"shared", ShareResult::Shared},
                                           {"cancelled", ShareResult::NotShared},
                                           {"unknown", ShareResult::Unknown}},
                                          r))
                   return Bad("share wants shared, cancelled or unknown");
                 h.fakes().share->next = r;
                 return RunResult{};
               }});
}

void Harness::boot_game() {
  PreferenceStore::open(Paths::join(Paths::persistent_data(), "prefs.json"));
  if (!options_.history.empty()) HandHistory::Open(options_.history);
  RegisterPlayScene();
  AppHooks::OnSceneMissing = [this](const std::string& scene) { left_for_ = scene; };
  GS::CreateGameState(nullptr);
  // GS starts (pictures, profile, roster) with the first frame.
  Engine::get().step_frame();
}

void Harness::open_auto_table() {
  GS* gs = GS::Inst;
  if (!gs) return;
  gs->_tableInfo->gameVarient = Varient::Classic;
  gs->_tableInfo->TotalRound = 5;
  gs->LoadGameWithTableInfo(AutoStakeIndex(gs->myProfile.myInfo->chip, gs->_BetValues));
  if (!run_until_scene("Play", 5.0)) {
    log::warn("headless: the table did not open within 5 s");
    return;
  }
  // One frame more: the screen's behaviours start, so a script begins on a table that shows.
  Engine::get().step_frame();
}

}  // namespace eng
