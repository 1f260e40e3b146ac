// The renderer's textures: pictures uploaded once, exact-size and tinted
// copies, text, and the budgets that let them go; see renderer.h.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "desktop/paint.h"
#include "desktop/renderer.h"
#include "platform/files.h"

namespace eng::desktop {
namespace {

constexpr size_t kSpriteBudget = 10u << 20;  // bytes of sprite textures kept
constexpr size_t kTextBudget = 1u << 20;     // bytes of text textures kept
constexpr int64_t kMaxSlicedCopy = 160 * 1024;  // pixels of a nine-sliced picture kept as one copy

}  // namespace

SDL_Texture* Renderer::upload(const Bitmap& b, bool* opaque_out) {
  // Textures in the renderer's own format: SDL's software blitters have
  // fast paths for ARGB8888 and slow generic ones for the rest. Written in
  // place through a lock, so no second copy of the pixels is made.
  SDL_Texture* tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, b.width, b.height);
  if (!tex) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
    SDL_DestroyTexture(tex);
    return nullptr;
  }
  SDL_ConvertPixels(b.width, b.height, SDL_PIXELFORMAT_RGBA32, b.rgba.data(), b.width * 4, SDL_PIXELFORMAT_ARGB8888,
                    pixels, pitch);
  SDL_UnlockTexture(tex);
  bool opaque = true;
  for (size_t i = 3; i < b.rgba.size() && opaque; i += 4) opaque = b.rgba[i] == 255;
  SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  if (opaque_out) *opaque_out = opaque;
  return tex;
}

SDL_Texture* Renderer::tinted_copy(SDL_Texture* src, int w, int h, uint32_t tint) {
  // Software textures keep their pixels in memory: a streaming texture's lock
  // hands them over as they are.
  void* sp = nullptr;
  int spitch = 0;
  if (SDL_LockTexture(src, nullptr, &sp, &spitch) != 0) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* dp = nullptr;
  int dpitch = 0;
  if (!tex || SDL_LockTexture(tex, nullptr, &dp, &dpitch) != 0) {
    SDL_UnlockTexture(src);
    if (tex) SDL_DestroyTexture(tex);
    return nullptr;
  }
  const uint32_t kr = tint >> 24, kg = (tint >> 16) & 255, kb = (tint >> 8) & 255, ka = tint & 255;
  for (int y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sp) + y * spitch);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dp) + y * dpitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = in[x];
      const uint32_t a = ((p >> 24) * ka + 127) / 255, r = (((p >> 16) & 255) * kr + 127) / 255;
      const uint32_t g = (((p >> 8) & 255) * kg + 127) / 255, b = ((p & 255) * kb + 127) / 255;
      out[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  SDL_UnlockTexture(tex);
  SDL_UnlockTexture(src);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(src, &mode);
  SDL_SetTextureBlendMode(tex, ka < 255 ? SDL_BLENDMODE_BLEND : mode);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  return tex;
}

size_t Renderer::SizedKeyHash::operator()(const SizedKey& k) const {
  uint64_t h = k.sprite;
  for (uint64_t v : {uint64_t(uint32_t(k.w)), uint64_t(uint32_t(k.h)), uint64_t(uint32_t(k.bx)),
                     uint64_t(uint32_t(k.by)), uint64_t(k.tint)})
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

void Renderer::let_go(Sprite& s) {
  if (!ReleaseBitmap(s)) return;
  // Textures made from the pixels stay good; they are marked as made from pixels let go.
  for (auto& [k, t] : sprite_tex_)
    if (t.sprite == s.id) t.source = nullptr;
  for (auto& [k, t] : sized_tex_)
    if (k.sprite == s.id) t.source = nullptr;
}

Renderer::Tex* Renderer::sprite_texture(Sprite& s, float dest_w, float dest_h) {
  if (!s.bitmap) {
    // A picture whose pixels were let go after upload still has its texture.
    auto it = sprite_tex_.find(s.id * 4);
    if (it != sprite_tex_.end() && it->second.source == nullptr) {
      it->second.used = tick_;
      return &it->second;
    }
    if (probe_) return nullptr;
    EnsureBitmap(s);
  }
  const Bitmap* bmp = s.bitmap.get();
  if (!bmp || bmp->width <= 0 || bmp->height <= 0 ||
      bmp->rgba.size() < static_cast<size_t>(bmp->width) * bmp->height * 4)
    return nullptr;
  int level = 0;
  if (!SliceOf(s))
    while (level < 3 && (bmp->width >> (level + 1)) >= dest_w && (bmp->height >> (level + 1)) >= dest_h &&
           (bmp->width >> (level + 1)) >= 2)
      ++level;
  const uint64_t key = s.id * 4 + level;
  auto it = sprite_tex_.find(key);
  if (probe_ && (it == sprite_tex_.end() || it->second.source != bmp)) return nullptr;
  if (it != sprite_tex_.end() && it->second.source != bmp) {
    sprite_bytes_ -= it->second.bytes;
    SDL_DestroyTexture(it->second.tex);
    sprite_tex_.erase(it);
    it = sprite_tex_.end();
  }
  if (it == sprite_tex_.end()) {
    Bitmap mip;
    const Bitmap* src = bmp;
    for (int l = 0; l < level; ++l) {
      mip = HalfSize(*src);
      src = &mip;
    }
    SDL_Texture* tex = upload(*src);
    if (!tex) return nullptr;
    Tex t{tex, src->width, src->height, static_cast<size_t>(src->width) * src->height * 4, bmp, tick_, s.id};
    sprite_bytes_ += t.bytes;
    it = sprite_tex_.emplace(key, t).first;
    if (level == 0) let_go(s);  // drawn again from the art if ever needed
  }
  it->second.used = tick_;
  return &it->second;
}

Renderer::Tex* Renderer::exact_texture(Sprite& s, int w, int h, int bx, int by, uint32_t tint) {
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || Refining(s)) return nullptr;
  // Large stretched panels are drawn in nine pieces rather than kept whole:
  // a megabyte a copy is too dear for a popup.
  if (SliceOf(s) && static_cast<int64_t>(w) * h > kMaxSlicedCopy) return nullptr;
  const Slice* slice = SliceOf(s);
  const bool white = tint == 0xFFFFFFFFu;
  // The picture's own size, untinted, needs no copy.
  if (white && !slice) {
    if (s.bitmap && s.bitmap->width == w && s.bitmap->height == h) return sprite_texture(s, w, h);
    auto it = sprite_tex_.find(s.id * 4);
    if (!s.bitmap && it != sprite_tex_.end() && it->second.w == w && it->second.h == h) return sprite_texture(s, w, h);
    // Enlarged, a copy is no sharper than the picture stretched: only dearer
    // (a backdrop drawn at half a pixel a unit would cost its full size again).
    const int pw = s.bitmap ? s.bitmap->width : (it != sprite_tex_.end() ? it->second.w : 0);
    const int ph = s.bitmap ? s.bitmap->height : (it != sprite_tex_.end() ? it->second.h : 0);
    if (pw > 0 && ph > 0 && w > pw && h > ph) return nullptr;
  }
  const SizedKey key{s.id, w, h, bx, by, tint};
  auto it = sized_tex_.find(key);
  // Made from the picture's pixels as they are now (or from those let go since).
  const bool valid = it != sized_tex_.end() &&
                     (it->second.source == s.bitmap.get() || (it->second.source == nullptr && !s.bitmap));
  if (valid) {
    it->second.used = tick_;
    return &it->second;
  }
  if (probe_) return nullptr;  // a probe makes nothing
  if (!immediate_) {
    // Only a size and tint seen in two frames running are worth a copy: one
    // that changes every frame (a scale or fade) is drawn stretched instead.
    auto& seen = seen_sizes_[key];
    seen.count = seen.tick + 1 >= tick_ ? seen.count + 1 : 1;
    seen.tick = tick_;
    if (seen.count < 2) {
      upgrade_pending_ = true;  // drawn stretched now; the next frame may bring the sharp copy
      return nullptr;
    }
  }
  // A new size of this picture: the sizes it showed in earlier frames go
  // (an eased scale settles through a dozen sizes, each seen twice running).
  // Other tints stay: the felt's blink swaps two of one size.
  retire_copies(s.id, tint);
  // The copy under this key, made from the picture's earlier pixels, may have
  // been one of those; any left gives way to the new one.
  auto store = [&](const Tex& t) {
    if (auto old = sized_tex_.find(key); old != sized_tex_.end()) {
      sprite_bytes_ -= old->second.bytes;
      SDL_DestroyTexture(old->second.tex);
      sized_tex_.erase(old);
    }
    sprite_bytes_ += t.bytes;
    return &sized_tex_.emplace(key, t).first->second;
  };
  if (!slice && !s.bitmap && software_) {
    // Same size, only a tint: copied from the picture's own texture, so a
    // large picture whose pixels were let go is not drawn again for it.
    auto base = sprite_tex_.find(s.id * 4);
    if (base != sprite_tex_.end() && base->second.w == w && base->second.h == h && !base->second.source) {
      if (SDL_Texture* tex = tinted_copy(base->second.tex, w, h, tint))
        return store(Tex{tex, w, h, static_cast<size_t>(w) * h * 4, nullptr, tick_, s.id, tint});
    }
  }
  if (!s.bitmap) EnsureBitmap(s);
  const Bitmap* bmp = s.bitmap.get();
  if (!bmp || bmp->width <= 0 || bmp->height <= 0) return nullptr;
  Bitmap sized = slice ? ComposeSliced(*bmp, slice->pixels, w, h, bx, by)
                       : Resample(*bmp, 0, 0, static_cast<float>(bmp->width), static_cast<float>(bmp->height), w, h);
  if (!white) {
    // The tint baked in: an unmodulated blit takes SDL's fast path.
    const float k[4] = {(tint >> 24) / 255.f, ((tint >> 16) & 255) / 255.f, ((tint >> 8) & 255) / 255.f,
                        (tint & 255) / 255.f};
    for (size_t i = 0; i < sized.rgba.size(); ++i) sized.rgba[i] = static_cast<uint8_t>(sized.rgba[i] * k[i & 3] + 0.5f);
  }
  SDL_Texture* tex = upload(sized);
  if (!tex) return nullptr;
  Tex* out = store(Tex{tex, w, h, static_cast<size_t>(w) * h * 4, bmp, tick_, s.id, tint});
  let_go(s);
  return out;
}

void Renderer::retire_copies(uint64_t sprite, uint32_t tint) {
  for (auto it = sized_tex_.begin(); it != sized_tex_.end();)
    if (it->second.sprite == sprite && it->second.tint == tint && it->second.used != tick_) {
      sprite_bytes_ -= it->second.bytes;
      SDL_DestroyTexture(it->second.tex);
      it = sized_tex_.erase(it);
    } else {
      ++it;
    }
}

Renderer::Tex* Renderer::text_texture(const std::string& text, int px, bool bold, Color ink) {
  // The colour is baked into the glyphs: coloured text then blits unmodulated.
  const SDL_Color c{U8(ink.r), U8(ink.g), U8(ink.b), 255};
  std::string key = fmt::format("{}|{}|{:02x}{:02x}{:02x}|{}", px, bold ? 1 : 0, c.r, c.g, c.b, text);
  auto it = text_tex_.find(key);
  if (it == text_tex_.end()) {
    TTF_Font* f = fonts_->get(px, bold);
    if (!f) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), c);
    if (!s) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl_, argb);
    Tex t{tex, argb->w, argb->h, static_cast<size_t>(argb->w) * argb->h * 4, nullptr, tick_};
    SDL_FreeSurface(argb);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    text_bytes_ += t.bytes;
    it = text_tex_.emplace(std::move(key), t).first;
  }
  it->second.used = tick_;
  return &it->second;
}

void Renderer::drop_textures() {
  for (auto& [k, t] : sprite_tex_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : sized_tex_) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : text_tex_) SDL_DestroyTexture(t.tex);
  sprite_tex_.clear();
  sized_tex_.clear();
  text_tex_.clear();
  sprite_bytes_ = text_bytes_ = 0;
  shown_.valid = false;  // the kept frame's backdrop texture went too
}

void Renderer::trim_caches() {
  auto trim = [this](auto& map, size_t& bytes, size_t budget) {
    if (bytes <= budget) return;
    std::vector<std::pair<uint64_t, typename std::decay_t<decltype(map)>::key_type>> by_age;
    for (auto& [k, t] : map)
      if (t.used != tick_) by_age.push_back({t.used, k});
    std::sort(by_age.begin(), by_age.end());
    for (auto& [used, k] : by_age) {
      if (bytes <= budget * 3 / 4) break;
      auto it = map.find(k);
      bytes -= it->second.bytes;
      SDL_DestroyTexture(it->second.tex);
      map.erase(it);
    }
  };
  trim(sprite_tex_, sprite_bytes_, kSpriteBudget);
  trim(sized_tex_, sprite_bytes_, kSpriteBudget);
  // Copies not drawn for a while go: a table shows ever new texts and tints.
  auto expire = [this](auto& map, size_t& bytes) {
    for (auto it = map.begin(); it != map.end();)
      if (it->second.used + 240 < tick_) {
        bytes -= it->second.bytes;
        SDL_DestroyTexture(it->second.tex);
        it = map.erase(it);
      } else {
        ++it;
      }
  };
  expire(sized_tex_, sprite_bytes_);
  expire(text_tex_, text_bytes_);
  if (seen_sizes_.size() > 4096) seen_sizes_.clear();
  trim(text_tex_, text_bytes_, kTextBudget);
}

}  // namespace eng::desktop
