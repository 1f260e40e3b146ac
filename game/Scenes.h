// The game's scenes and its start-up, in one place for every front end (the
// window, the headless runner and its tests, the simulator).
//
// Scenes: "Splash" (the launch and the daily wheel), "Dashboard" (the lobby)
// and "Play" (the table). Every mode opens on "Splash" except the
// simulator, which starts each table straight at GS.LoadGameWithTableInfo.
// Until "Splash" is registered the game opens a Classic table instead.
#pragma once
#include <functional>
#include <string>

namespace game {

// Registers every scene's template with the engine (the table in
// game/Scenes.cpp). Idempotent.
void RegisterScenes();

struct BootOptions {
  std::string history;          // hand history file; empty: none
  bool open_first_scene = true;  // false: the simulator and the harness open their own table
  // Runs instead of loading a scene this program lacks (see AppHooks); empty: logged only.
  std::function<void(const std::string& scene)> on_scene_missing;
};

// After the front end installed its services, clock and art: opens the
// preference store in the data folder and the hand history, registers the
// scenes, creates the objects that live for the whole run (GS, and with it
// the managers: chip-box timer, quests, adverts, game services, analytics)
// and, when asked, opens the first scene. The game's first frame (the front
// end runs it) runs GS's start-up.
// Returns why the game cannot start (empty: it started): the data folder is
// another game's (then nothing in it is touched), or the hand history
// cannot be written. The front end prints it and exits with kExitCannotRun.
std::string BootGame(const BootOptions& options);
inline constexpr int kExitCannotRun = 3;
// Ends the run as the player closing the game would: the history is closed,
// platform answers still on their way are dropped, and nothing is saved
// beyond the game's own save points. The caller then resets the engine,
// which destroys the kept objects.
void ShutdownGame();

// Opens a Classic table of five rounds at the automatic stake, as the
// lobby's Classic button does; nothing before GS has started.
void OpenClassicTable();

}  // namespace game
