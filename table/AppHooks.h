// Hooks the application sets for the game code: what to do when a screen the
// game asks for has not been built into this program (the headless runner and
// the tests may run the table alone).
#pragma once
#include <functional>
#include <string>

struct AppHooks {
  // Called instead of loading a scene that is not registered; the app usually
  // ends the run here. Unset: the request is logged and dropped.
  static std::function<void(const std::string& scene)> OnSceneMissing;
  // Loads scene when the engine knows it, else reports it through
  // OnSceneMissing (or the log). Never throws.
  static void LoadSceneOrReport(const std::string& scene);
};
