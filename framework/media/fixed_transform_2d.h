// A position, scale, rotation in degrees and two offsets composed into a 2x3 integer matrix in
// 4096ths (4096 = 1.0): single-precision arithmetic, sums left to right, each result truncated
// toward zero (saturating). Sine and cosine are cached across all instances and recomputed only
// when the angle changes; returned arrays are shared and overwritten by the next call. One
// thread at a time.
#pragma once

#include <cstdint>

#include "runtime/array.h"

namespace vmf {

class FixedTransform2D {
 public:
  FixedTransform2D();
  void Reset();
  // Every field from x to scale2Y; the matrix is not copied.
  void CopyFrom(const FixedTransform2D& other);
  void Set(int32_t x, int32_t y, float scaleX, float scaleY, float angle);
  void Set(int32_t x, int32_t y, int32_t offsetX, int32_t offsetY, float scaleX, float scaleY, float angle);
  void Set(int32_t x, int32_t y, int32_t offsetX, int32_t offsetY, int32_t offset2X, int32_t offset2Y, float scaleX,
           float scaleY, float angle, float scale2X, float scale2Y);
  void SetPosition(int32_t x, int32_t y);
  void SetScale(float s);
  void SetScale(float sx, float sy);
  void SetAngle(float degrees);
  void SetOffset(int32_t offsetX, int32_t offsetY);

  const rt::Array<int32_t>& Compute() { return Compute(false); }
  // translationOnly leaves m0, m1, m3 and m4 as they were.
  const rt::Array<int32_t>& Compute(bool translationOnly);
  // The translation in whole units (m2 / 4096, m5 / 4096) in the shared point array.
  const rt::Array<int32_t>& GetOrigin();
  // The offset point scaled and rotated around the anchor (x, y), in the shared point array.
  static const rt::Array<int32_t>& TransformPoint(int32_t x, int32_t y, int32_t offsetX, int32_t offsetY, float scaleX,
                                                  float scaleY, float angle);

  // The cached angle (NaN until the first computation) (tests).
  static float CachedAngle();
  static void ResetCacheForTests();

  int32_t x = 0, y = 0;
  float scaleX = 1, scaleY = 1;
  float angle = 0;
  int32_t offsetX = 0, offsetY = 0;
  int32_t offset2X = 0, offset2Y = 0;
  float scale2X = 1, scale2Y = 1;
  rt::Array<int32_t> matrix;
};

}  // namespace vmf
