// Engine colours: Color holds four floats in 0..1 (values outside are kept until a pixel is
// written); Color32 holds four bytes. Pixels are stored as Color32 packed R, G, B, A in memory.
#pragma once

#include <cstdint>

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Packed form as stored in pixel buffers: r in bits 0-7, g 8-15, b 16-23, a 24-31.
  constexpr uint32_t Packed() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
  static constexpr Color32 FromPacked(uint32_t p) {
    return Color32(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
  }
  friend constexpr bool operator==(Color32 x, Color32 y) { return x.Packed() == y.Packed(); }
};

// One channel from float to byte: clamped to 0..1, scaled by 255 and rounded half up.
constexpr uint8_t ChannelToByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
  constexpr Color32 ToColor32() const {
    return Color32(ChannelToByte(r), ChannelToByte(g), ChannelToByte(b), ChannelToByte(a));
  }

  static constexpr Color White() { return Color(1, 1, 1, 1); }
  static constexpr Color Black() { return Color(0, 0, 0, 1); }
  static constexpr Color Clear() { return Color(0, 0, 0, 0); }

  friend constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

}  // namespace engine
