// The software painter; see paint.h.
#include "desktop/paint.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "desktop/fonts.h"

namespace eng::desktop {
namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Signed distance to a rounded rectangle with half sizes hw and hh: negative inside, zero on the
// edge, positive outside. With half sizes 10 and 5, r 2 and the centre at the origin, the point
// (12, 0) gives 4 + 0 - 2 = 2 and the centre gives 0 - 3 - 2 = -5. r must not exceed either half
// size; the callers limit it first.
float RoundRectSdf(float px, float py, float cx, float cy, float hw, float hh, float r) {
  float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
  float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return Len(ox, oy) + std::min(std::max(qx, qy), 0.f) - r;
}

float SegmentDistance(Pt p, Pt a, Pt b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len2 = dx * dx + dy * dy;
  // t is where p falls along the segment, held to 0..1 so that points past an end measure to that
  // end. A segment of no length uses t = 0, the distance to a, and avoids dividing by zero.
  float t = len2 > 0 ? Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2) : 0;
  return Len(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

Paint Solid(Color c) {
  return [c](float, float) { return c; };
}

// y1 is meant to be the larger value. The floor of 1e-3 keeps equal ends from dividing by zero and
// turns them into a near-instant step.
Paint VerticalGradient(float y0, Color top, float y1, Color bottom) {
  return [=](float, float y) { return Mix(top, bottom, (y - y0) / std::max(1e-3f, y1 - y0)); };
}

// The mix runs from 0 at the centre to 1 at radius, which must not be zero.
Paint RadialGradient(float cx, float cy, float radius, Color inner, Color outer) {
  return [=](float x, float y) { return Mix(inner, outer, Len(x - cx, y - cy) / radius); };
}

// Sizes are in units and the bitmap in pixels: 100 x 50 at scale 1.5 gives 150 x 75, never less
// than 1 x 1, and starts fully transparent. fonts may be null; text then draws nothing and
// measures 0.
Painter::Painter(float w, float h, float scale, FontCache* fonts) : scale_(scale), fonts_(fonts) {
  bmp_.width = std::max(1, static_cast<int>(std::lround(w * scale)));
  bmp_.height = std::max(1, static_cast<int>(std::lround(h * scale)));
  bmp_.rgba.assign(static_cast<size_t>(bmp_.width) * bmp_.height * 4, 0);
}

// Paints on over an existing bitmap, whose size is already in pixels; scale only converts the
// coordinates of later calls.
Painter::Painter(Bitmap start, float scale, FontCache* fonts) : bmp_(std::move(start)), scale_(scale), fonts_(fonts) {}

// Lays c over a pixel whose colour is stored unmultiplied by its alpha. Coordinates are pixels,
// and those outside the bitmap are ignored, so callers may overshoot.
void Painter::blend(int x, int y, Color c, float coverage) {
  if (x < 0 || y < 0 || x >= bmp_.width || y >= bmp_.height) return;
  float sa = Clamp01(c.a * coverage);
  if (sa <= 0) return;
  uint8_t* p = &bmp_.rgba[(static_cast<size_t>(y) * bmp_.width + x) * 4];
  auto u8 = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255 + 0.5f); };
  // A fully transparent pixel's stored colour has no meaning and must not tint the result.
  if (sa >= 1 || p[3] == 0) {  // nothing shows through: the colour itself
    p[0] = u8(c.r), p[1] = u8(c.g), p[2] = u8(c.b), p[3] = u8(sa);
    return;
  }
  float da = p[3] / 255.f;
  float oa = sa + da * (1 - sa);
  // The shares of new and old colour in the result; keep also divides by 255 because p holds
  // bytes. Half-opaque paint over a half-opaque pixel gives oa = 0.75, so two thirds new colour
  // and one third old. oa cannot be zero, since sa is above zero here.
  const float keep = da * (1 - sa) / (255.f * oa), take = sa / oa;
  p[0] = u8(c.r * take + p[0] * keep);
  p[1] = u8(c.g * take + p[1] * keep);
  p[2] = u8(c.b * take + p[2] * keep);
  p[3] = u8(oa);
}

// The common rasteriser behind the filled and stroked shapes. The box and sdf are in units, with
// sdf negative inside. The box only limits the work, but whatever lies well outside it is cut off,
// so each caller must make it large enough. The extra pixel on each side leaves room for the soft
// edge.
void Painter::shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                    const Paint& p) {
  int px0 = std::max(0, static_cast<int>(std::floor(x0 * scale_)) - 1);
  int py0 = std::max(0, static_cast<int>(std::floor(y0 * scale_)) - 1);
  int px1 = std::min(bmp_.width, static_cast<int>(std::ceil(x1 * scale_)) + 1);
  int py1 = std::min(bmp_.height, static_cast<int>(std::ceil(y1 * scale_)) + 1);
  for (int y = py0; y < py1; ++y)
    for (int x = px0; x < px1; ++x) {
      float ux = (x + 0.5f) / scale_, uy = (y + 0.5f) / scale_;
      float d = sdf(ux, uy) * scale_;  // pixels
      // The edge is a ramp one pixel wide: d = -0.5 is fully covered, 0 is half covered and 0.5 is
      // empty. This is why sdf must give something close to a true distance, not just a sign.
      float cov = Clamp01(0.5f - d);
      if (cov > 0) blend(x, y, p(ux, uy), cov);
    }
}

// Goes through blend(), so a translucent paint tints what is there instead of replacing it.
void Painter::fill(const Paint& p) {
  for (int y = 0; y < bmp_.height; ++y)
    for (int x = 0; x < bmp_.width; ++x) blend(x, y, p((x + 0.5f) / scale_, (y + 0.5f) / scale_), 1);
}

void Painter::round_rect(float x, float y, float w, float h, float r, const Paint& p) {
  float cx = x + w / 2, cy = y + h / 2;
  // Too large a radius gives a pill: 100 x 20 with r 50 is drawn with r 10.
  r = std::min({r, w / 2, h / 2});
  shape(x, y, x + w, y + h, [=](float px, float py) { return RoundRectSdf(px, py, cx, cy, w / 2, h / 2, r); }, p);
}

// The stroke is centred on the rectangle's edge, so a width of 4 reaches 2 units in and 2 out. The
// box grows by the full width to hold the outer half.
void Painter::round_rect_stroke(float x, float y, float w, float h, float r, float width, const Paint& p) {
  float cx = x + w / 2, cy = y + h / 2;
  r = std::min({r, w / 2, h / 2});
  shape(x - width, y - width, x + w + width, y + h + width,
        [=](float px, float py) { return std::fabs(RoundRectSdf(px, py, cx, cy, w / 2, h / 2, r)) - width / 2; },
        p);
}

// Full strength inside the rectangle, fading to nothing blur units outside it. It has its own loop
// because shape() fades over a single pixel. blur divides the distance, so it must be positive.
void Painter::round_rect_shadow(float x, float y, float w, float h, float r, float blur, Color c) {
  float cx = x + w / 2, cy = y + h / 2;
  r = std::min({r, w / 2, h / 2});
  int px0 = std::max(0, static_cast<int>((x - blur) * scale_));
  int py0 = std::max(0, static_cast<int>((y - blur) * scale_));
  int px1 = std::min(bmp_.width, static_cast<int>((x + w + blur) * scale_) + 1);
  int py1 = std::min(bmp_.height, static_cast<int>((y + h + blur) * scale_) + 1);
  for (int py = py0; py < py1; ++py)
    for (int px = px0; px < px1; ++px) {
      float d = RoundRectSdf((px + 0.5f) / scale_, (py + 0.5f) / scale_, cx, cy, w / 2, h / 2, r);
      float t = Clamp01(1 - d / blur);
      if (d < 0) t = 1;
      // Flattens both ends of the fade: a quarter of the way out, t goes from 0.75 to about 0.84,
      // while half way out it stays 0.5.
      t = t * t * (3 - 2 * t);  // smoothstep
      if (t > 0) blend(px, py, c, t);
    }
}

void Painter::circle(float cx, float cy, float r, const Paint& p) {
  shape(cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return Len(x - cx, y - cy) - r; }, p);
}

// r is the middle of the band, which reaches width / 2 to either side.
void Painter::ring(float cx, float cy, float r, float width, const Paint& p) {
  float o = r + width;
  shape(cx - o, cy - o, cx + o, cy + o,
        [=](float x, float y) { return std::fabs(Len(x - cx, y - cy) - r) - width / 2; }, p);
}

// The distance is approximate: exact at zero on the outline, but scaled by the smaller radius
// elsewhere. With radii 20 and 10, one unit past the long end measures 0.5 and one unit past the
// short end 1, so the long ends have a slightly softer edge. Neither radius may be zero.
void Painter::ellipse(float cx, float cy, float rx, float ry, const Paint& p) {
  float m = std::min(rx, ry);
  shape(cx - rx, cy - ry, cx + rx, cy + ry,
        [=](float x, float y) { return (Len((x - cx) / rx, (y - cy) / ry) - 1) * m; }, p);
}

// Takes the distance to the nearest side and its sign from an even-odd test, so the points may run
// either way round. A positive grow pushes the outline out by that many units and rounds its outer
// corners; a negative one shrinks it. Fewer than three points draw nothing.
void Painter::polygon(const std::vector<Pt>& pts, const Paint& p, float grow) {
  if (pts.size() < 3) return;
  float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
  for (auto& q : pts) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  shape(x0 - grow, y0 - grow, x1 + grow, y1 + grow,
        [&pts, grow](float x, float y) {
          float d = 1e9f;
          bool inside = false;
          // j trails i by one and starts at the last point, which closes the outline.
          for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Pt &a = pts[i], &b = pts[j];
            d = std::min(d, SegmentDistance({x, y}, a, b));
            // Counts the sides that a ray towards larger x crosses. Comparing both ends with the
            // same ">" counts a shared corner once, and skips level sides, whose b.y - a.y would
            // be a zero divisor.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
          }
          return (inside ? -d : d) - grow;
        },
        p);
}

// Distance to a segment less half the width gives a line with round ends that reach width / 2 past
// a and b. Equal points give a dot.
void Painter::line(Pt a, Pt b, float width, const Paint& p) {
  float h = width / 2;
  shape(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h,
        [=](float x, float y) { return SegmentDistance({x, y}, a, b) - h; }, p);
}

// Measures with the font at its pixel size and converts back: size 20 at scale 2 asks for a 40 px
// font and halves the width found. This keeps it in step with draw_text(). It returns 0 when there
// is no font or the measuring fails.
float Painter::text_width(const std::string& utf8, float size, bool bold) {
  TTF_Font* f = fonts_ ? fonts_->get(static_cast<int>(std::lround(size * scale_)), bold) : nullptr;
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
  return w / scale_;
}

void Painter::text(const std::string& utf8, float cx, float cy, float size, bool bold, Color c, bool flip) {
  draw_text(utf8, cx, cy, size, bold, c, flip, true);
}

// Centres a run of text on (cx, cy), turned upside down when flip is set. keep decides whether a
// newly rendered run enters the cache; a run already there is used either way.
void Painter::draw_text(const std::string& utf8, float cx, float cy, float size, bool bold, Color c, bool flip,
                        bool keep) {
  TTF_Font* f = fonts_ ? fonts_->get(static_cast<int>(std::lround(size * scale_)), bold) : nullptr;
  if (!f || utf8.empty()) return;
  // Rendered glyph runs are kept: a card face repeats its pip up to ten times.
  struct Key {
    std::string text;
    int px;
    bool bold;
    bool operator<(const Key& o) const { return std::tie(px, bold, text) < std::tie(o.px, o.bold, o.text); }
  };
  // Shared by all Painters and kept between calls; the map owns the surfaces in it. Colour is no
  // part of the key, because runs are rendered white and only their alpha is used.
  static std::map<Key, SDL_Surface*> cache;
  const Key key{utf8, static_cast<int>(std::lround(size * scale_)), bold};
  SDL_Surface* argb = nullptr;
  if (auto it = cache.find(key); it != cache.end()) {
    argb = it->second;
  } else {
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    // This format puts alpha in the top byte of each pixel, where the loop below looks for it.
    argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return;
    if (keep) {
      // A full cache is emptied at once, so no surface taken from it may be held across calls. The
      // new run is not in the map yet and survives.
      if (cache.size() >= 256) {
        for (auto& [k, v] : cache) SDL_FreeSurface(v);
        cache.clear();
      }
      cache[key] = argb;
    }
  }
  // Centre on the middle of the capitals (0.73 em in DejaVu): digits, letters
  // and suit signs then sit where the eye expects.
  float px = size * scale_;
  // The baseline lies at the ascent, and 0.365 is half of 0.73. A 40 px font with an ascent of 37
  // gives 37 - 14.6 = 22.4 pixels down.
  float mid = TTF_FontAscent(f) - 0.365f * px;  // from the surface's top
  int ox = static_cast<int>(std::lround(cx * scale_ - argb->w / 2.f));
  // Turned over, the capitals' middle lies as far from the bottom as it did from the top.
  int oy = static_cast<int>(std::lround(cy * scale_ - (flip ? argb->h - mid : mid)));
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      float a = (row[x] >> 24) / 255.f;
      if (a <= 0) continue;
      // Mirroring both axes is a half turn, so flipped text is rotated and does not read
      // backwards.
      int tx = flip ? argb->w - 1 - x : x, ty = flip ? argb->h - 1 - y : y;
      blend(ox + tx, oy + ty, c, a);
    }
  }
  SDL_UnlockSurface(argb);
  // A run that is not in the cache belongs to this call and is freed here; freeing a cached one
  // would leave the map with a dead pointer.
  if (!cache.count(key)) SDL_FreeSurface(argb);
}

// Draws the text in the middle of a transparent picture of its own, at this painter's scale so
// that paste() can lay it down pixel for pixel. The margin gives SpreadMask() room to widen the
// letters: size 40 has 12 units a side and a height of 60 + 24 = 84.
Bitmap Painter::text_picture(const std::string& utf8, float size, bool bold, Color c) {
  const float pad = size * 0.3f;
  Painter p(text_width(utf8, size, bold) + 2 * pad, size * 1.5f + 2 * pad, scale_, fonts_);
  // Drawn once: not kept among the glyph runs.
  p.draw_text(utf8, p.bmp_.width / (2 * scale_), p.bmp_.height / (2 * scale_), size, bold, c, false, false);
  return p.take();
}

// Lays src down centred on (cx, cy), turned clockwise by degrees. The centre is in units, but src
// is never scaled: one of its pixels covers one here. With ink, src gives only the alpha, and the
// colour is the paint's at the place being drawn.
void Painter::paste(const Bitmap& src, float cx, float cy, float degrees, const Paint* ink, float opacity) {
  // A bitmap whose buffer is shorter than its size claims is ignored, since the loops below index
  // by width and height.
  if (src.width <= 0 || src.height <= 0 || src.rgba.size() < static_cast<size_t>(src.width) * src.height * 4) return;
  auto put = [&](int x, int y, float r, float g, float b, float a) {
    if (a <= 0) return;
    const float ux = (x + 0.5f) / scale_, uy = (y + 0.5f) / scale_;
    if (ink) {
      Color c = (*ink)(ux, uy);
      // The three alphas multiply into the coverage: 0.5 in the mask, 0.55 in the ink and opacity
      // 1 give 0.275.
      blend(x, y, Color{c.r, c.g, c.b, 1}, a * c.a * opacity);
    } else {
      blend(x, y, Color{r, g, b, 1}, a * opacity);
    }
  };
  const float hw = src.width / 2.f, hh = src.height / 2.f;  // pixels
  // Without a turn the pixels are copied at whole positions, which keeps text and outlines as
  // sharp as they were drawn.
  if (std::fabs(degrees) < 1e-3f) {
    const int ox = static_cast<int>(std::lround(cx * scale_ - hw)), oy = static_cast<int>(std::lround(cy * scale_ - hh));
    for (int y = std::max(0, oy); y < std::min(bmp_.height, oy + src.height); ++y)
      for (int x = std::max(0, ox); x < std::min(bmp_.width, ox + src.width); ++x) {
        const uint8_t* s = &src.rgba[(static_cast<size_t>(y - oy) * src.width + (x - ox)) * 4];
        if (s[3]) put(x, y, s[0] / 255.f, s[1] / 255.f, s[2] / 255.f, s[3] / 255.f);
      }
    return;
  }
  const float a = degrees * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
  const float pcx = cx * scale_, pcy = cy * scale_;
  // Half the size of the upright box around the turned picture; at 90 degrees hw and hh change
  // places.
  const float ex = std::fabs(cs) * hw + std::fabs(sn) * hh, ey = std::fabs(sn) * hw + std::fabs(cs) * hh;
  const int x0 = std::max(0, static_cast<int>(std::floor(pcx - ex)) - 1);
  const int x1 = std::min(bmp_.width, static_cast<int>(std::ceil(pcx + ex)) + 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(pcy - ey)) - 1);
  const int y1 = std::min(bmp_.height, static_cast<int>(std::ceil(pcy + ey)) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Back into src: the inverse of a clockwise turn (y down).
      const float dx = x + 0.5f - pcx, dy = y + 0.5f - pcy;
      // The last 0.5 moves from pixel edges to pixel centres, so that the floor below finds the
      // upper left of the four nearest source pixels and fx, fy are the weights between them.
      const float sx = dx * cs + dy * sn + hw - 0.5f, sy = -dx * sn + dy * cs + hh - 0.5f;
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      // An index of -1 is let through: the outermost pixels then mix with nothing, which smooths
      // the turned edges.
      if (ix < -1 || iy < -1 || ix >= src.width || iy >= src.height) continue;
      const float fx = sx - ix, fy = sy - iy;
      float acc[4] = {0, 0, 0, 0};
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const int tx = ix + i, ty = iy + j;
          if (tx < 0 || ty < 0 || tx >= src.width || ty >= src.height) continue;
          const uint8_t* s = &src.rgba[(static_cast<size_t>(ty) * src.width + tx) * 4];
          // Weighting by alpha keeps the colour of transparent pixels out of the mix. Neighbours
          // outside src add nothing, as if transparent.
          const float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy) * s[3];
          acc[0] += s[0] * w, acc[1] += s[1] * w, acc[2] += s[2] * w, acc[3] += w;
        }
      // Dividing by the summed weight restores the plain colour; acc[3] itself is the mixed alpha
      // from 0 to 255.
      if (acc[3] > 0) put(x, y, acc[0] / acc[3] / 255.f, acc[1] / acc[3] / 255.f, acc[2] / acc[3] / 255.f, acc[3] / 255.f);
    }
}

// Ten corners, outer and inner in turn, ready for polygon().
std::vector<Pt> StarPoints(float cx, float cy, float outer, float inner) {
  std::vector<Pt> star;
  for (int i = 0; i < 10; ++i) {
    // Starts straight up (y points down) and goes on in steps of 36 degrees: corner 0 is the top
    // tip, corner 1 an inner one at -54 degrees.
    const float a = -1.5707963f + i * 3.14159265f / 5, r = i % 2 ? inner : outer;
    star.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  return star;
}

// Pale at y0, bright half way and deep at y1, holding the end colours beyond. A quarter of the way
// down is an even mix of pale and bright.
Paint GoldGradient(float y0, float y1) {
  const Color pale = Hex(0xFFF6CF), bright = Hex(0xF3C94E), deep = Hex(0xA06A12);
  return [=](float, float y) {
    const float t = Clamp01((y - y0) / std::max(1e-3f, y1 - y0));
    return t < 0.5f ? Mix(pale, bright, t * 2) : Mix(bright, deep, (t - 0.5f) * 2);
  };
}

// Paints back to front: shadow, outline, then the letters in ink. All three come from one mask of
// the same size and share its centre, so they stay aligned. A shadow or outline of zero units is
// left out.
void Lettering(Painter& p, const std::string& utf8, float cx, float cy, float size, const Paint& ink, Color outline,
               float outline_units, float shadow_units) {
  const Bitmap mask = p.text_picture(utf8, size, true, Color{1, 1, 1, 1});
  const float k = p.scale();
  if (shadow_units > 0) {
    const Bitmap soft = SpreadMask(mask, static_cast<int>(std::lround(shadow_units * 1.5f * k)), 1.2f);
    const Paint dark = Solid(Color{0, 0, 0, 0.55f});
    p.paste(soft, cx, cy + shadow_units, 0, &dark);
  }
  if (outline_units > 0) {
    // The higher gain makes a firm edge where the shadow's 1.2 stays soft. An outline of 1.5 units
    // at scale 2 asks for a radius of 6 pixels.
    const Bitmap wide = SpreadMask(mask, static_cast<int>(std::lround(outline_units * 2 * k)), 2.6f);
    const Paint edge = Solid(outline);
    p.paste(wide, cx, cy, 0, &edge);
  }
  p.paste(mask, cx, cy, 0, &ink);
}

// Blurs the mask's alpha and multiplies it by gain, which pushes the visible edge outwards: at
// 2.6, any blurred alpha above about 0.385 becomes solid. The colour becomes white throughout. The
// picture keeps its size, so letters without an empty margin would be cut at its border.
Bitmap SpreadMask(const Bitmap& mask, int radius, float gain) {
  Bitmap out = mask;
  const int W = mask.width, H = mask.height;
  if (W <= 0 || H <= 0) return out;
  radius = std::max(1, radius);
  std::vector<float> a(static_cast<size_t>(W) * H), tmp(a.size());
  for (size_t i = 0; i < a.size(); ++i) a[i] = mask.rgba[i * 4 + 3] / 255.f;
  // Two box passes each way: close to a Gaussian, linear in the radius.
  auto pass = [&](std::vector<float>& from, std::vector<float>& to, bool along_x, int r) {
    const int n = along_x ? W : H, lines = along_x ? H : W;
    for (int l = 0; l < lines; ++l) {
      auto at = [&](int i) -> float& { return along_x ? from[static_cast<size_t>(l) * W + i] : from[static_cast<size_t>(i) * W + l]; };
      float sum = 0;
      // The window around pixel 0; places beyond the ends count as transparent.
      for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? at(i) : 0;
      // The window slides: each step writes the mean, then adds the value entering and drops the
      // one leaving. The cost per pixel is therefore the same for any radius. The divisor stays 2r
      // + 1 at the ends, so the blur fades there.
      for (int i = 0; i < n; ++i) {
        (along_x ? to[static_cast<size_t>(l) * W + i] : to[static_cast<size_t>(i) * W + l]) = sum / (2 * r + 1);
        if (i + r + 1 < n) sum += at(i + r + 1);
        if (i - r >= 0) sum -= at(i - r);
      }
    }
  };
  // Two passes of r each reach 2r in all, hence half the radius: 7 gives r = 3 and a reach of 6.
  const int r = std::max(1, radius / 2);
  // Each round goes across into tmp and down back into a, so the result ends up in a.
  for (int k = 0; k < 2; ++k) {
    pass(a, tmp, true, r);
    pass(tmp, a, false, r);
  }
  for (size_t i = 0; i < a.size(); ++i) {
    out.rgba[i * 4 + 0] = out.rgba[i * 4 + 1] = out.rgba[i * 4 + 2] = 255;
    out.rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01(a[i] * gain) * 255));
  }
  return out;
}

// Averages blocks of 2 x 2 pixels, with colours weighted by alpha so that transparent ones do not
// darken the edges. An odd last row or column is dropped (5 wide gives 2), while a side of 1 stays
// 1 and reads its pixel twice. b must not be empty.
Bitmap HalfSize(const Bitmap& b) {
  Bitmap h;
  h.width = std::max(1, b.width / 2);
  h.height = std::max(1, b.height / 2);
  h.rgba.resize(static_cast<size_t>(h.width) * h.height * 4);
  for (int y = 0; y < h.height; ++y)
    for (int x = 0; x < h.width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          int sx = std::min(b.width - 1, 2 * x + dx), sy = std::min(b.height - 1, 2 * y + dy);
          const uint8_t* p = &b.rgba[(static_cast<size_t>(sy) * b.width + sx) * 4];
          float a = p[3];
          acc[0] += p[0] * a, acc[1] += p[1] * a, acc[2] += p[2] * a, acc[3] += a;
        }
      uint8_t* o = &h.rgba[(static_cast<size_t>(y) * h.width + x) * 4];
      for (int k = 0; k < 3; ++k) o[k] = acc[3] > 0 ? static_cast<uint8_t>(acc[k] / acc[3]) : 0;
      // Alpha is the plain mean of the four, unlike the colours, so a half-covered block comes out
      // half transparent.
      o[3] = static_cast<uint8_t>(acc[3] / 4);
    }
  return h;
}

namespace {

// Alpha-weighted bilinear tap at (x, y) in pixel units (centres at +0.5), clamped to the region.
void Tap(const Bitmap& b, float x, float y, float rx0, float ry0, float rx1, float ry1, float acc[4], float w) {
  // Holding the tap inside its region stops a stretched slice from picking up colour from the
  // slice beside it. The region must be at least one pixel each way.
  x = std::clamp(x - 0.5f, rx0, rx1 - 1);
  y = std::clamp(y - 0.5f, ry0, ry1 - 1);
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  int x1 = std::min(x0 + 1, static_cast<int>(rx1) - 1), y1 = std::min(y0 + 1, static_cast<int>(ry1) - 1);
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  const int xs[2] = {x0, std::max(x1, 0)}, ys[2] = {y0, std::max(y1, 0)};
  const float wx[2] = {1 - fx, fx}, wy[2] = {1 - fy, fy};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const uint8_t* p = &b.rgba[(static_cast<size_t>(ys[j]) * b.width + xs[i]) * 4];
      // Adds to acc without clearing it, so a caller can sum several taps whose weights w total 1.
      float k = w * wx[i] * wy[j], a = p[3] * k;
      acc[0] += p[0] * a, acc[1] += p[1] * a, acc[2] += p[2] * a, acc[3] += a;
    }
}

// Scales a rectangle of src into one of dst, replacing what was there. The target rectangle must
// lie inside dst, as it is not clipped. Empty rectangles do nothing, which ComposeSliced() relies
// on for its empty slices.
void ResampleInto(const Bitmap& src, float sx, float sy, float sw, float sh, Bitmap& dst, int dx, int dy, int dw,
                  int dh) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const float kx = sw / dw, ky = sh / dh;
  // Enough taps that shrinking skips no source pixels: a factor of 3.2 takes 4 along that axis.
  // Enlarging takes one, which is plain bilinear.
  const int nx = std::max(1, static_cast<int>(std::ceil(kx))), ny = std::max(1, static_cast<int>(std::ceil(ky)));
  const float w = 1.f / (nx * ny);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
          Tap(src, sx + (x + (i + 0.5f) / nx) * kx, sy + (y + (j + 0.5f) / ny) * ky, sx, sy, sx + sw, sy + sh, acc, w);
      uint8_t* o = &dst.rgba[(static_cast<size_t>(dy + y) * dst.width + dx + x) * 4];
      if (acc[3] > 0)
        for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::clamp(acc[k] / acc[3], 0.f, 255.f));
      o[3] = static_cast<uint8_t>(std::clamp(acc[3] + 0.5f, 0.f, 255.f));
    }
}

}  // namespace

// The result is at least 1 x 1; an empty source rectangle leaves it transparent.
Bitmap Resample(const Bitmap& src, float sx, float sy, float sw, float sh, int dw, int dh) {
  Bitmap d;
  d.width = std::max(1, dw);
  d.height = std::max(1, dh);
  d.rgba.assign(static_cast<size_t>(d.width) * d.height * 4, 0);
  ResampleInto(src, sx, sy, sw, sh, d, 0, 0, d.width, d.height);
  return d;
}

// Nine-slice scaling: the corners go to bx x by pixels, the sides stretch along their length and
// the middle both ways. A 30 x 30 source with border 10, drawn at 100 x 40 with bx = by = 10, has
// its columns cut at 0, 10, 90, 100 and its rows at 0, 10, 30, 40, so the corners keep their size.
Bitmap ComposeSliced(const Bitmap& src, int border, int dw, int dh, int bx, int by) {
  Bitmap d;
  d.width = std::max(1, dw);
  d.height = std::max(1, dh);
  d.rgba.assign(static_cast<size_t>(d.width) * d.height * 4, 0);
  // Opposite borders may meet but not overlap; otherwise the middle slice would have a negative
  // size.
  border = std::min({border, src.width / 2, src.height / 2});
  // On a small target the corners shrink: 12 wide with bx 10 uses 6 each side and leaves no middle
  // column.
  bx = std::min(bx, d.width / 2);
  by = std::min(by, d.height / 2);
  const float sxs[4] = {0, float(border), float(src.width - border), float(src.width)};
  const float sys[4] = {0, float(border), float(src.height - border), float(src.height)};
  const int dxs[4] = {0, bx, d.width - bx, d.width};
  const int dys[4] = {0, by, d.height - by, d.height};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      ResampleInto(src, sxs[i], sys[j], sxs[i + 1] - sxs[i], sys[j + 1] - sys[j], d, dxs[i], dys[j],
                   dxs[i + 1] - dxs[i], dys[j + 1] - dys[j]);
  return d;
}

}  // namespace eng::desktop
