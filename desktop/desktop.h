// The desktop front end: an SDL2 window showing the 1280x720 canvas (fitted
// with black bars, resizable, hi-DPI aware), the game loop on real time that
// draws only when something visible changed and sleeps in between, and the
// desktop services (sound, toasts, vibration, network).
//
// Window size and fullscreen are remembered in "window.json" in the data
// folder: {"width": W, "height": H, "fullscreen": false}. F11 toggles fullscreen.
#pragma once
#include <string>

#include "desktop/offscreen.h"
#include "headless/options.h"

namespace eng::desktop {

using DesktopOptions = eng::AppOptions;

// Opens the window and plays until it is closed or the table is left.
// 0: a clean end; 2: no window could be opened.
int RunDesktop(const DesktopOptions& options);

struct WindowSettings {
  int width = 1280, height = 720;  // window size in screen points
  bool fullscreen = false;
};
// Reads the settings file; missing or bad values fall back to the defaults (logged).
WindowSettings LoadWindowSettings(const std::string& file);
bool SaveWindowSettings(const std::string& file, const WindowSettings& s);

}  // namespace eng::desktop

namespace eng_desktop = eng::desktop;
