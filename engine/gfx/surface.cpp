#include "engine/gfx/surface.h"

#include <cmath>

namespace engine {

namespace {

// Fixed-point coordinate with 8 fraction bits; far-off values are clamped so the integer part fits.
int32_t ToFixed8(float t) {
  float f = t * 256.0f;
  if (!(f > -1.0e9f)) f = -1.0e9f;  // also NaN
  if (f > 1.0e9f) f = 1.0e9f;
  return static_cast<int32_t>(std::floor(f + 0.5f));  // nearest 1/256, so tiny float errors vanish
}

}  // namespace

uint32_t SampleSurface(const Surface& s, float u, float v, FilterMode filter, TextureWrapMode wrap) {
  if (s.Empty()) return 0;
  const int32_t w = s.width, h = s.height;
  if (filter == FilterMode::Point) {
    int32_t x = static_cast<int32_t>(std::floor(std::fmin(std::fmax(u * w, -1.0e9f), 1.0e9f)));
    int32_t y = static_cast<int32_t>(std::floor(std::fmin(std::fmax(v * h, -1.0e9f), 1.0e9f)));
    return s.At(WrapTexel(x, w, wrap), WrapTexel(y, h, wrap));
  }
  const int32_t fx = ToFixed8(u * w - 0.5f), fy = ToFixed8(v * h - 0.5f);
  const int32_t x0 = fx >> 8, y0 = fy >> 8;
  const uint32_t ax = uint32_t(fx & 255), ay = uint32_t(fy & 255);
  const int32_t xa = WrapTexel(x0, w, wrap), xb = WrapTexel(x0 + 1, w, wrap);
  const int32_t ya = WrapTexel(y0, h, wrap), yb = WrapTexel(y0 + 1, h, wrap);
  const uint32_t p00 = s.At(xa, ya), p10 = s.At(xb, ya), p01 = s.At(xa, yb), p11 = s.At(xb, yb);
  const uint32_t w00 = (256 - ax) * (256 - ay), w10 = ax * (256 - ay), w01 = (256 - ax) * ay, w11 = ax * ay;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t c = ((p00 >> shift) & 255) * w00 + ((p10 >> shift) & 255) * w10 + ((p01 >> shift) & 255) * w01 +
                 ((p11 >> shift) & 255) * w11;
    out |= ((c + 32768) >> 16) << shift;
  }
  return out;
}

}  // namespace engine
