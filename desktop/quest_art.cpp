// The quest popup's pictures; see quest_art.h. Drawn in design units, y
// down. Stretchable pieces are drawn small and nine-sliced by the renderer.
#include "desktop/quest_art.h"

#include <cmath>
#include <functional>
#include <string>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "desktop/lobby_art.h"
#include "desktop/paint.h"

namespace eng::desktop {
namespace {

constexpr float kPi = 3.14159265f;

Painter Canvas(float w, float h) { return Painter(w, h, ArtScale(), &SharedFonts()); }

Color Faded(Color c, float alpha) { return Color{c.r, c.g, c.b, alpha}; }

// ---- The panel and its parts ----

// Navy glass in a bold gold frame with a gold diamond in each corner
// (nine-sliced: 44 units, 8 of them shadow).
Bitmap Panel() {
  constexpr float W = 180, H = 160, m = 8;
  Painter p(GlassPanel(W, H, 28, Hex(0x1F3358), Hex(0x0B1426), 0.97f), ArtScale(), &SharedFonts());
  p.round_rect_stroke(m + 1.8f, m + 1.8f, W - 2 * m - 3.6f, H - 2 * m - 3.6f, 26, 3.6f, GoldGradient(m, H - m));
  p.round_rect_stroke(m + 7, m + 7, W - 2 * m - 14, H - 2 * m - 14, 21, 1, Solid(Color{1, 0.88f, 0.55f, 0.32f}));
  for (Pt c : {Pt{m + 15, m + 15}, Pt{W - m - 15, m + 15}, Pt{m + 15, H - m - 15}, Pt{W - m - 15, H - m - 15}}) {
    const std::vector<Pt> diamond{{c.x, c.y - 5}, {c.x + 4, c.y}, {c.x, c.y + 5}, {c.x - 4, c.y}};
    p.polygon(diamond, Solid(Hex(0x3A2606)), 1);
    p.polygon(diamond, GoldGradient(c.y - 5, c.y + 5));
  }
  return p.take();
}

// The plaque behind the title: a dark ribbon edged in gold with a spade and
// a heart at its ends.
Bitmap Plaque() {
  constexpr float W = 340, H = 64;
  Painter p = Canvas(W, H);
  p.round_rect_shadow(22, 10, W - 44, H - 16, 22, 5, Color{0, 0, 0, 0.45f});
  p.polygon({{4, 32}, {30, 10}, {30, 54}}, GoldGradient(10, 54));
  p.polygon({{W - 4, 32}, {W - 30, 10}, {W - 30, 54}}, GoldGradient(10, 54));
  p.round_rect(22, 7, W - 44, H - 14, 22, GoldGradient(7, H - 7));
  p.round_rect(25.5f, 10.5f, W - 51, H - 21, 19, VerticalGradient(10, Hex(0x2A1A4A), H - 10, Hex(0x120A24)));
  p.round_rect(28, 12, W - 56, 16, 10, VerticalGradient(12, Color{1, 1, 1, 0.14f}, 28, Color{1, 1, 1, 0}));
  p.text("\xE2\x99\xA0", 46, 32, 20, false, Faded(kGold, 0.9f));
  p.text("\xE2\x99\xA5", W - 46, 32, 20, false, Faded(kGold, 0.9f));
  return p.take();
}

// The tray the list lies in: a dark recess with a soft shadow at its top
// edge and a faint gold rim (nine-sliced: 22 units).
Bitmap Tray() {
  Painter p = Canvas(80, 80);
  p.round_rect(0, 0, 80, 80, 18, Solid(Color{0.01f, 0.03f, 0.07f, 0.55f}));
  p.round_rect(1, 1, 78, 18, 17, VerticalGradient(1, Color{0, 0, 0, 0.45f}, 19, Color{0, 0, 0, 0}));
  p.round_rect_stroke(0.6f, 0.6f, 78.8f, 78.8f, 17.4f, 1.2f, Solid(Faded(kGold, 0.35f)));
  return p.take();
}

// ---- Tabs ----

// The selected tab: the table's green gloss in a gold rim (nine-sliced: 24 units, 3 of shadow).
Bitmap TabOn() {
  Painter p(GlossButton(100, 62, 20, Hex(0x52D17A), Hex(0x1A7A3A), Hex(0x0D4520)), ArtScale(), &SharedFonts());
  p.round_rect_stroke(2.6f, 1.6f, 94.8f, 55.8f, 19, 2, GoldGradient(2, 58));
  return p.take();
}

// The other tab: dark glass with a thin gold rim.
Bitmap TabOff() {
  Painter p = Canvas(100, 62);
  p.round_rect_shadow(3, 5, 94, 55, 20, 3, Color{0, 0, 0, 0.4f});
  p.round_rect(2, 1, 96, 57, 20, VerticalGradient(1, Hex(0x22344F), 58, Hex(0x0E1828)));
  p.round_rect(6, 4, 88, 20, 14, VerticalGradient(4, Color{1, 1, 1, 0.10f}, 24, Color{1, 1, 1, 0}));
  p.round_rect_stroke(2.6f, 1.6f, 94.8f, 55.8f, 19, 1.4f, Solid(Faded(kGold, 0.55f)));
  return p.take();
}

// ---- Rows and the progress bar ----

// A row: a lighter glass strip; ready to claim, warmer, with a gold border
// and a glow along it (nine-sliced: 22 units, 4 of glow).
Bitmap Row(bool ready) {
  constexpr float W = 120, H = 78, m = 4;
  Painter p = Canvas(W, H);
  if (ready) p.round_rect_shadow(m, m, W - 2 * m, H - 2 * m, 16, m, Color{1, 0.82f, 0.3f, 0.55f});
  const Color top = ready ? Hex(0x3B4A5E) : Hex(0x2A3F62), bottom = ready ? Hex(0x1E2634) : Hex(0x142238);
  p.round_rect(m, m, W - 2 * m, H - 2 * m, 16, VerticalGradient(m, top, H - m, bottom));
  p.round_rect(m + 3, m + 2, W - 2 * m - 6, 22, 12, VerticalGradient(m + 2, Color{1, 1, 1, 0.09f}, m + 24,
                                                                    Color{1, 1, 1, 0}));
  if (ready)
    p.round_rect_stroke(m + 0.8f, m + 0.8f, W - 2 * m - 1.6f, H - 2 * m - 1.6f, 15.2f, 1.8f, GoldGradient(m, H - m));
  else
    p.round_rect_stroke(m + 0.5f, m + 0.5f, W - 2 * m - 1, H - 2 * m - 1, 15.5f, 1, Solid(Faded(kGold, 0.28f)));
  return p.take();
}

// The track: a dark groove with a fine gold edge (nine-sliced: 7 units, the
// round ends reaching a unit into the rows that stretch).
Bitmap BarTrack() {
  Painter p = Canvas(40, 16);
  p.round_rect(0, 0, 40, 16, 8, Solid(Hex(0x02060C, 0.9f)));
  p.round_rect(1.5f, 1.5f, 37, 6, 3, VerticalGradient(1.5f, Color{0, 0, 0, 0.6f}, 7.5f, Color{0, 0, 0, 0}));
  p.round_rect_stroke(0.6f, 0.6f, 38.8f, 14.8f, 7.4f, 1.1f, Solid(Faded(kGold, 0.6f)));
  return p.take();
}

// The fill, drawn whole (the renderer crops it from the right): bright green
// with a gloss and faint diagonal stripes.
Bitmap BarFill() {
  constexpr float W = 300, H = 16;
  Painter p = Canvas(W, H);
  p.round_rect(2, 2, W - 4, H - 4, 6, VerticalGradient(2, Hex(0x8CF2A8), H - 2, Hex(0x169447)));
  p.shape(2, 2, W - 2, H - 2,
          [](float x, float y) {
            const float inside = std::max(std::fabs(y - 8) - 5.5f, 0.f);
            const float stripe = std::fabs(std::fmod(x + y + 1000, 14.f) - 7) - 3.5f;
            return std::max(stripe, inside);
          },
          Solid(Color{1, 1, 1, 0.13f}));
  p.round_rect(5, 3.2f, W - 10, 4.4f, 2.2f, VerticalGradient(3.2f, Color{1, 1, 1, 0.6f}, 7.6f, Color{1, 1, 1, 0.05f}));
  return p.take();
}

// ---- The claim button ----

// Finished: the green gloss ringed in gold. Counting: slate grey.
// (Nine-sliced: 20 units, 3 of shadow.)
Bitmap Claim(bool on) {
  if (!on) return GlossButton(100, 52, 18, Hex(0x7C8693), Hex(0x465059), Hex(0x262C33));
  Painter p(GlossButton(100, 52, 18, Hex(0x5ADB83), Hex(0x178A40), Hex(0x0B4A22)), ArtScale(), &SharedFonts());
  p.round_rect_stroke(2.7f, 1.7f, 94.6f, 45.6f, 17, 1.8f, GoldGradient(1, 48));
  return p.take();
}

// Claimed: a dark pill in a double gold line with a gold tick at its left
// (drawn whole: the label sits right of the tick).
Bitmap Claimed() {
  constexpr float W = 138, H = 52;
  Painter p = Canvas(W, H);
  p.round_rect(3, 3, W - 6, H - 8, 18, Solid(Color{0.02f, 0.05f, 0.1f, 0.72f}));
  p.round_rect_stroke(3.8f, 3.8f, W - 7.6f, H - 9.6f, 17.2f, 1.6f, GoldGradient(3, H - 5));
  p.round_rect_stroke(7.5f, 7.5f, W - 15, H - 17, 13.5f, 0.8f, Solid(Faded(kGold, 0.45f)));
  const float cx = 22, cy = (H - 2) / 2;
  p.circle(cx, cy + 1, 10, Solid(Color{0, 0, 0, 0.4f}));
  p.circle(cx, cy, 10, GoldGradient(cy - 10, cy + 10));
  p.line({cx - 4.6f, cy + 0.4f}, {cx - 1.2f, cy + 3.8f}, 2.6f, Solid(Hex(0x3A2606)));
  p.line({cx - 1.2f, cy + 3.8f}, {cx + 5, cy - 3.6f}, 2.6f, Solid(Hex(0x3A2606)));
  return p.take();
}

// ---- The quests' kinds: a coloured disc in a gold ring, and its glyph ----

Bitmap Kind(Color top, Color bottom, const std::function<void(Painter&)>& glyph) {
  Painter p = Canvas(56, 56);
  p.circle(28, 30, 26, Solid(Color{0, 0, 0, 0.4f}));
  p.circle(28, 28, 26, GoldGradient(2, 54));
  p.circle(28, 28, 23.4f, Solid(Hex(0x2A1804)));
  p.circle(28, 28, 22.6f, RadialGradient(24, 20, 34, top, bottom));
  p.ellipse(28, 15, 16, 8, VerticalGradient(7, Color{1, 1, 1, 0.3f}, 23, Color{1, 1, 1, 0}));
  glyph(p);
  return p.take();
}

// A card with a suit sign in its middle, turned by degrees about its centre.
void Card(Painter& p, float cx, float cy, float degrees, const char* sign, Color ink) {
  Painter card(18, 25, p.scale(), &SharedFonts());
  card.round_rect(0.5f, 0.5f, 17, 24, 3, VerticalGradient(0, Hex(0xFFFFFF), 25, Hex(0xE4E0D4)));
  card.round_rect_stroke(0.5f, 0.5f, 17, 24, 3, 0.8f, Solid(Hex(0x8A8070)));
  card.text(sign, 9, 12.5f, 14, false, ink);
  const Bitmap face = card.take();
  const Paint shadow = Solid(Color{0, 0, 0, 0.35f});
  p.paste(face, cx + 1, cy + 2, degrees, &shadow);
  p.paste(face, cx, cy, degrees);
}

void PlayGlyph(Painter& p) {
  Card(p, 22, 29, -16, "\xE2\x99\xA5", Hex(0xC8202A));
  Card(p, 34, 28, 14, "\xE2\x99\xA0", Hex(0x15181E));
}

// A winner's medal: a gold disc with a star on a red and blue ribbon.
void WinGlyph(Painter& p) {
  p.polygon({{19, 11}, {26, 11}, {31, 27}, {25, 29}}, Solid(Hex(0xD23A2E)));
  p.polygon({{37, 11}, {30, 11}, {25, 27}, {31, 29}}, Solid(Hex(0x2D6FD6)));
  p.line({19.5f, 11.5f}, {25.5f, 11.5f}, 1.2f, Solid(Color{1, 1, 1, 0.5f}));
  p.circle(28, 34.5f, 11.5f, Solid(Color{0, 0, 0, 0.35f}));
  p.circle(28, 33, 11.5f, Solid(Hex(0x6B4208)));
  p.circle(28, 33, 10.4f, GoldGradient(23, 43));
  p.ring(28, 33, 7.6f, 0.9f, Solid(Color{0.45f, 0.27f, 0.02f, 0.6f}));
  p.polygon(StarPoints(28, 33.5f, 6, 2.6f), Solid(Hex(0xFFF8DC)));
}

void VideoGlyph(Painter& p) {
  p.round_rect(13, 16.5f, 30, 22, 5, Solid(Color{0, 0, 0, 0.35f}));
  p.round_rect(13, 15, 30, 22, 5, VerticalGradient(15, Hex(0xFFFFFF), 37, Hex(0xDCE2EA)));
  p.polygon({{24, 20}, {34, 26}, {24, 32}}, Solid(Hex(0xD23A2E)), 0.6f);
  p.round_rect(22, 38.5f, 12, 3, 1.2f, Solid(Hex(0xFFFFFF)));
}

void ShareGlyph(Painter& p) {
  const Paint white = Solid(Hex(0xFFFFFF));
  p.line({20, 28}, {36, 19}, 2.6f, white);
  p.line({20, 28}, {36, 37}, 2.6f, white);
  for (Pt q : {Pt{36, 18.5f}, Pt{19.5f, 28}, Pt{36, 37.5f}}) p.circle(q.x, q.y, 5.4f, white);
}

// The daily wheel in small: its eight segments round a gold hub.
void DailyGlyph(Painter& p) {
  const float cx = 28, cy = 28.5f, r = 15;
  p.circle(cx, cy + 1.2f, r + 1.6f, Solid(Color{0, 0, 0, 0.35f}));
  p.circle(cx, cy, r + 1.6f, Solid(Hex(0xFFF3C4)));
  for (int k = 0; k < 8; ++k) {
    const float a0 = (45 * k - 22.5f) * kPi / 180;
    p.shape(cx - r, cy - r, cx + r, cy + r,
            [=](float x, float y) {
              const float dx = x - cx, dy = y - cy;
              const float da = std::remainder(std::atan2(dx, -dy) - a0 - 22.5f * kPi / 180, 2 * kPi);
              return std::max(Len(dx, dy) - r, (std::fabs(da) - 22.5f * kPi / 180) * Len(dx, dy));
            },
            Solid(kWheelSegmentColours[k]));
  }
  p.circle(cx, cy, 4.5f, GoldGradient(cy - 4.5f, cy + 4.5f));
  p.polygon({{cx - 4, 9}, {cx + 4, 9}, {cx, 16}}, Solid(Hex(0xFFFFFF)), 0.5f);
}

}  // namespace

void RegisterQuestArt() {
  RegisterShownArt("UI/", "questPanel", Panel, 44, 8);
  RegisterLazyArt("UI/", "questPlaque", Plaque);
  RegisterLazyArt("UI/", "questTray", Tray, 22);
  RegisterLazyArt("UI/", "questTabOn", TabOn, 24, 3);
  RegisterLazyArt("UI/", "questTabOff", TabOff, 24, 3);
  RegisterLazyArt("UI/", "questRow", [] { return Row(false); }, 22, 4);
  RegisterLazyArt("UI/", "questRowReady", [] { return Row(true); }, 22, 4);
  RegisterLazyArt("UI/", "questBarTrack", BarTrack, 7);
  RegisterLazyArt("UI/", "questBarFill", BarFill);
  RegisterLazyArt("UI/", "questClaim", [] { return Claim(true); }, 20, 3);
  RegisterLazyArt("UI/", "questClaimOff", [] { return Claim(false); }, 20, 3);
  RegisterLazyArt("UI/", "questClaimed", Claimed);
  RegisterLazyArt("UI/", "questPlay", [] { return Kind(Hex(0x4D8FEA), Hex(0x12306E), PlayGlyph); });
  RegisterLazyArt("UI/", "questWin", [] { return Kind(Hex(0xA466E6), Hex(0x3A1466), WinGlyph); });
  RegisterLazyArt("UI/", "questVideo", [] { return Kind(Hex(0xF0604F), Hex(0x7E1610), VideoGlyph); });
  RegisterLazyArt("UI/", "questShare", [] { return Kind(Hex(0x2BC0B4), Hex(0x0B4C52), ShareGlyph); });
  RegisterLazyArt("UI/", "questDaily", [] { return Kind(Hex(0xF7B23B), Hex(0x8C4A06), DailyGlyph); });
}

}  // namespace eng::desktop
