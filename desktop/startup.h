// The game's start-up on a real clock, shared by the window and the desktop
// tests: the engine, the random source, the services (desktop toasts,
// vibration and network; the rest null), the full art and the first scene's
// loading overlay, then the game's own boot (game/Scenes.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/services.h"

namespace eng::desktop {

struct StartupOptions {
  uint64_t seed = 1;
  std::string history;       // hand history file; empty: none
  float art_scale = 1;       // pixels per canvas unit of the generated art
  std::shared_ptr<Toasts> toasts;  // null: a DesktopToasts
  bool open_first_scene = true;
  // Called once the first scene shows its loading overlay, before the store
  // and the game state load: where a window draws its first frame.
  std::function<void()> first_frame;
};

// Paths must be set. on_scene_missing runs when the game asks for a screen
// this program lacks. Returns why the game cannot start (game::BootGame);
// empty when it started.
std::string StartGame(std::unique_ptr<Clock> clock, const StartupOptions& options,
               std::function<void(const std::string& scene)> on_scene_missing);
// Ends the game as the player closing the window does (the store is saved
// only at the game's own save points).
void StopGame();

}  // namespace eng::desktop
