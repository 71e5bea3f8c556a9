/*
 * Answers yes-or-no geometry questions with plain comparisons, keeping no state between calls.
 * Rectangles arrive as an origin plus a size and are compared through their far edges, while
 * circles compare squared distance with squared radius and so need no square root. A NaN
 * coordinate makes the float tests false, since comparisons with NaN fail.
 */
#include "framework/containers/hit_test.h"

#include "runtime/intmath.h"

namespace vmf {

bool HitTest::PointInRectInt(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
  // With x = 10 and w = 5, px from 11 to 14 is inside, so a width of 1 holds no integer point. If
  // x + w wraps past the int32 limit, no px passes.
  return x < px && px < rt::AddWrap(x, w) && y < py && py < rt::AddWrap(y, h);
}

bool HitTest::PointInRectFloat(float px, float py, float x, float y, float w, float h) {
  return x < px && px < x + w && y < py && py < y + h;
}

bool HitTest::PointInIntRect(const IntVec3& p, const IntRect& r) {
  return r.X < p.X && p.X < r.Right() && r.Y < p.Y && p.Y < r.Bottom();
}

bool HitTest::PointInFloatRect(const FloatVec3& p, const FloatRect& r) {
  return r.X < p.X && p.X < r.Right() && r.Y < p.Y && p.Y < r.Bottom();
}

bool HitTest::WithinRadiusXZ(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b, float r) {
  float dx = b->X - a->X, dz = b->Z - a->Z;
  // Offsets 3 and 4 with r = 5 give 25 <= 25, a hit. Squaring drops the sign of r.
  return dx * dx + dz * dz <= r * r;
}

bool HitTest::CirclesOverlapXZ(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b, float ra, float rb) {
  float dx = b->X - a->X, dz = b->Z - a->Z, rr = ra + rb;
  return dx * dx + dz * dz <= rr * rr;
}

bool HitTest::PointInCircle(const FloatVec3& p, const FloatQuad& c) {
  float dx = c.X() - p.X, dy = c.Y() - p.Y;
  return dx * dx + dy * dy <= c.W * c.W;
}

bool HitTest::CirclesOverlap(const FloatQuad& a, const FloatQuad& b) {
  float dx = a.X() - b.X(), dy = a.Y() - b.Y(), rr = a.W + b.W;
  return dx * dx + dy * dy <= rr * rr;
}

bool HitTest::PointInBox(const rt::Ref<Float3>& p, const rt::Ref<Float3>& min, const rt::Ref<Float3>& max) {
  // Expects min <= max on every axis; a swapped pair on one axis rejects every point.
  return min->X <= p->X && p->X <= max->X && min->Y <= p->Y && p->Y <= max->Y && min->Z <= p->Z && p->Z <= max->Z;
}

bool HitTest::PointInBox(const FloatVec3& p, const FloatVec3& min, const FloatVec3& max) {
  return min.X <= p.X && p.X <= max.X && min.Y <= p.Y && p.Y <= max.Y && min.Z <= p.Z && p.Z <= max.Z;
}

bool HitTest::RectsTouchInt(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                            int32_t h2) {
  // Sharing an edge is enough: x1 = 0, w1 = 10 and x2 = 10 pass the first comparison as 10 >= 10.
  return rt::AddWrap(x1, w1) >= x2 && rt::AddWrap(x2, w2) >= x1 && rt::AddWrap(y2, h2) >= y1 &&
         rt::AddWrap(y1, h1) >= y2;
}

bool HitTest::RectsTouchInt(const rt::Array<int32_t>& a, const rt::Array<int32_t>& b) {
  return RectsTouchInt(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
}

bool HitTest::RectsTouch(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2) {
  return x1 + w1 >= x2 && x2 + w2 >= x1 && y2 + h2 >= y1 && y1 + h1 >= y2;
}

bool HitTest::RectsOverlap(const FloatRect& a, const FloatRect& b) {
  return a.X <= b.Right() && a.Y <= b.Bottom() && a.Right() >= b.X && a.Bottom() >= b.Y;
}

}  // namespace vmf
