// The window's redraw of only what changed: a frame drawn over the last one
// by redrawing the rectangle around a few small changed nodes must equal the
// changed tree drawn in full, at the window's sizes (scaled and letterboxed);
// a change too large, one that shows or hides nodes or moves an overlay, is
// drawn in full.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/art.h"
#include "desktop/renderer.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sprite.h"

namespace {

using eng::Color;
using eng::Node;
using eng::Vec2;
using eng::Vec3;
using eng::desktop::Renderer;

// The renderer over a software surface, as the window's is.
class Frame {
 public:
  Frame(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!sdl_) return;
    renderer = std::make_unique<Renderer>(sdl_);
    renderer->set_output_size(w, h);
    renderer->set_immediate(true);
  }
  ~Frame() {
    renderer.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  std::vector<uint32_t> pixels() {
    SDL_RenderFlush(sdl_);
    std::vector<uint32_t> out(static_cast<size_t>(surface_->w) * surface_->h);
    for (int y = 0; y < surface_->h; ++y)
      std::memcpy(&out[static_cast<size_t>(y) * surface_->w],
                  static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch,
                  static_cast<size_t>(surface_->w) * 4);
    return out;
  }
  std::unique_ptr<Renderer> renderer;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

Node* Child(Node* parent, const std::string& name, Vec3 pos, Vec2 size, eng::SpritePtr sprite = nullptr) {
  Node* n = parent->create_child(name);
  n->local_position = pos;
  n->size = size;
  if (sprite) n->add<eng::ImageView>()->sprite = std::move(sprite);
  return n;
}

eng::SpritePtr Ui(const char* name) { return eng::Resources::find("UI/", name); }
eng::SpritePtr Chest(int i) { return eng::Resources::find("MagicBox/", "Box" + std::to_string(i)); }
eng::ImageView* Image(Node* n) { return n->get<eng::ImageView>(); }

// A backdrop drawn at half a pixel a unit, as the lobby's: stretched two or
// three times at 1280x720 and 1920x1080, copied at its size when smaller.
eng::SpritePtr Backdrop() {
  static eng::SpritePtr s = [] {
    auto b = std::make_shared<eng::Bitmap>();
    b->width = 640, b->height = 360;
    b->rgba.resize(static_cast<size_t>(b->width) * b->height * 4);
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        uint8_t* p = &b->rgba[(static_cast<size_t>(y) * b->width + x) * 4];
        p[0] = static_cast<uint8_t>(x * 7 + y), p[1] = static_cast<uint8_t>(y * 5), p[2] = static_cast<uint8_t>(x ^ y);
        p[3] = 255;
      }
    return eng::Sprite::make("testBackdrop", b);
  }();
  return s;
}

// A dashboard-like tree: a stretched backdrop, a nine-sliced panel, a panel, a label, the chest
// under a half-transparent veil's edge, a masked row with a picture.
void Build(Node* root) {
  Child(root, "Backdrop", {0, 0, 0}, {1280, 720}, Backdrop());
  Child(root, "Panel", {-300, 100, 0}, {400, 260}, Ui("resultPanel"));
  auto* t = Child(root, "Label", {-300, 100, 0}, {360, 60})->add<eng::Text>();
  t->text = "12,500";
  t->font_size = 40;
  Child(root, "Chest", {400, 250, 0}, {84, 84}, Chest(0));
  Node* veil = Child(root, "Veil", {440, 250, 0}, {60, 120}, Ui("white"));
  Image(veil)->tint = Color{0.1f, 0.2f, 0.6f, 0.5f};
  Node* mask = Child(root, "Rows", {0, -200, 0}, {300, 100});
  mask->add<eng::RectMask>();
  Child(mask, "Row", {100, 20, 0}, {220, 90}, Ui("cardBack"));
}

// Where the overlay (a focus ring's stand-in) is drawn, over the chest's corner.
Vec2 g_ring{430, 280};

void Ring(Renderer& r, double) { r.draw_sprite(*Ui("focus"), g_ring, {70, 50}, Color{1, 1, 1, 1}); }

struct Case {
  const char* name;
  std::function<void(Node* root)> change;
  bool partial;  // redrawn in part, not in full, where the backdrop is enlarged whole times
};

const Case kCases[] = {
    {"a sprite swap", [](Node* r) { Image(r->find("Chest"))->sprite = Chest(1); }, true},
    {"a text change", [](Node* r) { r->find("Label")->get<eng::Text>()->text = "13,750"; }, true},
    {"a tint change", [](Node* r) { Image(r->find("Chest"))->tint = Color{1, 0.5f, 0.4f, 1}; }, true},
    {"a node moved", [](Node* r) { r->find("Chest")->local_position = {360, 220, 0}; }, true},
    {"a node under a half-transparent one",
     [](Node* r) {
       Image(r->find("Chest"))->sprite = Chest(2);
       Image(r->find("Veil"))->tint = Color{0.6f, 0.2f, 0.1f, 0.5f};
     },
     true},
    {"inside a RectMask", [](Node* r) { Image(r->find("Rows")->find("Row"))->sprite = Ui("white"); }, true},
    {"the masked row moved past its mask", [](Node* r) { r->find("Rows")->find("Row")->local_position = {160, 0, 0}; },
     true},
    {"nothing that draws", [](Node* r) { r->find("Rows")->local_position = {0, -200, 0}; }, true},
    {"a large change", [](Node* r) { Image(r->find("Backdrop"))->tint = Color{0.8f, 0.8f, 1, 1}; }, false},
    {"a node hidden", [](Node* r) { r->find("Veil")->set_active(false); }, false},
    {"the overlay moved", [](Node*) { g_ring = {300, 280}; }, false},
    {"a mask moved", [](Node* r) { r->find("Rows")->local_position = {10, -200, 0}; }, false},
};

// The full art, on a virtual clock; the pictures go with the suite.
class DamageTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  static void SetUpTestSuite() {
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    eng::desktop::RegisterArt(1);
  }
  static void TearDownTestSuite() { eng::Resources::clear(); }
};

TEST_P(DamageTest, APartialRedrawEqualsTheFullFrame) {
  const auto [w, h] = GetParam();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    g_ring = {430, 280};
    Node root("Root");
    Build(&root);
    Frame shown(w, h);
    ASSERT_TRUE(shown.renderer);
    shown.renderer->add_overlay(Ring);
    // Twice: the first frame lets the uploaded pictures' pixels go.
    shown.renderer->draw(&root, 0);
    shown.renderer->draw(&root, 0);
    const std::vector<uint32_t> before = shown.pixels();
    c.change(&root);
    SDL_Rect region{};
    // At other sizes a stretch by a fraction (a text's, a panel's) cut by
    // the rectangle would sample other texels: such frames may be drawn in full.
    const bool native = w == 1280 && h == 720;
    const bool partial = shown.renderer->draw_changes(&root, 0, &region);
    if (native || !c.partial) {
      EXPECT_EQ(partial, c.partial);
    }
    const std::vector<uint32_t> got = shown.pixels();
    Frame fresh(w, h);
    fresh.renderer->add_overlay(Ring);
    fresh.renderer->draw(&root, 0);
    const std::vector<uint32_t> want = fresh.pixels();
    ASSERT_EQ(got.size(), want.size());
    size_t wrong = 0, changed = 0, outside = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      wrong += got[i] != want[i];
      if (before[i] == want[i]) continue;
      ++changed;
      const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
      outside += x < region.x || y < region.y || x >= region.x + region.w || y >= region.y + region.h;
    }
    int wx0 = 1 << 30, wy0 = 1 << 30, wx1 = -1, wy1 = -1;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i]) {
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        wx0 = std::min(wx0, x), wy0 = std::min(wy0, y), wx1 = std::max(wx1, x), wy1 = std::max(wy1, y);
      }
    EXPECT_EQ(wrong, 0u) << "wrong in " << wx0 << "," << wy0 << " - " << wx1 << "," << wy1 << " region " << region.x
                         << "," << region.y << " " << region.w << "x" << region.h;
    EXPECT_EQ(outside, 0u) << "every changed pixel lies in the region to present";
    if (partial && std::string(c.name) != "nothing that draws") {
      EXPECT_GT(changed, 0u) << "the change shows";
      EXPECT_LT(static_cast<int64_t>(region.w) * region.h, static_cast<int64_t>(w) * h / 4);
    }
    // And the frame after: at most the new pictures (their pixels let go) again.
    if (shown.renderer->draw_changes(&root, 0, &region) || native) {
      EXPECT_LT(static_cast<int64_t>(region.w) * region.h, static_cast<int64_t>(w) * h / 4);
    }
    EXPECT_TRUE(shown.pixels() == want);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DamageTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{801, 451}));

}  // namespace
