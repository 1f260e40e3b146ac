// Headless start-up: the engine on the virtual clock, the art, the game's
// own boot (game/Scenes.h) and the first table the way the lobby would open
// it; the relaunch; and the script lines that steer the fakes.
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "game/HeadlessHooks.h"
#include "game/Scenes.h"
#include "headless/art.h"
#include "headless/runner.h"
#include "headless/runner_internal.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/sprite.h"
#include "table/GS.h"
#include "table/HandHistory.h"

namespace eng {

void ShutdownHeadless() {
  game::ShutdownGame();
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

void Harness::fresh_engine(std::unique_ptr<VirtualClock> clock) {
  Engine::reset(std::move(clock));
  Resources::clear();
  const auto& hooks = headless_hooks();
  if (!hooks.register_art || !hooks.register_art()) RegisterHeadlessArt();
}

void Harness::boot_game() {
  game::BootOptions boot;
  boot.history = options_.history;
  boot.open_first_scene = options_.launch || options_.open_table;
  boot.on_scene_missing = [this](const std::string& scene) { left_for_ = scene; };
  boot_error_ = game::BootGame(boot);
  if (!boot_error_.empty()) return;
  // GS starts (pictures, profile, roster) with the first frame.
  Engine::get().step_frame();
}

std::string Harness::cannot_run() const {
  if (!boot_error_.empty()) return boot_error_;
  if (std::string h = HandHistory::WriteError(); !h.empty()) return h;
  if (GS::Inst && !GS::Inst->tableSetupError.empty()) return GS::Inst->tableSetupError;
  return {};
}

void Harness::open_auto_table() {
  // The splash moves on after 2 s, or shows the day's wheel: spin it,
  // collect and continue, as a player would.
  if (!run_until_scene("Dashboard", 3.0) && tap("spinBTN")) {
    advance(7);
    tap("collectBtn");
    advance(2.5);
    tap("skipBtn");
  }
  if (!run_until_scene("Dashboard", 3.0)) {
    log::warn("headless: the dashboard did not open");
    return;
  }
  Engine::get().step_frame();  // the dashboard's behaviours start
  if (!tap("Dashboard/Modes/ClassicBtn")) {
    log::warn("headless: the dashboard has no Classic button");
    return;
  }
  if (!run_until_scene("Play", 5.0)) {
    log::warn("headless: the table did not open within 5 s");
    return;
  }
  // One frame more: the screen's behaviours start, so a script begins on a table that shows.
  Engine::get().step_frame();
}

void Harness::relaunch() {
  // A copy of the running clock: its frame count and any local time a script set.
  const auto* running = dynamic_cast<const VirtualClock*>(&Engine::get().clock());
  auto clock = running ? std::make_unique<VirtualClock>(*running) : std::make_unique<VirtualClock>();
  game::ShutdownGame();
  EndAppSession(fakes_);
  left_for_.clear();
  fresh_engine(std::move(clock));
  started_ = false;
  if (!options_.defer_boot) start();
}

void AddRelaunchLine(std::vector<LineHandler>& t) {
  t.push_back({"relaunch", "relaunch", 0, 0, false, [](Harness& h, const Args&) {
                 h.relaunch();
                 return RunResult{};
               }});
}

}  // namespace eng
