// Headless start-up: the fakes, the game state, the play scene and the
// first table, the way the lobby would open it; and the script lines that
// steer the fakes.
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

void InstallHeadlessServices() {}

void ShutdownHeadless() {
  HandHistory::Close();
  AppHooks::OnSceneMissing = nullptr;
  Engine::reset(std::make_unique<VirtualClock>());
}

void AddFakeLines(std::vector<LineHandler>&) {}

void Harness::boot_game() {
  PreferenceStore::open(Paths::join(Paths::persistent_data(), "prefs.json"));
  if (!options_.history.empty()) HandHistory::Open(options_.history);
  RegisterPlayScene();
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
  if (!run_until_scene("Play", 5.0)) log::warn("headless: the table did not open within 5 s");
}

}  // namespace eng
