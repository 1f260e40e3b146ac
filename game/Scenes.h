// The game's scenes and its start-up, in one place for every front end (the
// window, the headless runner and its tests, the simulator).
//
// Scenes: "Splash" (the launch and the daily wheel), "Dashboard" (the lobby)
// and "Play" (the table). Every mode opens on "Splash" except the
// simulator, which starts each table straight at GS.LoadGameWithTableInfo.
#pragma once
#include <string>

namespace game {

// Registers every scene's template with the engine. Idempotent.
void RegisterScenes();

struct BootOptions {
  std::string history;          // hand history file; empty: none
  bool open_first_scene = true;  // false: the simulator, which loads "Play" itself
};

// After the front end installed its services, clock and art: opens the
// preference store in the data folder and the hand history, registers the
// scenes, creates the objects that live for the whole run (GS,
// TimerController, QuestManager and the service managers) and loads the
// splash. The game's first frame runs GS's start-up.
void BootGame(const BootOptions& options);
// Ends the run as the player closing the game would: the history is closed
// and the kept objects are destroyed (the engine is reset by the caller).
void ShutdownGame();

}  // namespace game
