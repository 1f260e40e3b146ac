// Draws the node tree with an SDL_Renderer: images (tint, fill amount,
// inherited opacity, scale, z rotation, nine-sliced panels), text through
// SDL2_ttf with <color=NAME> runs, and sparkle particles simulated here from
// the emitters' counts. Draw order is tree order (a node's image, its text,
// its particles, then its children). A node with a RectMask clips itself
// and its subtree to its rectangle; nested masks intersect. The same class draws into a window or
// into an off-screen software surface for screenshots.
//
// The 1280x720 canvas (origin in the middle, y up) is fitted into the output
// with black bars; Viewport maps between canvas units and output pixels.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL_rect.h>

#include "platform/components.h"
#include "platform/node.h"
#include "platform/sprite.h"
#include "platform/types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace eng::desktop {

class FontCache;

struct Viewport {
  int width = 1280, height = 720;  // output pixels
  float scale = 1;                 // pixels per canvas unit
  float left = 0, top = 0;         // where the canvas starts, pixels
  float to_px_x(float x) const { return left + (x + kCanvasWidth / 2) * scale; }
  float to_px_y(float y) const { return top + (kCanvasHeight / 2 - y) * scale; }
  // Output pixel -> canvas point (may lie outside the canvas on the bars).
  Vec2 to_canvas(float px, float py) const {
    return {(px - left) / scale - kCanvasWidth / 2, kCanvasHeight / 2 - (py - top) / scale};
  }
  static Viewport fit(int w, int h);
};

class Renderer {
 public:
  // A colour channel as a byte (caches key on it).
  static uint8_t U8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
  explicit Renderer(SDL_Renderer* sdl);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void set_output_size(int w, int h);
  const Viewport& viewport() const { return vp_; }
  SDL_Renderer* sdl() const { return sdl_; }

  // The whole frame: bars, tree, overlays. The caller presents it.
  void draw(Node* root, double now);
  // The same frame over the last one drawn, redrawing only the rectangle
  // around the few small nodes whose drawn state changed when it can
  // (software only; anything else is drawn in full). region: the pixels
  // drawn, for the caller to present; true when it is not the whole output.
  bool draw_changes(Node* root, double now, SDL_Rect* region);
  // Particles still moving: keep drawing frames.
  bool animating(double now) const;
  // The last frame drew something stretched that the next can draw sharp.
  bool wants_redraw() const { return upgrade_pending_; }

  // Drawn after the tree, in order (toasts, keyboard focus).
  using Overlay = std::function<void(Renderer&, double now)>;
  void add_overlay(Overlay o) { overlays_.push_back(std::move(o)); }

  // Overlay helpers, canvas units (centre, size), y up.
  void draw_sprite(Sprite& s, Vec2 centre, Vec2 size, Color tint);
  void draw_text(const std::string& text, Vec2 centre, Vec2 box, float font_size, Color color, bool bold,
                 TextAlign align = TextAlign::Center);
  // Width in canvas units of one line of text.
  float text_width(const std::string& text, float font_size, bool bold);

  // A hash of everything drawn: equal signatures draw the same frame.
  static uint64_t Signature(Node* root);
  // The same for the window's loop, with the tint of the last frame's
  // backdrop hashed apart, so that the next draw() can tell a frame that
  // differs from the shown one only by that tint.
  uint64_t signature(Node* root);
  // The last draw() put back a frame kept from before instead of drawing.
  bool reused() const { return reused_; }

  size_t texture_bytes() const { return sprite_bytes_ + text_bytes_; }
  size_t texture_count() const { return sprite_tex_.size() + sized_tex_.size() + text_tex_.size(); }
  // Off-screen: exact-size copies on first sight, so one shot equals the next.
  void set_immediate(bool on) { immediate_ = on; }

 private:
  struct Xf {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // canvas = [a c; b d] * local + t
  };
  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    size_t bytes = 0;
    const void* source = nullptr;  // the bitmap it was made from; null: from pixels since let go
    uint64_t used = 0;
    uint64_t sprite = 0;  // sprite id (pictures)
    uint32_t tint = 0xFFFFFFFFu;  // RGBA8 baked in (exact copies)
  };
  struct Particle {
    float x, y, vx, vy, size, spin;
    double born, life;
  };
  struct Emitter {
    std::weak_ptr<bool> alive;
    int emitted = 0, plays = 0;
    uint32_t rng = 1;
    std::vector<Particle> parts;
  };
  struct Piece {
    std::string text;
    Color color;
    int x = 0, w = 0;  // pixels from the line's start
  };
  struct Line {
    std::vector<Piece> pieces;
    int width = 0;
  };
  struct Layout {
    std::vector<Line> lines;
    int line_skip = 0;
    int px = 0;
    uint64_t used = 0;
  };

  void draw_node(Node* n, const Xf& parent, float opacity);
  static Xf ChildXf(const Xf& p, const Node& n);
  static bool HasMask(const Node& n);
  // A RectMask node's rectangle in output pixels.
  SDL_Rect mask_rect(const Node& n, const Xf& x) const;
  SDL_Rect canvas_clip() const;  // the canvas within its bars
  // Narrows the clip to a RectMask node's rectangle (outer: the clip before);
  // false when nothing of it is inside the clip in force.
  bool push_mask(const Node& n, const Xf& x, SDL_Rect* outer);
  void pop_mask(const SDL_Rect& outer);
  void draw_image(const ImageView& img, const Node& n, const Xf& xf, float opacity) {
    draw_image(img, n, xf, opacity, img.tint);
  }
  void draw_image(const ImageView& img, const Node& n, const Xf& xf, float opacity, const Color& tint);
  void draw_text_component(const Text& t, const Node& n, const Xf& xf, float opacity);
  void draw_particles(ParticleEmitter& pe, const Node& n, const Xf& xf, float opacity);
  // Lines of runs centred on (cx, cy) pixels, wrapped at box_w pixels; the
  // glyphs are rendered at px and stretched to font_px.
  void draw_text_block(const std::vector<Text::Run>& runs, float cx, float cy, float box_w, float font_px, int px,
                       bool bold, TextAlign align, float opacity);
  SDL_Texture* upload(const Bitmap& b, bool* opaque = nullptr);
  // A blended fill of r over the cleared frame (bare_), without blending it
  // pixel by pixel; false when it cannot be done that way (nothing drawn).
  bool fill_over_bare(const SDL_FRect& r);
  Tex* sprite_texture(Sprite& s, float dest_px_w, float dest_px_h);
  // A copy of the picture at exactly w x h pixels (nine-sliced with borders
  // bx, by), or null while the size is not yet settled.
  Tex* exact_texture(Sprite& s, int w, int h, int bx, int by, uint32_t tint);
  // Lets go of the copies of a picture in this tint not drawn in this frame.
  void retire_copies(uint64_t sprite, uint32_t tint);
  SDL_Texture* tinted_copy(SDL_Texture* src, int w, int h, uint32_t tint);
  // Lets the art drop a picture's pixels once its textures exist.
  void let_go(Sprite& s);
  // Draws s centred on (cx, cy) pixels at w x h pixels.
  void blit(Sprite& s, float cx, float cy, float w, float h, double angle, bool flip, float fill, bool vertical,
            Color tint);
  Tex* text_texture(const std::string& text, int px, bool bold, Color ink);
  const Layout& layout(const std::vector<Text::Run>& runs, int px, bool bold, int wrap_px);
  void trim_caches();
  // Every texture made so far (a picture whose pixels were let go is drawn
  // again by the art when it is next shown).
  void drop_textures();

  // ---- Reuse of the window's frames when only the backdrop's tint changes ----
  // The table blinks by tinting the picture that fills the canvas under
  // everything else. A frame whose first draw is such a picture (opaque,
  // unscaled, unblended) is recorded with the rectangles of every later draw
  // (the cover). When the next frame differs only by the backdrop's tint,
  // the cover's pixels are kept aside and the frame is drawn; when the tint
  // then goes back, the two covers trade places in the window's pixels and
  // the rest is copied from the backdrop's picture: a copy of the frame's
  // pixels instead of drawing it, and a third of a frame kept, not a whole one.
  struct Backdrop {
    const Node* node = nullptr;
    const ImageView* img = nullptr;
    Xf xf;
    float opacity = 1;
  };
  struct Run {
    int x0, x1;  // [x0, x1) pixels of the cover in a row
    bool trade;  // false: the same in both frames, left as it is
  };
  struct Spans {
    std::vector<uint32_t> first;  // per row of the clip: index of its first run
    std::vector<Run> runs;        // rows in order, left to right
    size_t pixels = 0;            // kept pixels: those of the runs traded
    bool compact = false;         // runs the same in both frames found and dropped
  };
  struct Shown {  // the frame in the window
    bool valid = false;
    uint64_t rest = 0;  // signature without the backdrop's tint
    uint32_t tint = 0;  // the backdrop's tint, RGBA8
    Color tint_color;
    Backdrop bd;
    SDL_Rect clip{}, dst{};
    std::vector<SDL_Rect> rects;  // the cover, clipped
  };
  struct Kept {  // the cover of a frame with the same rest and another tint
    bool valid = false;
    uint64_t rest = 0;
    uint32_t tint = 0;
    Color tint_color;
    std::vector<SDL_Rect> rects;
    Spans spans;
    uint32_t high = 0;  // what the window's format puts in the top byte of a copied texel
    std::vector<uint32_t> pixels;
  };
  struct SigNote {
    bool fresh = false, found = false;
    const ImageView* img = nullptr;
    uint64_t rest = 0;
    Color tint;
  };
  // Records the rectangle of a draw call of a recorded frame; backdrop_ok:
  // the call copies an opaque texture unscaled and unblended.
  void note(float x, float y, float w, float h, bool backdrop_ok = false);
  void note_rotated(const float* dst, float cx, float cy);
  bool try_reuse();
  bool keep_cover();
  bool trade_covers();
  // With both frames at hand: pixels the tints do not change leave the trade.
  static void Compact(Spans& sp, const SDL_Rect& clip, uint8_t* out, int pitch, uint32_t* keep);
  // The backdrop's texture at tint, and where it is drawn; null if it is not
  // ready to be copied as it is.
  Tex* probe_backdrop(const Color& tint, SDL_Rect* dst);
  // The same where the shown frame has its backdrop, with the queue flushed
  // so that the window's pixels are the shown frame's; else null.
  Tex* backdrop_in_place(const Color& tint);
  static uint32_t TintKey(const Color& c);  // RGBA8
  static void BuildSpans(const std::vector<SDL_Rect>& rects, const SDL_Rect& clip, Spans* out);

  SDL_Window* window_ = nullptr;  // software drawing into a window: frames may be reused
  bool reused_ = false;
  SigNote sig_;
  Shown shown_;
  Kept kept_;
  bool rec_ = false, rec_ok_ = false, in_overlay_ = false;
  int rec_draws_ = 0;
  Backdrop rec_bd_, cur_;
  SDL_Rect rec_clip_{}, rec_dst_{};
  std::vector<SDL_Rect> rec_rects_;
  bool probe_ = false;
  int probe_count_ = 0;
  Tex* probe_tex_ = nullptr;
  SDL_Rect probe_dst_{};

  // ---- Redrawing only what changed (damage.cpp) ----
  // Each node the last frame visited, in drawing order, with a hash of all
  // that decides its own draws and the pixels they covered.
  struct Drawn {
    const Node* node = nullptr;
    uint64_t hash = 0;
    SDL_Rect rect{};  // within the canvas; empty: drew nothing
    SDL_Rect box{};        // its own rectangle, pixels
    float tx = 0, ty = 0;  // its origin, pixels
    bool masked = false;   // a RectMask's or inside one
    bool special = false;  // a mask or particles: changes are drawn in full
    bool seen = false;
  };
  // The nodes draw_node will visit, as it visits them.
  void walk(const Node* n, const Xf& p, float opacity, const SDL_Rect& clip, bool masked);
  void note_drawn(float x, float y, float w, float h);
  // Before a copy of a sw x sh texel rectangle (sw < 0: turned) to the
  // given pixels in a partial frame: SDL samples a stretched copy cut by
  // the clip otherwise than the whole, so such a cut must fall on the
  // stretch's grid, or the rectangle grows over the copy and is drawn again.
  void check_copy(float x, float y, float w, float h, int sw, int sh);
  SDL_Rect full_clip_{};  // what a full frame's clip would be here
  std::vector<SDL_Rect> full_clips_;
  SDL_Rect grow_{};  // stretched copies cut otherwise: to be drawn whole
  bool copy_bad_ = false, align_set_ = false, align_bad_ = false;
  int align_x_ = 0, align_y_ = 0, align_nx_ = 1, align_ny_ = 1;  // a stretch's grid
  std::vector<Drawn> drawn_, walk_;
  bool drawn_valid_ = false, drawn_ok_ = false, partial_ = false;
  // The overlays' draws (the focus ring): a partial frame draws them again
  // clipped, so they must be the last frame's.
  std::vector<SDL_FRect> overlay_rects_, overlay_was_;
  size_t next_drawn_ = 0;
  int cur_drawn_ = -1;  // the entry the node being drawn notes into
  std::unordered_map<const Node*, int> changed_;

  SDL_Rect clip_{};  // the clip in force: the canvas within its bars, narrowed by masks
  int masks_ = 0;    // masks the draw is inside of
  SDL_Renderer* sdl_;
  FontCache* fonts_;
  Viewport vp_;
  uint64_t tick_ = 0;
  uint64_t scene_loads_ = 0;  // the engine's count when the textures were made
  double now_ = 0;
  std::unordered_map<uint64_t, Tex> sprite_tex_;  // key: sprite id * 4 + mip level
  // An exact-size copy is one picture at one size, slice borders and tint:
  // the whole of it is the key, so two pictures never share an entry.
  struct SizedKey {
    uint64_t sprite = 0;
    int w = 0, h = 0, bx = 0, by = 0;
    uint32_t tint = 0;
    auto operator<=>(const SizedKey&) const = default;
  };
  struct SizedKeyHash {
    size_t operator()(const SizedKey& k) const;
  };
  std::unordered_map<SizedKey, Tex, SizedKeyHash> sized_tex_;
  struct Seen {
    uint64_t tick = 0;
    int count = 0;
  };
  std::unordered_map<SizedKey, Seen, SizedKeyHash> seen_sizes_;
  bool software_ = false;
  bool bare_ = false;  // nothing drawn since the frame was cleared to black
  bool immediate_ = false;
  bool upgrade_pending_ = false;
  float w_scale_ = 1, h_scale_ = 1;  // world scale of the image being drawn, for slice borders
  std::unordered_map<std::string, Tex> text_tex_;
  std::unordered_map<std::string, Layout> layouts_;
  size_t sprite_bytes_ = 0, text_bytes_ = 0;
  std::map<const ParticleEmitter*, Emitter> emitters_;
  std::vector<Overlay> overlays_;
  std::shared_ptr<Sprite> sparkle_;
};

}  // namespace eng::desktop
