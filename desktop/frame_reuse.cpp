// The renderer's reuse of the window's frames when only the backdrop's tint
// changes (the table blinking while it waits for the player); see renderer.h.
//
// Pixels are 32 bits in the window and in the textures. The part of the
// frame no later draw touched (the gaps between the cover's rectangles) is
// the backdrop's texture copied as it is; that is checked pixel for pixel
// each time a cover is kept, so a frame that breaks the rule is drawn.
#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "desktop/renderer.h"

namespace eng::desktop {
namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameRects(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SDL_Rect)) == 0);
}

// A locked view of 32-bit pixels (the window's surface or a texture).
struct Pixels {
  uint8_t* base = nullptr;
  int pitch = 0;
  uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch); }
};

// Texels as the window's format stores them: the top byte is the window's.
void CopyTexels(uint32_t* __restrict out, const uint32_t* __restrict in, int n, uint32_t high) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i keep = _mm_set1_epi32(0x00FFFFFF), top = _mm_set1_epi32(static_cast<int>(high));
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_and_si128(v, keep), top));
  }
#endif
  for (; i < n; ++i) out[i] = (in[i] & 0x00FFFFFFu) | high;
}

void SwapPixels(uint32_t* __restrict a, uint32_t* __restrict b, int n) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), x);
  }
#endif
  for (; i < n; ++i) std::swap(a[i], b[i]);
}

// Shorter stretches of unchanged pixels inside a run are traded all the same.
constexpr int kMinSame = 16;

}  // namespace

void Renderer::note(float x, float y, float w, float h, bool backdrop_ok) {
  bare_ = false;
  if (in_overlay_) overlay_rects_.push_back(SDL_FRect{x, y, w, h});
  else if (cur_drawn_ >= 0) note_drawn(x, y, w, h);
  if (!rec_) return;
  if (in_overlay_) {  // toasts and the focus ring follow the clock and the keys, not the tree
    rec_ok_ = false;
    return;
  }
  const SDL_Rect& c = rec_clip_;
  if (rec_draws_++ == 0) {
    // The backdrop: most of the canvas; what it leaves of the clip (a row
    // lost to rounding when letterboxed) counts as cover.
    const int bx0 = std::max(c.x, static_cast<int>(x)), by0 = std::max(c.y, static_cast<int>(y));
    const int bx1 = std::min(c.x + c.w, static_cast<int>(x + w)),
              by1 = std::min(c.y + c.h, static_cast<int>(y + h));
    // Not under a mask: the frame's reuse fills every gap of the cover with it.
    if (backdrop_ok && masks_ == 0 && cur_.img && bx1 > bx0 && by1 > by0 &&
        10LL * (bx1 - bx0) * (by1 - by0) >= 9LL * c.w * c.h) {
      rec_bd_ = cur_;
      rec_dst_ = SDL_Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
      const SDL_Rect strips[4] = {{c.x, c.y, c.w, by0 - c.y},
                                  {c.x, by1, c.w, c.y + c.h - by1},
                                  {c.x, by0, bx0 - c.x, by1 - by0},
                                  {bx1, by0, c.x + c.w - bx1, by1 - by0}};
      for (const SDL_Rect& r : strips)
        if (r.w > 0 && r.h > 0) rec_rects_.push_back(r);
      return;
    }
    rec_ok_ = false;
  }
  if (!rec_ok_) return;
  // A pixel of margin: the software renderer rounds float rectangles its own
  // way. Within the clip in force: a mask's is inside the frame's.
  const SDL_Rect& k = clip_;
  const int x0 = std::max(k.x, static_cast<int>(std::floor(x)) - 1);
  const int y0 = std::max(k.y, static_cast<int>(std::floor(y)) - 1);
  const int x1 = std::min(k.x + k.w, static_cast<int>(std::ceil(x + w)) + 1);
  const int y1 = std::min(k.y + k.h, static_cast<int>(std::ceil(y + h)) + 1);
  if (x1 > x0 && y1 > y0) rec_rects_.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
}

void Renderer::note_rotated(const float* box, float cx, float cy) {
  // Any turn about (cx, cy) stays inside the circle through the farthest corner.
  const float px = box[0] + cx, py = box[1] + cy;
  const float dx = std::max(cx, box[2] - cx), dy = std::max(cy, box[3] - cy);
  const float r = std::sqrt(dx * dx + dy * dy);
  note(px - r, py - r, 2 * r, 2 * r);
}

void Renderer::BuildSpans(const std::vector<SDL_Rect>& rects, const SDL_Rect& clip, Spans* out) {
  out->first.assign(static_cast<size_t>(clip.h) + 1, 0);
  out->runs.clear();
  out->pixels = 0;
  std::vector<const SDL_Rect*> by_top(rects.size());
  for (size_t i = 0; i < rects.size(); ++i) by_top[i] = &rects[i];
  std::sort(by_top.begin(), by_top.end(), [](const SDL_Rect* a, const SDL_Rect* b) { return a->y < b->y; });
  std::vector<const SDL_Rect*> live;
  std::vector<std::pair<int, int>> row;
  out->compact = false;
  size_t next = 0;
  for (int r = 0; r < clip.h; ++r) {
    const int y = clip.y + r;
    out->first[r] = static_cast<uint32_t>(out->runs.size());
    while (next < by_top.size() && by_top[next]->y <= y) live.push_back(by_top[next++]);
    std::erase_if(live, [y](const SDL_Rect* q) { return q->y + q->h <= y; });
    row.clear();
    for (const SDL_Rect* q : live) row.emplace_back(q->x, q->x + q->w);
    std::sort(row.begin(), row.end());
    for (auto& [a, b] : row) {
      if (out->runs.size() > out->first[r] && a <= out->runs.back().x1) {
        out->runs.back().x1 = std::max(out->runs.back().x1, b);
      } else {
        out->runs.push_back(Run{a, b, true});
      }
    }
    for (size_t i = out->first[r]; i < out->runs.size(); ++i)
      out->pixels += static_cast<size_t>(out->runs[i].x1 - out->runs[i].x0);
  }
  out->first[clip.h] = static_cast<uint32_t>(out->runs.size());
}

Renderer::Tex* Renderer::probe_backdrop(const Color& tint, SDL_Rect* dst) {
  probe_ = true;
  probe_count_ = 0;
  probe_tex_ = nullptr;
  draw_image(*shown_.bd.img, *shown_.bd.node, shown_.bd.xf, shown_.bd.opacity, tint);
  probe_ = false;
  if (probe_count_ != 1 || !probe_tex_) return nullptr;
  Uint32 format = 0;
  if (SDL_QueryTexture(probe_tex_->tex, &format, nullptr, nullptr, nullptr) != 0 ||
      format != SDL_PIXELFORMAT_ARGB8888)
    return nullptr;
  *dst = probe_dst_;
  return probe_tex_;
}

bool Renderer::try_reuse() {
  if (!shown_.valid || !sig_.found || sig_.img != shown_.bd.img || sig_.rest != shown_.rest) {
    kept_.valid = false;
    std::vector<uint32_t>().swap(kept_.pixels);
    return false;
  }
  const uint32_t tint = TintKey(sig_.tint);
  if (tint == shown_.tint) return false;  // the same frame asked for again
  if (kept_.valid && kept_.rest == shown_.rest && kept_.tint == tint &&
      SameRects(kept_.rects, shown_.rects) && trade_covers())
    return true;
  keep_cover();  // the shown cover goes aside; this tint is drawn in full
  return false;
}

namespace {

// The window's pixels (when they are the renderer's output as it is) and a
// texture's texels, locked together for one pass; unlocked when it goes.
class LockedFrame {
 public:
  LockedFrame(SDL_Window* window, const Viewport& vp, SDL_Texture* tex) : tex_(tex) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || s->w != vp.width || s->h != vp.height || s->format->BytesPerPixel != 4) return;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    surface_ = s;
    void* tp = nullptr;
    int tpitch = 0;
    if (SDL_LockTexture(tex, nullptr, &tp, &tpitch) != 0) return;
    locked_ = true;
    out = {static_cast<uint8_t*>(s->pixels), s->pitch};
    texels = {static_cast<uint8_t*>(tp), tpitch};
  }
  ~LockedFrame() {
    if (locked_) SDL_UnlockTexture(tex_);
    if (surface_ && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  }
  LockedFrame(const LockedFrame&) = delete;
  LockedFrame& operator=(const LockedFrame&) = delete;
  bool ok() const { return locked_; }

  Pixels out, texels;

 private:
  SDL_Texture* tex_;
  SDL_Surface* surface_ = nullptr;
  bool locked_ = false;
};

}  // namespace

Renderer::Tex* Renderer::backdrop_in_place(const Color& tint) {
  SDL_Rect dst{};
  Tex* t = probe_backdrop(tint, &dst);
  if (!t || !SameRect(dst, shown_.dst)) return nullptr;
  SDL_RenderFlush(sdl_);
  return t;
}

bool Renderer::keep_cover() {
  kept_.valid = false;
  Tex* t = backdrop_in_place(shown_.tint_color);
  if (!t) return false;
  LockedFrame frame(window_, vp_, t->tex);
  if (!frame.ok()) return false;
  BuildSpans(shown_.rects, shown_.clip, &kept_.spans);
  const Spans& sp = kept_.spans;
  const Pixels &out = frame.out, &tex = frame.texels;
  const SDL_Rect& c = shown_.clip;
  const SDL_Rect& dst = shown_.dst;
  // The gaps must be the backdrop's texels; the window's format decides the top byte.
  bool ok = true, have_high = false;
  uint32_t high = 0;
  kept_.pixels.resize(sp.pixels);
  uint32_t* keep = kept_.pixels.data();
  for (int r = 0; r < c.h && ok; ++r) {
    const int y = c.y + r;
    const uint32_t* o = out.row(y);
    const uint32_t* in = tex.row(y - dst.y);
    int x = c.x;
    auto gap = [&](int x1) {
      for (; x < x1 && ok; ++x) {
        if (!have_high) {
          high = o[x] & 0xFF000000u;
          have_high = true;
        }
        ok = o[x] == ((in[x - dst.x] & 0x00FFFFFFu) | high);
      }
    };
    for (uint32_t i = sp.first[r]; i < sp.first[r + 1] && ok; ++i) {
      const Run& run = sp.runs[i];
      gap(run.x0);
      std::memcpy(keep, o + run.x0, static_cast<size_t>(run.x1 - run.x0) * 4);
      keep += run.x1 - run.x0;
      x = run.x1;
    }
    gap(c.x + c.w);
  }
  if (!ok || !have_high) {
    std::vector<uint32_t>().swap(kept_.pixels);
    return false;
  }
  kept_.valid = true;
  kept_.rest = shown_.rest;
  kept_.tint = shown_.tint;
  kept_.tint_color = shown_.tint_color;
  kept_.rects = shown_.rects;
  kept_.high = high;
  return true;
}

void Renderer::Compact(Spans& sp, const SDL_Rect& clip, uint8_t* base, int pitch, uint32_t* keep) {
  // The window holds one frame, keep the other's cover in run order. Kept
  // pixels move only towards the front, so this works in place.
  std::vector<Run> runs;
  std::vector<uint32_t> first(sp.first.size(), 0);
  const Pixels out{base, pitch};
  size_t read = 0, write = 0;
  for (int r = 0; r < clip.h; ++r) {
    first[r] = static_cast<uint32_t>(runs.size());
    const uint32_t* o = out.row(clip.y + r);
    for (uint32_t i = sp.first[r]; i < sp.first[r + 1]; ++i) {
      const Run& run = sp.runs[i];
      const uint32_t* k = keep + read - run.x0;  // k[x]: the kept pixel of column x
      int x = run.x0;
      while (x < run.x1) {
        // A stretch that changes, up to the next long enough stretch that does not.
        int same = x;
        while (same < run.x1 && o[same] == k[same]) ++same;
        if (same - x >= kMinSame || same == run.x1) {
          if (same > x) runs.push_back(Run{x, same, false});
          x = same;
          continue;
        }
        int end = same, quiet = 0;
        for (; end < run.x1; ++end) {
          quiet = o[end] == k[end] ? quiet + 1 : 0;
          if (quiet >= kMinSame) break;
        }
        if (quiet >= kMinSame) end -= quiet - 1;
        std::memmove(keep + write, k + x, static_cast<size_t>(end - x) * 4);
        write += static_cast<size_t>(end - x);
        runs.push_back(Run{x, end, true});
        x = end;
      }
      read += static_cast<size_t>(run.x1 - run.x0);
    }
  }
  first[clip.h] = static_cast<uint32_t>(runs.size());
  sp.runs.swap(runs);
  sp.first.swap(first);
  sp.pixels = write;
  sp.compact = true;
}

bool Renderer::trade_covers() {
  Tex* t = backdrop_in_place(sig_.tint);
  if (!t) return false;
  LockedFrame frame(window_, vp_, t->tex);
  if (!frame.ok()) return false;
  Spans& sp = kept_.spans;
  const Pixels &out = frame.out, &tex = frame.texels;
  const SDL_Rect& c = shown_.clip;
  const SDL_Rect& dst = shown_.dst;
  if (!sp.compact) Compact(sp, c, out.base, out.pitch, kept_.pixels.data());
  const uint32_t high = kept_.high;
  uint32_t* keep = kept_.pixels.data();
  for (int r = 0; r < c.h; ++r) {
    const int y = c.y + r;
    uint32_t* o = out.row(y);
    const uint32_t* in = tex.row(y - dst.y) + (c.x - dst.x);
    int x = c.x;
    for (uint32_t i = sp.first[r]; i < sp.first[r + 1]; ++i) {
      const Run& run = sp.runs[i];
      CopyTexels(o + x, in + (x - c.x), run.x0 - x, high);
      if (run.trade) {
        SwapPixels(o + run.x0, keep, run.x1 - run.x0);
        keep += run.x1 - run.x0;
      }
      x = run.x1;
    }
    CopyTexels(o + x, in + (x - c.x), c.x + c.w - x, high);
  }
  std::swap(kept_.tint, shown_.tint);
  std::swap(kept_.tint_color, shown_.tint_color);
  return true;
}

}  // namespace eng::desktop
