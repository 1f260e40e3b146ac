// A small software painter for the generated art: anti-aliased shapes
// (signed distance per pixel), gradients, soft shadows and SDL_ttf text,
// drawn into an eng::Bitmap (RGBA8, straight alpha, top row first).
//
// Coordinates are design units with the origin at the top left and y down;
// `scale` pixels per unit, so one drawing serves every art resolution.
#pragma once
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
// 0xRRGGBB
inline Color Hex(uint32_t rgb, float alpha = 1) {
  return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
}

class Painter {
 public:
  // A transparent bitmap of w x h units at scale pixels per unit.
  Painter(float w, float h, float scale, FontCache* fonts);
  // Starts from a copy of an existing picture (same scale).
  Painter(const Bitmap& start, float scale, FontCache* fonts);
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
  void polygon(const std::vector<Pt>& pts, const Paint& p);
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

 private:
  void blend(int x, int y, Color c, float coverage);
  Bitmap bmp_;
  float scale_;
  FontCache* fonts_;
};

// Box-filtered half-size copy (for small draws of large pictures).
Bitmap HalfSize(const Bitmap& b);
// The region (sx, sy, sw, sh) of src resampled to dw x dh: area-averaged when
// shrinking, bilinear when growing, colours weighted by alpha.
Bitmap Resample(const Bitmap& src, float sx, float sy, float sw, float sh, int dw, int dh);
// A nine-sliced picture at dw x dh: corners of border pixels in src become
// bx x by in the result, edges and middle stretch between them.
Bitmap ComposeSliced(const Bitmap& src, int border, int dw, int dh, int bx, int by);

}  // namespace eng::desktop
