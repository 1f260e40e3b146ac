// A one-line label wider than its box is set smaller to stay inside it; one
// that fits keeps its size.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "desktop/offscreen.h"
#include "platform/clock.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace {

struct Ink {
  int left = 100000, right = -1, top = 100000, bottom = -1;
};

// Bounds of the white pixels of a 1280x720 capture (canvas units are pixels).
Ink InkOf(const eng::Bitmap& b) {
  Ink k;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
      if (p[0] > 128 && p[1] > 128 && p[2] > 128) {
        k.left = std::min(k.left, x), k.right = std::max(k.right, x);
        k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
      }
    }
  return k;
}

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!TTF_WasInit()) TTF_Init();
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
  }
  void TearDown() override { eng::Engine::reset(std::make_unique<eng::VirtualClock>()); }
  Ink Draw(const std::string& text) {
    eng::Node* scene = eng::Engine::get().scene();
    for (size_t i = 0; i < scene->child_count(); ++i) scene->child(i)->destroy();
    eng::Engine::get().step_frame();  // destroyed at the end of the frame
    eng::Node* n = scene->create_child("Name");
    n->size = {136, 28};
    auto* t = n->add<eng::Text>();
    t->text = text;
    t->font_size = 20;
    t->bold = true;
    eng::desktop::OffscreenFrame frame(1280, 720);
    EXPECT_TRUE(frame.ok()) << frame.error();
    return InkOf(frame.capture(eng::Engine::get().root(), 0));
  }
};

TEST_F(TextFit, AWideNameShrinksIntoItsBoxAndAShortOneKeepsItsSize) {
  const Ink wide = Draw("WWWWMMMMWW");
  ASSERT_GE(wide.right, 0) << "drawn";
  EXPECT_GE(wide.left, 640 - 68 - 1);
  EXPECT_LE(wide.right, 640 + 68 + 1);
  EXPECT_LE(wide.bottom - wide.top, 28) << "one line, not wrapped onto two";
  const Ink tall = Draw("WM");  // fits: drawn at its full 20 px
  EXPECT_GT(tall.bottom - tall.top, wide.bottom - wide.top);
}

}  // namespace
