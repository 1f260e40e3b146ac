// The splash and the daily wheel's art: the logo over the felt, the title
// ribbons, the wheel with its prizes, its rim of lights, the pointer, the hub
// and the spin button. Drawn in design units, y down; see lobby_art.h.
#include <cmath>
#include <string>
#include <utility>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "desktop/lobby_art.h"
#include "desktop/paint.h"
#include "lobby/WheelLayout.h"
#include "table/text_helpers.h"

namespace eng::desktop {
namespace {

constexpr float kPi = 3.14159265f;

Painter Canvas(float w, float h) { return Painter(w, h, ArtScale(), &SharedFonts()); }

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Smooth(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

// ---- The splash ----

// Dark felt under a soft light from above, darkening to the corners.
Bitmap SplashBackground(float k) {
  const Color light = Hex(0x21804B), dark = Hex(0x03140A);
  return PixelPicture(1280, 720, k, true, [&](float x, float y, int px, int py) {
    const float dx = (x - 640) / 760, dy = (y - 260) / 560;
    Color c = Mix(dark, light, std::exp(-(dx * dx + dy * dy) * 1.9f));
    const float n = Noise(px, py) * 0.018f + Noise(px / 3, py / 3) * 0.012f;
    c.r += n, c.g += n, c.b += n;
    return c;
  });
}

Bitmap SplashLogo() {
  Painter p = Canvas(640, 300);
  const float cx = 320, cy = 100;
  // A warm glow behind the medallion, for the dark felt.
  p.circle(cx, cy, 120, RadialGradient(cx, cy, 120, Color{1, 0.85f, 0.4f, 0.30f}, Color{1, 0.85f, 0.4f, 0}));
  // Flourishes either side: a gold line ending in a diamond.
  for (int side = -1; side <= 1; side += 2) {
    const float x0 = cx + side * 96, x1 = cx + side * 232;
    p.line({x0, cy}, {x1, cy}, 3, Solid(Color{0.2f, 0.12f, 0.02f, 0.6f}));
    p.line({x0, cy - 1}, {x1, cy - 1}, 2, Solid(kGold));
    const float dx = x1 + side * 8;
    p.polygon({{dx, cy - 9}, {dx + 9, cy}, {dx, cy + 9}, {dx - 9, cy}}, GoldGradient(cy - 9, cy + 9));
  }
  // The medallion: a gold ring round a felt disc with an ivory spade.
  p.circle(cx, cy + 4, 84, Solid(Color{0, 0, 0, 0.45f}));
  p.circle(cx, cy, 84, GoldGradient(cy - 84, cy + 84));
  p.circle(cx, cy, 74, Solid(Hex(0x5C3A08)));
  p.circle(cx, cy, 72, RadialGradient(cx, cy - 24, 100, Hex(0x2FA35F), Hex(0x0A3A1F)));
  p.ring(cx, cy, 64, 1.2f, Solid(Color{kGold.r, kGold.g, kGold.b, 0.7f}));
  Lettering(p, "\xE2\x99\xA0", cx, cy + 4, 136, VerticalGradient(cy - 50, Hex(0xFFFDF3), cy + 50, Hex(0xE3DCC8)),
            Hex(0x8A5E14), 2.5f, 4);
  // A gloss over the top of the disc.
  p.ellipse(cx, cy - 40, 48, 22, VerticalGradient(cy - 62, Color{1, 1, 1, 0.30f}, cy - 18, Color{1, 1, 1, 0}));
  // The wordmark.
  Lettering(p, "Quillane", cx, 236, 92, GoldGradient(236 - 36, 236 + 36), Hex(0x3A2205), 4, 6);
  return p.take();
}

// ---- The daily screen's titles ----

// A ribbon with folded tails and gold edges, the text in gold across it.
Bitmap TitleRibbon(const std::string& text, Color light, Color dark, Color fold) {
  Painter p = Canvas(560, 120);
  for (int side = 0; side < 2; ++side) {  // tails behind the band
    const float x = side == 0 ? 4 : 556, d = side == 0 ? 1 : -1;
    p.polygon({{x, 38}, {x + d * 92, 38}, {x + d * 92, 104}, {x, 104}, {x + d * 26, 71}},
              VerticalGradient(38, Mix(light, dark, 0.5f), 104, Mix(dark, Hex(0x000000), 0.3f)));
    p.polygon({{x + d * 64, 92}, {x + d * 92, 104}, {x + d * 92, 88}}, Solid(fold));
    p.line({x + d * 2, 41}, {x + d * 90, 41}, 2, Solid(Color{kGold.r, kGold.g, kGold.b, 0.8f}));
    p.line({x + d * 2, 101}, {x + d * 90, 101}, 2, Solid(Color{kGoldDeep.r, kGoldDeep.g, kGoldDeep.b, 0.8f}));
  }
  p.round_rect_shadow(64, 20, 432, 76, 8, 7, Color{0, 0, 0, 0.45f});
  p.round_rect(62, 12, 436, 80, 8, VerticalGradient(12, light, 92, dark));
  p.round_rect(62, 12, 436, 34, 8, VerticalGradient(12, Color{1, 1, 1, 0.22f}, 46, Color{1, 1, 1, 0.02f}));
  p.round_rect(62, 12, 436, 6, 3, GoldGradient(12, 18));
  p.round_rect(62, 86, 436, 6, 3, GoldGradient(84, 92));
  p.line({70, 23}, {490, 23}, 1, Solid(Color{1, 0.9f, 0.6f, 0.35f}));
  // Stars at both ends of the text.
  for (float sx : {92.f, 468.f}) p.polygon(StarPoints(sx, 52, 12, 5), GoldGradient(40, 64));
  float size = 44;
  while (size > 24 && p.text_width(text, size, true) > 330) size -= 1;
  Lettering(p, text, 280, 52, size, GoldGradient(52 - size * 0.42f, 52 + size * 0.42f), Hex(0x2A0A05), 3, 3);
  return p.take();
}

// ---- The wheel ----

// Eight segments, a gold divider between each two, studs on the rim; each
// segment's prize along its arc and a coin below it.
Bitmap Wheel() {
  const float k = ArtScale(), c = 260, R = kWheelRadius;
  const float aa = 0.5f / k;
  Bitmap base = PixelPicture(520, 520, k, false, [&](float x, float y, int, int) {
    const float dx = x - c, dy = y - c, r = Len(dx, dy);
    if (r > R + aa) return Color{0, 0, 0, 0};
    // Clockwise from 12 o'clock, 0..360; segment k is centred at 45k.
    float deg = std::atan2(dx, -dy) * 180 / kPi;
    if (deg < 0) deg += 360;
    const int seg = static_cast<int>(std::floor((deg + 22.5f) / 45)) % 8;
    const float off = deg - seg * 45 > 180 ? deg - seg * 45 - 360 : deg - seg * 45;  // -22.5 .. 22.5
    Color col = kWheelSegmentColours[seg];
    // Lighter in the middle of the segment, darker at the rim and the hub.
    const float t = r / R;
    const float shade = 1.06f - 0.30f * t * t - 0.10f * std::fabs(off) / 22.5f;
    col = Color{col.r * shade, col.g * shade, col.b * shade, 1};
    if (t > 0.90f) col = Mix(col, Hex(0x000000), (t - 0.90f) * 2.5f);
    // The divider: a gold line of 3.2 units along each segment edge.
    const float edge = std::fabs(22.5f - std::fabs(off)) * kPi / 180 * r;  // units from the edge line
    const float cover = Clamp01((1.6f - edge) * k + 0.5f);
    if (cover > 0 && r > 30) {
      const Color gold = Mix(Hex(0xFFF0B0), kGoldDeep, t);
      col = Mix(col, gold, cover);
    }
    if (r < 64 + aa) col = Mix(col, Mix(Hex(0x1A1208), Hex(0x3A2A10), r / 64), Clamp01((64 - r) * k + 0.5f));
    col.a = Clamp01((R - r) * k + 0.5f);
    return col;
  });
  Painter p(std::move(base), k, &SharedFonts());
  // The prize and a coin in each segment, turned to face outwards.
  const Bitmap coin = Coin(40);
  // One size for every prize, the largest the widest fits along its arc
  // (and one font the fewer to open).
  float size = 32;
  for (int32_t prize : kWheelPrizes)
    while (size > 20 && p.text_width(FormatNumber(prize), size, true) > 128) size -= 1;
  for (int s = 0; s < 8; ++s) {
    const float deg = 45.f * s, a = deg * kPi / 180;
    const float sx = std::sin(a), sy = -std::cos(a);
    const std::string text = FormatNumber(kWheelPrizes[s]);  // as the collect box writes it
    const float lw = p.text_width(text, size, true) + 16, lh = size * 1.5f;
    Painter label = Canvas(lw, lh);
    Lettering(label, text, lw / 2, lh / 2, size,
              VerticalGradient(lh / 2 - size * 0.4f, Hex(0xFFFFFF), lh / 2 + size * 0.4f, Hex(0xFFF1C4)), Hex(0x1A0D05),
              2.6f, 1.5f);
    p.paste(label.take(), c + sx * 190, c + sy * 190, deg);
    p.paste(coin, c + sx * 132, c + sy * 132, deg);
  }
  // Studs at the divider ends.
  for (int s = 0; s < 8; ++s) {
    const float a = (45.f * s + 22.5f) * kPi / 180;
    const float x = c + std::sin(a) * 234, y = c - std::cos(a) * 234;
    p.circle(x + 0.8f, y + 1.2f, 6, Solid(Color{0, 0, 0, 0.45f}));
    p.circle(x, y, 6, RadialGradient(x - 2, y - 2, 9, Hex(0xFFF6CF), Hex(0xB07A1E)));
  }
  return p.take();
}

// The rim that does not turn: gold lips round a maroon band of lights, the
// centre left clear for the wheel.
Bitmap WheelFrame() {
  const float k = ArtScale(), c = 290;
  const float aa = 0.5f / k;
  const Color maroon = Hex(0x7A1414), maroon_dark = Hex(0x2E0505);
  Bitmap base = PixelPicture(580, 580, k, true, [&](float x, float y, int, int) {
    const float dx = x - c, dy = y - c, r = Len(dx, dy);
    const float light = 0.5f - 0.5f * dy / std::max(r, 1.f);  // 1 at the top of the ring, 0 at the bottom
    auto within = [&](float r0, float r1) { return Clamp01((r - r0) * k + 0.5f) * Clamp01((r1 - r) * k + 0.5f); };
    Color out{0, 0, 0, 0};
    // Shadows: outside the rim, and cast inwards over the wheel's edge.
    if (r > 286) out = Over(out, Color{0, 0, 0, 0.5f * (1 - Smooth((r - 286) / 4))}, 1);
    if (r < 246 && r > 230) out = Over(out, Color{0, 0, 0, 0.55f * Smooth((r - 230) / 16)}, 1);
    // Gold lips: tubes lit from above.
    auto lip = [&](float r0, float r1) {
      const float tube = std::sin(Clamp01((r - r0) / (r1 - r0)) * kPi);
      const Color g = Mix(Hex(0x7A4E10), Hex(0xFFE7A0), Clamp01(0.25f + 0.55f * tube + 0.3f * (light - 0.5f)));
      out = Over(out, g, within(r0, r1));
    };
    lip(244 - aa, 254);
    lip(276, 287);
    // The band the lights sit in.
    const float u = Clamp01((r - 254) / 22);
    out = Over(out, Mix(maroon_dark, maroon, std::sin(u * kPi) * 0.8f + 0.2f * light), within(254, 276));
    return out;
  });
  Painter p(std::move(base), k, &SharedFonts());
  for (int i = 0; i < 24; ++i) {
    const float a = (i * 15.f + 7.5f) * kPi / 180;
    const float x = c + std::sin(a) * 265, y = c - std::cos(a) * 265;
    const bool warm = i % 2 == 0;
    const Color glow = warm ? Color{1, 0.95f, 0.75f, 0.6f} : Color{1, 0.72f, 0.25f, 0.55f};
    p.circle(x, y, 11, RadialGradient(x, y, 11, glow, Color{glow.r, glow.g, glow.b, 0}));
    p.circle(x, y + 1, 6, Solid(Color{0, 0, 0, 0.5f}));
    p.circle(x, y, 5.6f, RadialGradient(x - 1.2f, y - 1.2f, 6.5f, warm ? Hex(0xFFFFF2) : Hex(0xFFF0B0),
                                        warm ? Hex(0xF7D46A) : Hex(0xE8901C)));
    p.circle(x - 1.8f, y - 1.9f, 1.6f, Solid(Color{1, 1, 1, 0.9f}));
  }
  return p.take();
}

// A gold pin at the top, its point down at the winning segment.
Bitmap WheelPointer() {
  Painter p = Canvas(64, 88);
  auto pin = [](float ox, float oy, float grow) {
    return [=](float x, float y) {
      x -= ox, y -= oy;
      const float head = Len(x - 32, y - 30) - 22;
      // The point: two sides from the head's flanks down to (32, 82).
      const float nx = 0.934f, ny = 0.357f;  // normal of the right side
      const float side = std::max((x - 32) * nx + (y - 82) * ny, -(x - 32) * nx + (y - 82) * ny);
      const float point = std::max(side, 36 - y);
      return std::min(head, point) - grow;
    };
  };
  p.shape(0, 0, 64, 88, pin(1.5f, 3, 1.5f), Solid(Color{0, 0, 0, 0.4f}));
  p.shape(0, 0, 64, 88, pin(0, 0, 2.5f), Solid(Hex(0x5C3A08)));
  p.shape(0, 0, 64, 88, pin(0, 0, 0), GoldGradient(8, 82));
  p.shape(0, 0, 64, 88, [&](float x, float y) { return pin(0, 0, 0)(x, y) + 3; },
          [](float x, float) { return Color{1, 1, 1, x < 32 ? 0.18f : 0.f}; });
  p.circle(32, 30, 10.5f, Solid(Hex(0x5C3A08)));
  p.circle(32, 30, 9, RadialGradient(29, 27, 13, Hex(0xFF7A6E), Hex(0x9C0E0E)));
  p.circle(29, 26.5f, 2.6f, Solid(Color{1, 1, 1, 0.85f}));
  return p.take();
}

// The hub: a studded gold ring round a gloss disc with "SPIN" or a tick.
Bitmap WheelHub(bool collected) {
  Painter p = Canvas(140, 140);
  const float c = 70;
  p.circle(c, c + 3, 63, Solid(Color{0, 0, 0, 0.45f}));
  p.circle(c, c, 63, GoldGradient(c - 63, c + 63));
  p.ring(c, c, 62.3f, 1.4f, Solid(Hex(0x6B4510)));
  for (int i = 0; i < 12; ++i) {
    const float a = i * kPi / 6, x = c + std::sin(a) * 56.5f, y = c - std::cos(a) * 56.5f;
    p.circle(x, y + 0.6f, 2.4f, Solid(Color{0.3f, 0.18f, 0.02f, 0.7f}));
    p.circle(x, y, 2.2f, Solid(Hex(0xFFF8DC)));
  }
  p.circle(c, c, 50, Solid(Hex(0x4A2E06)));
  const Color top = collected ? Hex(0x3CC274) : Hex(0xF0493E), bottom = collected ? Hex(0x0F5A2E) : Hex(0x8E1212);
  p.circle(c, c, 48, RadialGradient(c, c - 18, 70, top, bottom));
  p.ellipse(c, c - 24, 34, 18, VerticalGradient(c - 42, Color{1, 1, 1, 0.38f}, c - 6, Color{1, 1, 1, 0.02f}));
  if (collected) {
    const std::vector<Pt> tick = {{50, 72}, {64, 86}, {92, 54}};
    for (int pass = 0; pass < 2; ++pass) {
      const float dy = pass == 0 ? 2.5f : 0;
      const Paint ink = Solid(pass == 0 ? Color{0, 0.15f, 0.05f, 0.5f} : Color{1, 1, 1, 1});
      for (size_t i = 0; i + 1 < tick.size(); ++i)
        p.line({tick[i].x, tick[i].y + dy}, {tick[i + 1].x, tick[i + 1].y + dy}, 11, ink);
    }
  } else {
    Lettering(p, "SPIN", c, c + 1, 30, VerticalGradient(c - 12, Hex(0xFFFFFF), c + 12, Hex(0xFFE7A8)),
              Hex(0x4A0606), 2, 2);
  }
  return p.take();
}

// The spin button: orange gloss with "SPIN"; pressed, it sinks and dims.
Bitmap SpinButton(bool pressed) {
  Bitmap b = pressed ? GlossButton(200, 72, 26, Hex(0xB98A4E), Hex(0x7E4A1A), Hex(0x4A2608))
                     : GlossButton(200, 72, 26, Hex(0xFFC53A), Hex(0xE2700C), Hex(0x8A3A05));
  Painter p(std::move(b), ArtScale(), &SharedFonts());
  p.round_rect_stroke(4, 3, 192, 63, 24, 1.6f, Solid(Color{1, 0.93f, 0.6f, pressed ? 0.3f : 0.75f}));
  const float y = pressed ? 36 : 33;
  Lettering(p, "SPIN", 100, y, 34, Solid(pressed ? Hex(0xE8DCC8) : Hex(0xFFFFFF)),
            pressed ? Hex(0x3A2008) : Hex(0x7A2E02), 2.2f, pressed ? 0 : 2.5f);
  return p.take();
}

}  // namespace

void RegisterDailyArt() {
  RegisterShownArt("UI/", "splashLogo", SplashLogo);
  // Half a pixel a unit: a soft light on felt loses nothing stretched, at a
  // quarter of the memory of a full-size picture.
  RegisterShownArt("UI/", "splashBg", [] { return SplashBackground(0.5f); });
  RegisterShownArt("UI/", "dailyTitle0", [] {
    return TitleRibbon("DAILY BONUS", Hex(0xD8412F), Hex(0x7B1A12), Hex(0x4E0E08));
  });
  RegisterShownArt("UI/", "dailyTitle1", [] {
    return TitleRibbon("BONUS COLLECTED", Hex(0x2FA35F), Hex(0x0E4F2B), Hex(0x06301A));
  });
  // The wheel's pictures at the size the daily screen shows them.
  auto shown = [](Bitmap (*draw)()) {
    return [draw] {
      ScopedArtScale at(kWheelShownScale);
      return draw();
    };
  };
  RegisterShownArt("UI/", "wheel", shown(Wheel));
  RegisterShownArt("UI/", "wheelFrame", shown(WheelFrame));
  RegisterShownArt("UI/", "wheelPointer", shown(WheelPointer));
  RegisterShownArt("UI/", "wheelCentre0", shown([] { return WheelHub(false); }));
  RegisterShownArt("UI/", "wheelCentre1", shown([] { return WheelHub(true); }));
  RegisterShownArt("UI/", "spinButton0", [] { return SpinButton(false); });
  RegisterShownArt("UI/", "spinButton1", [] { return SpinButton(true); });
}

}  // namespace eng::desktop
