/*
 * Reads one colour out of a packed pixel block, from the nearest texel or as a weighted mix of
 * four.
 */
#include "engine/gfx/surface.h"

#include <cmath>

namespace engine {

uint32_t SampleSurface(const Surface& s, float u, float v, FilterMode filter, TextureWrapMode wrap) {
  if (s.Empty()) return 0;
  const int32_t w = s.width, h = s.height;
  if (filter == FilterMode::Point) return s.At(PointTexel(u, w, wrap), PointTexel(v, h, wrap));
  // Trilinear takes this path too.
  const BilinearTaps tx = BilinearTexels(u, w, wrap), ty = BilinearTexels(v, h, wrap);
  const uint32_t ax = tx.w, ay = ty.w;
  const uint32_t p00 = s.At(tx.a, ty.a), p10 = s.At(tx.b, ty.a), p01 = s.At(tx.a, ty.b), p11 = s.At(tx.b, ty.b);
  // The weights sum to 256 * 256 = 65536, so a channel sum fits 32 bits and the shift by 16
  // divides it back.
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
