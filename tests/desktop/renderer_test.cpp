// The renderer's dim layers: a blended fill drawn first on the cleared frame
// is done without blending each pixel, and must give the very pixels a fill
// blended over anything else black gives, in a window and off-screen, at
// the window's sizes (scaled and letterboxed).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "desktop/art.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sprite.h"

namespace {

using eng::Color;
using eng::Node;

struct Dim {
  float x, y, w, h;  // canvas units, centre and size
  Color tint;
};

// The tree: an optional opaque black square first (black on black: it
// changes no pixel, but the dim is then no longer the first draw), the dim.
void Build(Node* root, const Dim& d, bool black_first) {
  if (black_first) {
    Node* sq = root->create_child("Black");
    sq->size = {6, 6};
    sq->local_position = {-600, 300, 0};
    auto* img = sq->add<eng::ImageView>();
    img->sprite = eng::Resources::find("UI/", "white");
    img->tint = Color{0, 0, 0, 1};
  }
  Node* n = root->create_child("Dim");
  n->size = {d.w, d.h};
  n->local_position = {d.x, d.y, 0};
  auto* img = n->add<eng::ImageView>();
  img->sprite = eng::Resources::find("UI/", "white");
  img->tint = d.tint;
}

const Dim kDims[] = {
    {0, 0, 1280, 720, Color{0.02f, 0.03f, 0.05f, 0.78f}},  // the loading overlay
    {0, 0, 1280, 720, Color{1, 1, 1, 0.5f}},
    {0, 0, 1280, 720, Color{0.9f, 0.2f, 0.4f, 0.01f}},
    {0, 0, 1400, 800, Color{0.3f, 0.6f, 0.9f, 0.99f}},  // past the canvas: clipped
    {13.3f, -7.6f, 301.7f, 155.2f, Color{0.7f, 0.5f, 0.1f, 0.6f}},
    {0, 0, 1.2f, 1.2f, Color{1, 1, 1, 0.5f}},  // under two pixels
};

class DimFill : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    eng::Resources::clear();
    eng::desktop::RegisterArt(1);
  }
  static void TearDownTestSuite() { eng::Resources::clear(); }

  // The frame drawn by a fresh tree, in a window of the size.
  std::vector<uint8_t> InWindow(const Dim& d, bool black_first) {
    const auto [w, h] = GetParam();
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("dim", 0, 0, w, h, 0);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    std::vector<uint8_t> pixels;
    if (sdl) {
      auto r = std::make_unique<eng::desktop::Renderer>(sdl);
      r->set_output_size(w, h);
      Node root("Root");
      Build(&root, d, black_first);
      r->draw(&root, 0);
      SDL_RenderFlush(sdl);
      SDL_Surface* s = SDL_GetWindowSurface(window);
      pixels.resize(static_cast<size_t>(s->pitch) * s->h);
      std::memcpy(pixels.data(), s->pixels, pixels.size());
      r.reset();
      SDL_DestroyRenderer(sdl);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return pixels;
  }

  eng::Bitmap OffScreen(const Dim& d, bool black_first) {
    const auto [w, h] = GetParam();
    eng::desktop::OffscreenFrame frame(w, h);
    EXPECT_TRUE(frame.ok()) << frame.error();
    Node root("Root");
    Build(&root, d, black_first);
    return frame.ok() ? frame.capture(&root, 0) : eng::Bitmap{};
  }
};

TEST_P(DimFill, FirstOnTheClearedFrameGivesTheBlendedPixels) {
  for (const Dim& d : kDims) {
    SCOPED_TRACE(::testing::Message() << "dim " << d.w << "x" << d.h << " alpha " << d.tint.a);
    const std::vector<uint8_t> first = InWindow(d, false), blended = InWindow(d, true);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == blended);
    const eng::Bitmap off = OffScreen(d, false), off_blended = OffScreen(d, true);
    ASSERT_FALSE(off.rgba.empty());
    EXPECT_TRUE(off.rgba == off_blended.rgba);
  }
}

// The dim really darkens: a fill dropped or drawn unblended would pass the
// comparison above only if both frames lost it alike.
TEST_P(DimFill, TheOverlayDimIsTheBlendOfItsTintOverBlack) {
  const eng::Bitmap off = OffScreen(kDims[0], false);
  ASSERT_FALSE(off.rgba.empty());
  const size_t centre = (static_cast<size_t>(off.height / 2) * off.width + off.width / 2) * 4;
  // 0.02, 0.03, 0.05 at 0.78 over black: a few steps above black, not the tint itself.
  EXPECT_LE(off.rgba[centre + 0], 5);
  EXPECT_LE(off.rgba[centre + 1], 6);
  EXPECT_GE(off.rgba[centre + 2], 8);
  EXPECT_LE(off.rgba[centre + 2], 11);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DimFill,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1000, 700}, std::pair{1920, 1080},
                                           std::pair{801, 451}));

}  // namespace
