// Scene requests that may name a screen this program was built without.
#include "table/AppHooks.h"

#include "lobby/Preloader.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "table/GS.h"

std::function<void(const std::string& scene)> AppHooks::OnSceneMissing;

void AppHooks::LoadSceneOrReport(const std::string& scene) {
  if (eng::Engine::get().has_scene(scene)) {
    if (GS::Inst) {
      GS::Inst->LoadNextScene(scene);
    } else {
      eng::Engine::get().load_scene(scene);
    }
    return;
  }
  eng::log::info("scene \"" + scene + "\" is not part of this program");
  // Nothing is coming: the screen stays, so its loading overlay must not block it.
  if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(false);
  if (OnSceneMissing) OnSceneMissing(scene);
}
