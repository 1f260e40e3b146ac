// The table of the game's scenes: one line a scene, name and template.
#include "game/Scenes.h"

#include <iterator>

#include "platform/engine.h"
#include "lobby/DashboardScene.h"
#include "lobby/SplashScene.h"
#include "table/PlayScene.h"

namespace game {
namespace {

struct SceneEntry {
  const char* name;
  void (*build)(eng::Node* scene_root);
};

// ---- Every scene of the game: add a screen here, and only here. ----
constexpr SceneEntry kScenes[] = {
    {"Splash", BuildSplashScene},
    {"Dashboard", BuildDashboardScene},
    {"Play", BuildPlayScene},
};

}  // namespace

void RegisterScenes() {
  auto& engine = eng::Engine::get();
  for (const SceneEntry& s : kScenes) engine.register_scene(s.name, s.build);
}

}  // namespace game
