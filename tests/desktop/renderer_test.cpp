// The renderer's dim layers: a blended fill drawn first on the cleared frame
// is done without blending each pixel, and must give the very pixels a fill
// blended over anything else black gives, in a window and off-screen, at
// the window's sizes (scaled and letterboxed). Its masks: a RectMask clips
// its node's subtree to the node's rectangle (fills, pictures, text), nested
// masks intersect and the clip ends with the subtree. Its texture cache: a
// copy is one picture at one size and one set of slice borders.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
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

// Frames of the size under test, with the full art.
class ArtFrames : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    eng::Resources::clear();
    eng::desktop::RegisterArt(1);
  }
  static void TearDownTestSuite() { eng::Resources::clear(); }

  eng::Bitmap Draw(Node* root) {
    const auto [w, h] = GetParam();
    eng::desktop::OffscreenFrame frame(w, h);
    EXPECT_TRUE(frame.ok()) << frame.error();
    return frame.ok() ? frame.capture(root, 0) : eng::Bitmap{};
  }
};

class DimFill : public ArtFrames {
 protected:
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
    Node root("Root");
    Build(&root, d, black_first);
    return Draw(&root);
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

// ---- Masks ----

using eng::Vec2;
using eng::Vec3;
using eng::desktop::Viewport;

struct Box {
  float x0, y0, x1, y1;  // canvas units, y up
};

Node* Child(Node* parent, const std::string& name, Vec3 pos, Vec2 size) {
  Node* n = parent->create_child(name);
  n->local_position = pos;
  n->size = size;
  return n;
}

void Fill(Node* n, const char* sprite = "white") {
  auto* img = n->add<eng::ImageView>();
  img->sprite = eng::Resources::find("UI/", sprite);
  ASSERT_NE(img->sprite, nullptr) << sprite;
}

class MaskTest : public ArtFrames {
 protected:
  // Drawn (not black) pixels whose centre lies outside every box, with a
  // pixel of slack at the boxes' edges for rounding.
  int DrawnOutside(const eng::Bitmap& b, std::initializer_list<Box> boxes) const {
    const Viewport v = Viewport::fit(b.width, b.height);
    int n = 0;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
        if (p[0] < 8 && p[1] < 8 && p[2] < 8) continue;
        bool in = false;
        for (const Box& k : boxes)
          in = in || (x + 0.5f >= v.to_px_x(k.x0) - 1 && x + 0.5f <= v.to_px_x(k.x1) + 1 &&
                      y + 0.5f >= v.to_px_y(k.y1) - 1 && y + 0.5f <= v.to_px_y(k.y0) + 1);
        n += !in;
      }
    return n;
  }
  // Every pixel well inside the box is white (SDL truncates a fill's
  // corners to whole pixels, so its edges may be a pixel short).
  bool WhiteWithin(const eng::Bitmap& b, const Box& k) const {
    const Viewport v = Viewport::fit(b.width, b.height);
    for (int y = static_cast<int>(std::ceil(v.to_px_y(k.y1))) + 2; y < v.to_px_y(k.y0) - 2; ++y)
      for (int x = static_cast<int>(std::ceil(v.to_px_x(k.x0))) + 2; x < v.to_px_x(k.x1) - 2; ++x) {
        const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
        if (p[0] < 240 || p[1] < 240 || p[2] < 240) return false;
      }
    return true;
  }
};

TEST_P(MaskTest, AChildDrawsOnlyInsideItsMasksRectangle) {
  struct Case {
    const char* name;
    std::function<void(Node* root)> build;
    Box shown;  // where white must show, and all that may be drawn
  };
  const Case cases[] = {
      {"a fill wider and taller than the mask",
       [](Node* root) {
         Node* m = Child(root, "Mask", {100, 50, 0}, {200, 100});
         m->add<eng::RectMask>();
         Fill(Child(m, "Wide", {0, 0, 0}, {900, 500}));
       },
       {0, 0, 200, 100}},
      {"nested masks intersect",
       [](Node* root) {
         Node* outer = Child(root, "Outer", {0, 0, 0}, {300, 200});
         outer->add<eng::RectMask>();
         Node* inner = Child(outer, "Inner", {100, 0, 0}, {200, 300});
         inner->add<eng::RectMask>();
         Fill(Child(inner, "Wide", {0, 0, 0}, {1000, 1000}));
       },
       {0, -100, 150, 100}},
      {"a scaled mask clips to its scaled rectangle",
       [](Node* root) {
         Node* parent = Child(root, "Half", {-200, 0, 0}, {10, 10});
         parent->local_scale = {0.5f, 0.5f, 1};
         Node* m = Child(parent, "Mask", {0, 0, 0}, {400, 200});
         m->add<eng::RectMask>();
         Fill(Child(m, "Wide", {0, 0, 0}, {2000, 2000}));
       },
       {-300, -50, -100, 50}},
      {"a turned mask clips to its bounding box",
       [](Node* root) {
         Node* m = Child(root, "Mask", {0, 0, 0}, {300, 100});
         m->rotation_z = 90;
         m->add<eng::RectMask>();
         Fill(Child(m, "Wide", {0, 0, 0}, {1000, 1000}));
       },
       {-50, -150, 50, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node root("Root");
    c.build(&root);
    const eng::Bitmap b = Draw(&root);
    ASSERT_FALSE(b.rgba.empty());
    EXPECT_EQ(DrawnOutside(b, {c.shown}), 0);
    EXPECT_TRUE(WhiteWithin(b, c.shown));
  }
}

// Pictures and text are clipped as fills are; a subtree wholly outside
// draws nothing; a sibling drawn after the masked subtree is not clipped.
TEST_P(MaskTest, PicturesAndTextStayInsideAndTheClipEndsWithTheSubtree) {
  Node root("Root");
  Node* m = Child(&root, "Mask", {-300, 0, 0}, {120, 80});
  m->add<eng::RectMask>();
  Fill(Child(m, "Card", {40, 0, 0}, {86, 120}), "cardBack");
  Node* label = Child(m, "Label", {0, 0, 0}, {600, 60});
  auto* t = label->add<eng::Text>();
  t->text = "A LONG LINE OF TEXT PAST THE MASK";
  t->font_size = 40;
  Fill(Child(m, "Away", {400, 200, 0}, {100, 100}));  // nowhere near the mask
  Fill(Child(&root, "After", {300, 0, 0}, {100, 100}));
  const eng::Bitmap b = Draw(&root);
  ASSERT_FALSE(b.rgba.empty());
  EXPECT_EQ(DrawnOutside(b, {{-360, -40, -240, 40}, {250, -50, 350, 50}}), 0);
  EXPECT_TRUE(WhiteWithin(b, {250, -50, 350, 50})) << "the sibling after the mask draws in full";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MaskTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1000, 700}, std::pair{801, 451}));

}  // namespace

namespace {

// A new scene's first frame lets go of every texture the last scene made,
// and a picture the new scene shows again is made afresh, the same pixels.
TEST(SceneTextures, ANewSceneStartsWithOnlyItsOwnTextures) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  eng::Engine::reset(std::make_unique<eng::VirtualClock>());
  eng::Resources::clear();
  eng::desktop::RegisterArt(1);
  auto& engine = eng::Engine::get();
  auto picture = [](const char* name) {
    return [name](Node* scene) {
      Node* n = scene->create_child("Pic");
      n->size = {400, 300};
      n->add<eng::ImageView>()->sprite = eng::Resources::find("UI/", name);
    };
  };
  engine.register_scene("A", [&](Node* scene) {
    picture("scorePanel")(scene);
    picture("resultPanel")(scene);
  });
  engine.register_scene("B", picture("scorePanel"));
  eng::desktop::OffscreenFrame frame(1280, 720);
  ASSERT_TRUE(frame.ok()) << frame.error();
  auto& r = frame.renderer();

  engine.load_scene_now("A");
  const eng::Bitmap a = frame.capture(engine.root(), 0);
  const size_t in_a = r.texture_count();
  EXPECT_GE(in_a, 2u);

  engine.load_scene_now("B");
  frame.capture(engine.root(), 0);
  const size_t in_b = r.texture_count();
  EXPECT_LT(in_b, in_a) << "the result panel's texture went with scene A";
  EXPECT_GE(in_b, 1u);

  engine.load_scene_now("A");  // the same scene again is a new scene
  const eng::Bitmap again = frame.capture(engine.root(), 0);
  EXPECT_EQ(again.rgba, a.rgba) << "pictures let go are made again, pixel for pixel";
  eng::Resources::clear();
}

}  // namespace

namespace {

// A nine-sliced frame (a red border round a blue middle) shown twice at the
// same pixel size and tint, with other slice borders: each node draws as it
// does alone. (Borders of 140 x 140 and 141 x 9 once shared a cache entry.)
TEST(SizedTextures, EachPictureAtEachSizeAndBorderDrawsItsOwnCopy) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  eng::Engine::reset(std::make_unique<eng::VirtualClock>());
  eng::Resources::clear();
  eng::desktop::RegisterArt(1);
  eng::desktop::RegisterLazyArt(
      "Test/", "Frame",
      [] {
        eng::Bitmap b;
        b.width = b.height = 300;
        b.rgba.resize(300 * 300 * 4);
        for (int y = 0; y < 300; ++y)
          for (int x = 0; x < 300; ++x) {
            const bool border = x < 140 || y < 140 || x >= 160 || y >= 160;
            uint8_t* p = &b.rgba[(static_cast<size_t>(y) * 300 + x) * 4];
            p[0] = border ? 220 : 20;
            p[1] = 30;
            p[2] = border ? 20 : 220;
            p[3] = 255;
          }
        return b;
      },
      140);
  auto frame_node = [](Node* scene, const char* name, float x, eng::Vec2 size, eng::Vec3 scale) {
    Node* n = scene->create_child(name);
    n->local_position = {x, 0, 0};
    n->size = size;
    n->local_scale = scale;
    n->add<eng::ImageView>()->sprite = eng::Resources::find("Test/", "Frame");
  };
  // Both 300 x 300 pixels on a 1280 x 720 frame; borders 140 x 140, then 141 x 9.
  auto square = [&](Node* scene) { frame_node(scene, "Square", -300, {300, 300}, {1, 1, 1}); };
  auto stretched = [&](Node* scene) {
    frame_node(scene, "Stretched", 300, {300 * 140 / 141.f, 300 * 140 / 9.f}, {141 / 140.f, 9 / 140.f, 1});
  };
  auto& engine = eng::Engine::get();
  auto draw = [&](const std::function<void(Node*)>& build) {
    engine.register_scene("S", [&](Node* scene) { build(scene); });
    engine.load_scene_now("S");
    eng::desktop::OffscreenFrame frame(1280, 720);
    EXPECT_TRUE(frame.ok()) << frame.error();
    return frame.capture(engine.root(), 0);
  };
  const eng::Bitmap alone_square = draw(square);
  const eng::Bitmap alone_stretched = draw(stretched);
  const eng::Bitmap both = draw([&](Node* scene) {
    square(scene);
    stretched(scene);
  });
  ASSERT_EQ(both.width, 1280);
  auto half = [](const eng::Bitmap& b, bool right) {
    std::vector<uint8_t> out;
    for (int y = 0; y < b.height; ++y) {
      const size_t row = static_cast<size_t>(y) * b.width * 4;
      const size_t from = row + (right ? b.width / 2 * 4 : 0);
      out.insert(out.end(), b.rgba.begin() + from, b.rgba.begin() + from + b.width / 2 * 4);
    }
    return out;
  };
  EXPECT_NE(half(alone_square, false), half(alone_stretched, true)) << "the two borders look different";
  EXPECT_EQ(half(both, false), half(alone_square, false));
  EXPECT_EQ(half(both, true), half(alone_stretched, true)) << "the second copy is its own, not the first's";
  eng::Resources::clear();
}

}  // namespace

namespace {

// A picture settling through many sizes (an eased scale) keeps one copy of
// the size it shows, not one per size it passed; two sizes on screen in one
// frame, or two tints of one size, are all kept.
TEST(SizedCopies, APictureKeepsTheCopiesItShowsNotTheSizesItPassed) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  eng::Engine::reset(std::make_unique<eng::VirtualClock>());
  eng::Resources::clear();
  eng::desktop::RegisterArt(1);
  eng::desktop::OffscreenFrame frame(1280, 720);
  ASSERT_TRUE(frame.ok()) << frame.error();
  auto& r = frame.renderer();
  Node* root = eng::Engine::get().root();
  auto add = [&](const char* name, float x) {
    Node* n = root->create_child(name);
    n->local_position = {x, 0, 0};
    n->size = {300, 200};
    n->add<eng::ImageView>()->sprite = eng::Resources::find("UI/", "resultPanel");
    return n;
  };
  Node* a = add("A", -300);
  frame.capture(root, 0);
  const size_t one = r.texture_count();
  for (int i = 1; i <= 20; ++i) {
    a->size = {300.f + i, 200.f + i};
    frame.capture(root, 0);
  }
  EXPECT_EQ(r.texture_count(), one) << "twenty sizes passed, one shown";

  Node* b = add("B", 300);
  b->size = {250, 150};
  frame.capture(root, 0);
  const size_t two = r.texture_count();
  EXPECT_GT(two, one) << "a second size on screen has its own copy";
  frame.capture(root, 0);
  EXPECT_EQ(r.texture_count(), two) << "and both stay while both show";

  b->get<eng::ImageView>()->tint = Color{0.8f, 0.9f, 0.8f, 1};
  frame.capture(root, 0);
  b->get<eng::ImageView>()->tint = Color{1, 1, 1, 1};
  frame.capture(root, 0);
  b->get<eng::ImageView>()->tint = Color{0.8f, 0.9f, 0.8f, 1};
  frame.capture(root, 0);
  EXPECT_EQ(r.texture_count(), two + 1) << "a blink between two tints keeps both";
  eng::Resources::clear();
}

}  // namespace

namespace {

// A picture whose pixels are replaced (the felt's coarse first version by the
// finished one) draws its new pixels at a size and tint it had a copy of, in
// the frames after: the old copy goes, once.
TEST(SizedCopies, NewPixelsReplaceTheCopyOfTheOldOnes) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  eng::Engine::reset(std::make_unique<eng::VirtualClock>());
  eng::Resources::clear();
  eng::desktop::OffscreenFrame frame(1280, 720);
  ASSERT_TRUE(frame.ok()) << frame.error();
  auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
    auto bmp = std::make_shared<eng::Bitmap>();
    bmp->width = bmp->height = 64;
    bmp->rgba.resize(64 * 64 * 4);
    for (size_t i = 0; i < bmp->rgba.size(); i += 4) {
      bmp->rgba[i] = r;
      bmp->rgba[i + 1] = g;
      bmp->rgba[i + 2] = b;
      bmp->rgba[i + 3] = 255;
    }
    return bmp;
  };
  auto sprite = eng::Sprite::make("Swapped", solid(200, 40, 40));
  Node* root = eng::Engine::get().root();
  Node* n = root->create_child("Picture");
  n->size = {300, 200};
  auto* img = n->add<eng::ImageView>();
  img->sprite = sprite;
  img->tint = Color{0.9f, 0.9f, 0.9f, 1};  // tinted: a copy of its own
  auto centre = [](const eng::Bitmap& b) {
    const uint8_t* p = &b.rgba[(static_cast<size_t>(b.height / 2) * b.width + b.width / 2) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  for (int i = 0; i < 3; ++i) frame.capture(root, 0);  // seen in frames running: copied
  const size_t copies = frame.renderer().texture_count();
  sprite->bitmap = solid(40, 40, 200);
  eng::Bitmap after;
  for (int i = 0; i < 3; ++i) after = frame.capture(root, 0);
  const std::vector<int> blue = centre(after);
  EXPECT_GT(blue[2], 150) << "the new pixels show";
  EXPECT_LT(blue[0], 80);
  EXPECT_LE(frame.renderer().texture_count(), copies) << "the old copy went";
  eng::Resources::clear();
}

}  // namespace
