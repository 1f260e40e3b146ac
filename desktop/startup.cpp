// Desktop start-up; see startup.h.
#include "desktop/startup.h"

#include "desktop/art.h"
#include "desktop/house_ads.h"
#include "desktop/network.h"
#include "desktop/platform_services.h"
#include "desktop/sound.h"
#include "game/Scenes.h"
#include "lobby/Preloader.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "services/DeviceIdentity.h"

namespace eng::desktop {

std::string StartGame(std::unique_ptr<Clock> clock, const StartupOptions& options,
               std::function<void(const std::string& scene)> on_scene_missing) {
  Engine::reset(std::move(clock));
  Random::instance().seed(options.seed);
  Random::instance().clear_queued();
  ServiceSet set;
  set.toasts = options.toasts ? options.toasts : std::make_shared<DesktopToasts>();
  set.vibration = std::make_shared<DesktopVibration>();
  set.network = std::make_shared<DesktopNetwork>();
  set.ads = std::make_shared<HouseAds>();  // no advertising network serves the desktop
  set.device = std::make_shared<DeviceIdentity>();
  InstallPlatformServices(set);
  Services::install(set);
  Resources::clear();
  RegisterArt(options.art_scale, /*defer_written=*/true);
  // The first scene's loading overlay: what the window shows while the game
  // state and then the first screen load.
  BuildPreloader(Engine::get().scene());
  if (options.first_frame) {
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    options.first_frame();
  }
  FinishWrittenArt();  // the game state writes them as it starts
  game::BootOptions boot;
  boot.history = options.history;
  boot.open_first_scene = options.open_first_scene;
  boot.on_scene_missing = std::move(on_scene_missing);
  if (std::string why = game::BootGame(boot); !why.empty()) return why;
  Engine::get().frame();  // GS starts: pictures, profile, roster
  return {};
}

void StopGame() {
  game::ShutdownGame();
  Engine::reset(std::make_unique<VirtualClock>());
  Services::install({});
}

}  // namespace eng::desktop
