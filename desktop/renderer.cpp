// The node-tree renderer; see renderer.h.
#include "desktop/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <fmt/format.h>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "desktop/paint.h"
#include "platform/drawn.h"
#include "platform/engine.h"
#include "platform/files.h"

namespace eng::desktop {
namespace {

// At this limit layout() drops the least recently used entry before it adds another.
constexpr size_t kMaxLayouts = 512;
constexpr int kBurst = 36;         // sparkles per play()
constexpr int kMaxParticles = 240; // per emitter
constexpr float kGravity = -260;   // canvas units / s^2 (y up)

// An xorshift step on the caller's state. The state must not be zero, because zero shifts and xors
// to zero for ever.
uint32_t NextRand(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// Uses the low 24 bits, which a float holds exactly: the largest result is 16777215 / 16777216, so
// 1 itself is never returned.
float Rand01(uint32_t& s) { return (NextRand(s) & 0xFFFFFF) / 16777216.f; }

// Eight hex digits whatever the colour, so in layout()'s key the text that follows starts at a
// fixed place. Colours that round to the same bytes share a key.
std::string ColorKey(const Color& c) {
  return fmt::format("{:02x}{:02x}{:02x}{:02x}", Renderer::U8(c.r), Renderer::U8(c.g), Renderer::U8(c.b),
                     Renderer::U8(c.a));
}

// Splits text into words that keep their trailing spaces; "\n" is its own token.
std::vector<std::string> Tokens(const std::string& s) {
  // For example "a  b\nc" gives "a  ", "b", "\n", "c". Joining the tokens gives the input back,
  // and leading spaces form a token of their own.
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (ch == '\n') {
      if (!cur.empty()) out.push_back(cur);
      out.push_back("\n");
      cur.clear();
    } else if (ch != ' ' && !cur.empty() && cur.back() == ' ') {
      out.push_back(cur);
      cur = std::string(1, ch);
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace

// The smaller of the two ratios lets the whole canvas fit, and what remains on the other axis is
// split evenly into two bars. Sizes below 1 count as 1, so the scale stays above zero and can be
// divided by.
Viewport Viewport::fit(int w, int h) {
  Viewport v;
  v.width = std::max(1, w);
  v.height = std::max(1, h);
  v.scale = std::min(v.width / kCanvasWidth, v.height / kCanvasHeight);
  v.left = (v.width - kCanvasWidth * v.scale) / 2;
  v.top = (v.height - kCanvasHeight * v.scale) / 2;
  return v;
}

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), fonts_(&SharedFonts()) {
  SDL_RendererInfo info{};
  if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // The window is kept for a software renderer only. draw() tests window_ before it reuses or
  // records a frame, so with an accelerated renderer each frame is drawn in full.
  if (sdl_ && software_) window_ = SDL_RenderGetWindow(sdl_);
  // This size stands in until set_output_size() when there is no renderer or SDL cannot tell its
  // size.
  int w = 1280, h = 720;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
  vp_ = Viewport::fit(w, h);
}

// SDL frees a renderer's textures along with the renderer, so this object has to be destroyed
// before the SDL_Renderer it was given.
Renderer::~Renderer() {
  for (auto& [k, t] : sprite_tex_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : sized_tex_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : text_tex_) SDL_DestroyTexture(t.tex);
}

// Packs red, green, blue and alpha from the top byte down; opaque red is 0xFF0000FF. The casts
// come before the shifts because a byte promoted to int would overflow when shifted by 24.
uint32_t Renderer::TintKey(const Color& c) {
  return static_cast<uint32_t>(U8(c.r)) << 24 | static_cast<uint32_t>(U8(c.g)) << 16 |
         static_cast<uint32_t>(U8(c.b)) << 8 | U8(c.a);
}

void Renderer::set_output_size(int w, int h) {
  vp_ = Viewport::fit(w, h);
  // The recorded frames and the list of drawn nodes are in pixels of the old viewport, so none of
  // them may be reused after a resize.
  shown_.valid = kept_.valid = drawn_valid_ = false;
}

// Answers for particles alone: true while at least one is younger than its life. Other movement
// has to be noticed by other means, such as signature().
bool Renderer::animating(double now) const {
  for (auto& [pe, e] : emitters_)
    for (auto& p : e.parts)
      if (now - p.born < p.life) return true;
  return false;
}

// Draws a frame, or keeps the last one when try_reuse() can. A full draw passes over the tree
// twice: walk() lists the nodes, then draw_node() paints them and ticks them off that list.
// Overlays come last, and at the end it is settled whether this frame may serve as a base for
// later ones.
void Renderer::draw(Node* root, double now) {
  // A new scene shows other pictures: the last scene's textures go before
  // the new one's are made, so the two are never held at once.
  if (const uint64_t loads = Engine::get().scene_loads(); loads != scene_loads_) {
    scene_loads_ = loads;
    drop_textures();
  }
  const bool fresh = sig_.fresh;
  // A signature speaks for one frame only. Cleared here, it cannot vouch for a later draw() that
  // had no signature() call before it.
  sig_.fresh = false;
  reused_ = false;
  if (window_ && fresh && try_reuse()) {
    reused_ = true;
    drawn_valid_ = false;
    return;
  }
  // Counts full draws. layout() stamps its entries with it, which gives the order for dropping old
  // ones.
  ++tick_;
  upgrade_pending_ = false;
  now_ = now;
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
  // The target is now a single colour. blit() relies on this for its shortcut with see-through
  // plain fills.
  bare_ = true;
  const SDL_Rect clip = canvas_clip();
  SDL_RenderSetClipRect(sdl_, &clip);
  clip_ = clip;
  masks_ = 0;
  rec_ = window_ != nullptr;
  rec_ok_ = true;
  rec_draws_ = 0;
  rec_bd_ = Backdrop{};
  rec_clip_ = clip;
  rec_rects_.clear();
  walk_.clear();
  if (root) walk(root, Xf{}, 1.f, clip, false);
  // The fresh list becomes the one draw_node() checks against; the old list's storage goes back to
  // walk_ for the next frame.
  drawn_.swap(walk_);
  next_drawn_ = 0;
  drawn_ok_ = true;
  overlay_rects_.clear();
  if (root) draw_node(root, Xf{}, 1.f);
  // Overlays belong to no node, so what they draw must not be credited to the last one visited.
  cur_drawn_ = -1;
  in_overlay_ = true;
  for (auto& o : overlays_) o(*this, now);
  in_overlay_ = false;
  SDL_RenderSetClipRect(sdl_, nullptr);
  // The list can be trusted only if draw_node() met its nodes in the same order, with none extra
  // and none left over, and no picture still waits for an upgrade.
  drawn_valid_ = drawn_ok_ && next_drawn_ == drawn_.size() && !upgrade_pending_;
  overlay_was_.swap(overlay_rects_);
  if (rec_) {
    // The frame can be told apart by its backdrop's tint only when the
    // signature was taken with this backdrop's tint hashed apart.
    rec_ = false;
    shown_.valid =
        rec_ok_ && rec_bd_.img && !upgrade_pending_ && fresh && sig_.found && sig_.img == rec_bd_.img;
    // Stored even when the frame is not valid, because signature() takes from here the image to
    // hash apart. A new backdrop therefore needs one full frame to become known before a later one
    // can pass the test above.
    shown_.bd = rec_bd_;
    if (shown_.valid) {
      shown_.rest = sig_.rest;
      shown_.tint_color = sig_.tint;
      shown_.tint = TintKey(sig_.tint);
      shown_.clip = rec_clip_;
      shown_.dst = rec_dst_;
      shown_.rects.swap(rec_rects_);
    }
  }
  // Forget emitters that are gone.
  for (auto it = emitters_.begin(); it != emitters_.end();)
    it = it->second.alive.expired() || !*it->second.alive.lock() ? emitters_.erase(it) : std::next(it);
  trim_caches();
}

// Compares exact types, so a class derived from RectMask does not count, whereas draw_node()'s
// dynamic_cast accepts derived images and texts.
bool Renderer::HasMask(const Node& n) {
  for (auto& c : n.components())
    if (typeid(*c) == typeid(RectMask)) return true;
  return false;
}

SDL_Rect Renderer::canvas_clip() const {
  return SDL_Rect{static_cast<int>(std::floor(vp_.left)), static_cast<int>(std::floor(vp_.top)),
                  static_cast<int>(std::ceil(kCanvasWidth * vp_.scale)),
                  static_cast<int>(std::ceil(kCanvasHeight * vp_.scale))};
}

SDL_Rect Renderer::mask_rect(const Node& n, const Xf& x) const {
  // Its bounding box, should it be turned, edges at the nearest pixel boundary.
  const float hw = n.size.x / 2, hh = n.size.y / 2;
  // An inside-out box: the first corner replaces all four bounds, wherever it lies.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const float sx : {-hw, hw})
    for (const float sy : {-hh, hh}) {
      const float px = vp_.to_px_x(x.a * sx + x.c * sy + x.tx), py = vp_.to_px_y(x.b * sx + x.d * sy + x.ty);
      x0 = std::min(x0, px), x1 = std::max(x1, px);
      y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
  // The size is the difference of the rounded edges, not the rounded size, so masks that share an
  // edge meet without gap or overlap. Edges at 10.4 and 20.6 give 10 and 21, a width of 11, though
  // 10.2 alone would round to 10.
  return SDL_Rect{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                  static_cast<int>(std::lround(x1) - std::lround(x0)),
                  static_cast<int>(std::lround(y1) - std::lround(y0))};
}

// Narrows the clip to the node's rectangle and hands the former clip back through outer. On false
// nothing has changed and outer is unset, so pop_mask() must not be called; on true it must be,
// once the subtree is done.
bool Renderer::push_mask(const Node& n, const Xf& x, SDL_Rect* outer) {
  const SDL_Rect mask = mask_rect(n, x);
  SDL_Rect inside{};
  if (!SDL_IntersectRect(&clip_, &mask, &inside)) return false;  // nothing of the subtree shows
  *outer = clip_;
  clip_ = inside;
  ++masks_;
  // A partial draw keeps a second clip, narrowed by the same masks. An empty overlap is stored as
  // a zero rectangle rather than skipped, so that the stack holds one entry for each mask that
  // pop_mask() will undo.
  if (partial_) {
    full_clips_.push_back(full_clip_);
    SDL_Rect f{};
    if (!SDL_IntersectRect(&full_clip_, &mask, &f)) f = SDL_Rect{};
    full_clip_ = f;
  }
  SDL_RenderSetClipRect(sdl_, &clip_);
  return true;
}

// Takes the rectangle its own push_mask() filled in. Nested masks have to be undone innermost
// first, as the recursion in draw_node() does.
void Renderer::pop_mask(const SDL_Rect& outer) {
  clip_ = outer;
  --masks_;
  if (partial_ && !full_clips_.empty()) {
    full_clip_ = full_clips_.back();
    full_clips_.pop_back();
  }
  SDL_RenderSetClipRect(sdl_, &clip_);
}

// Combines the parent's transform with the node's own: scale first, then rotation, then position.
// A point maps to (a*x + c*y + tx, b*x + d*y + ty). The position goes through the parent only: a
// node at (10, 0) under a parent scaled by 2 with tx 5 lands at 2*10 + 5 = 25.
Renderer::Xf Renderer::ChildXf(const Xf& p, const Node& n) {
  const float rad = n.rotation_z * 3.14159265f / 180.f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const float sx = n.local_scale.x, sy = n.local_scale.y;
  const float m00 = cs * sx, m01 = -sn * sy, m10 = sn * sx, m11 = cs * sy;
  const float px = n.local_position.x, py = n.local_position.y;
  Xf x;
  x.a = p.a * m00 + p.c * m10;
  x.b = p.b * m00 + p.d * m10;
  x.c = p.a * m01 + p.c * m11;
  x.d = p.b * m01 + p.d * m11;
  x.tx = p.a * px + p.c * py + p.tx;
  x.ty = p.b * px + p.d * py + p.ty;
  return x;
}

// Paints a node's components, then its children in order, so children lie over their parent. The
// early returns have to agree with those of walk(): a node that is listed but skipped here, or the
// reverse, leaves drawn_valid_ false after the frame.
void Renderer::draw_node(Node* n, const Xf& p, float opacity) {
  if (!n->active_self() || n->destroyed()) return;
  opacity *= n->opacity;
  // About half a step of 8-bit alpha (0.002 x 255 = 0.51). Opacity multiplies down the tree, so
  // the children could not be more visible and the whole subtree is left out.
  if (opacity <= 0.002f) return;
  if (n->local_scale.x == 0 || n->local_scale.y == 0) return;
  const Xf x = ChildXf(p, *n);
  // A masked node and its subtree draw within its rectangle (a scrolling list's rows).
  SDL_Rect outer{};
  const bool masked = HasMask(*n);
  if (masked && !push_mask(*n, x, &outer)) return;
  // A partial draw finds the node's entry in walk_ by lookup and marks it seen; -1 stands for no
  // entry. A full draw expects the node to be the next in the list, and a single mismatch spoils
  // the list for this frame.
  if (partial_) {
    auto it = changed_.find(n);
    cur_drawn_ = it == changed_.end() ? -1 : it->second;
    if (cur_drawn_ >= 0) walk_[cur_drawn_].seen = true;
  } else if (next_drawn_ < drawn_.size() && drawn_[next_drawn_].node == n) {
    cur_drawn_ = static_cast<int>(next_drawn_++);
  } else {
    drawn_ok_ = false;
    cur_drawn_ = -1;
  }
  for (auto& comp : n->components()) {
    Component* c = comp.get();
    if (auto* img = dynamic_cast<ImageView*>(c)) draw_image(*img, *n, x, opacity);
    else if (auto* t = dynamic_cast<Text*>(c)) draw_text_component(*t, *n, x, opacity);
    else if (auto* pe = dynamic_cast<ParticleEmitter*>(c)) draw_particles(*pe, *n, x, opacity);
  }
  for (size_t i = 0; i < n->child_count(); ++i) draw_node(n->child(i), x, opacity);
  if (masked) pop_mask(outer);
}

// Expects the caller to have set the blend mode and colour already. On false the rectangle is
// still unpainted and that state still holds, so the caller can go on with an ordinary blended
// fill.
bool Renderer::fill_over_bare(const SDL_FRect& r) {
  // Over one colour a blended fill comes out one colour: SDL blends one
  // pixel of it, and that pixel is filled unblended over the rectangle.
  SDL_Rect clip{};
  SDL_RenderGetClipRect(sdl_, &clip);
  const int px = static_cast<int>(std::floor(r.x + r.w / 2)), py = static_cast<int>(std::floor(r.y + r.h / 2));
  // With both sides at least 2 pixels, the pixel holding the centre is covered completely, so it
  // shows the true mix and not an edge. It must also lie within the clip and the output, or the
  // trial fill would not reach it.
  if (r.w < 2 || r.h < 2 || px < clip.x || py < clip.y || px >= clip.x + clip.w || py >= clip.y + clip.h ||
      px >= vp_.width || py >= vp_.height)
    return false;
  const SDL_Rect at{px, py, 1, 1};
  Uint32 before = 1, after = 0;
  if (SDL_RenderReadPixels(sdl_, &at, SDL_PIXELFORMAT_ARGB8888, &before, 4) != 0 || (before & 0x00FFFFFFu) != 0)
    return false;  // not the cleared black after all
  const SDL_FRect one{static_cast<float>(px), static_cast<float>(py), 1, 1};
  // The trial uses the caller's blend mode and colour. The read that follows makes SDL carry out
  // its queued drawing first, so it sees this fill.
  SDL_RenderFillRectF(sdl_, &one);
  const bool read = SDL_RenderReadPixels(sdl_, &at, SDL_PIXELFORMAT_ARGB8888, &after, 4) == 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 cr = 0, cg = 0, cb = 0, ca = 0;
  SDL_GetRenderDrawBlendMode(sdl_, &mode);
  SDL_GetRenderDrawColor(sdl_, &cr, &cg, &cb, &ca);
  const Uint32 c = read ? after : before;  // unread: the pixel goes back and the caller blends
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  // ARGB8888 holds alpha in the top byte, then red, green and blue.
  SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                         static_cast<Uint8>(c >> 24));
  SDL_RenderFillRectF(sdl_, read ? &r : &one);
  // Only the failed case restores the state. After a success the blend mode stays off and the
  // mixed colour stays set, so code that fills next sets its own, as blit() does.
  if (!read) {
    SDL_SetRenderDrawBlendMode(sdl_, mode);
    SDL_SetRenderDrawColor(sdl_, cr, cg, cb, ca);
  }
  return read;
}

// Centre and size are in output pixels, the angle in degrees clockwise. Three routes are tried in
// turn: a plain white sprite becomes a filled rectangle, an unturned and unfilled-out picture is
// copied from a texture of exact size, and the rest is scaled from the sprite's general texture.
void Renderer::blit(Sprite& s, float cx, float cy, float w, float h, double angle, bool flip, float fill,
                    bool vertical, Color tint) {
  const Slice* slice = SliceOf(s);
  const bool rotated = std::fabs(angle) > 0.01;
  // A probe counts the call and paints nothing. For a picture it sets probe_tex_, which is null
  // unless an opaque plain copy would do; a plain white sprite leaves it as it was.
  if (probe_) ++probe_count_;
  if (!rotated && IsPlainWhite(s)) {  // dim layers and lines: no texture at all
    if (probe_) return;
    fill = std::clamp(fill, 0.f, 1.f);
    SDL_FRect r{cx - w / 2, cy - h / 2, vertical ? w : w * fill, vertical ? h * fill : h};
    // A vertical fill grows from the bottom: at height 100 and fill 0.25 the top moves down 75 and
    // the height is 25.
    if (vertical) r.y += h * (1 - fill);
    // bare_ is read before note() is told of this rectangle, since the question is what lies
    // beneath it.
    const bool blend = U8(tint.a) < 255, bare = bare_;
    SDL_SetRenderDrawBlendMode(sdl_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, U8(tint.r), U8(tint.g), U8(tint.b), U8(tint.a));
    note(r.x, r.y, r.w, r.h);
    if (!(blend && bare && fill_over_bare(r))) SDL_RenderFillRectF(sdl_, &r);
    return;
  }
  // Settled pictures are drawn from a copy at their exact pixel size: sharper,
  // and an unscaled blit is the software renderer's quickest.
  if (!rotated && fill >= 1) {
    // A sliced picture reaches beyond the node's box by its outset on each side. With 8 units at
    // 1.5 pixels a unit, a box 200 wide needs a picture 200 + 2*12 = 224 wide, still centred on
    // the same point.
    const float ox = slice ? slice->outset * vp_.scale * w_scale_ : 0;
    const float oy = slice ? slice->outset * vp_.scale * h_scale_ : 0;
    const int W = static_cast<int>(std::lround(w + 2 * ox)), H = static_cast<int>(std::lround(h + 2 * oy));
    const int bx = slice ? static_cast<int>(std::lround(slice->units * vp_.scale * w_scale_)) : 0;
    const int by = slice ? static_cast<int>(std::lround(slice->units * vp_.scale * h_scale_)) : 0;
    const uint32_t key = TintKey(tint);
    // Without an exact copy the code falls through to the scaled route below.
    if (Tex* t = exact_texture(s, W, H, bx, by, key)) {
      SDL_BlendMode mode;
      SDL_GetTextureBlendMode(t->tex, &mode);
      const bool opaque = mode == SDL_BLENDMODE_NONE;
      SDL_Rect dst{static_cast<int>(std::lround(cx - W / 2.f)), static_cast<int>(std::lround(cy - H / 2.f)), W, H};
      const bool plain_copy = !flip && opaque && U8(tint.a) == 255;
      if (probe_) {
        probe_tex_ = plain_copy ? t : nullptr;
        probe_dst_ = dst;
        return;
      }
      // The tint went into the lookup key, so the copy already carries it; a modulation on top
      // would apply it twice.
      SDL_SetTextureColorMod(t->tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(t->tex, 255);
      if (opaque && U8(tint.a) < 255) SDL_SetTextureBlendMode(t->tex, SDL_BLENDMODE_BLEND);
      note(static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(W), static_cast<float>(H),
           plain_copy);
      if (partial_) check_copy(dst.x, dst.y, dst.w, dst.h, t->w, t->h);
      if (flip) SDL_RenderCopyEx(sdl_, t->tex, nullptr, &dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
      else SDL_RenderCopy(sdl_, t->tex, nullptr, &dst);
      return;
    }
  }
  if (probe_) {
    probe_tex_ = nullptr;
    return;
  }
  Tex* t = sprite_texture(s, w, h);
  if (!t) return;
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(t->tex, &mode);
  const bool opaque = mode == SDL_BLENDMODE_NONE;
  // A texture with blending off would ignore the alpha. Blending is turned on for this draw and
  // off again at the end, because the same texture serves other tints.
  if (opaque && tint.a < 0.998f) SDL_SetTextureBlendMode(t->tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(t->tex, U8(tint.r), U8(tint.g), U8(tint.b));
  SDL_SetTextureAlphaMod(t->tex, U8(tint.a));
  if (slice && !rotated && fill >= 1) {
    const float ox = slice->outset * w_scale_ * vp_.scale, oy = slice->outset * h_scale_ * vp_.scale;
    const float L = cx - w / 2 - ox, T = cy - h / 2 - oy, W = w + 2 * ox, H = h + 2 * oy;
    const float bpx = static_cast<float>(slice->pixels);
    // Corners take at most half of each side, so in a small box opposite corners meet instead of
    // overlapping.
    const float bx = std::min(slice->units * w_scale_ * vp_.scale, W / 2);
    const float by = std::min(slice->units * h_scale_ * vp_.scale, H / 2);
    const float sxs[4] = {0, bpx, t->w - bpx, static_cast<float>(t->w)};
    const float sys[4] = {0, bpx, t->h - bpx, static_cast<float>(t->h)};
    // Whole pixels, so the nine pieces meet without seams.
    const float dxs[4] = {std::round(L), std::round(L + bx), std::round(L + W - bx), std::round(L + W)};
    const float dys[4] = {std::round(T), std::round(T + by), std::round(T + H - by), std::round(T + H)};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        SDL_Rect src{static_cast<int>(sxs[i]), static_cast<int>(sys[j]), static_cast<int>(sxs[i + 1] - sxs[i]),
                     static_cast<int>(sys[j + 1] - sys[j])};
        SDL_FRect dst{dxs[i], dys[j], dxs[i + 1] - dxs[i], dys[j + 1] - dys[j]};
        // Pieces with no area are skipped, such as the middle when the corners already fill the
        // box.
        if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) {
          note(dst.x, dst.y, dst.w, dst.h);
          if (partial_) check_copy(dst.x, dst.y, dst.w, dst.h, src.w, src.h);
          SDL_RenderCopyF(sdl_, t->tex, &src, &dst);
        }
      }
  } else {
    SDL_Rect src{0, 0, t->w, t->h};
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    SDL_FPoint centre{w / 2, h / 2};
    fill = std::clamp(fill, 0.f, 1.f);
    if (fill < 1) {
      if (vertical) {
        // Keeps the lower part of the picture, at least one row of it, to match the part of the
        // box that is shown.
        src.h = std::max(1, static_cast<int>(std::lround(t->h * fill)));
        src.y = t->h - src.h;
        dst.y += h * (1 - fill);
        dst.h = h * fill;
        // SDL measures the pivot from the top left of the destination, which has just moved down.
        // Lowering it equally keeps the turn about the full picture's middle: at height 100 and
        // fill 0.25 it goes from 50 to -25. A horizontal fill keeps its left edge, so its pivot
        // stays.
        centre.y -= h * (1 - fill);
      } else {
        src.w = std::max(1, static_cast<int>(std::lround(t->w * fill)));
        dst.w = w * fill;
      }
    }
    if (rotated || flip) {
      const float box[4] = {dst.x, dst.y, dst.w, dst.h};
      note_rotated(box, centre.x, centre.y);
      if (partial_) check_copy(dst.x, dst.y, dst.w, dst.h, rotated ? -1 : src.w, src.h);
      SDL_RenderCopyExF(sdl_, t->tex, &src, &dst, angle, &centre, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    } else {
      note(dst.x, dst.y, dst.w, dst.h);
      if (partial_) check_copy(dst.x, dst.y, dst.w, dst.h, src.w, src.h);
      SDL_RenderCopyF(sdl_, t->tex, &src, &dst);
    }
  }
  if (opaque && tint.a < 0.998f) SDL_SetTextureBlendMode(t->tex, SDL_BLENDMODE_NONE);
}

void Renderer::draw_image(const ImageView& img, const Node& n, const Xf& x, float opacity,
                          const Color& img_tint) {
  if (!img.sprite) return;
  cur_ = Backdrop{&n, &img, x, opacity};
  const float alpha = img_tint.a * opacity;
  if (alpha <= 0.002f || img.fill_amount <= 0) return;
  // The lengths of the transform's two columns are the scales along the node's own axes, parents
  // included, whatever its rotation.
  const float ux = std::hypot(x.a, x.b), uy = std::hypot(x.c, x.d);
  const float w = n.size.x * ux * vp_.scale, h = n.size.y * uy * vp_.scale;
  if (w < 0.5f || h < 0.5f) return;
  const float cx = vp_.to_px_x(x.tx), cy = vp_.to_px_y(x.ty);
  // Canvas angles run anticlockwise with y up, while SDL turns clockwise with y down, hence the
  // minus.
  const double angle = -std::atan2(x.b, x.a) * 180.0 / 3.14159265358979;
  const bool flip = x.a * x.d - x.b * x.c < 0;
  // Passes the node's scale to blit() for slice borders and outsets. It goes back to 1 below,
  // because draw_sprite() calls blit() without a node.
  w_scale_ = ux, h_scale_ = uy;
  // The shadow is painted first so that it lies beneath the picture, 1.5 units right and 3 down,
  // and it fades with the picture. A turned picture gets none.
  if (std::fabs(angle) <= 0.01 && CastsShadow(*img.sprite))
    if (Sprite* sh = CardShadow())
      blit(*sh, cx + 1.5f * ux * vp_.scale, cy + 3.f * uy * vp_.scale, w, h, 0, false, 1, false,
           Color{1, 1, 1, 0.42f * alpha});
  Color tint = img_tint;
  tint.a = alpha;
  blit(*img.sprite, cx, cy, w, h, angle, flip, img.fill_amount, img.fill_vertical, tint);
  w_scale_ = h_scale_ = 1;
  cur_ = Backdrop{};
}

// Returns the lines for these runs from the cache, or works them out. The reference points into
// the cache and a later call may evict the entry, so finish with it before asking for another
// layout.
const Renderer::Layout& Renderer::layout(const std::vector<Text::Run>& runs, int px, bool bold, int wrap_px) {
  // The key has to hold everything that affects the result: size, weight, wrap width, and each
  // run's colour and text.
  std::string key = fmt::format("{}|{}|{}", px, bold ? 1 : 0, wrap_px);
  for (auto& r : runs) key += "|" + ColorKey(r.color) + r.text;
  auto it = layouts_.find(key);
  if (it != layouts_.end()) {
    it->second.used = tick_;
    return it->second;
  }
  Layout lay;
  lay.px = px;
  lay.used = tick_;
  TTF_Font* f = fonts_->get(px, bold);
  auto measure = [&](const std::string& s) {
    int w = 0, h = 0;
    if (f) TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
  };
  lay.line_skip = f ? TTF_FontLineSkip(f) : px;
  // Words first, each with its colour; then lines; then same-coloured words merged.
  struct Word {
    std::string text;
    Color color;
  };
  // Starts with one line, so lines.back() is valid from the first word on, and empty text still
  // yields a line.
  std::vector<std::vector<Word>> lines(1);
  int cur = 0;
  for (auto& r : runs)
    for (auto& tok : Tokens(r.text)) {
      if (tok == "\n") {
        lines.emplace_back();
        cur = 0;
        continue;
      }
      // For a token of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, which
      // leaves an empty string.
      std::string trimmed = tok.substr(0, tok.find_last_not_of(' ') + 1);
      int w = measure(tok), wt = measure(trimmed);
      // Trailing spaces may hang over the edge. With a wrap of 100 and 60 used, a word of 39, or
      // 44 with its space, still fits at 99 although cur becomes 104. The first word of a line is
      // never moved, so one that is too wide stays whole.
      if (wrap_px > 0 && !lines.back().empty() && cur + wt > wrap_px) {
        lines.emplace_back();
        cur = 0;
      }
      lines.back().push_back({tok, r.color});
      cur += w;
    }
  for (auto& words : lines) {
    Line line;
    for (auto& w : words) {
      // Joined words need one texture and one copy where separate words would need several.
      if (!line.pieces.empty() && line.pieces.back().color == w.color) line.pieces.back().text += w.text;
      else line.pieces.push_back({w.text, w.color, 0, 0});
    }
    if (!line.pieces.empty()) {  // trailing spaces do not count for alignment
      auto& last = line.pieces.back().text;
      // This can leave the last piece empty; draw_text_block() passes over such pieces.
      last.erase(last.find_last_not_of(' ') + 1);
    }
    int x = 0;
    for (auto& p : line.pieces) {
      p.x = x;
      // Measured again after joining, since kerning can make the whole differ from the sum of its
      // words.
      p.w = measure(p.text);
      x += p.w;
    }
    line.width = x;
    lay.lines.push_back(std::move(line));
  }
  if (layouts_.size() >= kMaxLayouts) {
    auto oldest = std::min_element(layouts_.begin(), layouts_.end(),
                                   [](auto& a, auto& b) { return a.second.used < b.second.used; });
    layouts_.erase(oldest);
  }
  return layouts_.emplace(std::move(key), std::move(lay)).first->second;
}

// font_px is the size wanted on screen and px the whole size the font is rendered at; their ratio
// stretches the result. The block is centred on cy, and each line is aligned by itself.
void Renderer::draw_text_block(const std::vector<Text::Run>& runs, float cx, float cy, float box_w, float font_px,
                               int px, bool bold, TextAlign align, float opacity) {
  if (font_px < 2 || px < 2) return;
  const float k0 = font_px / px;
  // The wrap width is converted into rendered pixels, with one to spare for rounding: a box of 300
  // at font_px 30 and px 28 gives 300 / 1.071 + 1 = 281. A box of 4 pixels or less turns wrapping
  // off.
  const Layout& lay = layout(runs, px, bold, box_w > 4 ? static_cast<int>(box_w / k0 + 1) : 0);
  TTF_Font* f = fonts_->get(px, bold);
  if (!f) return;
  const float k = font_px / px;
  const float asc = TTF_FontAscent(f) * k, skip = lay.line_skip * k;
  const size_t n = lay.lines.size();
  // Puts the middle of the baselines 0.365 of the size below cy. Two lines at size 40 with a skip
  // of 48 have baselines at cy + 14.6 - 24 = cy - 9.4 and cy + 38.6.
  float top = cy - asc + 0.365f * font_px - (n - 1) * skip / 2;
  for (size_t i = 0; i < n; ++i) {
    const Line& line = lay.lines[i];
    float lw = line.width * k;
    float x0 = align == TextAlign::Left ? cx - box_w / 2 : (align == TextAlign::Right ? cx + box_w / 2 - lw : cx - lw / 2);
    for (auto& p : line.pieces) {
      if (p.text.empty()) continue;
      float a = p.color.a * opacity;
      if (a <= 0.002f) continue;
      Color ink = p.color;
      // Pure blue markup is all but invisible on the dark panels: drawn as a light blue.
      if (ink.r == 0 && ink.g == 0 && ink.b == 1) ink = Color{0.36f, 0.68f, 1.f, ink.a};
      Tex* t = text_texture(p.text, px, bold, ink);
      if (!t) continue;
      // The inherited opacity is applied here and not passed to text_texture(), so a fade can go
      // on using the same texture.
      SDL_SetTextureAlphaMod(t->tex, U8(a));
      // Unstretched text is put on whole pixels, where a copy stays sharp. Stretched text keeps
      // its fractional position, so it moves smoothly.
      if (std::fabs(k - 1) < 1e-3f) {
        SDL_Rect dst{static_cast<int>(std::lround(x0 + p.x)), static_cast<int>(std::lround(top + i * skip)), t->w, t->h};
        note(static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
             static_cast<float>(dst.h));
        SDL_RenderCopy(sdl_, t->tex, nullptr, &dst);
      } else {
        SDL_FRect dst{x0 + p.x * k, top + i * skip, t->w * k, t->h * k};
        note(dst.x, dst.y, dst.w, dst.h);
        if (partial_) check_copy(dst.x, dst.y, dst.w, dst.h, t->w, t->h);
        SDL_RenderCopyF(sdl_, t->tex, nullptr, &dst);
      }
    }
  }
}

void Renderer::draw_text_component(const Text& t, const Node& n, const Xf& x, float opacity) {
  if (t.text.empty()) return;
  const float ux = std::hypot(x.a, x.b), uy = std::hypot(x.c, x.d);
  float font_px = t.font_size * uy * vp_.scale;
  const float box_w = n.size.x * ux * vp_.scale;
  const std::vector<Text::Run> runs = t.runs();
  // Settled text renders at its exact size; text being scaled renders at
  // coarse steps and is stretched, so an animation does not make a texture a frame.
  const auto size_px = [&](float f) {
    int px = static_cast<int>(std::lround(f));
    // Steps of 4 pixels, not below 8: sizes from 30 up to just under 34 are all rendered at 32 and
    // stretched from there.
    if (std::fabs(uy - 1) > 0.02f && f > 8) px = std::max(8, static_cast<int>(std::lround(f / 4)) * 4);
    return px;
  };
  int px = size_px(font_px);
  // A one-line label (a name, a number) that is wider than its box is set
  // smaller to fit, down to 60 %, rather than wrapped out of the box.
  if (px >= 2 && box_w > 4 && t.text.find('\n') == std::string::npos) {
    const Layout& one = layout(runs, px, t.bold, 0);
    const float k = font_px / px;
    const float width = one.lines.empty() ? 0 : one.lines[0].width * k;
    // A box tall enough for two lines is left to wrapping. Otherwise text 200 wide in a box of 150
    // shrinks to 0.75; at 300 wide it stops at 0.6, and draw_text_block() wraps what still does
    // not fit.
    if (width > box_w && n.size.y * uy * vp_.scale < 2 * one.line_skip * k) {
      font_px *= std::max(0.6f, box_w / width);
      px = size_px(font_px);
    }
  }
  draw_text_block(runs, vp_.to_px_x(x.tx), vp_.to_px_y(x.ty), box_w, font_px, px, t.bold, t.align, opacity);
}

// Spawns what the emitter has asked for since the last frame, drops the dead particles and draws
// the others. Each particle keeps only its starting values; its place and look are worked out anew
// from its age.
void Renderer::draw_particles(ParticleEmitter& pe, const Node& n, const Xf& x, float opacity) {
  Emitter& e = emitters_[&pe];
  // The states are keyed by address. An expired token means a new entry, or another emitter at a
  // dead one's address, and either way the state starts afresh. Taking over the counters keeps old
  // requests from being played again.
  if (e.alive.expired()) {
    e = Emitter{};
    e.alive = pe.alive_token();
    e.emitted = pe.emitted;
    e.plays = pe.plays;
    e.rng = 0x9E3779B9u ^ static_cast<uint32_t>(pe.emitted * 131 + pe.plays * 7919 + 1);
    // A burst asked for in the frame the emitter first shows still counts.
    if (pe.last_emit_time >= 0 && now_ - pe.last_emit_time < 0.1) e.emitted = e.plays = 0;
  }
  // The emitter's counters only tell totals, so the difference is what is new: emitted going from
  // 5 to 8 and plays from 1 to 2 gives 3 + 36 = 39. A counter that went down counts as no request.
  int spawn = std::max(0, pe.emitted - e.emitted) + kBurst * std::max(0, pe.plays - e.plays);
  e.emitted = pe.emitted;
  e.plays = pe.plays;
  const float ux = std::hypot(x.a, x.b), uy = std::hypot(x.c, x.d);
  const float hw = n.size.x * ux / 2, hh = n.size.y * uy / 2;
  // Dated from the request, not from this frame, so a late first frame shows the burst already
  // under way. The cap at now_ keeps births out of the future.
  const double born = pe.last_emit_time >= 0 ? std::min(now_, pe.last_emit_time) : now_;
  // Requests over the limit are lost, not put off, because the counters above have already moved
  // on.
  for (int i = 0; i < spawn && static_cast<int>(e.parts.size()) < kMaxParticles; ++i) {
    Particle p;
    // Positions are in canvas units and fixed at birth, so flying particles do not follow a node
    // that moves.
    p.x = x.tx + (Rand01(e.rng) * 2 - 1) * hw;
    p.y = x.ty + (Rand01(e.rng) * 2 - 1) * hh;
    float ang = Rand01(e.rng) * 6.2831853f, sp = 60 + Rand01(e.rng) * 180;
    p.vx = std::cos(ang) * sp;
    // The extra 120 lifts the whole burst, since y points up here.
    p.vy = std::sin(ang) * sp + 120;
    p.size = 10 + Rand01(e.rng) * 18;
    p.spin = Rand01(e.rng) * 6.2831853f;
    p.born = born;
    p.life = 0.9 + Rand01(e.rng) * 0.9;
    e.parts.push_back(p);
  }
  std::erase_if(e.parts, [&](const Particle& p) { return now_ - p.born >= p.life; });
  if (e.parts.empty()) return;
  if (!sparkle_) sparkle_ = Resources::find("UI/", "sparkle");
  if (!sparkle_) return;
  rec_ok_ = false;  // sparkles move with the clock, not with the tree
  for (auto& p : e.parts) {
    float t = static_cast<float>(now_ - p.born);
    if (t < 0) continue;
    float life = static_cast<float>(p.life);
    // Falls from 1 at birth to 0 at the end of life. It scales the alpha fully, but the size only
    // down to 60 %.
    float fade = 1 - t / life;
    float twinkle = 0.75f + 0.25f * std::sin(p.spin + t * 14);
    Color c = pe.color;
    c.a *= fade * opacity;
    float s = p.size * twinkle * (0.6f + 0.4f * fade);
    // The path is a formula of the age, so the frame rate does not change it: with vy 200 after
    // half a second the rise is 200*0.5 - 130*0.25 = 67.5 units.
    draw_sprite(*sparkle_, {p.x + p.vx * t, p.y + p.vy * t + 0.5f * kGravity * t * t}, {s, s}, c);
  }
}

// For callers with a position in canvas units and no node, such as the particles; the picture is
// drawn upright and in full.
void Renderer::draw_sprite(Sprite& s, Vec2 centre, Vec2 size, Color tint) {
  if (tint.a <= 0.002f) return;
  blit(s, vp_.to_px_x(centre.x), vp_.to_px_y(centre.y), size.x * vp_.scale, size.y * vp_.scale, 0, false, 1, false,
       tint);
}

// Only the box's width matters, for wrapping and for left or right alignment. Unlike
// draw_text_component(), this does not shrink a line that is too wide.
void Renderer::draw_text(const std::string& text, Vec2 centre, Vec2 box, float font_size, Color color, bool bold,
                         TextAlign align) {
  std::vector<Text::Run> runs{{text, color}};
  (void)box.y;
  const float px = font_size * vp_.scale;
  draw_text_block(runs, vp_.to_px_x(centre.x), vp_.to_px_y(centre.y), box.x * vp_.scale, px,
                  static_cast<int>(std::lround(px)), bold, align, 1);
}

float Renderer::text_width(const std::string& text, float font_size, bool bold) {
  // Fonts come in whole pixel sizes, so the width is measured at the nearest one and corrected:
  // size 8 at scale 1.3 is 10.4, measured at 10, and 50 pixels become 50 / 1.3 * 1.04 = 40 units.
  // A missing font or a failed measurement gives 0.
  int px = std::max(2, static_cast<int>(std::lround(font_size * vp_.scale)));
  TTF_Font* f = fonts_->get(px, bold);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w / vp_.scale * (font_size * vp_.scale / px);
}

// Hashes the whole tree, with nothing held apart, and touches no renderer state.
uint64_t Renderer::Signature(Node* root) {
  return DrawnSignature(root, nullptr, true);
}

// To be called for the same tree just before draw(), which uses up what is stored here. The last
// backdrop's tint is kept out of the main hash, so that a frame differing in that tint alone can
// be recognised.
uint64_t Renderer::signature(Node* root) {
  DrawnApart apart;
  apart.img = shown_.bd.img;
  const uint64_t rest = DrawnSignature(root, &apart, true);
  sig_.fresh = true;
  sig_.found = apart.found;
  sig_.img = apart.found ? apart.img : nullptr;
  sig_.rest = rest;
  sig_.tint = apart.tint;
  DrawnHasher h;
  h.put(rest);
  // Hashing the flag as well keeps a tree without the backdrop distinct from one whose backdrop
  // has the default tint.
  h.put(apart.found);
  h.put(apart.tint);
  return h.h;
}

}  // namespace eng::desktop
