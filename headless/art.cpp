// Tiny generated pictures for headless runs; see art.h.
#include "headless/art.h"

#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "kit/Pictures.h"
#include "platform/sprite.h"

namespace eng {
namespace {

// Paints small RGBA bitmaps in memory and registers each as a sprite under a folder and a name.
// RegisterHeadlessArt is the entry point: it walks the cards, avatar ids, box frames and picture
// names, takes a bitmap for each from Solid or one of the two drawing functions, and hands it to
// Add. The drawing functions start from a Solid background and overwrite single pixels with Put.
struct Rgba {
  uint8_t r, g, b, a;
};

std::shared_ptr<const Bitmap> Solid(int w, int h, Rgba c) {
  auto bmp = std::make_shared<Bitmap>();
  bmp->width = w;
  bmp->height = h;
  bmp->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < bmp->rgba.size(); i += 4) {
    bmp->rgba[i] = c.r;
    bmp->rgba[i + 1] = c.g;
    bmp->rgba[i + 2] = c.b;
    bmp->rgba[i + 3] = c.a;
  }
  return bmp;
}

// Replaces the pixel without blending and checks no bounds, so x and y must lie inside the bitmap.
// In a 64x64 picture (63, 63) starts at byte (63 * 64 + 63) * 4 = 16380.
void Put(Bitmap& b, int x, int y, Rgba c) {
  uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

// A dark green tile with a white spade: the application icon.
std::shared_ptr<const Bitmap> GameIcon() {
  auto bmp = std::make_shared<Bitmap>(*Solid(64, 64, {18, 92, 52, 255}));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float fx = (x - 31.5f) / 16.f, fy = (y - 30.f) / 16.f;
      // Two lobes and a point make the blade; a narrow foot below.
      bool lobe = std::hypot(fx - 0.55f, fy - 0.2f) < 0.62f || std::hypot(fx + 0.55f, fy - 0.2f) < 0.62f;
      // The blade widens downward from its tip at fy = -1.3 (y about 9) to a half-width of nearly
      // 1.2 units, or 19 pixels, at fy = 0.3.
      bool point = fy < 0.3f && fy > -1.3f && std::fabs(fx) < (fy + 1.3f) * 0.75f;
      bool foot = fy > 0.4f && fy < 1.5f && std::fabs(fx) < 0.12f + (fy - 0.4f) * 0.35f;
      if (lobe || point || foot) Put(*bmp, x, y, {250, 250, 245, 255});
    }
  return bmp;
}

// A grey head and shoulders on a light disc: the default profile picture.
std::shared_ptr<const Bitmap> DefaultPic() {
  auto bmp = std::make_shared<Bitmap>(*Solid(64, 64, {0, 0, 0, 0}));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float dx = x - 31.5f, dy = y - 31.5f;
      // Pixels outside the disc keep the transparent background; a corner lies about 44.5 from the
      // centre.
      if (std::hypot(dx, dy) > 31.5f) continue;
      Rgba c{205, 212, 220, 255};
      bool head = std::hypot(dx, dy + 8) < 11;
      bool shoulders = dy > 8 && std::hypot(dx / 1.6f, dy - 26) < 16;
      if (head || shoulders) c = {120, 128, 140, 255};
      Put(*bmp, x, y, c);
    }
  return bmp;
}

void Add(const std::string& folder, const std::string& name, std::shared_ptr<const Bitmap> bmp) {
  Resources::add(folder, Sprite::make(name, std::move(bmp)));
}

}  // namespace

void RegisterHeadlessArt() {
  const char suits[] = {'L', 'S', 'F', 'K'};
  for (int s = 0; s < 4; ++s)
    for (int rank = 2; rank <= 14; ++rank) {
      Rgba face = (s % 2 == 0) ? Rgba{250, 250, 250, 255} : Rgba{245, 240, 230, 255};
      // Ranks 2 to 14 leave red between 231 and 248, so the subtraction cannot wrap.
      face.r = static_cast<uint8_t>(face.r - rank);  // cards differ pixel-wise, not only by name
      Add("Cards/", fmt::format("{}-{}", suits[s], rank), Solid(2, 2, face));
    }

  for (int32_t id : kit::AvatarIds("headless art")) {
    // Widening to 64 bits keeps a large id from overflowing in the product. Id 10 gives 370 % 200
    // + 40 = 210.
    auto hue = static_cast<uint8_t>(static_cast<int64_t>(id) * 37 % 200 + 40);
    Add("Avatar/", fmt::format("U_{}", id), Solid(2, 2, {hue, 90, static_cast<uint8_t>(255 - hue), 255}));
  }

  for (int f = 0; f < 8; ++f)
    Add("MagicBox/", fmt::format("Box{}", f),
        Solid(2, 2, {200, static_cast<uint8_t>(120 + f * 10), 40, 255}));

  for (const kit::PictureName& p : kit::GamePictures()) {
    const std::string name(p.name);
    if (name == "gameIcon")
      Add("UI/", name, GameIcon());
    else if (name == "defaultPic")
      Add("UI/", name, DefaultPic());
    else if (name == "felt")
      Add("UI/", name, Solid(2, 2, {22, 110, 60, 255}));
    else if (name == "cardBack")
      Add("UI/", name, Solid(2, 2, {40, 60, 150, 255}));
    else
      Add("UI/", name, Solid(2, 2, {255, 255, 255, 255}));
  }
}

}  // namespace eng
