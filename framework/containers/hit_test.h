// Containment and overlap tests. Point-in-rectangle tests are strict; circle, box and
// rectangle-touch tests include their edges.
#pragma once

#include <cstdint>

#include "framework/containers/float3.h"
#include "framework/containers/quad_records.h"
#include "framework/containers/rect_records.h"
#include "runtime/array.h"

namespace vmf {

class HitTest {
 public:
  static bool PointInRectInt(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h);
  static bool PointInRectFloat(float px, float py, float x, float y, float w, float h);
  static bool PointInIntRect(const IntVec3& p, const IntRect& r);
  static bool PointInFloatRect(const FloatVec3& p, const FloatRect& r);
  // The ground plane: Y takes no part.
  static bool WithinRadiusXZ(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b, float r);
  static bool CirclesOverlapXZ(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b, float ra, float rb);
  // Circles are quads: centre in X and Y, radius in W.
  static bool PointInCircle(const FloatVec3& p, const FloatQuad& c);
  static bool CirclesOverlap(const FloatQuad& a, const FloatQuad& b);
  static bool PointInBox(const rt::Ref<Float3>& p, const rt::Ref<Float3>& min, const rt::Ref<Float3>& max);
  static bool PointInBox(const FloatVec3& p, const FloatVec3& min, const FloatVec3& max);
  static bool RectsTouchInt(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                            int32_t h2);
  // Each array is read as (x, y, w, h).
  static bool RectsTouchInt(const rt::Array<int32_t>& a, const rt::Array<int32_t>& b);
  static bool RectsTouch(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2);
  static bool RectsOverlap(const FloatRect& a, const FloatRect& b);
};

}  // namespace vmf
