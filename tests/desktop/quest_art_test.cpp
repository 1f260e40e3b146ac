// The quest popup's art: each picture is registered without being drawn and
// then draws to its listed shape at the art's scale, and the states a player
// tells apart (the two tabs, a row ready to claim, the claim button's three
// states) look apart; the bar's fill is solid from its left end, where the
// renderer crops it.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "desktop/art.h"
#include "desktop/quest_art.h"
#include "kit/Pictures.h"
#include "platform/engine.h"
#include "platform/sprite.h"

namespace {

using eng::Bitmap;

// The art registered afresh at a scale, offscreen, for as long as it lives.
struct ArtAt {
  explicit ArtAt(float scale) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    eng::Resources::clear();
    eng::desktop::RegisterArt(scale);
  }
  ~ArtAt() { eng::Resources::clear(); }
};

class QuestArt : public ::testing::TestWithParam<float> {};

Bitmap Drawn(const std::string& name) {
  auto s = eng::Resources::find("UI/", name);
  if (s) eng::desktop::EnsureBitmap(*s);
  return s && s->bitmap ? *s->bitmap : Bitmap{};
}

// Mean colour of a small patch around (fx, fy), fractions of the picture.
std::array<float, 4> Patch(const Bitmap& b, float fx, float fy) {
  std::array<float, 4> sum{};
  const int cx = static_cast<int>(fx * b.width), cy = static_cast<int>(fy * b.height);
  int n = 0;
  for (int y = std::max(0, cy - 2); y <= std::min(b.height - 1, cy + 2); ++y)
    for (int x = std::max(0, cx - 2); x <= std::min(b.width - 1, cx + 2); ++x, ++n)
      for (int c = 0; c < 4; ++c) sum[c] += b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + c];
  for (float& v : sum) v /= static_cast<float>(std::max(n, 1));
  return sum;
}

float Distance(const std::array<float, 4>& a, const std::array<float, 4>& b) {
  float d = 0;
  for (int c = 0; c < 4; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
  return std::sqrt(d);
}

TEST_P(QuestArt, EachQuestPictureIsDrawnWhenFirstShownToItsListedShape) {
  const float scale = GetParam();
  ArtAt art(scale);
  int quest_pictures = 0;
  for (const auto& listed : kit::GamePictures()) {
    const std::string name(listed.name);
    if (name.rfind("quest", 0) != 0) continue;
    ++quest_pictures;
    SCOPED_TRACE(name);
    auto s = eng::Resources::find("UI/", name);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->bitmap) << "drawn at registration";
    const Bitmap b = Drawn(name);
    ASSERT_GT(b.width, 0);
    bool seen = false;
    for (size_t i = 3; i < b.rgba.size() && !seen; i += 4) seen = b.rgba[i] > 0;
    EXPECT_TRUE(seen) << "nothing drawn (a placeholder would be plain)";
    if (const auto* slice = eng::desktop::SliceOf(*s)) {
      EXPECT_GT(b.width, 2 * slice->pixels);
      EXPECT_GT(b.height, 2 * slice->pixels);
      EXPECT_LE(b.width, (listed.size.x + 2 * slice->outset) * scale + 1);
      EXPECT_LE(b.height, (listed.size.y + 2 * slice->outset) * scale + 1);
    } else {
      EXPECT_NEAR(static_cast<float>(b.width) / b.height, listed.size.x / listed.size.y,
                  0.02f * listed.size.x / listed.size.y);
      EXPECT_NEAR(b.width, listed.size.x * scale, 1);
    }
  }
  EXPECT_EQ(quest_pictures, 17);
}

TEST_P(QuestArt, TheStatesAPlayerTellsApartLookApart) {
  ArtAt art(GetParam());
  const struct {
    const char *a, *b;
    float fx, fy;
  } pairs[] = {{"questTabOn", "questTabOff", 0.5f, 0.5f},      {"questRow", "questRowReady", 0.5f, 0.07f},
               {"questClaim", "questClaimOff", 0.5f, 0.6f},    {"questClaimOff", "questClaimed", 0.5f, 0.6f},
               {"questClaim", "questClaimed", 0.5f, 0.6f},     {"questPlay", "questWin", 0.5f, 0.86f},
               {"questVideo", "questShare", 0.3f, 0.3f},       {"questDaily", "questPlay", 0.5f, 0.5f}};
  for (const auto& p : pairs)
    EXPECT_GT(Distance(Patch(Drawn(p.a), p.fx, p.fy), Patch(Drawn(p.b), p.fx, p.fy)), 40) << p.a << " / " << p.b;
}

TEST_P(QuestArt, TheBarsFillIsSolidFromItsLeftEnd) {
  ArtAt art(GetParam());
  const Bitmap fill = Drawn("questBarFill");
  ASSERT_GT(fill.width, 0);
  for (float fx : {0.03f, 0.1f, 0.5f, 0.97f}) EXPECT_GT(Patch(fill, fx, 0.5f)[3], 240) << fx;
  const Bitmap claimed = Drawn("questClaimed");
  EXPECT_LT(Patch(claimed, 0.5f, 0.5f)[3], 255) << "the claimed look lets the row show through";
}

INSTANTIATE_TEST_SUITE_P(Scales, QuestArt, ::testing::Values(1.f, 2.f));

}  // namespace
