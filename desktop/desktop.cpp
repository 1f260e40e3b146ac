// The window, the loop and the game's start-up on the desktop; see desktop.h.
//
// The loop runs a frame per display refresh while anything moves (tweens,
// particles, toasts, a timed step due within a frame or two) and otherwise
// sleeps (EventWait: poll() on the display connection) until the next due
// call, the frame an Update asked for (the user's-turn cue counts frames;
// the clock counts the display frames that passed while asleep, so the cue
// keeps its rhythm), an input event or a background thread's wake-up. While
// an Update watches state without saying when, it wakes on a 0.1 s tick.
// A frame is drawn only when the visible state of the tree changed; on a
// still screen where a few small nodes changed (a picture swapped), only
// their rectangle is redrawn and shown (Renderer::draw_changes). A
// minimised or hidden window puts the game in the background
// (Engine::set_paused); showing it again brings it back.
//
// Environment: QUILLANE_RENDERER=accelerated asks SDL for a GPU renderer;
// QUILLANE_EXIT_AFTER_FIRST_FRAME=1 prints the time from exec to the first
// drawn frame and ends (bench/desktop_measure.sh); QUILLANE_TRACE_DRAWS=1
// prints a line per drawn frame with its cost and the textures kept.
#include "desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include <malloc.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "desktop/art.h"
#include "desktop/event_wait.h"
#include "desktop/input.h"
#include "desktop/renderer.h"
#include "desktop/sound.h"
#include "desktop/startup.h"
#include "game/Scenes.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/services.h"
#include "table/AppHooks.h"
#include "table/GS.h"

namespace eng::desktop {
namespace {

constexpr double kIdleTick = 0.1;    // seconds between wake-ups while an Update watches state
constexpr double kLongestSleep = 1;  // seconds; the wait pumps for hot-plug and the screen saver
constexpr double kBusyAhead = 0.04;  // something due this soon keeps frames running
constexpr int kMinW = 480, kMinH = 270, kMaxSide = 16384;

double SinceExecMs() {
  // Process start from /proc (clock ticks since boot) against CLOCK_BOOTTIME.
  std::string stat;
  if (!read_file("/proc/self/stat", limits::kSystem, stat)) return -1;
  size_t p = stat.rfind(')');
  if (p == std::string::npos) return -1;
  std::istringstream in(stat.substr(p + 2));
  std::string f;
  for (int i = 3; i <= 22 && in >> f; ++i) {
  }
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  const double start = std::strtod(f.c_str(), nullptr) / sysconf(_SC_CLK_TCK);
  return (ts.tv_sec + ts.tv_nsec * 1e-9 - start) * 1000.0;
}

}  // namespace

WindowSettings LoadWindowSettings(const std::string& file) {
  WindowSettings s;
  std::string text;
  if (FileRead r = read_file(file, limits::kSettings, text); !r) {
    if (!r.absent) log::warn(fmt::format("window settings: cannot read {} ({}); using the defaults", file, r.why));
    return s;
  }
  return ParseWindowSettings(text, file);
}

WindowSettings ParseWindowSettings(const std::string& text, const std::string& file) {
  WindowSettings s;
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::warn("window settings: " + file + " is not a JSON object; using the defaults");
    return s;
  }
  auto size = [&](const char* key, int def, int lo) {
    if (!j.contains(key) || !j[key].is_number_integer()) return def;
    long long v = j[key].get<long long>();
    if (v < lo || v > kMaxSide) {
      log::warn(fmt::format("window settings: {} = {} is out of range", key, v));
      return def;
    }
    return static_cast<int>(v);
  };
  s.width = size("width", s.width, kMinW);
  s.height = size("height", s.height, kMinH);
  if (j.contains("fullscreen") && j["fullscreen"].is_boolean()) s.fullscreen = j["fullscreen"].get<bool>();
  return s;
}

WindowSettings FitToDisplay(WindowSettings s, int usable_w, int usable_h) {
  if (usable_w <= 0 || usable_h <= 0) return s;  // the display did not say
  const int w = std::max(kMinW, std::min(s.width, usable_w)), h = std::max(kMinH, std::min(s.height, usable_h));
  if (w != s.width || h != s.height)
    log::info(fmt::format("window settings: {}x{} does not fit the display's {}x{}; opening at {}x{}", s.width,
                          s.height, usable_w, usable_h, w, h));
  s.width = w;
  s.height = h;
  return s;
}

bool SaveWindowSettings(const std::string& file, const WindowSettings& s) {
  nlohmann::json j{{"width", s.width}, {"height", s.height}, {"fullscreen", s.fullscreen}};
  return write_file_atomic(file, j.dump() + "\n");
}

double CalmWait(const CalmState& c) {
  double until = c.due;
  if (c.again != Engine::kNoUpdateDue && c.again != Engine::kUpdatesPoll)  // counted as begin_frame counts
    until = std::min(until, c.again > c.frame ? c.frame_start + static_cast<double>(c.again - c.frame) * c.period
                                              : c.now);
  const bool tick = c.again == Engine::kUpdatesPoll || c.warming;
  return std::min(tick ? kIdleTick : kLongestSleep, until - c.now);
}

// A clock on wall time whose frame count follows the display's refresh even
// across the loop's sleeps, so frame-counted cues keep real-time rhythm.
class DisplayClock : public Clock {
 public:
  explicit DisplayClock(double refresh_hz) : period_(1.0 / std::clamp(refresh_hz, 24.0, 360.0)) {}
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  uint64_t frame() const override { return frame_; }
  double delta() const override { return delta_; }
  double period() const { return period_; }
  double frame_start() const { return last_; }  // when the current frame began
  void begin_frame() {
    const double t = now();
    const double elapsed = frame_ == 0 ? period_ : t - last_;
    delta_ = elapsed;
    last_ = t;
    frame_ += std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(elapsed / period_)));
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double period_, last_ = 0, delta_ = 0;
  uint64_t frame_ = 0;
};

int RunDesktop(const DesktopOptions& options) {
  // Pictures (tens of kilobytes each) come and go as they are drawn and let
  // go; from their own mappings they return to the system when freed.
  mallopt(M_MMAP_THRESHOLD, 16 * 1024);
  if (options.data_dir.empty()) Paths::use_platform_dirs();
  else Paths::use_data_dir(options.data_dir);
  // Before any window: a second game on the folder, or a history that cannot be written, ends here.
  if (const std::string& in_use = Paths::data_folder_in_use(); !in_use.empty()) {
    std::fprintf(stderr, "quillane: %s\n", in_use.c_str());
    return game::kExitCannotRun;
  }
  if (!options.history.empty()) {
    AppendFile probe;
    std::string why;
    if (!probe.open(options.history, &why)) {
      std::fprintf(stderr, "quillane: cannot write the hand history to %s: %s\n", options.history.c_str(),
                   why.c_str());
      return game::kExitCannotRun;
    }
  }
  const std::string settings_file = Paths::join(Paths::persistent_data(), "window.json");
  WindowSettings ws = LoadWindowSettings(settings_file);

  auto mark = [](const char* what) { log::info(fmt::format("desktop: {} at {:.1f} ms", what, SinceExecMs())); };
  mark("start");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "quillane: cannot open a window: %s\n", SDL_GetError());
    return 2;
  }
  // The window opens centred on the first display: it gets no larger than what that one can show.
  if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0) ws = FitToDisplay(ws, usable.w, usable.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (ws.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("Quillane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ws.width,
                                        ws.height, flags);
  if (!window) {
    std::fprintf(stderr, "quillane: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 2;
  }
  SDL_SetWindowMinimumSize(window, kMinW, kMinH);
  mark("window");
  SDL_Renderer* sdl = nullptr;
  const char* want = std::getenv("QUILLANE_RENDERER");
  // SDL's own software renderer by default: it starts in a few milliseconds
  // (a GL context can take a hundred), keeps memory low, and draws exactly
  // what the off-screen screenshots show. QUILLANE_RENDERER=accelerated asks for the GPU.
  const bool accelerated = want && std::string(want) == "accelerated";
  if (accelerated) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's own pixels, no GL behind them
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdl) {
    std::fprintf(stderr, "quillane: cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 2;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl, &info);
  const bool vsync = accelerated && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode{};
  double refresh = 60;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0)
    refresh = mode.refresh_rate;
  log::info(fmt::format("desktop: renderer {}, vsync {}, {} Hz", info.name, vsync, refresh));

  mark("renderer");
  Renderer renderer(sdl);
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(sdl, &out_w, &out_h);
  renderer.set_output_size(out_w, out_h);

  // Services, art and the game.
  auto toasts = std::make_shared<DesktopToasts>();
  // The audio device and the controllers open after the first frame: both
  // can take tens of milliseconds to probe. Sounds asked for before are dropped.
  Sound sound;
  set_sound_sink([&sound](const std::string& clip) { sound.play(clip); });

  mark("sound");
  auto clock = std::make_unique<DisplayClock>(refresh);
  DisplayClock* clk = clock.get();
  bool quit = false;
  StartupOptions so;
  so.seed = options.seed.value_or(static_cast<uint64_t>(std::time(nullptr)));
  so.history = options.history;
  so.art_scale = std::clamp(out_h / kCanvasHeight, 1.f, 2.f);
  so.toasts = toasts;
  const bool exit_after_first = std::getenv("QUILLANE_EXIT_AFTER_FIRST_FRAME") != nullptr;
  // The first frame is the loading overlay, drawn before the profile and the
  // table load, so the window shows something at once.
  so.first_frame = [&] {
    renderer.draw(Engine::get().root(), Engine::get().now());
    SDL_RenderPresent(sdl);
    log::info(fmt::format("desktop: first frame {:.1f} ms after exec", SinceExecMs()));
    if (exit_after_first) {
      timespec wall{};
      clock_gettime(CLOCK_REALTIME, &wall);
      std::printf("first frame %.1f ms after exec (wall %.6f)\n", SinceExecMs(), wall.tv_sec + wall.tv_nsec * 1e-9);
      quit = true;
    }
  };
  if (std::string why = StartGame(std::move(clock), so, [&quit](const std::string&) { quit = true; });
      !why.empty()) {
    std::fprintf(stderr, "quillane: %s\n", why.c_str());
    StopGame();
    set_sound_sink(nullptr);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return game::kExitCannotRun;
  }

  mark("game");
  Input input(
      [&](float x, float y) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const Viewport& v = renderer.viewport();
        return v.to_canvas(x * v.width / std::max(1, ww), y * v.height / std::max(1, wh));
      },
      [&] {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return Vec2{static_cast<float>(ww), static_cast<float>(wh)};
      });
  renderer.add_overlay([&input](Renderer& r, double now) { input.draw_focus(r, now); });
  renderer.add_overlay([toasts](Renderer& r, double now) { toasts->draw(r, now); });

  Engine& engine = Engine::get();
  uint64_t last_sig = 0;
  bool force = true, first = true;
  Node* last_focus = nullptr;
  uint64_t last_trim = 0;
  double frame_due = 0;  // wall time the current busy frame was due; 0 while calm

  auto handle = [&](const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            // In the background while nobody can see the window; losing the focus alone is not.
            Engine::get().set_paused((SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0);
            break;
          default:
            break;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          SDL_GetRendererOutputSize(sdl, &out_w, &out_h);
          renderer.set_output_size(out_w, out_h);
          if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP))
            SDL_GetWindowSize(window, &ws.width, &ws.height);
        }
        force = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat && (e.key.keysym.sym == SDLK_F11 || e.key.keysym.sym == SDLK_F12)) {
          break;  // a held key toggles or shoots once
        } else if (e.key.keysym.sym == SDLK_F11) {
          ws.fullscreen = !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
          SDL_SetWindowFullscreen(window, ws.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          SaveWindowSettings(settings_file, ws);
          force = true;
        } else if (e.key.keysym.sym == SDLK_F12) {
          // A picture of the table, drawn off-screen at 1280x720, into the cache folder.
          static int shots = 0;
          std::string file = Paths::join(Paths::temporary_cache(), fmt::format("screenshot-{}.png", ++shots));
          std::string error;
          if (Screenshot(file, &error)) log::info("desktop: saved " + file);
          else log::warn("desktop: screenshot failed: " + error);
        } else {
          input.handle(e);
        }
        break;
      default:
        input.handle(e);
    }
  };

  // Shared with the waker, which a background thread may still be calling at the end.
  auto events = std::make_shared<EventWait>(window);
  Services::set_waker([events] { events->wake(); });
  while (!quit) {
    SDL_Event e;
    events->pump();
    bool handled = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      handle(e);
      handled = true;
    }
    if (quit) break;
    clk->begin_frame();
    // Busy frames keep to a fixed rhythm: each is due one period after the
    // last was due (not after the last one's work ended), unless it is late.
    const double frame_start = clk->now();
    if (frame_due == 0 || frame_start - frame_due > clk->period()) frame_due = frame_start;
    engine.frame();
    sound.update(!GS::Inst || GS::Inst->isSoundOn);
    const double now = engine.now();
    const bool moving = renderer.animating(now) || toasts->busy(now) || renderer.wants_redraw();
    const bool dirty = engine.take_dirty();
    bool drew = false;
    if (dirty || moving || force || input.focus() != last_focus) {
      const uint64_t sig = renderer.signature(engine.root());
      if (force || moving || sig != last_sig || input.focus() != last_focus) {
        const double t0 = clk->now();
        // A still frame where only a few small things changed redraws and
        // shows just their rectangle; the rest of the window keeps its pixels.
        SDL_Rect region{};
        bool part = false;
        if (force || moving || input.focus() != last_focus) renderer.draw(engine.root(), now);
        else part = renderer.draw_changes(engine.root(), now, &region);
        const double t1 = clk->now();
        if (!part) {
          SDL_RenderPresent(sdl);
        } else if (region.w > 0 && region.h > 0) {
          SDL_RenderFlush(sdl);
          SDL_UpdateWindowSurfaceRects(window, &region, 1);
        }
        if (std::getenv("QUILLANE_TRACE_DRAWS"))
          std::fprintf(stderr,
                       "draw %.3f draw %.2f ms present %.2f ms sig=%d up=%d reused=%d part=%dx%d textures %zu, %zu kB\n",
                       now, (t1 - t0) * 1e3, (clk->now() - t1) * 1e3, sig != last_sig,
                       renderer.wants_redraw(), renderer.reused(), part ? region.w : 0, part ? region.h : 0,
                       renderer.texture_count(),
                       renderer.texture_bytes() / 1024);
        drew = true;
        last_sig = sig;
        last_focus = input.focus();
        force = false;
        if (first) {  // the first frame of the loop: the window is up, the devices may open
          first = false;
          sound.open();
          if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            log::info(std::string("desktop: no game controllers: ") + SDL_GetError());
        }
      }
    }
    const double due = std::min(engine.scheduler().next_due(), engine.tweens().next_end());
    const bool busy = moving || engine.tweens().running() > 0 || due - engine.now() < kBusyAhead;
    if (PendingArt() > 0 && !drew && WarmUpArt(0.004) == 0) malloc_trim(0);
    if (!busy && !drew && clk->frame() - last_trim > 600) {  // every ten seconds or so of calm
      malloc_trim(0);
      last_trim = clk->frame();
    }
    double wait;
    if (busy) {
      frame_due += clk->period();
      wait = drew && vsync ? 0 : frame_due - clk->now();
    } else {
      frame_due = 0;
      wait = CalmWait({engine.now(), due, engine.update_due_frame(), clk->frame(), clk->frame_start(),
                       clk->period(), WarmingArt()});
    }
    if (wait > 0.0005)
      events->wait(static_cast<int>(busy ? std::floor(wait * 1000) : std::ceil(wait * 1000)), handled || drew || dirty);
  }

  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) SDL_GetWindowSize(window, &ws.width, &ws.height);
  if (!SaveWindowSettings(settings_file, ws)) log::warn("window settings: cannot write " + settings_file);
  Services::set_waker(nullptr);
  StopGame();
  set_sound_sink(nullptr);
  sound.close();
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace eng::desktop
