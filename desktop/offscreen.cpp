// Off-screen frames and the headless hooks; see offscreen.h.
#include "desktop/offscreen.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/art.h"
#include "desktop/renderer.h"
#include "game/HeadlessHooks.h"
#include "platform/engine.h"
#include "platform/files.h"

namespace eng::desktop {

// Builds surface, SDL renderer and Renderer in that order, each on the one before. A failed step
// sets error_ and returns with renderer_ still null, which is what ok() tests.
OffscreenFrame::OffscreenFrame(int width, int height) {
  // No window is needed for a software renderer; the offscreen driver is
  // asked for so that nothing reaches for a display if video starts later.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // capture() converts from this same pixel format, so the two must change together.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("no surface: ") + SDL_GetError();
    return;
  }
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    error_ = std::string("no software renderer: ") + SDL_GetError();
    return;
  }
  renderer_ = std::make_unique<Renderer>(sdl_);
  renderer_->set_output_size(width, height);
  renderer_->set_immediate(true);
}

// Takes things down in the reverse of their building, since each was built on the next one
// released. The null tests cover a constructor that stopped half way.
OffscreenFrame::~OffscreenFrame() {
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

// Gives an empty Bitmap when the frame was not built; otherwise the result is the surface's size,
// in tightly packed RGBA bytes.
Bitmap OffscreenFrame::capture(Node* root, double now) {
  Bitmap b;
  if (!ok()) return b;
  renderer_->draw(root, now);
  // SDL may still hold queued drawing commands; they must reach the surface before its pixels are
  // read.
  SDL_RenderFlush(sdl_);
  b.width = surface_->w;
  b.height = surface_->h;
  b.rgba.resize(static_cast<size_t>(b.width) * b.height * 4);
  SDL_LockSurface(surface_);
  // RGBA32 means the byte order R, G, B, A on any machine. The surface's rows may be padded, hence
  // its own pitch, while the Bitmap's rows are exactly four bytes a pixel.
  SDL_ConvertPixels(b.width, b.height, SDL_PIXELFORMAT_ARGB8888, surface_->pixels, surface_->pitch,
                    SDL_PIXELFORMAT_RGBA32, b.rgba.data(), b.width * 4);
  SDL_UnlockSurface(surface_);
  for (size_t i = 3; i < b.rgba.size(); i += 4) b.rgba[i] = 255;  // the frame is opaque
  return b;
}

bool Screenshot(const std::string& file, std::string* error) {
  int w = 1280, h = 720;
  if (const char* s = std::getenv("QUILLANE_SHOT_SIZE")) {
    int a = 0, c = 0;
    // "1920x1080" is taken; "1920" alone or a size outside 16x9 to 8192x8192 leaves the default in
    // place.
    if (std::sscanf(s, "%dx%d", &a, &c) == 2 && a >= 16 && c >= 9 && a <= 8192 && c <= 8192) w = a, h = c;
  }
  // One frame per size for the run: its caches make later shots cheap.
  static std::unique_ptr<OffscreenFrame> frame;
  // A change of size replaces the frame, and its caches go with it.
  if (!frame || frame->renderer().viewport().width != w || frame->renderer().viewport().height != h)
    frame = std::make_unique<OffscreenFrame>(w, h);
  if (!frame->ok()) {
    if (error) *error = frame->error();
    return false;
  }
  FinishRefinedArt();
  Engine& e = Engine::get();
  Bitmap b = frame->capture(e.root(), e.now());
  if (!png::write_file(file, b)) {
    if (error) *error = "cannot write " + file;
    return false;
  }
  return true;
}

void InstallHeadlessHooks() {
  HeadlessHooks h;
  h.screenshot = Screenshot;
  h.register_art = [] {
    // Starts SDL_ttf only if nothing has yet. On failure the hook returns false before any art is
    // registered.
    if (!TTF_WasInit() && TTF_Init() != 0) {
      log::warn(std::string("art: SDL_ttf did not start (") + TTF_GetError() + "); using the headless art");
      return false;
    }
    RegisterArt(1);
    return true;
  };
  set_headless_hooks(std::move(h));
}

}  // namespace eng::desktop
