// The dashboard's play cards (Classic, Quick, Private: a title and an
// emblem each; the screen writes the subtitle), its round icon buttons and
// the chip box. Drawn in design units, y down; see lobby_art.h.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "desktop/lobby_art.h"
#include "desktop/paint.h"

namespace eng::desktop {
namespace {

constexpr float kPi = 3.14159265f;

Painter Canvas(float w, float h) { return Painter(w, h, ArtScale(), &SharedFonts()); }

// Signed distance in design units from (x, y) to the edge of a rounded rectangle: negative inside,
// 0 on the edge, positive outside. The radius r must not exceed half the shorter side. For the
// card body (13, 11, 224, 304, r 20), the point (13, 163) gives qx = 112 - 92 = 20 and qy = -132,
// so 20 + 0 - 20 = 0: on the edge.
float RoundRectSdf(float x, float y, float x0, float y0, float w, float h, float r) {
  const float qx = std::fabs(x - x0 - w / 2) - (w / 2 - r), qy = std::fabs(y - y0 - h / 2) - (h / 2 - r);
  // The first term measures outside the inner rectangle (the box shrunk by r), rounding the
  // corners; the second is non-zero only inside it. Taking off r moves the edge back out.
  return Len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

// ---- The play cards ----

// A tall card (250 x 330 units: the centre card's width; the others are
// laid out a little narrower): a gold frame round a coloured body with rays
// behind the emblem, the title on a plaque at the top; the lower part stays
// plain for the screen's subtitle. The emblem is drawn in a 300 x 380 frame
// around (150, 200) and set in at 0.8 of its size.
Bitmap ModeCard(const std::string& title, Color top, Color bottom, const std::function<void(Painter&)>& emblem) {
  constexpr float W = 250, H = 330, kEmblemScale = 0.8f;
  const float k = ArtScale(), ex = W / 2, ey = 146;
  // Turns a distance into edge coverage over one pixel: d is in units, so d * k is in pixels. With
  // k = 2, d = -0.25 gives 1, 0 gives 0.5 and 0.25 gives 0.
  auto cover = [k](float d) { return std::clamp(0.5f - d * k, 0.f, 1.f); };
  const Paint gold = GoldGradient(6, H - 10);
  const Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
  // Each pixel is built from back to front: soft shadow, dark rim, gold frame, coloured body. Each
  // layer goes over the last by its own coverage, so the order matters.
  Bitmap base = PixelPicture(W, H, k, true, [&](float x, float y, int, int) {
    Color out{0, 0, 0, 0};
    // The shadow's shape ends at y = 322 and fades out over 8 units, reaching nothing at 330, the
    // picture's bottom edge. A wider fade would be cut off there.
    const float ds = RoundRectSdf(x, y, 10, 14, W - 20, H - 22, 26);
    if (ds < 8) {
      const float t = std::clamp(1 - ds / 8, 0.f, 1.f);
      out = Color{0, 0, 0, 0.5f * t * t * (3 - 2 * t)};
    }
    out = Over(out, Hex(0x3A2606), cover(RoundRectSdf(x, y, 6, 4, W - 12, H - 12, 26)));
    const float dg = RoundRectSdf(x, y, 8, 6, W - 16, H - 16, 24);
    // The test only saves work: for k of at least 0.5, coverage is already 0 at a distance of 1.
    if (dg < 1) out = Over(out, gold(x, y), cover(dg));
    const float db = RoundRectSdf(x, y, 13, 11, W - 26, H - 26, 20);
    if (db < 1) {
      Color body = Mix(top, bottom, (y - 11) / (H - 26));
      const float r = Len(x - ex, y - ey);
      if (r < 170 && r > 1) {  // rays behind the emblem, smoothed across their edges
        // Multiplying the angle by 14 makes the cosine below repeat 14 times round the circle, one
        // ray each. The r > 1 test keeps out the centre, where the angle has no meaning.
        const float a = std::atan2(y - ey, x - ex) * 14;
        // The distance to the ray's edge in pixels: the cosine's height above 0.35 divided by its
        // slope along the arc, 14 * |sin a| / r. The floor of 0.2 prevents a division by zero in
        // the middle of a ray, where the sine is 0.
        const float w = (std::cos(a) - 0.35f) * r * k / (14 * std::max(std::fabs(std::sin(a)), 0.2f));
        body = Mix(body, white, std::clamp(w + 0.5f, 0.f, 1.f) * 0.07f * (1 - r / 170));
      }
      body = Mix(body, white, 0.22f * std::max(0.f, 1 - r / 110));
      if (y < 100) body = Mix(body, white, 0.14f * (100 - y) / 89);
      // Darkens from y = 228 down, reaching about 0.29 black at the body's bottom edge, y = 315.
      if (y > 228) body = Mix(body, black, 0.3f * (y - 228) / (H - 239));
      out = Over(out, body, cover(db));
    }
    return out;
  });
  // Painting goes on over the finished pixels, so the scale must be the same k the base was made
  // with. The base is moved from here and must not be used again.
  Painter p(std::move(base), k, &SharedFonts());
  // The title's plaque, where the screen's title line would sit.
  p.round_rect(24, 15, W - 48, 46, 14, Solid(Color{0, 0, 0, 0.28f}));
  p.round_rect_stroke(24, 15, W - 48, 46, 14, 1.2f, Solid(Color{kGold.r, kGold.g, kGold.b, 0.55f}));
  // Shrinks by whole units until the text fits 186 units, 8 clear of the plaque on each side. It
  // stops at 20 even if the title is still too wide.
  float size = 34;  // the three titles alike, at the size of the screen's labels
  while (size > 20 && p.text_width(title, size, true) > W - 64) size -= 1;
  Lettering(p, title, W / 2, 38.5f, size, GoldGradient(38.5f - size * 0.42f, 38.5f + size * 0.42f), Hex(0x2A1804),
            2.6f, 2.2f);
  // The emblem's painter already works at the reduced scale, so the emblem is drawn at its final
  // pixel size rather than shrunk afterwards.
  Painter art(300, 380, k * kEmblemScale, &SharedFonts());
  emblem(art);
  // The frame's middle is (150, 190), but emblems are centred on (150, 200), 10 units lower, or 8
  // after scaling. Pasting the middle at 146 - 8 = 138 therefore puts the emblem's centre at ey =
  // 146.
  p.paste(art.take(), ex, ey - 10 * kEmblemScale);
  return p.take();
}

// Classic: a fan of three aces, the spade in front.
void ClassicEmblem(Painter& p) {
  const char suits[] = {'L', 'F', 'K'};
  // In drawing order, in degrees: the upright card comes last and so lies on top.
  const float angles[] = {-20, 20, 0};
  const Paint shadow = Solid(Color{0, 0, 0, 0.35f});
  for (int i = 0; i < 3; ++i) {
    const Bitmap face = DrawCardFace(suits[i], 14, p.scale(), &SharedFonts());  // at the emblem's scale
    const float a = angles[i] * kPi / 180;
    // The card centres lie on a circle of radius 112 round (150, 318), like a hand held from
    // below: 0 degrees gives (150, 206), 20 degrees about (188.3, 212.8).
    const float x = 150 + std::sin(a) * 112, y = 318 - std::cos(a) * 112;
    // The same face painted in the shadow colour, just before its own card, so the shadow also
    // falls on the cards already laid down.
    p.paste(face, x + 2, y + 5, angles[i], &shadow);
    p.paste(face, x, y, angles[i]);
  }
}

// Quick: a stopwatch struck by a lightning bolt.
void QuickEmblem(Painter& p) {
  const float cx = 150, cy = 204;
  // The stem ends at y = 140, exactly where the gold rim starts (204 - 64); a change to cy or the
  // radius has to move the stem and the cap too.
  p.round_rect(140, 122, 20, 18, 3, GoldGradient(122, 140));
  p.round_rect(132, 114, 36, 12, 5, GoldGradient(114, 126));
  p.circle(cx + 2, cy + 5, 64, Solid(Color{0, 0, 0, 0.35f}));
  p.circle(cx, cy, 64, GoldGradient(cy - 64, cy + 64));
  p.circle(cx, cy, 56, Solid(Hex(0x5C3A08)));
  p.circle(cx, cy, 54.5f, RadialGradient(cx - 10, cy - 16, 80, Hex(0xFFFFFF), Hex(0xD5DEE8)));
  for (int i = 0; i < 12; ++i) {
    // Angles run clockwise from the top, 30 degrees a step. Every third mark starts further in, at
    // 42 instead of 46, and is drawn thicker.
    const float a = i * kPi / 6, r0 = i % 3 ? 46.f : 42.f;
    p.line({cx + std::sin(a) * r0, cy - std::cos(a) * r0}, {cx + std::sin(a) * 50, cy - std::cos(a) * 50},
           i % 3 ? 2.f : 3.5f, Solid(Hex(0x2B3440)));
  }
  const std::vector<Pt> bolt = {{166, 132}, {118, 212}, {146, 212}, {128, 282}, {186, 190}, {156, 190}, {178, 132}};
  std::vector<Pt> bolt_shadow = bolt;
  for (auto& q : bolt_shadow) q.x += 3, q.y += 5;
  p.polygon(bolt_shadow, Solid(Color{0, 0, 0, 0.35f}), 2);
  // The dark pass must come first, as the gradient bolt is painted over the same points.
  p.polygon(bolt, Solid(Hex(0x6B2A02)), 3);
  p.polygon(bolt, VerticalGradient(132, Hex(0xFFF3A0), 282, Hex(0xF08A12)));
}

// Private: a gold padlock on a silver shackle.
void PrivateEmblem(Painter& p) {
  const float cx = 150;
  // Makes a distance function for a ring of radius 36 round (150, 170) with a tube 18 thick, cut
  // off below y = 196; max() intersects the two shapes. Captures are by value, so the returned
  // function keeps its own grow. The lock's body, painted later from y = 168 down, hides the cut
  // ends.
  auto shackle = [=](float grow) {
    return [=](float x, float y) {
      return std::max(std::fabs(Len(x - cx, y - 170) - 36) - 9 - grow, y - 196 - grow);
    };
  };
  p.shape(100, 120, 200, 200, shackle(2), Solid(Hex(0x3A4250)));
  p.shape(100, 120, 200, 200, shackle(0), [=](float x, float y) {
    // Lit along the tube's upper side.
    const float r = Len(x - cx, y - 170), u = (r - 27) / 18;
    // u is 0 at the tube's inner edge (r = 27) and 1 at its outer edge (r = 45), so the light
    // peaks at r = 36 and falls back to the base grey at both edges.
    return Mix(Hex(0x8C98A8), Hex(0xF4F7FA), std::sin(std::clamp(u, 0.f, 1.f) * kPi) * 0.8f);
  });
  p.round_rect_shadow(92, 176, 116, 98, 16, 6, Color{0, 0, 0, 0.4f});
  p.round_rect(90, 168, 120, 100, 18, Solid(Hex(0x5C3A08)));
  p.round_rect(93, 171, 114, 94, 16, GoldGradient(171, 265));
  p.round_rect(99, 177, 102, 28, 12, VerticalGradient(177, Color{1, 1, 1, 0.4f}, 205, Color{1, 1, 1, 0}));
  for (float x : {106.f, 194.f}) {  // rivets
    p.circle(x, 254.6f, 3.2f, Solid(Color{0.3f, 0.18f, 0.02f, 0.6f}));
    p.circle(x, 254, 3, Solid(Hex(0xFFF3C4)));
  }
  p.circle(cx, 210, 13, Solid(Hex(0x2A1804)));
  p.polygon({{cx - 7, 214}, {cx + 7, 214}, {cx + 11, 246}, {cx - 11, 246}}, Solid(Hex(0x2A1804)));
  p.circle(cx, 209, 7, Solid(Hex(0x120A02)));
}

// ---- Icons: the table's dark disc in a gold ring, at the dashboard's size ----

Bitmap DashIcon(const std::function<void(Painter&)>& glyph) {
  // The glyph is painted last, over disc, ring and gloss, in the same 72 x 72 units; its centre is
  // (36, 36).
  Painter p = Canvas(72, 72);
  p.circle(36, 38.5f, 33, Solid(Color{0, 0, 0, 0.38f}));
  p.circle(36, 36, 33, VerticalGradient(3, Hex(0x2B3A4D), 69, Hex(0x101822)));
  p.ring(36, 36, 31.8f, 2.6f, GoldGradient(3, 69));
  p.ellipse(36, 19, 22, 11, VerticalGradient(8, Color{1, 1, 1, 0.16f}, 30, Color{1, 1, 1, 0}));
  glyph(p);
  return p.take();
}

const Paint& White() {
  // Built on first use and kept for the life of the program, so the returned reference stays
  // valid.
  static const Paint white = Solid(Hex(0xFFFFFF));
  return white;
}

void QuestGlyph(Painter& p) {
  p.round_rect(22, 17, 28, 39, 4, VerticalGradient(17, Hex(0xFFFDF3), 56, Hex(0xE6DEC8)));
  p.round_rect(29, 13, 14, 8, 3, GoldGradient(13, 21));
  for (int row = 0; row < 3; ++row) {
    const float y = 29 + row * 9;
    p.line({26, y}, {28.5f, y + 2.5f}, 2.2f, Solid(Hex(0x22A55A)));
    p.line({28.5f, y + 2.5f}, {32.5f, y - 2.5f}, 2.2f, Solid(Hex(0x22A55A)));
    p.line({35.5f, y}, {46, y}, 2.4f, Solid(Hex(0x8A8F99)));
  }
}

void ProfileGlyph(Painter& p) {
  p.circle(36, 28, 9.5f, White());
  p.shape(16, 38, 56, 54,
          [](float x, float y) {
            // Shoulders: an ellipse of radii 17 and 14 round (36, 54), cut flat at y = 53. The
            // factor 14 turns the ellipse's relative value back into approximate units, which
            // keeps the edge from blurring.
            return std::max((Len((x - 36) / 17.f, (y - 54) / 14.f) - 1) * 14, y - 53);
          },
          White());
}

void LeaderboardGlyph(Painter& p) {
  const Paint gold = GoldGradient(16, 52);
  // The handles go first so that the bowl covers their inner halves.
  p.ring(24, 27, 6.5f, 2.6f, gold);
  p.ring(48, 27, 6.5f, 2.6f, gold);
  p.shape(23, 16, 49, 40,
          [](float x, float y) { return std::max((Len((x - 36) / 13.f, (y - 18) / 21.f) - 1) * 13, 18 - y); },
          gold);
  p.round_rect(23, 15, 26, 4, 1.5f, Solid(Hex(0xFFF3C4)));
  p.round_rect(33, 38, 6, 8, 1, Solid(kGoldDeep));
  p.round_rect(26, 45, 20, 6, 2, gold);
  p.round_rect(24, 50, 24, 4, 1.5f, Solid(Hex(0x8A5E14)));
  p.polygon(StarPoints(36, 27, 6, 2.5f), Solid(Hex(0xFFFFFF)));
}

void ShareGlyph(Painter& p) {
  p.line({27, 36}, {46, 24}, 3, White());
  p.line({27, 36}, {46, 48}, 3, White());
  for (Pt q : {Pt{46, 23}, Pt{26, 36}, Pt{46, 49}}) p.circle(q.x, q.y, 6.5f, White());
}

void RateGlyph(Painter& p) {
  p.polygon(StarPoints(36, 37.5f, 20, 8.5f), Solid(Hex(0x5C3A08)), 1.5f);
  p.polygon(StarPoints(36, 37.5f, 20, 8.5f), GoldGradient(18, 56));
  p.polygon(StarPoints(33, 33, 7, 3), Solid(Color{1, 1, 1, 0.5f}));
}

void MoreGamesGlyph(Painter& p) {
  const uint32_t colours[] = {0xE74C3C, 0x3498DB, 0x2ECC71, 0xF1C40F};
  for (int i = 0; i < 4; ++i) {
    // i % 2 picks the column and i / 2 the row, so i = 3 lands at (37.5, 37.5). Tiles of 13 with
    // gaps of 3 span 21.5 to 50.5, centred on 36.
    const float x = 21.5f + (i % 2) * 16, y = 21.5f + (i / 2) * 16;
    p.round_rect(x, y, 13, 13, 3.5f, VerticalGradient(y, Mix(Hex(colours[i]), Hex(0xFFFFFF), 0.25f), y + 13,
                                                      Hex(colours[i])));
  }
}

void FreeChipsGlyph(Painter& p) {
  // One coin is drawn and pasted three times; later pastes overlap earlier ones.
  const Bitmap coin = Coin(26);
  p.paste(coin, 29, 42);
  p.paste(coin, 43, 39);
  p.paste(coin, 34, 30);
  p.circle(50, 22, 9, Solid(Hex(0x0F5A2E)));
  p.circle(50, 22, 8, RadialGradient(48, 19, 11, Hex(0x5BE08C), Hex(0x1C8A47)));
  p.line({45.5f, 22}, {54.5f, 22}, 2.6f, White());
  p.line({50, 17.5f}, {50, 26.5f}, 2.6f, White());
}

// A closed chest with gold bands, coins heaped in front of it.
Bitmap ChipBox() {
  Painter p = Canvas(96, 96);
  p.circle(48, 50, 46, RadialGradient(48, 50, 46, Color{1, 0.86f, 0.45f, 0.35f}, Color{1, 0.86f, 0.45f, 0}));
  p.round_rect_shadow(12, 80, 72, 8, 4, 5, Color{0, 0, 0, 0.4f});
  const Color wood_a = Hex(0xA8652F), wood_b = Hex(0x5C3215);
  p.round_rect(14, 46, 68, 38, 6, VerticalGradient(46, wood_a, 84, wood_b));
  p.line({16, 60}, {80, 60}, 0.8f, Solid(Color{0.2f, 0.1f, 0.03f, 0.5f}));
  p.line({16, 72}, {80, 72}, 0.8f, Solid(Color{0.2f, 0.1f, 0.03f, 0.5f}));
  p.shape(12, 24, 84, 48,
          [](float x, float y) { return std::max((Len((x - 48) / 36.f, (y - 47) / 22.f) - 1) * 22, y - 47); },
          VerticalGradient(25, Hex(0xC07A3C), 47, Hex(0x7A4420)));
  // One gradient over the chest's whole height serves rim, bands and lock plate, so the band
  // pieces on lid and body match where they meet.
  const Paint gold = GoldGradient(24, 84);
  p.round_rect(12, 44, 72, 5, 2, gold);
  for (float x : {25.f, 71.f}) {  // bands over the body and the lid
    p.round_rect(x - 3, 46, 6, 38, 1.5f, gold);
    p.shape(x - 3, 24, x + 3, 47,
            [x](float px, float py) {
              // The lid's own dome formula, intersected below with a strip 6 wide so the band
              // follows the curve. Change it together with the lid's shape above.
              const float dome = std::max((Len((px - 48) / 36.f, (py - 47) / 22.f) - 1) * 22, py - 47);
              return std::max(dome, std::fabs(px - x) - 3);
            },
            gold);
  }
  p.round_rect(41, 40, 14, 17, 3, Solid(Hex(0x5C3A08)));
  p.round_rect(42, 41, 12, 15, 2.5f, gold);
  p.circle(48, 47, 2.4f, Solid(Hex(0x2A1804)));
  p.polygon({{46.8f, 48}, {49.2f, 48}, {50, 53}, {46, 53}}, Solid(Hex(0x2A1804)));
  const Bitmap coin = Coin(22);
  for (Pt q : {Pt{20, 84}, Pt{33, 87}, Pt{76, 85}, Pt{64, 88}, Pt{27, 77}}) p.paste(coin, q.x, q.y);
  return p.take();
}

}  // namespace

// Hands over a drawing function for each name and draws nothing itself. The functions read
// ArtScale() when they run, so the scale has to be settled before the first of them is called.
void RegisterDashboardArt() {
  RegisterShownArt("UI/", "modeClassic", [] {
    return ModeCard("CLASSIC", Hex(0x2FA864), Hex(0x0C4426), ClassicEmblem);
  });
  RegisterShownArt("UI/", "modeQuick", [] {
    return ModeCard("QUICK", Hex(0x3A7BE0), Hex(0x102A64), QuickEmblem);
  });
  RegisterShownArt("UI/", "modePrivate", [] {
    return ModeCard("PRIVATE", Hex(0x9150D6), Hex(0x33125C), PrivateEmblem);
  });
  RegisterLazyArt("UI/", "iconQuest", [] { return DashIcon(QuestGlyph); });
  RegisterLazyArt("UI/", "iconProfile", [] { return DashIcon(ProfileGlyph); });
  RegisterLazyArt("UI/", "iconLeaderboard", [] { return DashIcon(LeaderboardGlyph); });
  RegisterLazyArt("UI/", "iconShare", [] { return DashIcon(ShareGlyph); });
  RegisterLazyArt("UI/", "iconRate", [] { return DashIcon(RateGlyph); });
  RegisterLazyArt("UI/", "iconMoreGames", [] { return DashIcon(MoreGamesGlyph); });
  RegisterLazyArt("UI/", "iconFreeChips", [] { return DashIcon(FreeChipsGlyph); });
  // Registered without DashIcon, as the chest is a 96 x 96 picture of its own with no disc or
  // ring.
  RegisterLazyArt("UI/", "iconChipBox", ChipBox);
}

}  // namespace eng::desktop
