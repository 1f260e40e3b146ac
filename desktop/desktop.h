// The desktop front end: an SDL2 window showing the 1280x720 canvas (fitted
// with black bars, resizable, hi-DPI aware), the game loop on real time that
// draws only when something visible changed and sleeps in between, and the
// desktop services (sound, toasts, vibration, network).
//
// Window size and fullscreen are remembered in "window.json" in the data
// folder: {"width": W, "height": H, "fullscreen": false}. F11 toggles fullscreen.
#pragma once
#include <cstdint>
#include <string>

#include "desktop/offscreen.h"
#include "game/options.h"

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
// The same from the file's text (file names it in the log lines).
WindowSettings ParseWindowSettings(const std::string& text, const std::string& file);
bool SaveWindowSettings(const std::string& file, const WindowSettings& s);
// The size fitted to the usable area of the display the window opens on (a
// saved 16384x16384 would ask for a gigabyte of pixels), but never below the
// window's minimum; a display that gives no area (0) leaves it as it is.
WindowSettings FitToDisplay(WindowSettings s, int usable_w, int usable_h);

// The calm loop's sleep, in seconds: to the next due call or to the frame the
// Updates asked for (Engine::update_due_frame; frame_start and period place
// frames in time), but at most a 0.1 s tick while an Update watches state or
// art is still warming up, and never more than a second.
struct CalmState {
  double now = 0, due = 0;
  uint64_t again = 0, frame = 0;
  double frame_start = 0, period = 1.0 / 60;
  bool warming = false;
};
double CalmWait(const CalmState& c);

}  // namespace eng::desktop

namespace eng_desktop = eng::desktop;
