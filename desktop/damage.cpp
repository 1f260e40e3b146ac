// The renderer's redraw of only what changed since the last frame (a
// picture swapped on an idle screen); see renderer.h.
//
// Each frame keeps, per visited node, a hash of what decides its own draws
// (its place on screen, inherited opacity, size, pictures and texts) and the
// pixels those draws covered. When few small nodes differ, the rectangle
// around their old and new pixels is cleared and the whole tree drawn again
// clipped to it, so everything under and over them comes out as in a full
// frame. Where the new pixels land outside that rectangle, the frame is
// drawn in full after all.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "desktop/renderer.h"
#include "platform/drawn.h"
#include "platform/engine.h"

namespace eng::desktop {
namespace {

constexpr size_t kMaxChanged = 8;  // more changed nodes than this: a full frame
constexpr int kMaxShare = 4;       // damage over a quarter of the canvas: a full frame
constexpr int kMaxRounds = 4;      // partial passes widened for stretched copies

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

void Grow(SDL_Rect& into, const SDL_Rect& r) {
  if (Empty(r)) return;
  if (Empty(into)) into = r;
  else SDL_UnionRect(&into, &r, &into);
}

bool Inside(const SDL_Rect& r, const SDL_Rect& outer) {
  return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

}  // namespace

void Renderer::walk(const Node* n, const Xf& p, float opacity, const SDL_Rect& clip, bool masked) {
  // The same nodes, in the same order, as draw_node visits.
  if (!n->active_self() || n->destroyed()) return;
  opacity *= n->opacity;
  if (opacity <= 0.002f) return;
  if (n->local_scale.x == 0 || n->local_scale.y == 0) return;
  const Xf x = ChildXf(p, *n);
  SDL_Rect inner = clip;
  const bool mask = HasMask(*n);
  Drawn d;
  d.box = mask_rect(*n, x);
  if (mask && !SDL_IntersectRect(&clip, &d.box, &inner)) return;
  DrawnHasher h;
  h.put(n);
  h.put(x);
  h.put(opacity);
  h.put(n->size);
  HashDrawnComponents(n, h, nullptr, true);
  d.node = n;
  d.hash = h.h;
  d.tx = vp_.to_px_x(x.tx);
  d.ty = vp_.to_px_y(x.ty);
  d.masked = masked || mask;
  d.special = mask;
  for (auto& c : n->components())
    if (dynamic_cast<const ParticleEmitter*>(c.get())) d.special = true;  // simulated here, not hashed
  walk_.push_back(d);
  for (size_t i = 0; i < n->child_count(); ++i) walk(n->child(i), x, opacity, inner, d.masked);
}

void Renderer::note_drawn(float x, float y, float w, float h) {
  // A pixel of margin, as the reuse's cover: SDL rounds float rectangles its own way.
  const int x0 = static_cast<int>(std::floor(x)) - 1, y0 = static_cast<int>(std::floor(y)) - 1;
  const int x1 = static_cast<int>(std::ceil(x + w)) + 1, y1 = static_cast<int>(std::ceil(y + h)) + 1;
  Grow((partial_ ? walk_ : drawn_)[cur_drawn_].rect, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
}

void Renderer::check_copy(float x, float y, float w, float h, int sw, int sh) {
  const int x0 = static_cast<int>(std::floor(x)) - 1, y0 = static_cast<int>(std::floor(y)) - 1;
  const SDL_Rect wide{x0, y0, static_cast<int>(std::ceil(x + w)) + 1 - x0, static_cast<int>(std::ceil(y + h)) + 1 - y0};
  SDL_Rect part{}, whole{};
  if (!SDL_IntersectRect(&wide, &clip_, &part)) return;  // nothing of it drawn
  if (!SDL_IntersectRect(&wide, &full_clip_, &whole) || Inside(whole, clip_)) return;  // cut as in a full frame
  const bool whole_px = x == std::floor(x) && y == std::floor(y) && w == std::floor(w) && h == std::floor(h);
  if (whole_px && sw > 0 && static_cast<int>(w) == sw && static_cast<int>(h) == sh) return;  // unscaled: the same texels
  copy_bad_ = true;
  const int ix = static_cast<int>(x), iy = static_cast<int>(y), iw = static_cast<int>(w), ih = static_cast<int>(h);
  const SDL_Rect dst{ix, iy, iw, ih};
  if (!whole_px || sw <= 0 || sh <= 0 || iw % sw != 0 || ih % sh != 0 || !Inside(dst, full_clip_)) {
    Grow(grow_, whole);  // drawn whole next time
    return;
  }
  // Enlarged n times: a cut on the grid of n-pixel cells samples the same texels.
  const int nx = iw / sw, ny = ih / sh;
  SDL_Rect cut{};
  SDL_IntersectRect(&dst, &clip_, &cut);
  if ((cut.x - ix) % nx == 0 && cut.w % nx == 0 && (cut.y - iy) % ny == 0 && cut.h % ny == 0) {
    copy_bad_ = false;
    return;
  }
  if (align_set_ && (align_nx_ != nx || align_ny_ != ny || (align_x_ - ix) % nx != 0 || (align_y_ - iy) % ny != 0))
    align_bad_ = true;
  align_set_ = true;
  align_x_ = ix, align_y_ = iy, align_nx_ = nx, align_ny_ = ny;
}

bool Renderer::draw_changes(Node* root, double now, SDL_Rect* region) {
  const SDL_Rect canvas = canvas_clip();
  auto full = [&] {
    draw(root, now);
    *region = SDL_Rect{0, 0, vp_.width, vp_.height};
    return false;
  };
  if (!software_ || !drawn_valid_ || !root || Engine::get().scene_loads() != scene_loads_) return full();
  walk_.clear();
  walk(root, Xf{}, 1.f, canvas, false);
  if (walk_.size() != drawn_.size()) return full();  // something shown or hidden
  changed_.clear();
  SDL_Rect damage{};
  int64_t area = 0;
  for (size_t i = 0; i < walk_.size(); ++i) {
    const Drawn &was = drawn_[i], &is = walk_[i];
    if (was.node != is.node) return full();
    if (was.hash == is.hash) continue;
    if (is.special || changed_.size() >= kMaxChanged) return full();
    changed_[is.node] = static_cast<int>(i);
    // Where it was, and where it may be now: its rectangle, and its old
    // pixels carried along with its origin.
    SDL_Rect u = was.rect;
    Grow(u, is.box);
    if (!Empty(was.rect))
      Grow(u, SDL_Rect{was.rect.x + static_cast<int>(std::floor(is.tx - was.tx)),
                       was.rect.y + static_cast<int>(std::floor(is.ty - was.ty)), was.rect.w + 1, was.rect.h + 1});
    SDL_Rect seen{};
    if (!SDL_IntersectRect(&u, &canvas, &seen)) continue;
    area += static_cast<int64_t>(seen.w) * seen.h;
    Grow(damage, seen);
  }
  if (area * kMaxShare > static_cast<int64_t>(canvas.w) * canvas.h ||
      static_cast<int64_t>(damage.w) * damage.h * kMaxShare > static_cast<int64_t>(canvas.w) * canvas.h)
    return full();
  sig_.fresh = false;
  reused_ = false;
  if (Empty(damage)) {
    // Nothing of the tree that shows changed; the overlays are checked where they were.
    for (const SDL_FRect& r : overlay_was_) {
      const int x0 = static_cast<int>(std::floor(r.x)) - 1, y0 = static_cast<int>(std::floor(r.y)) - 1;
      SDL_Rect o{x0, y0, static_cast<int>(std::ceil(r.x + r.w)) + 1 - x0, static_cast<int>(std::ceil(r.y + r.h)) + 1 - y0},
          seen{};
      if (SDL_IntersectRect(&o, &canvas, &seen)) Grow(damage, seen);
    }
  }
  if (Empty(damage)) {  // nothing that shows changed
    for (size_t i = 0; i < walk_.size(); ++i) walk_[i].rect = drawn_[i].rect;
    drawn_.swap(walk_);
    *region = SDL_Rect{};
    return true;
  }
  auto pass = [&](const SDL_Rect& clip) {
    ++tick_;
    upgrade_pending_ = false;
    now_ = now;
    SDL_RenderSetClipRect(sdl_, &clip);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderFillRect(sdl_, &clip);
    bare_ = false;
    clip_ = clip;
    full_clip_ = canvas;
    full_clips_.clear();
    masks_ = 0;
    rec_ = false;
    partial_ = true;
    copy_bad_ = align_set_ = align_bad_ = false;
    overlay_rects_.clear();
    grow_ = SDL_Rect{};
    for (auto& [node, i] : changed_) walk_[i].rect = SDL_Rect{}, walk_[i].seen = false;
    draw_node(root, Xf{}, 1.f);
    cur_drawn_ = -1;
    in_overlay_ = true;
    for (auto& o : overlays_) o(*this, now);
    in_overlay_ = false;
    partial_ = false;
    SDL_RenderSetClipRect(sdl_, nullptr);
    shown_.valid = kept_.valid = false;  // the window no longer holds the recorded frame
    bool ok = !copy_bad_ && overlay_rects_.size() == overlay_was_.size() &&
              (overlay_rects_.empty() || std::memcmp(overlay_rects_.data(), overlay_was_.data(),
                                                     overlay_rects_.size() * sizeof(SDL_FRect)) == 0);
    for (auto& [node, i] : changed_) {
      const Drawn& d = walk_[i];
      SDL_Rect vis{};
      ok = ok && d.seen && (!SDL_IntersectRect(&d.rect, &canvas, &vis) || Inside(vis, damage));
    }
    return ok;
  };
  bool ok = pass(damage);
  // A stretched copy the rectangle cut: once more with the rectangle
  // widened over it, or to the grid of one enlarged whole times.
  for (int round = 0; !ok && copy_bad_ && !align_bad_ && round < kMaxRounds; ++round) {
    SDL_Rect next = damage;
    Grow(next, grow_);
    if (align_set_) {
      const int nx = align_nx_, ny = align_ny_;
      const auto down = [](int v, int o, int n) { return v - ((v - o) % n + n) % n; };
      const int gx0 = down(next.x, align_x_, nx), gy0 = down(next.y, align_y_, ny);
      const int gx1 = next.x + next.w + ((align_x_ - next.x - next.w) % nx + nx) % nx;
      const int gy1 = next.y + next.h + ((align_y_ - next.y - next.h) % ny + ny) % ny;
      next = SDL_Rect{gx0, gy0, gx1 - gx0, gy1 - gy0};
    }
    SDL_Rect clip{};
    if (!SDL_IntersectRect(&next, &canvas, &clip) || SDL_RectEquals(&clip, &damage) ||
        static_cast<int64_t>(clip.w) * clip.h * kMaxShare > static_cast<int64_t>(canvas.w) * canvas.h)
      break;
    damage = clip;
    ok = pass(damage);
  }
  for (size_t i = 0; i < walk_.size(); ++i)
    if (!changed_.count(walk_[i].node)) walk_[i].rect = drawn_[i].rect;
  drawn_.swap(walk_);
  if (!ok) return full();
  trim_caches();
  *region = damage;
  return true;
}

}  // namespace eng::desktop
