// A small software painter for the generated art: anti-aliased shapes
// (signed distance per pixel), gradients, soft shadows and SDL_ttf text,
// drawn into an eng::Bitmap (RGBA8, straight alpha, top row first).
//
// Coordinates are design units with the origin at the top left and y down;
// `scale` pixels per unit, so one drawing serves every art resolution.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/sprite.h"
#include "platform/types.h"

namespace eng::desktop {

class FontCache;

struct Pt {
  float x = 0, y = 0;
};

// Colour at a point (design units); for gradients.
using Paint = std::function<Color(float x, float y)>;

Paint Solid(Color c);
Paint VerticalGradient(float y0, Color top, float y1, Color bottom);
Paint RadialGradient(float cx, float cy, float radius, Color inner, Color outer);
inline Color Mix(Color a, Color b, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// top laid over under with the given coverage (straight alpha).
inline Color Over(Color under, Color top, float cover) {
  const float a = top.a * (cover < 0 ? 0 : (cover > 1 ? 1 : cover)), oa = a + under.a * (1 - a);
  if (oa <= 0) return Color{0, 0, 0, 0};
  const float u = under.a * (1 - a) / oa, t = a / oa;
  return {top.r * t + under.r * u, top.g * t + under.g * u, top.b * t + under.b * u, oa};
}
// 0xRRGGBB
inline Color Hex(uint32_t rgb, float alpha = 1) {
  return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
}

// Length of (dx, dy): std::hypot's care for huge values costs a third of a
// picture's drawing time, and design units never overflow.
inline float Len(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

// The gold of the art's rims and borders.
inline const Color kGold = Hex(0xE9C15A);
inline const Color kGoldDeep = Hex(0xA9781F);

// Cheap hash noise in -1..1, stable per pixel (felt and wood grain).
inline float Noise(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 32767.5f - 1.f;
}

class Painter {
 public:
  // A transparent bitmap of w x h units at scale pixels per unit.
  Painter(float w, float h, float scale, FontCache* fonts);
  // Starts from an existing picture (same scale); move it in to spare a copy.
  Painter(Bitmap start, float scale, FontCache* fonts);
  Bitmap take() { return std::move(bmp_); }
  Bitmap& bitmap() { return bmp_; }
  float scale() const { return scale_; }

  // Shapes; r is the corner radius.
  void round_rect(float x, float y, float w, float h, float r, const Paint& p);
  void round_rect_stroke(float x, float y, float w, float h, float r, float width, const Paint& p);
  // A blurred rounded rectangle: full colour inside, fading out over blur units.
  void round_rect_shadow(float x, float y, float w, float h, float r, float blur, Color c);
  void circle(float cx, float cy, float r, const Paint& p);
  void ring(float cx, float cy, float r, float width, const Paint& p);
  void ellipse(float cx, float cy, float rx, float ry, const Paint& p);
  // grow > 0 widens the shape by that many units all round (outlines).
  void polygon(const std::vector<Pt>& pts, const Paint& p, float grow = 0);
  void line(Pt a, Pt b, float width, const Paint& p);
  // Any shape given by its signed distance in units (negative inside), within a box.
  void shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
             const Paint& p);
  // Per-pixel colour over the whole bitmap (backgrounds), blended over what is there.
  void fill(const Paint& p);

  // Text centred on (cx, cy) at size units (em), optionally upside down.
  void text(const std::string& utf8, float cx, float cy, float size, bool bold, Color c, bool flip = false);
  // Text width in units at that size.
  float text_width(const std::string& utf8, float size, bool bold);
  // The text alone on a transparent picture at this scale, its capitals'
  // middle at the picture's centre: for paste().
  Bitmap text_picture(const std::string& utf8, float size, bool bold, Color c);

  // Draws src (a picture at this scale) centred on (cx, cy), turned clockwise
  // by degrees. With ink, src is a mask: ink's colour, src's alpha. Unturned
  // pictures land on whole pixels, copied exactly.
  void paste(const Bitmap& src, float cx, float cy, float degrees = 0, const Paint* ink = nullptr,
             float opacity = 1);

 private:
  void blend(int x, int y, Color c, float coverage);
  // keep: the rendered run joins the cache of glyph runs.
  void draw_text(const std::string& utf8, float cx, float cy, float size, bool bold, Color c, bool flip, bool keep);
  Bitmap bmp_;
  float scale_;
  FontCache* fonts_;
};

// A picture whose pixels are worked out one by one, k pixels a unit:
// colour_at(x, y, px, py) in units and in pixels; left-right mirrored halves
// when symmetric. For large pictures, where a shape call per layer is dear.
template <class F>
Bitmap PixelPicture(float w, float h, float k, bool mirrored, F colour_at) {
  Bitmap b;
  b.width = std::max(1, static_cast<int>(std::lround(w * k)));
  b.height = std::max(1, static_cast<int>(std::lround(h * k)));
  b.rgba.assign(static_cast<size_t>(b.width) * b.height * 4, 0);
  auto u8 = [](float v) { return static_cast<uint8_t>((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255 + 0.5f); };
  const int xs = mirrored ? (b.width + 1) / 2 : b.width;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < xs; ++x) {
      const Color c = colour_at((x + 0.5f) / k, (y + 0.5f) / k, x, y);
      uint8_t* o = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
      o[0] = u8(c.r), o[1] = u8(c.g), o[2] = u8(c.b), o[3] = u8(c.a);
      if (mirrored) std::copy(o, o + 4, &b.rgba[(static_cast<size_t>(y) * b.width + (b.width - 1 - x)) * 4]);
    }
  return b;
}

// A five-pointed star, a point upwards: outer and inner radii in units.
std::vector<Pt> StarPoints(float cx, float cy, float outer, float inner);

// A gold pale at y0, deep at y1 and bright between: lettering and rims.
Paint GoldGradient(float y0, float y1);
// Display lettering centred on (cx, cy): bold text filled with ink, a dark
// outline about outline units wide and a soft shadow shadow units below.
void Lettering(Painter& p, const std::string& utf8, float cx, float cy, float size, const Paint& ink, Color outline,
               float outline_units, float shadow_units);

// The alpha of a mask blurred over about radius pixels and multiplied by
// gain (clamped): a soft shadow at gain 1, a rounded outline at gain 2..3.
Bitmap SpreadMask(const Bitmap& mask, int radius, float gain);
// Box-filtered half-size copy (for small draws of large pictures).
Bitmap HalfSize(const Bitmap& b);
// The region (sx, sy, sw, sh) of src resampled to dw x dh: area-averaged when
// shrinking, bilinear when growing, colours weighted by alpha.
Bitmap Resample(const Bitmap& src, float sx, float sy, float sw, float sh, int dw, int dh);
// A nine-sliced picture at dw x dh: corners of border pixels in src become
// bx x by in the result, edges and middle stretch between them.
Bitmap ComposeSliced(const Bitmap& src, int border, int dw, int dh, int bx, int by);

}  // namespace eng::desktop
