// The lobby's art: every lobby picture is registered without being drawn
// (start-up stays quick), draws to a bitmap of its listed shape at the art's
// scale, is clear where screens lay it over something, and the wheel's
// segments sit where the daily screen reads its prize: segment k centred
// 45k degrees clockwise from the top, checked in the bitmap and through the
// renderer turning the wheel node.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desktop/art.h"
#include "desktop/lobby_art.h"
#include "desktop/offscreen.h"
#include "kit/Pictures.h"
#include "lobby/WheelLayout.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sprite.h"

namespace {

using eng::Bitmap;
using eng::Color;

constexpr float kPi = 3.14159265f;

const uint8_t* PixelAt(const Bitmap& b, float fx, float fy) {
  const int x = std::clamp(static_cast<int>(fx * b.width), 0, b.width - 1);
  const int y = std::clamp(static_cast<int>(fy * b.height), 0, b.height - 1);
  return &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
}

// The wheel segment whose colour is nearest the pixel's.
int NearestSegment(const uint8_t* px) {
  int best = -1;
  float best_d = 1e9f;
  for (int k = 0; k < 8; ++k) {
    const Color& c = eng::desktop::kWheelSegmentColours[k];
    const float dr = px[0] / 255.f - c.r, dg = px[1] / 255.f - c.g, db = px[2] / 255.f - c.b;
    const float d = dr * dr + dg * dg + db * db;
    if (d < best_d) best_d = d, best = k;
  }
  return best;
}

eng::Vec2 ListedSize(const std::string& name) {
  for (const auto& p : kit::GamePictures())
    if (p.name == name) return p.size;
  return {0, 0};
}

class LobbyArt : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::Engine::reset(std::make_unique<eng::VirtualClock>());
    eng::Resources::clear();
    eng::desktop::RegisterArt(GetParam());
  }
  void TearDown() override { eng::Resources::clear(); }

  // The names the lobby's art registers, alone in Resources.
  static std::vector<std::string> LobbyNames() {
    eng::Resources::clear();
    eng::desktop::RegisterLobbyArt();
    std::vector<std::string> names;
    for (const auto& s : eng::Resources::load_all("UI/")) names.push_back(s->name);
    return names;
  }

  static Bitmap Drawn(const std::string& name) {
    auto s = eng::Resources::find("UI/", name);
    if (!s) return {};
    eng::desktop::EnsureBitmap(*s);
    eng::desktop::FinishRefinedArt();
    return s->bitmap ? *s->bitmap : Bitmap{};
  }
};

TEST_P(LobbyArt, EveryListedPictureIsRegisteredAndTheLobbysAreDrawnOnlyWhenShown) {
  for (const auto& p : kit::GamePictures()) {
    auto s = eng::Resources::find("UI/", std::string(p.name));
    ASSERT_TRUE(s) << p.name;
  }
  const std::vector<std::string> names = LobbyNames();
  EXPECT_GE(names.size(), 37u);
  for (const auto& n : names) {
    EXPECT_NE(ListedSize(n).x, 0) << n << " is not in the game's list of pictures";
    EXPECT_FALSE(eng::Resources::find("UI/", n)->bitmap) << n << " was drawn at registration";
  }
}

TEST_P(LobbyArt, EachLobbyPictureHasPixelsOfItsListedShape) {
  const float scale = GetParam();
  for (const std::string& name : LobbyNames()) {
    SCOPED_TRACE(name);
    const Bitmap b = Drawn(name);
    ASSERT_GT(b.width, 0);
    ASSERT_EQ(b.rgba.size(), static_cast<size_t>(b.width) * b.height * 4);
    bool seen = false;
    for (size_t i = 3; i < b.rgba.size() && !seen; i += 4) seen = b.rgba[i] > 0;
    EXPECT_TRUE(seen) << "nothing drawn";
    const eng::Vec2 size = ListedSize(name);
    if (const auto* slice = eng::desktop::SliceOf(*eng::Resources::find("UI/", name))) {
      // Corners and a middle to stretch, no larger than the node with its outset.
      EXPECT_GT(b.width, 2 * slice->pixels);
      EXPECT_GT(b.height, 2 * slice->pixels);
      EXPECT_LE(b.width, (size.x + 2 * slice->outset) * scale + 1);
      EXPECT_LE(b.height, (size.y + 2 * slice->outset) * scale + 1);
    } else {
      // Its listed shape, at one to scale pixels a unit; the soft backdrops
      // at half a pixel a unit, stretched when drawn.
      // The wheel's pictures at the scale the daily screen shows them.
      const bool backdrop = name == "splashBg" || name == "lobbyBg";
      const bool wheel = name.rfind("wheel", 0) == 0;
      const float least = backdrop ? 0.5f : wheel ? kWheelShownScale : 1.f;
      EXPECT_NEAR(static_cast<float>(b.width) / b.height, size.x / size.y, 0.02f * size.x / size.y);
      EXPECT_GE(b.width, size.x * least - 1);
      EXPECT_LE(b.width, size.x * scale + 1);
    }
  }
}

// The warm-up in the first idle frames draws small pictures only: a large
// one would sit in memory through every table until its screen shows.
TEST_P(LobbyArt, TheWarmUpLeavesLargePicturesForTheirScreens) {
  const float scale = GetParam();
  const std::vector<std::string> names = LobbyNames();
  while (eng::desktop::WarmingArt()) eng::desktop::WarmUpArt(10);
  for (const std::string& name : names) {
    auto s = eng::Resources::find("UI/", name);
    if (!s->bitmap) continue;
    EXPECT_LE(s->bitmap->width * s->bitmap->height, 65536 * scale * scale) << name << " drawn by the warm-up";
  }
}

// Where a picture lies over others it must be clear, where it is a backdrop opaque.
TEST_P(LobbyArt, PicturesAreClearOrOpaqueWhereTheScreensNeedIt) {
  struct Probe {
    const char* name;
    float fx, fy;
    bool opaque;
  };
  const Probe probes[] = {
      {"splashLogo", 0.02f, 0.03f, false}, {"splashLogo", 0.98f, 0.97f, false}, {"wheelFrame", 0.5f, 0.5f, false},
      {"wheelFrame", 0.5f, 0.2f, false},   {"profileFrame", 0.5f, 0.5f, false}, {"wheel", 0.02f, 0.02f, false},
      {"wheel", 0.5f, 0.3f, true},         {"splashBg", 0.f, 0.f, true},        {"splashBg", 0.5f, 0.5f, true},
      {"splashBg", 1.f, 1.f, true},        {"lobbyBg", 0.f, 1.f, true},         {"lobbyBg", 0.5f, 0.5f, true},
      {"modeClassic", 0.5f, 0.85f, true},  {"closeButton", 0.5f, 0.5f, true},   {"sliderHandle", 0.5f, 0.5f, true},
  };
  for (const Probe& p : probes) {
    const Bitmap b = Drawn(p.name);
    ASSERT_GT(b.width, 0) << p.name;
    EXPECT_EQ(PixelAt(b, p.fx, p.fy)[3], p.opaque ? 255 : 0) << p.name << " at " << p.fx << "," << p.fy;
  }
}

// In the unturned picture, segment k is centred 45k degrees clockwise from 12 o'clock.
TEST_P(LobbyArt, WheelSegmentsRunClockwiseFromTheTop) {
  const Bitmap b = Drawn("wheel");
  ASSERT_GT(b.width, 0);
  const float r = (eng::desktop::kWheelPlainInner + eng::desktop::kWheelPlainOuter) / 2 / 520;  // of the width
  for (int k = 0; k < 8; ++k)
    for (float off : {-15.f, 0.f, 15.f}) {
      const float a = (45 * k + off) * kPi / 180;
      EXPECT_EQ(NearestSegment(PixelAt(b, 0.5f + r * std::sin(a), 0.5f - r * std::cos(a))), k)
          << "segment " << k << " at " << off << " degrees from its centre";
    }
}

// The screen turns the wheel node counter-clockwise by z and reads segment
// floor((z + 22) / 45) mod 8 under the pointer; the renderer must agree.
TEST_P(LobbyArt, TheRendererTurnsTheWheelSoThePointerShowsTheSegmentRead) {
  eng::desktop::OffscreenFrame frame(1280, 720);
  ASSERT_TRUE(frame.ok()) << frame.error();
  const float r = (eng::desktop::kWheelPlainInner + eng::desktop::kWheelPlainOuter) / 2;
  for (float z : {0.f, 15.f, -15.f, 45.f, 60.f, 90.f, 120.f, 135.f, 180.f, 200.f, 225.f, 270.f, 300.f, 315.f, 345.f,
                  7215.f}) {
    eng::Node root("Root");
    eng::Node* wheel = root.create_child("wheel");
    wheel->size = {520, 520};
    wheel->rotation_z = z;
    wheel->add<eng::ImageView>()->sprite = eng::Resources::find("UI/", "wheel");
    const Bitmap shot = frame.capture(&root, 0);
    float norm = std::fmod(z, 360.f);
    if (norm < 0) norm += 360;
    const int read = static_cast<int>(std::floor((norm + 22) / 45)) % 8;
    // The pointer's line: straight up from the centre (canvas y grows upwards).
    const uint8_t* px = &shot.rgba[(static_cast<size_t>(360 - r) * shot.width + 640) * 4];
    EXPECT_EQ(NearestSegment(px), read) << "turned " << z << " degrees";
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, LobbyArt, ::testing::Values(1.f, 2.f));

}  // namespace
