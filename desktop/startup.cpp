// Desktop start-up; see startup.h.
#include "desktop/startup.h"

#include "desktop/art.h"
#include "desktop/platform_services.h"
#include "desktop/sound.h"
#include "headless/runner.h"
#include "lobby/Preloader.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "services/DeviceIdentity.h"
#include "table/AppHooks.h"
#include "table/GS.h"
#include "table/HandHistory.h"
#include "table/PlayScene.h"

namespace eng::desktop {

void StartGame(std::unique_ptr<Clock> clock, const StartupOptions& options,
               std::function<void(const std::string& scene)> on_scene_missing) {
  Engine::reset(std::move(clock));
  Random::instance().seed(options.seed);
  Random::instance().clear_queued();
  ServiceSet set;
  set.toasts = options.toasts ? options.toasts : std::make_shared<DesktopToasts>();
  set.vibration = std::make_shared<DesktopVibration>();
  set.network = std::make_shared<DesktopNetwork>();
  set.device = std::make_shared<DeviceIdentity>();
  InstallPlatformServices(set);
  Services::install(set);
  Resources::clear();
  RegisterArt(options.art_scale, /*defer_written=*/true);
  // The first scene's loading overlay: what the window shows while the game
  // state and then the table load.
  BuildPreloader(Engine::get().scene());
  if (options.first_frame) {
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    options.first_frame();
  }
  FinishWrittenArt();  // the game state writes them as it starts
  PreferenceStore::open(Paths::join(Paths::persistent_data(), "prefs.json"));
  if (!options.history.empty() && !HandHistory::Open(options.history))
    log::warn("desktop: cannot open the hand history " + options.history);
  AppHooks::OnSceneMissing = std::move(on_scene_missing);
  RegisterPlayScene();
  GS::CreateGameState(nullptr);
  Engine::get().frame();  // GS starts: pictures, profile, roster
  if (options.open_table) OpenClassicTable();
}

void OpenClassicTable() {
  GS* gs = GS::Inst;
  if (!gs) return;
  gs->_tableInfo->gameVarient = Varient::Classic;
  gs->_tableInfo->TotalRound = 5;
  gs->LoadGameWithTableInfo(AutoStakeIndex(gs->myProfile.myInfo->chip, gs->_BetValues));
}

void StopGame() {
  AppHooks::OnSceneMissing = nullptr;
  Engine::reset(std::make_unique<VirtualClock>());
  HandHistory::Close();
  Services::install({});
}

}  // namespace eng::desktop
