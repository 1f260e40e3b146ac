// Draws the node tree with an SDL_Renderer: images (tint, fill amount,
// inherited opacity, scale, z rotation, nine-sliced panels), text through
// SDL2_ttf with <color=NAME> runs, and sparkle particles simulated here from
// the emitters' counts. Draw order is tree order (a node's image, its text,
// its particles, then its children). The same class draws into a window or
// into an off-screen software surface for screenshots.
//
// The 1280x720 canvas (origin in the middle, y up) is fitted into the output
// with black bars; Viewport maps between canvas units and output pixels.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/components.h"
#include "platform/node.h"
#include "platform/sprite.h"
#include "platform/types.h"

struct SDL_Renderer;
struct SDL_Texture;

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
  explicit Renderer(SDL_Renderer* sdl);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void set_output_size(int w, int h);
  const Viewport& viewport() const { return vp_; }
  SDL_Renderer* sdl() const { return sdl_; }

  // The whole frame: bars, tree, overlays. The caller presents it.
  void draw(Node* root, double now);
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
  void draw_image(const ImageView& img, const Node& n, const Xf& xf, float opacity);
  void draw_text_component(const Text& t, const Node& n, const Xf& xf, float opacity);
  void draw_particles(ParticleEmitter& pe, const Node& n, const Xf& xf, float opacity);
  // Lines of runs centred on (cx, cy) pixels, wrapped at box_w pixels; the
  // glyphs are rendered at px and stretched to font_px.
  void draw_text_block(const std::vector<Text::Run>& runs, float cx, float cy, float box_w, float font_px, int px,
                       bool bold, TextAlign align, float opacity);
  SDL_Texture* upload(const Bitmap& b, bool* opaque = nullptr);
  Tex* sprite_texture(Sprite& s, float dest_px_w, float dest_px_h);
  // A copy of the picture at exactly w x h pixels (nine-sliced with borders
  // bx, by), or null while the size is not yet settled.
  Tex* exact_texture(Sprite& s, int w, int h, int bx, int by, uint32_t tint);
  SDL_Texture* tinted_copy(SDL_Texture* src, int w, int h, uint32_t tint);
  // Lets the art drop a picture's pixels once its textures exist.
  void let_go(Sprite& s);
  // Draws s centred on (cx, cy) pixels at w x h pixels.
  void blit(Sprite& s, float cx, float cy, float w, float h, double angle, bool flip, float fill, bool vertical,
            Color tint);
  Tex* text_texture(const std::string& text, int px, bool bold, Color ink);
  const Layout& layout(const std::vector<Text::Run>& runs, int px, bool bold, int wrap_px);
  void trim_caches();

  SDL_Renderer* sdl_;
  FontCache* fonts_;
  Viewport vp_;
  uint64_t tick_ = 0;
  double now_ = 0;
  std::unordered_map<uint64_t, Tex> sprite_tex_;  // key: sprite id * 4 + mip level
  std::unordered_map<uint64_t, Tex> sized_tex_;   // exact-size copies, key: sprite id and size
  struct Seen {
    uint64_t tick = 0;
    int count = 0;
  };
  std::unordered_map<uint64_t, Seen> seen_sizes_;
  bool software_ = false;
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
