// The picture registry and the UI art: felt, panels, buttons, icons, coin and
// avatars. Card faces and the back are in card_art.cpp, the chip box's
// frames in box_art.cpp.
#include "desktop/art.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "desktop/box_art.h"
#include "desktop/fonts.h"
#include "desktop/ads_art.h"
#include "desktop/lobby_art.h"
#include "desktop/quest_art.h"
#include "desktop/paint.h"
#include "kit/Pictures.h"
#include "platform/files.h"

namespace eng::desktop {
namespace {

// The sprite is held weakly, so a queued drawing doesn't keep alive a picture that nobody else
// holds; whoever takes the job locks the pointer first and drops the job when that fails.
struct Pending {
  std::weak_ptr<Sprite> sprite;
  std::function<Bitmap()> draw;
};

// One shared state for all drawing. A picture moves through it by sprite id: an entry in pending
// means its pixels are still to be made, and EnsureBitmap takes that entry out as it draws.
// RegisterArt empties the containers and fills them again.
struct Registry {
  float scale = 1;
  FontCache* fonts = nullptr;
  std::map<uint64_t, Pending> pending;  // by sprite id
  // Ids stay here even when a picture gets drawn on demand first, so WarmUpArt has to expect ids
  // that pending no longer knows.
  std::deque<uint64_t> order;           // drawing order for the warm-up
  std::deque<Pending> refine;           // finer redraws of pictures first drawn coarse
  std::map<uint64_t, Slice> slices;
  std::map<uint64_t, std::function<Bitmap()>> releasable;  // by sprite id: how to draw it again
  std::set<uint64_t> shadowed;                              // card pictures
  std::vector<std::weak_ptr<Sprite>> written;               // pictures the game writes to disk
  uint64_t white_id = 0;
  // The only owner of the shadow sprite in this registry: it is put in no Resources folder, and
  // its pending entry is weak.
  SpritePtr card_shadow;
};

Registry& Reg() {
  static Registry r;
  return r;
}

// Registers a picture drawn on first use.
void Lazy(const std::string& folder, const std::string& name, std::function<Bitmap()> draw,
          float slice_units = 0, float outset = 0) {
  Registry& r = Reg();
  // The sprite starts with no bitmap, and its id ties it to the drawing.
  auto s = Sprite::make(name, nullptr);
  r.pending[s->id] = {s, std::move(draw)};
  r.order.push_back(s->id);
  // The border in pixels is rounded with the scale in force at registration, not at drawing: 26
  // units at scale 1.5 give 39 pixels. A border of 0 records nothing, and SliceOf then returns
  // null.
  if (slice_units > 0) r.slices[s->id] = {slice_units, static_cast<int>(std::lround(slice_units * r.scale)), outset};
  Resources::add(folder, s);
}

// Registers a picture drawn coarse on first use (quick) and finer soon after.
void LazyRefined(const std::string& folder, const std::string& name, std::function<Bitmap()> first,
                 std::function<Bitmap()> later) {
  Registry& r = Reg();
  auto s = Sprite::make(name, nullptr);
  std::weak_ptr<Sprite> w = s;
  // Drawing the coarse version is what queues the finer one, so a picture never shown costs
  // neither. The closure holds the sprite weakly, since the registry owns the closure and would
  // otherwise keep the sprite alive.
  r.pending[s->id] = {s, [w, first = std::move(first), later = std::move(later)] {
                        Reg().refine.push_back({w, later});
                        return first();
                      }};
  r.order.push_back(s->id);
  Resources::add(folder, s);
}

// Registers a picture the game reads pixels of (to write a file): drawn by
// FinishWrittenArt(), before the game starts.
void Written(const std::string& folder, const std::string& name, std::function<Bitmap()> draw) {
  // Lazy returns nothing, so the sprite is looked up again by name to remember it for
  // FinishWrittenArt.
  Lazy(folder, name, std::move(draw));
  Reg().written.push_back(Resources::find(folder, name));
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// ---- The table surface: a felt racetrack in a wooden rim on a dark room ----

// k: art pixels per canvas unit. Left-right symmetric: the left half is
// drawn and mirrored.
Bitmap DrawFelt(float k) {
  // At k = 0.5 the picture is 640 by 360 pixels, at 1 it is 1280 by 720. All shapes below are
  // measured in canvas units, so both versions line up when the finer one replaces the coarse one.
  const int W = static_cast<int>(1280 * k), H = static_cast<int>(720 * k);
  Bitmap b;
  b.width = W;
  b.height = H;
  b.rgba.resize(static_cast<size_t>(W) * H * 4);
  // The corner radius equals the half height, so the ends are full half circles: the outer edge
  // runs from x 36 to 1244 and from y 70 to 606, with a straight stretch of 336 units either side
  // of the centre.
  const float cx = 640, cy = 338, hw = 604, hh = 268, rad = 268, rim = 24;
  const Color room_in = Hex(0x163540), room_out = Hex(0x060F14);
  const Color felt_in = Hex(0x2F9459), felt_out = Hex(0x0F4A29);
  const Color wood_a = Hex(0x7A4621), wood_b = Hex(0x3E1F0C), wood_hi = Hex(0xB07A45);
  const float aa = 0.5f / k;  // half a pixel, in units
  for (int y = 0; y < H; ++y)
    for (int xp = 0; xp < (W + 1) / 2; ++xp) {
      // Each pixel is sampled at its centre. The noise further down takes whole canvas units
      // instead of pixel numbers, which keeps the grain in place whatever k is.
      float px = (xp + 0.5f) / k, py = (y + 0.5f) / k;
      const int x = static_cast<int>(px), yy = static_cast<int>(py);
      // Signed distance to the table's outer edge: negative inside, positive outside. At the
      // centre qx is -336 and qy 0, giving d = -268; at x = 1244 on the middle line qx is 268,
      // giving d = 0.
      float qx = std::fabs(px - cx) - (hw - rad), qy = std::fabs(py - cy) - (hh - rad);
      float d = std::sqrt(std::max(qx, 0.f) * std::max(qx, 0.f) + std::max(qy, 0.f) * std::max(qy, 0.f)) +
                std::min(std::max(qx, qy), 0.f) - rad;
      float ex = (px - 640) / 640, ey = (py - 360) / 360;
      float rr2 = ex * ex + ey * ey;
      Color c;
      if (d > aa) {  // the room, darkened near the table by its shadow
        // The shadow fades exponentially and is cut at 90 units, where it is down to about 0.009,
        // too little to leave a visible step.
        float sh = d < 90 ? std::exp(-d / 22.f) * 0.55f : 0.f;
        c = Mix(Mix(room_in, room_out, std::sqrt(rr2) * 0.8f), Hex(0x000000), sh);
      } else {
        float u = Clamp01(-d / rim);  // 0 outer edge .. 1 inner edge of the rim
        Color wood = Mix(wood_a, wood_b, u);
        // A bell-shaped highlight centred at 0.3 of the rim's width, about 7 units in from the
        // outer edge, which makes the wood look rounded.
        float hl = (u - 0.3f) * 7;
        wood = Mix(wood, wood_hi, std::exp(-hl * hl) * 0.55f);
        // Two layers of noise, blocks of 3 units and single units. Red takes the most of it and
        // blue the least, so the grain varies in warm tones.
        float grain = Noise(x / 3, yy / 3) * 0.025f + Noise(x, yy) * 0.012f;
        wood.r += grain, wood.g += grain * 0.7f, wood.b += grain * 0.4f;
        // The edge is smoothed over one pixel: the weight is 0 at d = aa and 1 at d = -aa. The
        // felt's edge below uses the same formula, shifted inwards by the rim.
        c = Mix(Mix(room_in, room_out, std::sqrt(rr2) * 0.8f), wood, Clamp01((aa - d) * k));
        if (d < -rim + aa) {
          float fx = (px - 640) / 700, fy = (py - 320) / 420;
          Color felt = Mix(felt_in, felt_out, std::sqrt(fx * fx + fy * fy) * 1.25f);
          float inner = -d - rim;  // depth inside the felt
          // Darkens the outer 34 units of felt. Squaring the weight keeps the dark close to the
          // rim.
          float edge = 1 - Clamp01(inner / 34.f);
          felt = Mix(felt, Hex(0x04210F), edge * edge * 0.6f);
          float n = Noise(x, yy) * 0.022f;
          felt.r += n, felt.g += n, felt.b += n;
          // The line's middle lies 70 units inside the table's outer edge, so 46 units inside the
          // felt, and it is 1.6 units thick. The test against 2 merely skips work; it must not
          // fall below aa, which holds for k of 0.25 or more.
          float line = std::fabs(inner + rim - 70) - 0.8f;  // a faint line framing the play area
          if (line < 2) felt = Mix(felt, Hex(0x6FD49A), Clamp01((aa - line) * k) * 0.18f);
          c = Mix(c, felt, Clamp01((aa - (d + rim)) * k));
        }
      }
      // Darkens towards the window's corners: rr2 is 0 in the middle and 2 at a corner, so the
      // factor falls from 1 to 0.44.
      float vig = 1 - 0.28f * rr2;
      // Clamping comes before the cast because noise can push a channel outside 0..1, and such a
      // value would not fit in a byte.
      const uint8_t px8[4] = {static_cast<uint8_t>(Clamp01(c.r * vig) * 255),
                              static_cast<uint8_t>(Clamp01(c.g * vig) * 255),
                              static_cast<uint8_t>(Clamp01(c.b * vig) * 255), 255};
      // Writes the pixel and its mirror image. With an odd width the middle column is its own
      // mirror, which is why the loop runs to (W + 1) / 2.
      std::memcpy(&b.rgba[(static_cast<size_t>(y) * W + xp) * 4], px8, 4);
      std::memcpy(&b.rgba[(static_cast<size_t>(y) * W + (W - 1 - xp)) * 4], px8, 4);
    }
  return b;
}

}  // namespace

// ---- Panels and buttons (nine-sliced: drawn small, stretched by the renderer) ----

Bitmap GlassPanel(float w, float h, float r, Color top, Color bottom, float alpha) {
  // Size and radius include the 8-unit shadow margin, so the visible panel is 16 units smaller
  // each way. The scale and fonts are read when the panel is drawn, so a ScopedArtScale in force
  // at that moment applies.
  Registry& g = Reg();
  Painter p(w, h, g.scale, g.fonts);
  const float m = 8;  // room for the shadow
  p.round_rect_shadow(m, m + 3, w - 2 * m, h - 2 * m, r, m, Color{0, 0, 0, 0.45f});
  // Replaces whatever alpha the two colours came with.
  top.a = bottom.a = alpha;
  p.round_rect(m, m, w - 2 * m, h - 2 * m, r, VerticalGradient(m, top, h - m, bottom));
  // Each stroke's radius shrinks by its inset, which keeps the outlines parallel round the
  // corners.
  p.round_rect_stroke(m + 1, m + 1, w - 2 * m - 2, h - 2 * m - 2, r - 1, 1.6f, Solid(Color{kGold.r, kGold.g, kGold.b, 0.75f}));
  p.round_rect_stroke(m + 4, m + 4, w - 2 * m - 8, h - 2 * m - 8, r - 4, 0.8f, Solid(Color{1, 1, 1, 0.10f}));
  return p.take();
}

// Built from stacked plates: the edge colour shows as a 2-unit border because the face is inset by
// 2 on each side. At a height of 64 the edge spans y 1 to 60, the face 3 to 58, and the gloss from
// 5 to about 28.
Bitmap GlossButton(float w, float h, float r, Color top, Color bottom, Color edge) {
  Registry& g = Reg();
  Painter p(w, h, g.scale, g.fonts);
  p.round_rect_shadow(3, 5, w - 6, h - 7, r, 3, Color{0, 0, 0, 0.45f});
  p.round_rect(2, 1, w - 4, h - 5, r, Solid(edge));
  p.round_rect(4, 3, w - 8, h - 9, r - 2, VerticalGradient(3, top, h - 6, bottom));
  p.round_rect(7, 5, w - 14, (h - 9) * 0.42f, r - 4, VerticalGradient(5, Color{1, 1, 1, 0.32f}, 5 + (h - 9) * 0.42f, Color{1, 1, 1, 0.04f}));
  return p.take();
}

namespace {

// The glyph is drawn last, on top of the disc and ring, in the same 64-unit space with its centre
// at (32, 32).
Bitmap IconButton(const std::function<void(Painter&)>& glyph) {
  Registry& g = Reg();
  Painter p(64, 64, g.scale, g.fonts);
  p.circle(32, 34, 29, Solid(Color{0, 0, 0, 0.35f}));
  p.circle(32, 32, 28, VerticalGradient(4, Hex(0x2B3A4D), 60, Hex(0x101822)));
  p.ring(32, 32, 27, 2.2f, VerticalGradient(4, kGold, 60, kGoldDeep));
  glyph(p);
  return p.take();
}

}  // namespace

Bitmap Coin(float size) {
  Registry& g = Reg();
  Painter p(size, size, g.scale, g.fonts);
  // The radius leaves one unit spare for the darker disc set 0.8 lower: at size 48 that disc ends
  // at 47.8, still inside the picture.
  float c = size / 2, r = size / 2 - 1;
  p.circle(c, c + 0.8f, r, Solid(Hex(0x6B4A10)));
  p.circle(c, c, r, RadialGradient(c - r * 0.35f, c - r * 0.4f, r * 1.6f, Hex(0xFFF0A8), Hex(0xC88A12)));
  p.ring(c, c, r * 0.76f, r * 0.07f, Solid(Hex(0xA66F0C, 0.85f)));
  p.ring(c, c, r * 0.97f, r * 0.06f, Solid(Hex(0xFFF6C8, 0.6f)));
  std::vector<Pt> star;
  // Ten points, 36 degrees apart, alternate between the outer and the inner radius; starting at
  // minus a quarter turn puts the first tip at the top, as y runs down.
  for (int i = 0; i < 10; ++i) {
    float a = -1.5708f + i * 3.14159f / 5, rr = (i % 2 ? 0.22f : 0.5f) * r;
    star.push_back({c + std::cos(a) * rr, c + std::sin(a) * rr});
  }
  p.polygon(star, Solid(Hex(0xB07A10)));
  // Moves the points only after the dark star has been drawn, so the bright one lands slightly
  // higher and the dark one reads as its relief.
  for (auto& s : star) s.y -= r * 0.05f;
  p.polygon(star, VerticalGradient(c - r * 0.5f, Hex(0xFFF3B0), c + r * 0.5f, Hex(0xE0A82A)));
  return p.take();
}

namespace {

// The face depends on the id alone, so an id gets the same avatar in every run and on every
// redraw.
Bitmap Avatar(long long id) {
  Registry& g = Reg();
  Painter p(80, 80, g.scale, g.fonts);
  // The ids registered here are 32-bit, so the product fits in a long long before it is cut to 32
  // bits. Id 1 gives 2654435761, whose remainder by 8 is 1: the second background. Id 0 gives 0
  // and picks the first entry of every table.
  uint32_t h = static_cast<uint32_t>(id * 2654435761u);
  // Each call returns 0..n-1 and stirs the hash for the next one, so the order of the calls is
  // part of the look: a new pick between existing ones changes the later choices for existing ids.
  // The argument has to match the length of the table it indexes.
  auto pick = [&](int n) {
    int v = static_cast<int>(h % n);
    h = h / n ^ (h * 7919u);
    return v;
  };
  const uint32_t bgs[] = {0x3B6EA5, 0x8E44AD, 0x16A085, 0xC0392B, 0xD68910, 0x2E4053, 0x7D3C98, 0x1F8A70};
  const uint32_t skins[] = {0xF5D0B5, 0xE8B48F, 0xC68863, 0x9C6644, 0x6E4630, 0xF1C27D};
  const uint32_t hairs[] = {0x2B1B10, 0x5A3A1E, 0x111111, 0xA0522D, 0xD9B36C, 0x7A7A7A};
  const uint32_t shirts[] = {0xECF0F1, 0x34495E, 0xE74C3C, 0x27AE60, 0xF39C12, 0x2980B9, 0x8E44AD};
  Color bg = Hex(bgs[pick(8)]), skin = Hex(skins[pick(6)]), hair = Hex(hairs[pick(6)]);
  Color shirt = Hex(shirts[pick(7)]);
  int style = pick(4);
  p.circle(40, 40, 39, RadialGradient(40, 28, 56, Mix(bg, Hex(0xFFFFFF), 0.25f), Mix(bg, Hex(0x000000), 0.35f)));
  // Everything else is clipped to the disc by drawing inside it.
  auto inside = [](float x, float y, float d) { return std::max(d, std::hypot(x - 40, y - 40) - 38.5f); };
  // The normalised ellipse value is multiplied by the smaller radius to bring it roughly back to
  // units, which the edge smoothing and the comparison with the disc's distance need.
  auto clipped_ellipse = [&](float cx, float cy, float rx, float ry, const Paint& paint) {
    float m = std::min(rx, ry);
    p.shape(cx - rx, cy - ry, cx + rx, cy + ry,
            [=](float x, float y) { return inside(x, y, (std::hypot((x - cx) / rx, (y - cy) / ry) - 1) * m); },
            paint);
  };
  clipped_ellipse(40, 84, 30, 22, VerticalGradient(62, shirt, 90, Mix(shirt, Hex(0x000000), 0.3f)));
  p.round_rect(34, 48, 12, 14, 4, Solid(Mix(skin, Hex(0x000000), 0.12f)));  // neck
  if (style == 1) clipped_ellipse(40, 44, 19, 22, Solid(hair));                 // long hair behind
  p.ellipse(40, 36, 14, 16.5f, VerticalGradient(20, skin, 52, Mix(skin, Hex(0x000000), 0.1f)));
  // Hair on top.
  if (style != 3) {
    // The cap is an ellipse cut off below a wavy line: the hem swings 3 units either way around y
    // = 29, so it stays above the eyes at 37.
    p.shape(24, 16, 56, 34,
            [](float x, float y) {
              float cap = std::hypot((x - 40) / 15.f, (y - 32) / 16.f) - 1;
              return std::max(cap * 15, y - 29 + 3 * std::sin((x - 24) * 0.5f));
            },
            Solid(hair));
  } else {
    p.ellipse(40, 46, 11, 6, Solid(hair));  // a beard instead
    p.ellipse(40, 44, 7, 3, Solid(skin));
  }
  p.circle(34.5f, 37, 1.6f, Solid(Hex(0x222222)));
  p.circle(45.5f, 37, 1.6f, Solid(Hex(0x222222)));
  // A ring of radius 5.5 whose part above y = 43 is pushed out of the shape by adding 10, which
  // leaves just the lower arc as a smile.
  p.shape(34, 40, 46, 47,
          [](float x, float y) { return std::fabs(std::hypot(x - 40, y - 39.5f) - 5.5f) - 0.6f + (y < 43 ? 10 : 0); },
          Solid(Hex(0x7A3B2E)));
  p.ring(40, 40, 38.8f, 1.4f, Solid(Color{1, 1, 1, 0.55f}));
  return p.take();
}

Bitmap DefaultPic() {
  Registry& g = Reg();
  // Drawn at scale 1 whatever the art scale, so the pixels are always 128 by 128.
  Painter p(128, 128, 1, g.fonts);
  p.circle(64, 64, 63, VerticalGradient(0, Hex(0xDDE3EA), 128, Hex(0xB9C3CF)));
  p.circle(64, 50, 22, Solid(Hex(0x7D8895)));
  p.shape(0, 76, 128, 128,
          [](float x, float y) {
            float body = (std::hypot((x - 64) / 40.f, (y - 118) / 38.f) - 1) * 38;
            return std::max(body, std::hypot(x - 64, y - 64) - 62.5f);
          },
          Solid(Hex(0x7D8895)));
  return p.take();
}

Bitmap GameIcon() { return DrawGameIcon(1, Reg().fonts); }

// Drawings that capture s and f keep the scale of registration, while those going through
// GlassPanel, GlossButton, IconButton or Coin read the registry when they run. Both values must
// therefore be set before this is called.
void RegisterUi() {
  Registry& g = Reg();
  FontCache* f = g.fonts;
  const float s = g.scale;
  LazyRefined("UI/", "felt", [] { return DrawFelt(0.5f); }, [] { return DrawFelt(1); });
  // Once released, the felt is redrawn at full detail straight away, without the coarse step.
  // Being listed here also makes the warm-up skip it until a screen shows it.
  g.releasable[Resources::find("UI/", "felt")->id] = [] { return DrawFelt(1); };
  Lazy("UI/", "cardBack", [s, f] { return DrawCardBack(s, f); });
  Lazy("UI/", "white", [] {
    Bitmap b;
    b.width = b.height = 4;
    b.rgba.assign(64, 255);
    return b;
  });
  Lazy("UI/", "glow", [s, f] {
    Painter p(120, 100, s, f);
    p.round_rect_shadow(18, 18, 84, 64, 14, 17, Color{1, 1, 1, 0.95f});
    return p.take();
  }, 34);
  // The slice has to cover the shadow margin plus the corner, here 8 + 22 = 30; a smaller one
  // would stretch the rounding. That leaves 20 units of width and 2 of height to stretch.
  Lazy("UI/", "panel", [] { return GlassPanel(80, 62, 22, Hex(0x0B1118), Hex(0x05080C), 0.62f); }, 30, 8);
  Lazy("UI/", "seatPanel", [] { return GlassPanel(100, 92, 16, Hex(0x2A3A4E), Hex(0x111A25), 0.93f); }, 28, 8);
  Lazy("UI/", "bidPanel", [] { return GlassPanel(160, 140, 26, Hex(0x22355A), Hex(0x0D1628), 0.97f); }, 42, 8);
  Lazy("UI/", "scorePanel", [] { return GlassPanel(160, 140, 26, Hex(0x1F3350), Hex(0x0B1422), 0.98f); }, 42, 8);
  Lazy("UI/", "resultPanel", [] { return GlassPanel(160, 140, 26, Hex(0x3A2458), Hex(0x140C24), 0.98f); }, 42, 8);
  Lazy("UI/", "alertPanel", [] { return GlassPanel(160, 140, 26, Hex(0x22355A), Hex(0x0D1628), 0.98f); }, 42, 8);
  Lazy("UI/", "button", [] { return GlossButton(100, 64, 20, Hex(0x4CCB73), Hex(0x1C7F3D), Hex(0x0F4D24)); }, 26, 3);
  Lazy("UI/", "buttonRound", [] { return GlossButton(80, 80, 22, Hex(0x4A8FE0), Hex(0x1D4C9A), Hex(0x0E2C61)); }, 26, 3);
  Lazy("UI/", "toast", [s, f] {
    Painter p(64, 48, s, f);
    p.round_rect(0, 0, 64, 48, 24, Solid(Color{0.16f, 0.16f, 0.17f, 0.95f}));
    return p.take();
  }, 24);
  Lazy("UI/", "focus", [s, f] {
    // A gold ring at the node's edge (8 units in) with a glow outside only.
    Painter p(64, 64, s, f);
    // Signed distance to the 48-unit square with corners of 12, the same outline the gold stroke
    // follows below.
    auto rr = [](float x, float y) {
      float qx = std::fabs(x - 32) - (24 - 12), qy = std::fabs(y - 32) - (24 - 12);
      return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - 12;
    };
    // The shape is the band from the outline to 8 units outside it. Its alpha falls with the
    // square of the distance left: 0.5 at the outline, 0.125 at 4 units, 0 at 8.
    p.shape(0, 0, 64, 64, [rr](float x, float y) { float d = rr(x, y); return std::max(-d, d - 8); },
            [rr](float x, float y) {
              float t = std::clamp(1 - rr(x, y) / 8, 0.f, 1.f);
              return Color{1, 0.85f, 0.35f, 0.5f * t * t};
            });
    p.round_rect_stroke(8, 8, 48, 48, 12, 2.6f, Solid(Hex(0xFFD86B)));
    return p.take();
  }, 24, 8);
  Lazy("UI/", "coin", [] { return Coin(48); });
  Lazy("UI/", "dealer", [s, f] {
    Painter p(40, 40, s, f);
    p.circle(20, 21, 18.5f, Solid(Color{0, 0, 0, 0.4f}));
    p.circle(20, 20, 18, Solid(Hex(0xC0392B)));
    for (int i = 0; i < 8; ++i) {
      float a = i * 0.785f;
      p.line({20 + std::cos(a) * 14, 20 + std::sin(a) * 14}, {20 + std::cos(a) * 17.5f, 20 + std::sin(a) * 17.5f}, 3.2f,
             Solid(Hex(0xFFFFFF)));
    }
    p.circle(20, 20, 12.5f, VerticalGradient(8, Hex(0xFFFFFF), 32, Hex(0xE6E6E6)));
    p.text("D", 20, 20, 15, true, Hex(0x1D1F2B));
    return p.take();
  });
  Lazy("UI/", "bubble", [s, f] {
    Painter p(150, 56, s, f);
    p.round_rect_shadow(4, 4, 142, 44, 20, 4, Color{0, 0, 0, 0.35f});
    // The tail goes first and reaches 2 units into the body, which then covers the joint.
    p.polygon({{62, 44}, {88, 44}, {75, 56}}, Solid(Hex(0xF4EEDC)));
    p.round_rect(4, 2, 142, 44, 20, VerticalGradient(2, Hex(0xFFFDF5), 46, Hex(0xEDE4CC)));
    p.round_rect_stroke(4.5f, 2.5f, 141, 43, 19.5f, 1, Solid(Hex(0xC9A227, 0.8f)));
    return p.take();
  });
  Lazy("UI/", "banner", [s, f] {
    Painter p(560, 86, s, f);
    Color red_a = Hex(0xC0392B), red_b = Hex(0x7B1A12);
    // The second pass mirrors the first by flipping d. The tails reach 20 units under the ribbon,
    // which is drawn afterwards and hides their inner ends.
    for (int side = 0; side < 2; ++side) {  // folded tails
      float x = side == 0 ? 0 : 560;
      float d = side == 0 ? 1 : -1;
      p.polygon({{x, 22}, {x + d * 70, 22}, {x + d * 70, 80}, {x, 80}, {x + d * 22, 51}}, Solid(Hex(0x8E2318)));
      p.polygon({{x + d * 50, 70}, {x + d * 70, 80}, {x + d * 70, 66}}, Solid(Hex(0x4E0E08)));
    }
    p.round_rect_shadow(50, 10, 460, 60, 8, 6, Color{0, 0, 0, 0.4f});
    p.round_rect(50, 6, 460, 62, 6, VerticalGradient(6, red_a, 68, red_b));
    p.round_rect(50, 6, 460, 5, 2, Solid(kGold));
    p.round_rect(50, 63, 460, 5, 2, Solid(kGoldDeep));
    return p.take();
  });
  Lazy("UI/", "iconBack", [] {
    return IconButton([](Painter& p) {
      p.polygon({{18, 32}, {31, 20}, {31, 27}, {45, 27}, {45, 37}, {31, 37}, {31, 44}}, Solid(Hex(0xFFFFFF)));
    });
  });
  Lazy("UI/", "iconScore", [] {
    return IconButton([](Painter& p) {
      p.round_rect(20, 36, 6, 10, 1.5f, Solid(Hex(0xFFFFFF)));
      p.round_rect(29, 26, 6, 20, 1.5f, Solid(Hex(0xFFFFFF)));
      p.round_rect(38, 18, 6, 28, 1.5f, Solid(kGold));
    });
  });
  Lazy("UI/", "iconSetting", [] {
    return IconButton([](Painter& p) {
      p.shape(14, 14, 50, 50,
              [](float x, float y) {
                float dx = x - 32, dy = y - 32, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
                // Eight teeth: the cosine is amplified and clamped, which flattens tips and gaps,
                // with the radius moving between 10.4 and 15.6. The 5.5 in the next line cuts the
                // hole.
                float teeth = 13 + 2.6f * std::clamp(std::cos(a * 8) * 2.2f, -1.f, 1.f);
                return std::max(r - teeth, 5.5f - r);
              },
              Solid(Hex(0xFFFFFF)));
    });
  });
  Lazy("UI/", "trump", [s, f] {
    // A pale embossed spade: shown faint, it reads as a watermark on the felt.
    Painter p(132, 180, s, f);
    p.ring(66, 92, 60, 2.5f, Solid(Hex(0xF2D488, 0.9f)));
    p.ring(66, 92, 54, 1, Solid(Hex(0xF2D488, 0.6f)));
    p.text("\xE2\x99\xA0", 66, 96, 96, false, Color{0, 0, 0, 0.5f});
    p.text("\xE2\x99\xA0", 66, 92, 96, false, Hex(0xEAF6EE));
    return p.take();
  });
  // The hand's looks, laid over a card's face: a shade for a card that may
  // not be played, a light wash and a gold rim for the raised one. These and
  // the table's cues are drawn when first shown, their pixels let go once
  // on screen: a table may show them late or not at all.
  RegisterShownArt("UI/", "cardShade", [s, f] {
    Painter p(86, 120, s, f);
    p.round_rect(0, 0, 86, 120, 7, Solid(Color{0.05f, 0.07f, 0.10f, 0.40f}));
    return p.take();
  });
  RegisterShownArt("UI/", "cardRaised", [s, f] {
    Painter p(86, 120, s, f);
    p.round_rect(0, 0, 86, 120, 7, Solid(Color{1, 1, 1, 0.42f}));
    p.round_rect_stroke(1, 1, 84, 118, 6, 2.4f, Solid(Hex(0xE0B23C)));
    return p.take();
  });
  RegisterShownArt("UI/", "turnCue", [s, f] {
    Painter p(150, 32, s, f);
    p.round_rect_shadow(3, 4, 144, 26, 13, 3, Color{0, 0, 0, 0.45f});
    p.round_rect(2, 1, 146, 28, 14, Solid(kGoldDeep));
    p.round_rect(3.5f, 2.5f, 143, 25, 12.5f, VerticalGradient(2, Hex(0xFBE08A), 28, Hex(0xDDA934)));
    return p.take();
  });
  RegisterShownArt("UI/", "thinkLine", [s, f] {
    Painter p(56, 16, s, f);
    p.round_rect(0, 0, 56, 16, 8, Solid(Color{0.03f, 0.05f, 0.08f, 0.72f}));
    p.round_rect_stroke(0.5f, 0.5f, 55, 15, 7.5f, 1, Solid(Color{kGold.r, kGold.g, kGold.b, 0.45f}));
    return p.take();
  });
  RegisterShownArt("UI/", "thinkDot", [s, f] {
    Painter p(8, 8, s, f);
    p.circle(4, 4, 3.4f, Solid(Hex(0xFFFFFF)));
    return p.take();
  });
  RegisterShownArt("UI/", "trickPile", [s, f] {
    // Three small backs, squared up a little askew.
    Painter p(70, 96, s, f);
    for (int i = 0; i < 3; ++i) {
      // Each back sits 3 units right of and above the one before, from (4, 8) to (10, 2), so the
      // last lies on top. The spade below is centred on that one, at (38, 44), and must move with
      // these offsets.
      const float x = 4 + 3.f * i, y = 2 + 3.f * (2 - i), w = 56, h = 84;
      p.round_rect_shadow(x, y + 1.5f, w, h, 5, 2.5f, Color{0, 0, 0, 0.35f});
      p.round_rect(x, y, w, h, 5, Solid(Hex(0xF1EEE6)));
      p.round_rect(x + 3, y + 3, w - 6, h - 6, 3, VerticalGradient(y, Hex(0xB01E34), y + h, Hex(0x7C0E1F)));
      p.round_rect_stroke(x + 6, y + 6, w - 12, h - 12, 2, 0.8f, Solid(Hex(0xE6C25A, 0.9f)));
    }
    p.text("\xE2\x99\xA0", 4 + 6 + 28, 2 + 42, 22, false, Hex(0xF3D27A));
    return p.take();
  });
  Lazy("UI/", "sparkle", [s, f] {
    Painter p(32, 32, s, f);
    p.circle(16, 16, 9, RadialGradient(16, 16, 9, Color{1, 1, 1, 0.8f}, Color{1, 1, 1, 0}));
    p.polygon({{16, 1}, {18, 14}, {31, 16}, {18, 18}, {16, 31}, {14, 18}, {1, 16}, {14, 14}}, Solid(Hex(0xFFFFFF)));
    return p.take();
  });
  g.white_id = Resources::find("UI/", "white")->id;
  Written("UI/", "gameIcon", GameIcon);
  Written("UI/", "defaultPic", DefaultPic);
}

// A listed picture with no drawing yet: a rounded translucent rectangle of
// the listed size, so a screen shows its layout before its art is drawn.
float PlaceholderRadius(Vec2 size) {
  // A fifth of the shorter side, kept within 1..16: 200 by 50 gives 10, 100 by 100 gives 16. It
  // also serves as the slice border, so the corners don't stretch.
  return std::clamp(std::min(size.x, size.y) * 0.2f, 1.f, 16.f);
}

Bitmap Placeholder(Vec2 size) {
  Registry& g = Reg();
  // The floor of 4 units keeps the stroke's inset rectangle positive even for a listed size of
  // zero.
  const float w = std::max(size.x, 4.f), h = std::max(size.y, 4.f), r = PlaceholderRadius(size);
  Painter p(w, h, g.scale, g.fonts);
  p.round_rect(0, 0, w, h, r, Solid(Color{0.80f, 0.86f, 0.95f, 0.35f}));
  p.round_rect_stroke(0.75f, 0.75f, w - 1.5f, h - 1.5f, r, 1.5f, Solid(Color{1, 1, 1, 0.7f}));
  return p.take();
}

// Every listed name the drawings above left out gets a placeholder; one log
// line names them all.
void RegisterPlaceholders() {
  // Has to run after the other registrations, because a name counts as covered only once its
  // sprite has a bitmap or a pending drawing.
  Registry& g = Reg();
  std::string missing;
  int count = 0;
  for (const kit::PictureName& p : kit::GamePictures()) {
    const std::string name(p.name);
    // Drawn already, or to be drawn by this registry (a sprite left over from
    // an earlier registration has neither).
    if (auto s = Resources::find("UI/", name); s && (s->bitmap || g.pending.count(s->id))) continue;
    const Vec2 size = p.size;
    Lazy("UI/", name, [size] { return Placeholder(size); }, PlaceholderRadius(size));
    auto sp = Resources::find("UI/", name);
    // The drawing is copied, not moved: pending needs it for the first showing, releasable for
    // later ones.
    g.releasable[sp->id] = g.pending[sp->id].draw;  // plain: drawn when shown, not warmed up
    missing += (count++ ? ", " : "") + name;
  }
  if (count > 0) log::warn(fmt::format("art: no drawing yet for {} pictures, placeholders: {}", count, missing));
}

}  // namespace

// Takes its scale and fonts as arguments and doesn't touch the registry, so it doesn't depend on
// RegisterArt having run.
Bitmap DrawGameIcon(float scale, FontCache* fonts) {
  Painter p(128, 128, scale, fonts);
  p.round_rect(2, 2, 124, 124, 26, RadialGradient(64, 50, 100, Hex(0x33A566), Hex(0x0E4A28)));
  p.round_rect_stroke(6, 6, 116, 116, 22, 3, Solid(kGold));
  p.text("\xE2\x99\xA0", 64, 62, 84, false, Hex(0xFAFAF5));
  return p.take();
}

// Starts the registry afresh. Scale and fonts come first because the registrations capture them
// and round slices with them. With defer_written the caller must run FinishWrittenArt itself
// before the pixels of the written pictures are read.
void RegisterArt(float scale, bool defer_written) {
  Registry& g = Reg();
  g.scale = std::clamp(scale, 1.f, 2.f);
  g.fonts = &SharedFonts();
  g.pending.clear();
  g.order.clear();
  g.refine.clear();
  g.releasable.clear();
  g.shadowed.clear();
  g.slices.clear();
  g.written.clear();
  RegisterUi();
  RegisterLobbyArt();
  RegisterAdsArt();
  RegisterBoxArt();
  RegisterQuestArt();
  RegisterPlaceholders();

  const char suits[] = {'L', 'S', 'F', 'K'};
  const float s = g.scale;
  FontCache* f = g.fonts;
  for (char suit : suits)
    for (int rank = 2; rank <= 14; ++rank)
      Lazy("Cards/", fmt::format("{}-{}", suit, rank), [=] { return DrawCardFace(suit, rank, s, f); });
  for (auto& card : Resources::load_all("Cards/")) {
    g.shadowed.insert(card->id);
    // Makes the 52 faces releasable, which also takes them out of the warm-up: each is drawn when
    // first shown.
    g.releasable[card->id] = g.pending[card->id].draw;
  }
  // The back casts a shadow like the faces but is not made releasable, so the warm-up draws it and
  // its pixels stay.
  g.shadowed.insert(Resources::find("UI/", "cardBack")->id);
  g.card_shadow = Sprite::make("cardShadow", nullptr);
  // Not queued in order, so WarmUpArt never draws it; it waits for EnsureBitmap and counts in
  // PendingArt until then.
  g.pending[g.card_shadow->id] = {g.card_shadow, [s, f] {
                                    Painter p(48, 48, s, f);
                                    p.round_rect_shadow(8, 8, 32, 32, 7, 7, Color{0, 0, 0, 1});
                                    return p.take();
                                  }};
  g.slices[g.card_shadow->id] = {16, static_cast<int>(std::lround(16 * s)), 6};

  for (int32_t id : kit::AvatarIds("art")) {
    Lazy("Avatar/", fmt::format("U_{}", id), [id] { return Avatar(id); });
    auto sp = Resources::find("Avatar/", fmt::format("U_{}", id));
    g.releasable[sp->id] = g.pending[sp->id].draw;
  }
  if (!defer_written) FinishWrittenArt();
}

// Pictures already drawn are left alone by EnsureBitmap, and the list is emptied, so a second call
// does nothing.
void FinishWrittenArt() {
  for (auto& w : Reg().written)
    if (auto sp = w.lock()) EnsureBitmap(*sp);
  Reg().written.clear();
}

// Returns true only when it drew just now; false means either that the pixels were there already
// or that no drawing is known for this sprite.
bool EnsureBitmap(Sprite& s) {
  if (s.bitmap) return false;
  Registry& g = Reg();
  auto it = g.pending.find(s.id);
  if (it == g.pending.end()) return false;
  // Moved out before the erase, which would otherwise destroy the function about to be called.
  auto draw = std::move(it->second.draw);
  g.pending.erase(it);
  s.bitmap = std::make_shared<Bitmap>(draw());
  return true;
}

// Works through the whole queue with no time limit, unlike WarmUpArt. It sets the bitmap directly
// because EnsureBitmap would stop at the coarse one already there.
void FinishRefinedArt() {
  Registry& g = Reg();
  while (!g.refine.empty()) {
    Pending job = std::move(g.refine.front());
    g.refine.pop_front();
    if (auto sp = job.sprite.lock()) sp->bitmap = std::make_shared<Bitmap>(job.draw());
  }
}

// The clock is checked only between drawings, so one long drawing can overrun the budget. Finer
// redraws go first, as their coarse versions are already in use. The result also counts pictures
// left for their first showing, so it need not reach 0; WarmingArt tells when the queues are
// empty.
int WarmUpArt(double budget_seconds) {
  using Clock = std::chrono::steady_clock;
  Registry& g = Reg();
  const auto end = Clock::now() + std::chrono::duration<double>(budget_seconds);
  while (!g.refine.empty() && Clock::now() < end) {
    Pending job = std::move(g.refine.front());
    g.refine.pop_front();
    if (auto sp = job.sprite.lock()) sp->bitmap = std::make_shared<Bitmap>(job.draw());
  }
  while (!g.order.empty() && Clock::now() < end) {
    uint64_t id = g.order.front();
    g.order.pop_front();
    auto it = g.pending.find(id);
    if (it == g.pending.end()) continue;
    // The id leaves the queue but its drawing stays in pending. This test must come before the
    // lock below: a released picture has an empty weak pointer and would be taken for a dropped
    // one, losing its drawing.
    if (g.releasable.count(id)) continue;  // quick to draw when first shown; no pixels kept meanwhile
    if (auto sp = it->second.sprite.lock()) {
      EnsureBitmap(*sp);
    } else {
      g.pending.erase(it);  // replaced or dropped: nobody will show it
    }
  }
  return PendingArt();
}

// Returns true only if the pixels were let go; a picture without a stored way to redraw it keeps
// them.
bool ReleaseBitmap(Sprite& s) {
  Registry& g = Reg();
  auto it = g.releasable.find(s.id);
  if (it == g.releasable.end() || !s.bitmap) return false;
  // Only the finished picture goes; a coarse first version is still to be refined.
  for (auto& job : g.refine)
    if (auto sp = job.sprite.lock(); sp && sp->id == s.id) return false;
  s.bitmap.reset();
  // The drawing is copied, so a picture can be released and redrawn any number of times. The weak
  // pointer can stay empty because EnsureBitmap finds the entry by id and is handed the sprite.
  g.pending[s.id] = {std::weak_ptr<Sprite>{}, it->second};
  return true;
}

bool IsPlainWhite(const Sprite& s) { return s.id == Reg().white_id; }

bool Refining(const Sprite& s) {
  for (auto& job : Reg().refine)
    if (auto sp = job.sprite.lock(); sp && sp->id == s.id) return true;
  return false;
}

bool CastsShadow(const Sprite& s) { return Reg().shadowed.count(s.id) > 0; }
// Null before the first RegisterArt, which also replaces the sprite on each call, so the pointer
// should not be kept across one.
Sprite* CardShadow() { return Reg().card_shadow.get(); }

float ArtScale() { return Reg().scale; }

// Multiplies the current scale without the 1..2 clamp of RegisterArt; nested scopes multiply and
// unwind in reverse order. Slices already recorded keep their pixel borders.
ScopedArtScale::ScopedArtScale(float factor) : saved_(Reg().scale) { Reg().scale = saved_ * factor; }
ScopedArtScale::~ScopedArtScale() { Reg().scale = saved_; }

void RegisterLazyArt(const std::string& folder, const std::string& name, std::function<Bitmap()> draw,
                     float slice_units, float outset) {
  Lazy(folder, name, std::move(draw), slice_units, outset);
}

void RegisterShownArt(const std::string& folder, const std::string& name, std::function<Bitmap()> draw,
                      float slice_units, float outset) {
  // Passes a copy here, since the original is moved into releasable on the next line. That second
  // entry is the whole difference from RegisterLazyArt: no warm-up, and the pixels may be
  // released.
  Lazy(folder, name, draw, slice_units, outset);
  Reg().releasable[Resources::find(folder, name)->id] = std::move(draw);
}

int PendingArt() { return static_cast<int>(Reg().pending.size() + Reg().refine.size()); }
// Looks at the queues, not at pending: it can be true while the ids left in order are all drawn,
// and false while releasable pictures still wait to be shown.
bool WarmingArt() { return !Reg().refine.empty() || !Reg().order.empty(); }

// Null means the picture is not nine-sliced. The pointer leads into the map, where later
// insertions don't move entries, and stays good until RegisterArt clears it.
const Slice* SliceOf(const Sprite& s) {
  auto& m = Reg().slices;
  auto it = m.find(s.id);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace eng::desktop
