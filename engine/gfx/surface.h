// A block of RGBA8 pixels (Color32 packed) stored bottom row first, as engine textures keep them,
// and the sampling rules every texture read goes through.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {

enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1 };

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width * height, row 0 is the bottom row

  Surface() = default;
  Surface(int32_t w, int32_t h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
  uint32_t* Row(int32_t y) { return pixels.data() + size_t(y) * size_t(width); }
  const uint32_t* Row(int32_t y) const { return pixels.data() + size_t(y) * size_t(width); }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  bool Empty() const { return width <= 0 || height <= 0; }
};

// Texel index along one axis under the wrap mode.
inline int32_t WrapTexel(int32_t i, int32_t n, TextureWrapMode wrap) {
  if (uint32_t(i) < uint32_t(n)) return i;  // inside: either mode keeps it, without a division
  if (wrap == TextureWrapMode::Repeat) {
    int32_t r = i % n;
    return r < 0 ? r + n : r;
  }
  return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// std::floor to an integer for |x| <= 1e9, without the library call baseline x86-64 makes.
inline int32_t FloorToInt(float x) {
  const int32_t i = static_cast<int32_t>(x);
  return float(i) > x ? i - 1 : i;
}

// Point sampling's texel along one axis at normalised coordinate t.
// Far-off and NaN coordinates clamp as fmax(x, -1e9) then fmin(x, 1e9) would (written as
// comparisons, which inline).
inline int32_t PointTexel(float t, int32_t n, TextureWrapMode wrap) {
  float x = t * n;
  x = x > -1.0e9f ? x : -1.0e9f;
  x = x < 1.0e9f ? x : 1.0e9f;
  return WrapTexel(FloorToInt(x), n, wrap);
}

// Bilinear sampling's two texels along one axis and the second one's weight in 1/256.
struct BilinearTaps {
  int32_t a = 0, b = 0;
  uint32_t w = 0;
};

// Fixed-point coordinate with 8 fraction bits; far-off values are clamped so the integer part fits.
inline int32_t ToFixed8(float t) {
  float f = t * 256.0f;
  if (!(f > -1.0e9f)) f = -1.0e9f;  // also NaN
  if (f > 1.0e9f) f = 1.0e9f;
  return FloorToInt(f + 0.5f);  // nearest 1/256, so tiny float errors vanish
}

// Inline: the span paths take it for every column and row of a draw.
inline BilinearTaps BilinearTexels(float t, int32_t n, TextureWrapMode wrap) {
  const int32_t f = ToFixed8(t * n - 0.5f);
  return {WrapTexel(f >> 8, n, wrap), WrapTexel((f >> 8) + 1, n, wrap), uint32_t(f & 255)};
}

// Samples at normalised (u, v), texel centres at (i + 0.5) / size; v = 0 is the bottom edge.
// Bilinear weights are 8-bit fixed point so results are exact integers.
uint32_t SampleSurface(const Surface& s, float u, float v, FilterMode filter, TextureWrapMode wrap);

}  // namespace engine
