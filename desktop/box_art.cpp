// The chip box's frames; see box_art.h. Drawn in design units, y down.
#include "desktop/box_art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "desktop/art.h"
#include "desktop/fonts.h"
#include "desktop/paint.h"

namespace eng::desktop {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kFrames = 8;
constexpr float kSize = 96;
// The chest: body and lid share the centre line and the width.
constexpr float kCx = 48, kHalfW = 33;
constexpr float kRimY = 52;     // where lid meets body, shut
constexpr float kBodyBottom = 82;
constexpr float kLidRise = 23;  // the dome's height over its rim
constexpr float kMaxLift = 7;   // units the lid rises at the top of the beat

const Color kWoodLight = Hex(0xB56E33), kWoodDark = Hex(0x5A3014);
const Color kLidLight = Hex(0xC98442), kLidDark = Hex(0x7A4420);
const Color kIron = Hex(0x2A1804);
const Color kWarm = Hex(0xFFE9A0);

// The beat: 0 at frame 0 (shut), highest half-way, eased at both ends.
float Lift(int frame) {
  const float s = std::sin(kPi * static_cast<float>(frame) / kFrames);
  return kMaxLift * s * s;
}

// The dome of the lid whose rim sits at y = rim: a half ellipse.
float LidSdf(float x, float y, float rim) {
  return std::max((Len((x - kCx) / kHalfW, (y - rim) / kLidRise) - 1) * kLidRise, y - rim);
}

// A four-pointed glint: a soft halo and two crossed spikes.
void Sparkle(Painter& p, float cx, float cy, float r, float strength) {
  if (strength <= 0.02f) return;
  p.circle(cx, cy, r * 0.9f, RadialGradient(cx, cy, r * 0.9f, Color{1, 0.97f, 0.8f, 0.55f * strength},
                                            Color{1, 0.9f, 0.5f, 0}));
  const float w = r * 0.22f;
  const Paint white = Solid(Color{1, 1, 0.95f, strength});
  p.polygon({{cx, cy - r}, {cx + w, cy}, {cx, cy + r}, {cx - w, cy}}, white);
  p.polygon({{cx - r * 0.75f, cy}, {cx, cy - w}, {cx + r * 0.75f, cy}, {cx, cy + w}}, white);
}

// Light leaking out of the seam under the lifted lid: a flat flare past
// the chest's sides (drawn under the chest) and a bloom above it.
void Spill(Painter& p, float seam_y, float open) {
  if (open <= 0.02f) return;
  p.ellipse(kCx, seam_y, 47, 3 + 4 * open, RadialGradient(kCx, seam_y, 47, Color{1, 0.97f, 0.8f, 0.85f * open},
                                                           Color{1, 0.9f, 0.55f, 0}));
  p.ellipse(kCx, seam_y - 14, 30, 18, RadialGradient(kCx, seam_y - 10, 30, Color{1, 0.95f, 0.7f, 0.45f * open},
                                                       Color{1, 0.9f, 0.55f, 0}));
}

Bitmap ChestFrame(int frame) {
  const float k = ArtScale();
  Painter p(kSize, kSize, k, &SharedFonts());
  const float lift = Lift(frame), open = lift / kMaxLift;
  const float phase = static_cast<float>(frame) / kFrames;

  // A warm halo that swells with the lid, and the light it lets out.
  p.circle(kCx, 52, 46, RadialGradient(kCx, 52, 46, Color{1, 0.86f, 0.45f, 0.22f + 0.2f * open},
                                       Color{1, 0.86f, 0.45f, 0}));
  p.ellipse(kCx, kBodyBottom + 2, 38, 5, RadialGradient(kCx, kBodyBottom + 2, 38, Color{0, 0, 0, 0.45f},
                                                         Color{0, 0, 0, 0}));

  // The mouth: a glowing heap of coins inside, seen while the lid is up.
  if (lift > 0.3f) {
    const float top = kRimY - lift - 1;
    p.round_rect(kCx - kHalfW + 3, top, 2 * kHalfW - 6, lift + 4, 2,
                 VerticalGradient(top, Hex(0xFFF3B8), kRimY + 2, Hex(0xE2A62C)));
    const Bitmap small = Coin(11);
    for (int i = 0; i < 5; ++i) {
      const float x = kCx - 22 + static_cast<float>(i) * 11;
      p.paste(small, x, kRimY - 1 - lift * (0.35f + 0.15f * static_cast<float>(i % 2)));
    }
  }

  // Coins bursting up behind the lid, which hides their lower half.
  if (open > 0.05f) {
    const Bitmap hop = Coin(13);
    const float top = kRimY - lift - kLidRise;
    p.paste(hop, kCx - 12, top + 5 - 10 * open, -25 * open, nullptr, std::min(1.f, open * 1.6f));
    p.paste(hop, kCx + 11, top + 6 - 14 * open, 30 * open, nullptr, std::min(1.f, open * 1.6f));
    Spill(p, kRimY - lift * 0.5f, open);
  }

  // The body: planks, iron-dark edges, gold bands and rim.
  const float bx = kCx - kHalfW, bw = 2 * kHalfW, bh = kBodyBottom - kRimY;
  p.round_rect(bx - 1, kRimY - 1, bw + 2, bh + 2, 7, Solid(kIron));
  p.round_rect(bx, kRimY, bw, bh, 6, VerticalGradient(kRimY, kWoodLight, kBodyBottom, kWoodDark));
  for (float y : {kRimY + 11, kRimY + 21}) p.line({bx + 2, y}, {bx + bw - 2, y}, 0.9f, Solid(Color{0.2f, 0.1f, 0.03f, 0.55f}));
  const Paint gold = GoldGradient(kRimY - kLidRise - kMaxLift, kBodyBottom);
  for (float x : {kCx - 22, kCx + 22}) p.round_rect(x - 3.5f, kRimY, 7, bh, 1.5f, gold);
  p.round_rect(bx - 1, kRimY, bw + 2, 5, 2, gold);

  // The lock plate, fixed to the body.
  p.round_rect(kCx - 8, kRimY - 3, 16, 19, 3.5f, Solid(Hex(0x5C3A08)));
  p.round_rect(kCx - 7, kRimY - 2, 14, 17, 3, gold);
  p.circle(kCx, kRimY + 5, 2.6f, Solid(kIron));
  p.polygon({{kCx - 1.3f, kRimY + 6}, {kCx + 1.3f, kRimY + 6}, {kCx + 2.2f, kRimY + 11.5f}, {kCx - 2.2f, kRimY + 11.5f}},
            Solid(kIron));

  // The lid, lifted by the beat: a dome with its own bands and rim.
  const float rim = kRimY - lift;
  p.shape(kCx - kHalfW - 2, rim - kLidRise - 2, kCx + kHalfW + 2, rim + 1,
          [rim](float x, float y) { return LidSdf(x, y, rim) - 1; }, Solid(kIron));
  p.shape(kCx - kHalfW, rim - kLidRise, kCx + kHalfW, rim,
          [rim](float x, float y) { return LidSdf(x, y, rim); },
          VerticalGradient(rim - kLidRise, kLidLight, rim, kLidDark));
  for (float x : {kCx - 22, kCx + 22})
    p.shape(x - 3.5f, rim - kLidRise, x + 3.5f, rim,
            [x, rim](float px, float py) { return std::max(LidSdf(px, py, rim), std::fabs(px - x) - 3.5f); }, gold);
  p.round_rect(bx - 1, rim - 5, bw + 2, 5, 2, gold);
  // The dome's sheen.
  p.ellipse(kCx - 9, rim - kLidRise * 0.62f, 15, 4.5f,
            VerticalGradient(rim - kLidRise, Color{1, 1, 1, 0.3f}, rim - kLidRise * 0.4f, Color{1, 1, 1, 0}));

  // A glint running along the lid's rim, once a beat.
  Sparkle(p, bx + 4 + phase * (bw - 8), rim - 2.5f, 5.5f, 0.55f + 0.45f * std::sin(kPi * phase));

  // Coins heaped in front.
  const Bitmap coin = Coin(17);
  for (Pt q : {Pt{21, 86}, Pt{32, 89}, Pt{76, 87}, Pt{65, 90}, Pt{25, 80}}) p.paste(coin, q.x, q.y);

  // Sparkles round the chest, each twinkling at its own point of the beat.
  const struct {
    float x, y, r, at;
  } twinkles[] = {{14, 30, 6, 0.1f}, {84, 22, 7, 0.45f}, {88, 60, 5, 0.75f}, {9, 64, 4.5f, 0.3f}, {60, 10, 5, 0.6f}};
  for (const auto& t : twinkles) {
    const float s = std::cos(2 * kPi * (phase - t.at));
    Sparkle(p, t.x, t.y, t.r, std::max(0.f, s) * (0.35f + 0.65f * open + 0.2f));
  }
  return p.take();
}

}  // namespace

void RegisterBoxArt() {
  for (int i = 0; i < kFrames; ++i)
    RegisterLazyArt("MagicBox/", fmt::format("Box{}", i), [i] { return ChestFrame(i); });
}

}  // namespace eng::desktop
