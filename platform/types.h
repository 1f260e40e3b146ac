// Small value types shared by the engine layer: vectors in canvas units and
// colours with components 0..1.
#pragma once
#include <cstdint>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Red, green, blue, alpha, each 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static Color white() { return {1, 1, 1, 1}; }
  static Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
};

// The logical canvas: 16:9, origin in the middle, y up, units of a 1280x720 screen.
inline constexpr float kCanvasWidth = 1280.f;
inline constexpr float kCanvasHeight = 720.f;

}  // namespace eng
