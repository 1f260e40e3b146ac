// The lobby's popup pieces (red and close buttons, slider, scroll bar, gold
// framed panels, round-count buttons) and the dashboard's frame (background,
// top bar, profile ring, chip, badge); the registration of every lobby
// picture. Drawn in design units, y down; see lobby_art.h.
#include "desktop/lobby_art.h"

#include <cmath>
#include <utility>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "desktop/paint.h"

namespace eng::desktop {
namespace {

Painter Canvas(float w, float h) { return Painter(w, h, ArtScale(), &SharedFonts()); }

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// ---- Popup pieces ----

// A round close button: a red gloss disc in a gold ring, a white cross.
Bitmap CloseButton() {
  Painter p = Canvas(64, 64);
  p.circle(32, 34.5f, 27, Solid(Color{0, 0, 0, 0.4f}));
  p.circle(32, 32, 27, GoldGradient(5, 59));
  p.circle(32, 32, 23.5f, Solid(Hex(0x5A0B08)));
  p.circle(32, 32, 22.5f, RadialGradient(32, 22, 34, Hex(0xF4665A), Hex(0x9E1B14)));
  p.ellipse(32, 20.5f, 15, 8, VerticalGradient(12, Color{1, 1, 1, 0.38f}, 28, Color{1, 1, 1, 0.03f}));
  for (int pass = 0; pass < 2; ++pass) {
    const float dy = pass == 0 ? 1.6f : 0;
    const Paint ink = Solid(pass == 0 ? Color{0.25f, 0, 0, 0.55f} : Color{1, 1, 1, 1});
    p.line({23.5f, 23.5f + dy}, {40.5f, 40.5f + dy}, 6, ink);
    p.line({40.5f, 23.5f + dy}, {23.5f, 40.5f + dy}, 6, ink);
  }
  return p.take();
}

// The slider's track: a dark groove with a fine gold edge (nine-sliced, the
// rounded ends reaching a unit into the rows that stretch).
Bitmap SliderTrack() {
  Painter p = Canvas(48, 18);
  p.round_rect(0, 0, 48, 18, 9, Solid(Hex(0x030C07, 0.92f)));
  p.round_rect(1.5f, 1.5f, 45, 7, 3.5f, VerticalGradient(1.5f, Color{0, 0, 0, 0.55f}, 8.5f, Color{0, 0, 0, 0}));
  p.round_rect_stroke(0.7f, 0.7f, 46.6f, 16.6f, 8.3f, 1.2f, Solid(Color{kGold.r, kGold.g, kGold.b, 0.7f}));
  return p.take();
}

// The filled part, drawn whole: the renderer crops it from the right.
Bitmap SliderFill() {
  Painter p = Canvas(520, 18);
  p.round_rect(2, 2, 516, 14, 7, VerticalGradient(2, Hex(0xFFE9A0), 16, Hex(0xC4871A)));
  p.round_rect(6, 3.5f, 508, 4.5f, 2.2f, VerticalGradient(3.5f, Color{1, 1, 1, 0.55f}, 8, Color{1, 1, 1, 0.05f}));
  p.line({8, 14.6f}, {512, 14.6f}, 0.8f, Solid(Color{0.45f, 0.25f, 0, 0.35f}));
  return p.take();
}

// The knob: a red casino chip with white inlays and a gold centre.
Bitmap SliderHandle() {
  Painter p = Canvas(48, 48);
  const float c = 24;
  p.circle(c, c + 2.5f, 21, Solid(Color{0, 0, 0, 0.45f}));
  p.circle(c, c, 21, RadialGradient(c, c - 8, 30, Hex(0xE0433A), Hex(0x8A1410)));
  for (int i = 0; i < 8; ++i) {  // inlays round the edge
    const float a0 = i * 3.14159f / 4;
    p.shape(0, 0, 48, 48,
            [=](float x, float y) {
              const float dx = x - c, dy = y - c, r = Len(dx, dy);
              float da = std::atan2(dy, dx) - a0;
              da = std::remainder(da, 2 * 3.14159265f);
              return std::max(std::fabs(r - 18.2f) - 2.6f, std::fabs(da) * r - 3.4f);
            },
            Solid(Hex(0xF7F2E6)));
  }
  p.ring(c, c, 13.8f, 1.1f, Solid(Color{1, 1, 1, 0.75f}));
  p.circle(c, c, 12, GoldGradient(c - 12, c + 12));
  p.text("\xE2\x99\xA0", c, c + 0.5f, 14, true, Hex(0x7A1A10));
  p.ellipse(c, c - 11, 13, 6, VerticalGradient(c - 17, Color{1, 1, 1, 0.35f}, c - 5, Color{1, 1, 1, 0}));
  return p.take();
}

Bitmap ScrollBar() {
  Painter p = Canvas(8, 24);
  p.round_rect(0.5f, 0.5f, 7, 23, 3.5f, Solid(Color{kGold.r, kGold.g, kGold.b, 0.85f}));
  p.round_rect(2, 2, 2, 20, 1, Solid(Color{1, 1, 1, 0.35f}));
  return p.take();
}

// A glass panel with a bold gold frame (nine-sliced: 42 units, 8 of shadow).
Bitmap GoldFramedPanel(Color top, Color bottom) {
  Painter p(GlassPanel(160, 140, 26, top, bottom, 0.97f), ArtScale(), &SharedFonts());
  const float m = 8;
  p.round_rect_stroke(m + 1.6f, m + 1.6f, 160 - 2 * m - 3.2f, 140 - 2 * m - 3.2f, 24.4f, 3.2f, GoldGradient(m, 140 - m));
  p.round_rect_stroke(m + 5, m + 5, 160 - 2 * m - 10, 140 - 2 * m - 10, 21, 0.9f, Solid(Color{1, 0.9f, 0.6f, 0.25f}));
  p.round_rect(m + 6, m + 6, 160 - 2 * m - 12, 30, 20, VerticalGradient(m + 6, Color{1, 1, 1, 0.07f}, m + 36,
                                                                        Color{1, 1, 1, 0}));
  return p.take();
}

// The highlight round the chosen round-count button: a gold line hugging
// the button with a glow outside it (nine-sliced, 8 units of glow).
Bitmap RoundHighlight() {
  Painter p = Canvas(80, 80);
  auto rr = [](float x, float y) {  // the line's rounded rectangle, 10..70
    const float qx = std::fabs(x - 40) - (30 - 20), qy = std::fabs(y - 40) - (30 - 20);
    return Len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - 20;
  };
  p.shape(0, 0, 80, 80, [rr](float x, float y) { const float d = rr(x, y); return std::max(-d, d - 10); },
          [rr](float x, float y) {
            const float t = Clamp01(1 - rr(x, y) / 10);
            return Color{1, 0.84f, 0.35f, 0.6f * t * t};
          });
  p.round_rect_stroke(10, 10, 60, 60, 20, 3.4f, GoldGradient(8, 72));
  p.round_rect_stroke(10, 10, 60, 60, 20, 1, Solid(Color{1, 0.98f, 0.85f, 0.8f}));
  return p.take();
}

// ---- The dashboard's frame ----

// A deep green room: felt light behind the play cards, suit signs faint across it.
Bitmap LobbyBackground(float k) {
  Bitmap b;
  b.width = static_cast<int>(std::lround(1280 * k));
  b.height = static_cast<int>(std::lround(720 * k));
  b.rgba.resize(static_cast<size_t>(b.width) * b.height * 4);
  const Color glow = Hex(0x23824D), room = Hex(0x0B3A24), edge = Hex(0x03110A);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const float ux = (x + 0.5f) / k, uy = (y + 0.5f) / k;
      const float dx = (ux - 640) / 700, dy = (uy - 380) / 420;
      const float d = std::sqrt(dx * dx + dy * dy);
      Color c = d < 0.6f ? Mix(glow, room, d / 0.6f) : Mix(room, edge, (d - 0.6f) / 0.7f);
      // A faint diagonal weave.
      const float weave = ((static_cast<int>(ux + uy) / 6 + static_cast<int>(ux - uy + 2000) / 6) % 2) * 0.008f;
      const float n = Noise(x, y) * 0.014f + weave;
      uint8_t* o = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
      o[0] = static_cast<uint8_t>(Clamp01(c.r + n) * 255);
      o[1] = static_cast<uint8_t>(Clamp01(c.g + n) * 255);
      o[2] = static_cast<uint8_t>(Clamp01(c.b + n) * 255);
      o[3] = 255;
    }
  Painter p(std::move(b), k, &SharedFonts());
  // Each sign turned once each way, then set down unturned: a straight copy.
  const char* suits[] = {"\xE2\x99\xA0", "\xE2\x99\xA5", "\xE2\x99\xA3", "\xE2\x99\xA6"};
  Bitmap signs[4][2];
  for (int i = 0; i < 4; ++i) {
    const Bitmap sign = p.text_picture(suits[i], 44, false, Color{1, 1, 1, 1});
    for (int turn = 0; turn < 2; ++turn) {
      const float w = sign.width / k, h = sign.height / k;
      Painter t(w, h, k, &SharedFonts());
      t.paste(sign, w / 2, h / 2, turn ? -14.f : 14.f);
      signs[i][turn] = t.take();
    }
  }
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 12; ++col) {
      const float x = col * 120 + (row % 2 ? 60 : 0) + 20, y = row * 112 + 40;
      p.paste(signs[(row + col) % 4][row % 2], x, y, 0, nullptr, 0.035f);
    }
  return p.take();
}

// A dark glass bar along the top with a gold line under it (nine-sliced:
// 48 units; the bitmap reaches 8 past the bar for its shadow).
Bitmap TopBar() {
  Painter p = Canvas(216, 112);
  p.round_rect_shadow(0, 8, 216, 96, 0, 8, Color{0, 0, 0, 0.5f});
  p.round_rect(0, 8, 216, 96, 0, VerticalGradient(8, Hex(0x143A28, 0.97f), 104, Hex(0x06170F, 0.97f)));
  p.round_rect(0, 8, 216, 40, 0, VerticalGradient(8, Color{1, 1, 1, 0.08f}, 48, Color{1, 1, 1, 0}));
  p.round_rect(0, 99, 216, 3.2f, 0, GoldGradient(99, 102.2f));
  p.round_rect(0, 102.2f, 216, 1.2f, 0, Solid(Color{0.2f, 0.12f, 0.02f, 0.8f}));
  return p.take();
}

// A gold ring round the profile picture; the middle is clear.
Bitmap ProfileFrame() {
  Painter p = Canvas(84, 84);
  const float c = 42;
  p.ring(c, c + 1.2f, 38.5f, 6, Solid(Color{0, 0, 0, 0.4f}));
  p.ring(c, c, 38, 6, GoldGradient(c - 41, c + 41));
  p.ring(c, c, 35, 0.9f, Solid(Hex(0x5C3A08)));
  p.ring(c, c, 41, 0.9f, Solid(Hex(0x5C3A08)));
  p.shape(0, 0, 84, 42,
          [c](float x, float y) { return std::fabs(Len(x - c, y - c) - 38.6f) - 0.9f + (y > 24 ? 4 : 0); },
          Solid(Color{1, 1, 1, 0.55f}));
  return p.take();
}

Bitmap Badge() {
  Painter p = Canvas(36, 36);
  p.circle(18, 19.2f, 16.5f, Solid(Color{0, 0, 0, 0.4f}));
  p.circle(18, 18, 16.5f, Solid(Hex(0xFFFFFF)));
  p.circle(18, 18, 14.3f, RadialGradient(18, 12, 20, Hex(0xFF5A4E), Hex(0xB3160E)));
  p.ellipse(18, 11.5f, 9, 4.5f, VerticalGradient(7, Color{1, 1, 1, 0.4f}, 16, Color{1, 1, 1, 0.02f}));
  return p.take();
}

}  // namespace

void RegisterLobbyArt() {
  RegisterLazyArt("UI/", "buttonRed", [] {
    return GlossButton(100, 64, 20, Hex(0xF2665C), Hex(0xB3231B), Hex(0x6B0F0A));
  }, 26, 3);
  RegisterLazyArt("UI/", "closeButton", CloseButton);
  RegisterLazyArt("UI/", "scrollBar", ScrollBar, 3);
  RegisterLazyArt("UI/", "sliderTrack", SliderTrack, 8);
  RegisterLazyArt("UI/", "sliderFill", SliderFill);
  RegisterLazyArt("UI/", "sliderHandle", SliderHandle);
  RegisterDailyArt();
  RegisterShownArt("UI/", "collectBox", [] { return GoldFramedPanel(Hex(0x24385E), Hex(0x0C1528)); }, 42, 8);
  // Half a pixel a unit, as the splash's backdrop.
  RegisterShownArt("UI/", "lobbyBg", [] { return LobbyBackground(0.5f); });
  RegisterLazyArt("UI/", "topBar", TopBar, 48, 8);
  RegisterLazyArt("UI/", "profileFrame", ProfileFrame);
  RegisterLazyArt("UI/", "chipIcon", [] { return Coin(40); });
  RegisterLazyArt("UI/", "badge", Badge);
  RegisterDashboardArt();
  RegisterShownArt("UI/", "privatePanel", [] { return GoldFramedPanel(Hex(0x22355A), Hex(0x0D1628)); }, 42, 8);
  RegisterLazyArt("UI/", "roundButton", [] {
    return GlossButton(100, 72, 22, Hex(0x4A8FE0), Hex(0x1D4C9A), Hex(0x0E2C61));
  }, 26, 3);
  RegisterLazyArt("UI/", "roundHighlight", RoundHighlight, 30, 8);
}

}  // namespace eng::desktop
