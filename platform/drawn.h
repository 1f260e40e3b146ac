// A hash of what a node tree draws, in drawing order: every active node's
// identity, transform, size and opacity, and its pictures (sprite, tint,
// fill), texts (text, colour, size, weight, alignment) and particle counts.
// Equal hashes draw the same frame. The engine compares it to see a
// change that nothing marked (a tint or a text set from an Update); the
// renderer hashes one picture's tint apart to reuse a frame that differs
// only by it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/types.h"

namespace eng {

class Node;
class ImageView;

// Word-at-a-time mixing: the walk feeds it a few dozen bytes a node.
struct DrawnHasher {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  void add(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (; n >= 8; n -= 8, b += 8) {
      uint64_t w;
      std::memcpy(&w, b, 8);
      mix(w);
    }
    uint64_t tail = n;  // the length keeps "ab" + "c" apart from "a" + "bc"
    for (size_t i = 0; i < n; ++i) tail = tail << 8 | b[i];
    mix(tail);
  }
  template <class T>
  void put(const T& v) {
    add(&v, sizeof v);
  }

 private:
  void mix(uint64_t w) {
    h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
};

// The picture whose tint is left out of the hash, and what the walk found of it.
struct DrawnApart {
  const ImageView* img = nullptr;
  bool found = false;
  Color tint;
};

// pixels: the sprites' bitmaps count too (the renderer's textures are made
// from them; the art draws some pictures finer later, and lets pixels go
// once uploaded, which changes nothing the game did).
// One node's pictures, texts and particle counts, as DrawnSignature hashes them.
void HashDrawnComponents(const Node* n, DrawnHasher& h, DrawnApart* apart = nullptr, bool pixels = false);

uint64_t DrawnSignature(const Node* root, DrawnApart* apart = nullptr, bool pixels = false);

}  // namespace eng
