// The art of the free-chips popup and of the house adverts, in the table's
// look: glass panels with gold rims, gloss and soft shadows. Drawn in design
// units, y down; nothing is drawn until a screen shows it. See ads_art.h.
#include "desktop/ads_art.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "desktop/paint.h"

namespace eng::desktop {
namespace {

Painter Canvas(float w, float h) {
  return Painter(w, h, ArtScale(), &SharedFonts());
}

// A glass panel with a bold gold frame (nine-sliced: 42 units, 8 of shadow).
Bitmap FramedPanel(Color top, Color bottom) {
  Painter p(GlassPanel(160, 140, 26, top, bottom, 0.97f), ArtScale(), &SharedFonts());
  const float m = 8, w = 160, h = 140;
  p.round_rect_stroke(m + 1.6f, m + 1.6f, w - 2 * m - 3.2f, h - 2 * m - 3.2f, 24.4f, 3.2f,
                      GoldGradient(m, h - m));
  p.round_rect_stroke(m + 5, m + 5, w - 2 * m - 10, h - 2 * m - 10, 21, 0.9f,
                      Solid(Color{1, 0.9f, 0.6f, 0.25f}));
  p.round_rect(m + 6, m + 6, w - 2 * m - 12, 30, 20,
               VerticalGradient(m + 6, Color{1, 1, 1, 0.08f}, m + 36, Color{1, 1, 1, 0}));
  return p.take();
}

// One casino chip seen from above and a little in front: a stack's top.
void ChipTop(Painter& p, float cx, float cy, float rx, Color body) {
  const float ry = rx * 0.42f;
  p.ellipse(cx, cy + 3.5f, rx, ry, Solid(Mix(body, Color{0, 0, 0, 1}, 0.45f)));
  p.ellipse(cx, cy, rx, ry, Solid(body));
  for (int i = 0; i < 6; ++i) {  // the white inlays round the rim
    const float a = i * 3.14159265f / 3 + 0.3f;
    p.ellipse(cx + std::cos(a) * rx * 0.8f, cy + std::sin(a) * ry * 0.8f, rx * 0.13f, ry * 0.2f,
              Solid(Hex(0xF7F2E6)));
  }
  p.ellipse(cx, cy, rx * 0.55f, ry * 0.55f, Solid(Mix(body, Hex(0xFFFFFF), 0.25f)));
  p.ellipse(cx, cy - ry * 0.05f, rx * 0.42f, ry * 0.4f, Solid(Mix(body, Color{0, 0, 0, 1}, 0.15f)));
}

// A stack of n chips standing on (cx, base).
void ChipStack(Painter& p, float cx, float base, float rx, int n, Color body) {
  const float ry = rx * 0.42f, step = 7.5f;
  p.ellipse(cx + 3, base + 5, rx + 2, ry + 1.5f, Solid(Color{0, 0, 0, 0.35f}));
  for (int i = 0; i < n; ++i) {
    const float y = base - i * step;
    p.ellipse(cx, y + 3.5f, rx, ry, Solid(Mix(body, Color{0, 0, 0, 1}, 0.5f)));
    p.round_rect(cx - rx, y - 0.5f, 2 * rx, 4, 1, Solid(Mix(body, Color{0, 0, 0, 1}, 0.3f)));
    for (float dx : {-0.62f, 0.f, 0.62f})  // the edge's stripes
      p.round_rect(cx + dx * rx - 2.5f, y, 5, 3.2f, 1, Solid(Hex(0xF7F2E6, 0.9f)));
  }
  ChipTop(p, cx, base - n * step, rx, body);
}

// The free-chips picture: stacks of chips, loose coins and a play sign.
Bitmap FreeChipsArt() {
  Painter p = Canvas(300, 170);
  p.ellipse(150, 150, 130, 16, Solid(Color{0, 0, 0, 0.28f}));
  ChipStack(p, 62, 142, 34, 6, Hex(0x1F5FBF));
  ChipStack(p, 128, 148, 38, 9, Hex(0xC62A22));
  ChipStack(p, 196, 146, 34, 5, Hex(0x1E8C4A));
  const Bitmap coin = Coin(34);
  for (Pt q : {Pt{96, 150}, Pt{168, 156}, Pt{230, 150}, Pt{36, 152}}) p.paste(coin, q.x, q.y);
  // The play sign: a gold ring round a red disc, a white triangle.
  const float cx = 246, cy = 56, r = 40;
  p.circle(cx + 2, cy + 4, r, Solid(Color{0, 0, 0, 0.4f}));
  p.circle(cx, cy, r, GoldGradient(cy - r, cy + r));
  p.circle(cx, cy, r - 5, Solid(Hex(0x5A0B08)));
  p.circle(cx, cy, r - 6, RadialGradient(cx, cy - 12, r * 1.4f, Hex(0xF4665A), Hex(0x9E1B14)));
  p.polygon({{cx - 11, cy - 17}, {cx - 11, cy + 17}, {cx + 18, cy}}, Solid(Hex(0xFFFFFF)));
  p.ellipse(cx, cy - 20, 22, 10,
            VerticalGradient(cy - 30, Color{1, 1, 1, 0.35f}, cy - 10, Color{1, 1, 1, 0}));
  return p.take();
}

// The watch button's sign: a white screen with a play triangle cut out.
Bitmap VideoIcon() {
  Painter p = Canvas(44, 44);
  p.round_rect(3, 10, 38, 26, 6, Solid(Color{0, 0, 0, 0.3f}));
  p.round_rect(3, 8, 38, 26, 6, Solid(Hex(0xFFFFFF)));
  p.polygon({{18, 14}, {18, 28}, {29, 21}}, Solid(Hex(0x1C7F3D)));
  p.round_rect(16, 36, 12, 3, 1.5f, Solid(Hex(0xFFFFFF)));
  return p.take();
}

// The full-window backdrop of an advert: a dark room, lit in the middle,
// with the suits faint across it.
Bitmap AdBackdrop(float k) {
  Bitmap b = PixelPicture(1280, 720, k, true, [](float x, float y, int px, int py) {
    const float dx = (x - 640) / 760, dy = (y - 360) / 470;
    const float d = std::sqrt(dx * dx + dy * dy);
    Color c = Mix(Hex(0x1A2C48), Hex(0x04070D), std::clamp(d / 0.95f, 0.f, 1.f));
    const float n = Noise(px, py) * 0.012f;
    return Color{c.r + n, c.g + n, c.b + n, 1};
  });
  Painter p(std::move(b), k, &SharedFonts());
  const char* suits[] = {"\xE2\x99\xA0", "\xE2\x99\xA5", "\xE2\x99\xA3", "\xE2\x99\xA6"};
  Bitmap signs[4];
  for (int i = 0; i < 4; ++i) signs[i] = p.text_picture(suits[i], 52, false, Color{1, 1, 1, 1});
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 10; ++col)
      p.paste(signs[(row + col) % 4], col * 140 + (row % 2 ? 70 : 0) + 30, row * 130 + 50, 0, nullptr, 0.03f);
  return p.take();
}

// The rewarded video's frame: a dark screen behind a gold rim, a soft light
// in its middle (drawn whole, not sliced: the light would stretch).
Bitmap AdScreen() {
  const float w = 960, h = 540;
  Painter p = Canvas(w, h);
  p.round_rect_shadow(6, 10, w - 12, h - 12, 24, 8, Color{0, 0, 0, 0.55f});
  p.round_rect(4, 4, w - 8, h - 8, 24, GoldGradient(4, h - 4));
  p.round_rect(9, 9, w - 18, h - 18, 20, Solid(Hex(0x2A1804)));
  p.round_rect(10, 10, w - 20, h - 20, 19,
               RadialGradient(w / 2, h * 0.42f, w * 0.62f, Hex(0x214A37), Hex(0x06140D)));
  p.round_rect(14, 14, w - 28, 60, 16, VerticalGradient(14, Color{1, 1, 1, 0.06f}, 74, Color{1, 1, 1, 0}));
  return p.take();
}

// The banner: a slim dark glass strip with a gold edge and a gold bar down its
// left (nine-sliced: 20 units).
Bitmap AdBanner() {
  Painter p = Canvas(120, 60);
  p.round_rect(0, 0, 120, 60, 12, VerticalGradient(0, Hex(0x1C2F4A, 0.96f), 60, Hex(0x0A1322, 0.96f)));
  p.round_rect(0, 0, 120, 26, 12, VerticalGradient(0, Color{1, 1, 1, 0.1f}, 26, Color{1, 1, 1, 0}));
  p.round_rect_stroke(0.8f, 0.8f, 118.4f, 58.4f, 11.2f, 1.6f, GoldGradient(0, 60));
  return p.take();
}

// The gold label on a panel's corner ("QUILLANE TIP"); the screen writes it
// (nine-sliced: 18 units, so any width keeps its round ends).
Bitmap AdTag() {
  Painter p = Canvas(60, 38);
  p.round_rect(2, 4, 56, 32, 16, Solid(Color{0, 0, 0, 0.35f}));
  p.round_rect(2, 2, 56, 32, 16, GoldGradient(2, 34));
  p.round_rect(6, 4, 48, 12, 8, VerticalGradient(4, Color{1, 1, 1, 0.45f}, 16, Color{1, 1, 1, 0.05f}));
  return p.take();
}

}  // namespace

void RegisterAdsArt() {
  RegisterShownArt(
      "UI/", "freeChipsPanel", [] { return FramedPanel(Hex(0x4B1E4F), Hex(0x1B0A22)); }, 42, 8);
  RegisterShownArt("UI/", "freeChipsArt", FreeChipsArt);
  RegisterLazyArt("UI/", "iconVideo", VideoIcon);
  RegisterShownArt("UI/", "adBackdrop", [] { return AdBackdrop(0.5f); });  // a soft gradient: half a pixel a unit, stretched
  RegisterShownArt(
      "UI/", "adPanel", [] { return FramedPanel(Hex(0x22355A), Hex(0x0D1628)); }, 42, 8);
  RegisterShownArt("UI/", "adScreen", AdScreen);
  RegisterShownArt("UI/", "adBanner", AdBanner, 20);
  RegisterShownArt("UI/", "adTag", AdTag, 18);
}

}  // namespace eng::desktop
