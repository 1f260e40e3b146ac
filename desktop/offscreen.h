// Off-screen drawing for screenshots: the renderer on SDL's software renderer
// over an RGBA surface, so pictures do not depend on a GPU or a window and
// the same frame always gives the same pixels.
#pragma once
#include <memory>
#include <string>

#include "platform/node.h"
#include "platform/sprite.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng::desktop {

class Renderer;

class OffscreenFrame {
 public:
  OffscreenFrame(int width, int height);
  ~OffscreenFrame();
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  Renderer& renderer() { return *renderer_; }
  // Draws root at clock time now and reads the pixels back.
  Bitmap capture(Node* root, double now);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::string error_;
};

// Draws the engine's current frame into file (PNG), 1280x720 unless the
// QUILLANE_SHOT_SIZE environment variable says WxH.
bool Screenshot(const std::string& file, std::string* error);

// Lends the headless runner the screenshot and the full art.
void InstallHeadlessHooks();

}  // namespace eng::desktop
