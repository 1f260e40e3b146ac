// The chip box's frames: the eight names the box loads, drawn only when
// shown, square at the art's scale, clear round the chest (they lie on the
// lobby's panel), the chest solid in the middle, and every frame of the loop
// a step of its own.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <string>
#include <utility>
#include <vector>

#include "desktop/art.h"
#include "platform/sprite.h"

namespace {

class BoxArt : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    eng::Resources::clear();
    eng::desktop::RegisterArt(GetParam());
  }
  void TearDown() override { eng::Resources::clear(); }
};

TEST_P(BoxArt, EightSquareFramesOfAChestOnAClearGround) {
  const auto frames = eng::Resources::load_all("MagicBox/");
  ASSERT_EQ(frames.size(), 8u);
  std::vector<eng::Bitmap> drawn;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(frames[i]->name, "Box" + std::to_string(i)) << "the box plays them in the loader's order";
    EXPECT_FALSE(frames[i]->bitmap) << "drawn at registration";
    eng::desktop::EnsureBitmap(*frames[i]);
    ASSERT_TRUE(frames[i]->bitmap);
    const eng::Bitmap& b = *frames[i]->bitmap;
    EXPECT_EQ(b.width, static_cast<int>(96 * GetParam()));
    EXPECT_EQ(b.height, b.width);
    auto alpha = [&b](float fx, float fy) {
      return b.rgba[(static_cast<size_t>(fy * (b.height - 1)) * b.width + static_cast<size_t>(fx * (b.width - 1))) * 4 + 3];
    };
    for (auto [fx, fy] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}}) EXPECT_EQ(alpha(fx, fy), 0);
    EXPECT_EQ(alpha(0.5f, 0.7f), 255) << "the chest's front";
    drawn.push_back(b);
  }
  for (int i = 0; i < 8; ++i) EXPECT_NE(drawn[i].rgba, drawn[(i + 1) % 8].rgba) << i << " and the next";
}

INSTANTIATE_TEST_SUITE_P(Scales, BoxArt, ::testing::Values(1.f, 2.f));

}  // namespace
