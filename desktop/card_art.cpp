// Card faces and the card back, 86 x 120 canvas units (the hand's size).
// Faces: rank and suit in the top-left and (upside down) bottom-right
// corners; pips for 2..10, one large sign for the ace, a framed letter with a
// crown for J, Q and K.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "desktop/art.h"
#include "desktop/paint.h"

namespace eng::desktop {
namespace {

constexpr float kW = 86, kH = 120;
const Color kRed = Hex(0xC8102E);
const Color kBlack = Hex(0x1D1F2B);
const Color kGoldLine = Hex(0xC9A227);

std::string RankLabel(int rank) {
  switch (rank) {
    case 11: return "J";
    case 12: return "Q";
    case 13: return "K";
    case 14: return "A";
    default: return std::to_string(rank);
  }
}

// Pip centres as (column 0..2, row 0..1) for ranks 2..10.
std::vector<Pt> PipLayout(int rank) {
  const float L = 0, M = 1, R = 2;
  switch (rank) {
    case 2: return {{M, 0}, {M, 1}};
    case 3: return {{M, 0}, {M, .5f}, {M, 1}};
    case 4: return {{L, 0}, {R, 0}, {L, 1}, {R, 1}};
    case 5: return {{L, 0}, {R, 0}, {M, .5f}, {L, 1}, {R, 1}};
    case 6: return {{L, 0}, {R, 0}, {L, .5f}, {R, .5f}, {L, 1}, {R, 1}};
    case 7: return {{L, 0}, {R, 0}, {M, .25f}, {L, .5f}, {R, .5f}, {L, 1}, {R, 1}};
    case 8: return {{L, 0}, {R, 0}, {M, .25f}, {L, .5f}, {R, .5f}, {M, .75f}, {L, 1}, {R, 1}};
    case 9:
      return {{L, 0}, {R, 0}, {L, 1 / 3.f}, {R, 1 / 3.f}, {M, .5f}, {L, 2 / 3.f}, {R, 2 / 3.f}, {L, 1}, {R, 1}};
    case 10:
      return {{L, 0},       {R, 0},       {M, 1 / 6.f}, {L, 1 / 3.f}, {R, 1 / 3.f},
              {L, 2 / 3.f}, {R, 2 / 3.f}, {M, 5 / 6.f}, {L, 1},       {R, 1}};
    default: return {};
  }
}

// The blank card, drawn once per scale and copied under every face.
const Bitmap& CardBase(float scale, FontCache* fonts) {
  static std::map<float, Bitmap> bases;
  auto it = bases.find(scale);
  if (it == bases.end()) {
    Painter p(kW, kH, scale, fonts);
    p.round_rect(0, 0, kW, kH, 7, Solid(Hex(0xA8A8A8)));
    p.round_rect(1, 1, kW - 2, kH - 2, 6, VerticalGradient(0, Hex(0xFFFFFF), kH, Hex(0xF1EEE6)));
    it = bases.emplace(scale, p.take()).first;
  }
  return it->second;
}

void Crown(Painter& p, float cx, float top, int points, Color jewel) {
  // A band with `points` spikes, each tipped with a small orb.
  float w = 30, h = 16;
  std::vector<Pt> pts{{cx - w / 2, top + h}};
  for (int i = 0; i < points; ++i) {
    float x = cx - w / 2 + w * i / (points - 1);
    pts.push_back({x, top + 2});
    if (i + 1 < points) pts.push_back({x + w / (points - 1) / 2, top + h * 0.55f});
  }
  pts.push_back({cx + w / 2, top + h});
  Paint gold = VerticalGradient(top, Hex(0xF7D774), top + h, Hex(0xB8860B));
  p.polygon(pts, gold);
  p.round_rect(cx - w / 2 - 1, top + h - 1, w + 2, 5, 1.5f, gold);
  for (int i = 0; i < points; ++i) p.circle(cx - w / 2 + w * i / (points - 1), top + 2, 2.2f, Solid(Hex(0xF7D774)));
  p.circle(cx, top + h + 1.5f, 1.8f, Solid(jewel));
}

}  // namespace

const char* SuitSign(char suit) {
  switch (suit) {
    case 'L': return "\xE2\x99\xA5";  // ♥
    case 'S': return "\xE2\x99\xA3";  // ♣
    case 'F': return "\xE2\x99\xA6";  // ♦
    default: return "\xE2\x99\xA0";   // ♠ (K)
  }
}

bool SuitIsRed(char suit) { return suit == 'L' || suit == 'F'; }

Bitmap DrawCardFace(char suit, int rank, float scale, FontCache* fonts) {
  Painter p(CardBase(scale, fonts), scale, fonts);
  const Color ink = SuitIsRed(suit) ? kRed : kBlack;
  const char* sign = SuitSign(suit);
  const std::string label = RankLabel(rank);

  // Corners; "10" is set a little narrower so it clears the pips.
  float rank_size = label.size() > 1 ? 17 : 20;
  p.text(label, 11.5f, 14, rank_size, true, ink);
  p.text(sign, 11.5f, 31, 15, false, ink);
  p.text(label, kW - 11.5f, kH - 14, rank_size, true, ink, true);
  p.text(sign, kW - 11.5f, kH - 31, 15, false, ink, true);

  if (rank <= 10) {
    const float x0 = 30, x1 = 56, y0 = 24, y1 = 96;
    float size = rank <= 6 ? 22 : 19;
    for (Pt c : PipLayout(rank)) {
      float x = x0 + (x1 - x0) * c.x / 2, y = y0 + (y1 - y0) * c.y;
      p.text(sign, x, y, size, false, ink);  // upright: an inverted heart reads as a spade
    }
  } else if (rank == 14) {
    if (suit == 'K') {
      p.ring(kW / 2, kH / 2, 25, 1.2f, Solid(kGoldLine));
      p.ring(kW / 2, kH / 2, 28, 0.6f, Solid(kGoldLine));
      p.text(sign, kW / 2, kH / 2, 46, false, ink);
    } else {
      p.text(sign, kW / 2, kH / 2, 50, false, ink);
    }
  } else {
    // Court card: a tinted panel in a gold frame; a crown (king, queen) or a
    // plumed cap (jack) over a large letter, the suit sign beneath.
    const float fx = 17, fy = 17, fw = kW - 34, fh = kH - 34;
    Color tint = SuitIsRed(suit) ? Hex(0xFBE3DF) : Hex(0xE1E7F3);
    p.round_rect(fx, fy, fw, fh, 4, VerticalGradient(fy, Mix(tint, Hex(0xFFFFFF), 0.5f), fy + fh, tint));
    p.round_rect_stroke(fx, fy, fw, fh, 4, 1.4f, Solid(kGoldLine));
    p.round_rect_stroke(fx + 3, fy + 3, fw - 6, fh - 6, 2.5f, 0.6f, Solid(kGoldLine));
    const float cx = kW / 2;
    Color jewel = SuitIsRed(suit) ? Hex(0x1F4FA8) : kRed;
    if (rank == 11) {
      Paint gold = VerticalGradient(fy + 8, Hex(0xF7D774), fy + 24, Hex(0xB8860B));
      p.shape(cx - 14, fy + 8, cx + 14, fy + 24,
              [=](float x, float y) {
                float e = (std::hypot((x - cx) / 12.f, (y - (fy + 23)) / 13.f) - 1) * 12;
                return std::max(e, y - (fy + 23));
              },
              gold);
      p.round_rect(cx - 14, fy + 21, 28, 4, 1.5f, Solid(jewel));
      p.shape(cx + 2, fy + 2, cx + 20, fy + 18,
              [=](float x, float y) {
                // A feather: a thin crescent sweeping up and right from the cap.
                float d1 = std::hypot(x - (cx + 2), y - (fy + 22)) - 17;
                float d2 = std::hypot(x - (cx - 1), y - (fy + 24)) - 17;
                return std::max({d1, -d2, (fy + 5) - y});
              },
              Solid(jewel));
    } else {
      Crown(p, cx, fy + 7, rank == 13 ? 5 : 3, jewel);
    }
    p.text(label, cx, fy + fh * 0.56f, 32, true, ink);
    p.text(sign, cx, fy + fh - 13, 13, false, ink);
  }
  return p.take();
}

Bitmap DrawCardBack(float scale, FontCache* fonts) {
  Painter p(CardBase(scale, fonts), scale, fonts);
  const float ix = 5, iy = 5, iw = kW - 10, ih = kH - 10;
  p.round_rect(ix, iy, iw, ih, 4, VerticalGradient(iy, Hex(0xB01E34), iy + ih, Hex(0x7C0E1F)));
  // Diagonal lattice, clipped to the inner panel.
  auto lattice = [=](float x, float y) {
    float u = std::fmod(x + y + 1000, 9.f), v = std::fmod(x - y + 1000, 9.f);
    float d = std::min(std::fabs(u - 4.5f), std::fabs(v - 4.5f)) * 0.7071f - 0.45f;
    float qx = std::fabs(x - kW / 2) - iw / 2 + 3, qy = std::fabs(y - kH / 2) - ih / 2 + 3;
    return std::max(d, std::max(qx, qy));
  };
  p.shape(ix, iy, ix + iw, iy + ih, lattice, Solid(Color{1, 0.85f, 0.85f, 0.22f}));
  p.round_rect_stroke(ix + 4, iy + 4, iw - 8, ih - 8, 3, 1, Solid(Hex(0xE6C25A, 0.9f)));
  p.ellipse(kW / 2, kH / 2, 20, 26, RadialGradient(kW / 2, kH / 2 - 6, 30, Hex(0xC62A42), Hex(0x8E1226)));
  p.shape(kW / 2 - 23, kH / 2 - 29, kW / 2 + 23, kH / 2 + 29,
          [](float x, float y) {
            float d = (std::hypot((x - kW / 2) / 20.f, (y - kH / 2) / 26.f) - 1) * 20;
            return std::fabs(d) - 0.9f;
          },
          Solid(Hex(0xE6C25A)));
  p.text("\xE2\x99\xA0", kW / 2, kH / 2, 26, false, Hex(0xF3D27A));
  return p.take();
}

}  // namespace eng::desktop
