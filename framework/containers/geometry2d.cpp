/*
 * Solves plane geometry problems with closed formulas in float, with wrapping int32 variants for a
 * few. Overloads that take point objects pick out two coordinates and often hand them to a scalar
 * overload or a file-local helper, so the record forms share one formula. A failed test or
 * undefined result comes back as false, a miss record, null or NaN, according to the return type.
 * Function-local statics hold reused results and work vectors, so some intersection, normal and
 * projection calls write state that outlives them.
 */
#include "framework/containers/geometry2d.h"

#include <cmath>
#include <limits>

#include "framework/base/math_ops.h"
#include "framework/containers/float_math.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {

// Marks "no root" and "no angle". Test for it with isnan, because NaN compares unequal even to
// itself.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Max and min where a NaN operand gives NaN.
float Max(float a, float b) { return std::isnan(a) || std::isnan(b) ? kNaN : a > b ? a : b; }
float Min(float a, float b) { return std::isnan(a) || std::isnan(b) ? kNaN : a < b ? a : b; }

// The plane cross product (p, q) x (r, s).
float Cross(float p, float q, float r, float s) { return p * s - q * r; }

// Zero agrees with either sign, so a point on an edge counts as inside, and the corners may run in
// either direction.
bool SameSideAll(float k1, float k2, float k3) {
  return (k1 >= 0 && k2 >= 0 && k3 >= 0) || (k1 <= 0 && k2 <= 0 && k3 <= 0);
}

// Takes the vectors from the point to the corners and compares the signs of their cross products.
// For the triangle (0,0), (4,0), (0,4) and the point (1,1) these are 4, 8 and 4, so the point is
// inside.
bool TriangleTest(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
  float ux = ax - px, uy = ay - py, vx = bx - px, vy = by - py, wx = cx - px, wy = cy - py;
  return SameSideAll(Cross(ux, uy, vx, vy), Cross(vx, vy, wx, wy), Cross(wx, wy, ux, uy));
}

// Corner i of a polygon as plane components.
template <class GetCorner>
bool ConvexTest(int32_t n, float x, float y, GetCorner corner) {
  // The point is inside when it lies on one side of all the edges, and the first edge sets the
  // reference sign in k0.
  float k0 = 0;
  for (int32_t i = 0; i < n; ++i) {
    float cx, cy, nx, ny;
    corner(i, cx, cy);
    // The remainder wraps the last corner back to corner 0, which closes the outline.
    corner((i + 1) % n, nx, ny);
    float dx = x - cx, dy = y - cy;
    // This works out to the corner minus the next corner, that is the edge reversed. In the square
    // (0,0), (2,0), (2,2), (0,2) with the point (1,1), the first edge gives (-2, 0) and k = 2.
    float ex = (x - nx) - dx, ey = (y - ny) - dy;
    float k = Cross(dx, dy, ex, ey);
    if (i == 0) {
      // A k of zero passes here, but a k0 of zero rejects any later nonzero k. A point on the
      // first edge is therefore out, while one on a later edge can still be in.
      k0 = k;
    } else if ((k0 >= 0 && k < 0) || (k0 <= 0 && k > 0)) {
      return false;
    }
  }
  // With n = 0 the loop never runs, so an empty polygon reports true.
  return true;
}

// Nearer root of |q + t d| = r; NaN when there is none in [0, 1].
float CircleEntry(float qx, float qy, float dx, float dy, float r) {
  // Squaring the equation gives a quadratic in t, where q is the start relative to the centre. For
  // q = (-5,0), d = (10,0), r = 3: b = -100, a = 100, disc = 3600 and t = (100 - 60) / 200 = 0.2,
  // which is the point (-3,0).
  float b = 2 * (qx * dx + qy * dy);
  float a = dx * dx + dy * dy;
  float disc = b * b - 4 * a * (qx * qx + qy * qy - r * r);
  // A tangent has disc = 0 and counts as a hit.
  if (disc < 0) return kNaN;
  // The division needs a nonzero d, which is why both SegmentCircleHit overloads turn away a zero
  // movement first.
  float t = (-b - std::sqrt(disc)) / (2 * a);
  if (t < 0 || t > 1) return kNaN;
  return t;
}

// Float segment intersection; false for parallel or degenerate segments.
bool SegmentPoint(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float& x, float& y) {
  // Cross product of the two directions. It is zero when they are parallel or one segment has no
  // length, and the early return keeps it out of the divisions below.
  float d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
  if (d == 0) return false;
  // u is the position along the second segment and t the position along the first; both must lie
  // in 0 to 1. For (0,0)-(4,4) and (0,4)-(4,0), d = -32 and both are 0.5, so the segments meet at
  // (2,2).
  float u = ((y2 - y1) * (x3 - x1) - (x2 - x1) * (y3 - y1)) / d;
  if (u > 1 || u < 0) return false;
  float t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / d;
  if (t < 0 || t > 1) return false;
  // A vertical segment supplies x directly, and a horizontal one y below, so the hit lies exactly
  // on it without rounding from the interpolation.
  x = x3 == x4 ? x3 : x1 == x2 ? x1 : x1 + t * (x2 - x1);
  y = y3 == y4 ? y3 : y1 == y2 ? y1 : y1 + t * (y2 - y1);
  return true;
}

template <class T>
void CopyOut(const rt::Array<T>& shared, const rt::Array<T>& out) {
  if (out.IsNull()) return;
  // The length of out decides how many elements are copied, and the range check on the shared
  // array comes before the first write.
  int32_t n = out.Length();
  shared.CheckRange(0, n);
  for (int32_t i = 0; i < n; ++i) out[i] = shared[i];
}

rt::Array<float> Circle(const rt::Array<float>& out, float cx, float cy, float r) {
  // A caller's array is filled and handed back, so it needs room for three elements.
  rt::Array<float> o = out.IsNull() ? rt::Array<float>(3) : out;
  o[0] = cx;
  o[1] = cy;
  o[2] = r;
  return o;
}

// la, lb and lc are the side lengths opposite the first, second and third corner; k is twice the
// triangle's area.
struct Sides {
  float la, lb, lc, k;
};
Sides SidesOf(float x1, float y1, float x2, float y2, float x3, float y3) {
  Sides s;
  s.la = Geometry2D::Distance(x2, y2, x3, y3);
  s.lb = Geometry2D::Distance(x3, y3, x1, y1);
  s.lc = Geometry2D::Distance(x1, y1, x2, y2);
  s.k = MathOps::AbsFloat((x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1));
  return s;
}

}  // namespace

// Created on the first call and kept from then on, like the accessors below. The const applies to
// the handle, not the elements, which is how SegmentIntersection can store its hit here.
const rt::Array<int32_t>& Geometry2D::IntPoint() {
  static const rt::Array<int32_t> a(2);
  return a;
}
const rt::Array<float>& Geometry2D::FloatPoint() {
  static const rt::Array<float> a(2);
  return a;
}
const rt::Array<float>& Geometry2D::ProjectedPoint() {
  static const rt::Array<float> a(3);
  return a;
}
// ProjectPoint relies on this staying at zero; a write through the reference would shift later
// projections.
const rt::Ref<Float3>& Geometry2D::ProjectOrigin() {
  static const rt::Ref<Float3> p = rt::New<Float3>();
  return p;
}
const rt::Ref<Float3>& Geometry2D::ProjectScratch() {
  static const rt::Ref<Float3> p = rt::New<Float3>();
  return p;
}
// Two vectors made once, so that TriangleNormal has only its result to allocate.
const rt::Array<rt::Ref<Float3>>& Geometry2D::NormalScratch() {
  static const rt::Array<rt::Ref<Float3>> a{rt::New<Float3>(), rt::New<Float3>()};
  return a;
}
const rt::Array<float>& Geometry2D::NormalResult() {
  static const rt::Array<float> a(2);
  return a;
}

bool Geometry2D::PointInTriangle(const rt::Ref<Float3>& p, const rt::Ref<Float3>& a, const rt::Ref<Float3>& b,
                                 const rt::Ref<Float3>& c) {
  return TriangleTest(p->X, p->Z, a->X, a->Z, b->X, b->Z, c->X, c->Z);
}

bool Geometry2D::PointInTriangle(const FloatVec3& p, const FloatVec3& a, const FloatVec3& b, const FloatVec3& c) {
  return TriangleTest(p.X, p.Y, a.X, a.Y, b.X, b.Y, c.X, c.Y);
}

bool Geometry2D::PointInConvexPolygon(const rt::Array<rt::Ref<Float3>>& poly, float x, float z) {
  return ConvexTest(poly.Length(), x, z, [&](int32_t i, float& cx, float& cy) {
    cx = poly[i]->X;
    cy = poly[i]->Z;
  });
}

bool Geometry2D::PointInConvexPolygon(const rt::Array<FloatVec3>& poly, float x, float y) {
  return ConvexTest(poly.Length(), x, y, [&](int32_t i, float& cx, float& cy) {
    cx = poly[i].X;
    cy = poly[i].Y;
  });
}

bool Geometry2D::SegmentCircleHit(const rt::Ref<Float3>& start, const rt::Ref<Float3>& delta,
                                  const rt::Ref<Float3>& centre, const rt::Ref<Float3>& out, float r) {
  // delta is the movement from start, not the end point. Without this test a zero movement would
  // lead to a division by zero in CircleEntry.
  if (delta->X == 0 && delta->Z == 0) return false;
  float t = CircleEntry(start->X - centre->X, start->Z - centre->Z, delta->X, delta->Z, r);
  if (std::isnan(t)) return false;
  // out may be null when the caller wants just the yes or no. Height plays no part in the test and
  // is written as 0.
  if (out) out->Set(start->X + t * delta->X, 0, start->Z + t * delta->Z);
  return true;
}

GeometryHit Geometry2D::SegmentCircleHit(const FloatVec3& from, const FloatVec3& to, const FloatQuad& circle) {
  float dx = to.X - from.X, dy = to.Y - from.Y, dz = to.Z - from.Z;
  // The circle lies in X and Y, so a movement along Z alone is a miss, even from a point on the
  // circle.
  if (dx == 0 && dy == 0) return GeometryHit(false);
  float t = CircleEntry(from.X - circle.X(), from.Y - circle.Y(), dx, dy, circle.W);
  if (std::isnan(t)) return GeometryHit(false);
  // Z is interpolated with the same t, and t itself goes into the record.
  return GeometryHit(from.X + t * dx, from.Y + t * dy, from.Z + t * dz, t);
}

bool Geometry2D::SegmentIntersection(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                                     int32_t y4, const rt::Array<int32_t>& out) {
  using rt::MulWrap;
  using rt::SubWrap;
  // The products are formed in wrapping int32, so the outcome is meaningful only while coordinate
  // differences and their products fit in 32 bits. Within that range the parallel test is exact.
  int32_t d = SubWrap(MulWrap(SubWrap(x2, x1), SubWrap(y4, y3)), MulWrap(SubWrap(y2, y1), SubWrap(x4, x3)));
  if (d == 0) return false;
  int32_t nu = SubWrap(MulWrap(SubWrap(y2, y1), SubWrap(x3, x1)), MulWrap(SubWrap(x2, x1), SubWrap(y3, y1)));
  // Dividing as float matters, since integer division would cut fractions between 0 and 1 down to
  // 0.
  float u = static_cast<float>(nu) / static_cast<float>(d);
  if (u > 1 || u < 0) return false;
  int32_t nt = SubWrap(MulWrap(SubWrap(x3, x1), SubWrap(y4, y3)), MulWrap(SubWrap(y3, y1), SubWrap(x4, x3)));
  float t = static_cast<float>(nt) / static_cast<float>(d);
  if (t < 0 || t > 1) return false;
  float x = x3 == x4   ? static_cast<float>(x3)
            : x1 == x2 ? static_cast<float>(x1)
                       : static_cast<float>(x1) + t * static_cast<float>(SubWrap(x2, x1));
  float y = y3 == y4   ? static_cast<float>(y3)
            : y1 == y2 ? static_cast<float>(y1)
                       : static_cast<float>(y1) + t * static_cast<float>(SubWrap(y2, y1));
  const auto& p = IntPoint();
  // The fraction is dropped: (0,0)-(5,5) and (0,5)-(5,0) meet at 2.5 on both axes, and (2,2) is
  // stored.
  p[0] = rt::SatCast<int32_t>(x);
  p[1] = rt::SatCast<int32_t>(y);
  CopyOut(p, out);
  return true;
}

bool Geometry2D::SegmentIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                     const rt::Array<float>& out) {
  float x, y;
  // A miss leaves both the shared point and out with their earlier contents, so the return value
  // has to be checked before reading either.
  if (!SegmentPoint(x1, y1, x2, y2, x3, y3, x4, y4, x, y)) return false;
  const auto& p = FloatPoint();
  p[0] = x;
  p[1] = y;
  CopyOut(p, out);
  return true;
}

GeometryHit Geometry2D::SegmentIntersection(const FloatVec3& p1, const FloatVec3& p2, const FloatVec3& p3,
                                            const FloatVec3& p4) {
  float x, y;
  if (!SegmentPoint(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y, x, y)) return GeometryHit(false);
  // Z is copied from p1 rather than interpolated, and the last value is a constant 1, not the
  // position along the segment.
  return GeometryHit(x, y, p1.Z, 1);
}

bool Geometry2D::BoundsOverlap(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  // Max and Min put the end points in order, so either direction works. The comparisons are
  // strict, so ranges that touch, such as 0 to 2 and 2 to 5, overlap. A NaN coordinate makes them
  // false and so does not reject.
  if (Max(x1, x2) < Min(x3, x4) || Min(x1, x2) > Max(x3, x4)) return false;
  if (Max(y1, y2) < Min(y3, y4) || Min(y1, y2) > Max(y3, y4)) return false;
  return true;
}

bool Geometry2D::BoundsOverlap(const FloatVec3& p1, const FloatVec3& p2, const FloatVec3& p3, const FloatVec3& p4) {
  return BoundsOverlap(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
}

bool Geometry2D::SegmentsStraddle(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  // The sign of f tells on which side of the line through points 1 and 2 a point lies. For
  // (0,0)-(4,0), the points (1,1) and (1,-1) give -4 and 4. A positive product means both are on
  // one side; zero means one is on the line and is let through.
  auto f = [&](float px, float py) { return (y1 - y2) * (x1 - px) + (x1 - x2) * (py - y1); };
  if (f(x3, y3) * f(x4, y4) > 0) return false;
  auto g = [&](float px, float py) { return (x3 - x4) * (py - y3) + (x3 - px) * (y3 - y4); };
  if (g(x1, y1) * g(x2, y2) > 0) return false;
  return true;
}

bool Geometry2D::SegmentsStraddle(const FloatVec3& p1, const FloatVec3& p2, const FloatVec3& p3, const FloatVec3& p4) {
  return SegmentsStraddle(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
}

bool Geometry2D::SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  // Both tests are needed. The collinear segments (0,0)-(1,0) and (2,0)-(3,0) give only zeros in
  // the straddle test and pass it, and the bounds test is what separates them.
  return BoundsOverlap(x1, y1, x2, y2, x3, y3, x4, y4) && SegmentsStraddle(x1, y1, x2, y2, x3, y3, x4, y4);
}

bool Geometry2D::SegmentsIntersect(const FloatVec3& p1, const FloatVec3& p2, const FloatVec3& p3, const FloatVec3& p4) {
  return SegmentsIntersect(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
}

bool Geometry2D::SegmentsIntersect(const rt::Ref<Float3>& p1, const rt::Ref<Float3>& p2, const rt::Ref<Float3>& p3,
                                   const rt::Ref<Float3>& p4) {
  // A null point converts to an empty record of zeros, that is (0, 0).
  return SegmentsIntersect(FloatVec3(p1), FloatVec3(p2), FloatVec3(p3), FloatVec3(p4));
}

bool Geometry2D::SegmentHitsRect(const FloatVec3& p1, const FloatVec3& p2, float x, float y, float w, float h) {
  float right = x + w, bottom = y + h;
  // Finds segments that lie wholly inside and so cross no side. The comparisons are strict,
  // leaving end points on the border to the side tests below. With w or h at zero or less these
  // two checks cannot succeed.
  if (x < p1.X && p1.X < right && y < p1.Y && p1.Y < bottom) return true;
  if (x < p2.X && p2.X < right && y < p2.Y && p2.Y < bottom) return true;
  return SegmentsIntersect(p1.X, p1.Y, p2.X, p2.Y, x, y, right, y) ||
         SegmentsIntersect(p1.X, p1.Y, p2.X, p2.Y, x, bottom, right, bottom) ||
         SegmentsIntersect(p1.X, p1.Y, p2.X, p2.Y, x, y, x, bottom) ||
         SegmentsIntersect(p1.X, p1.Y, p2.X, p2.Y, right, y, right, bottom);
}

bool Geometry2D::SegmentHitsRect(const rt::Ref<Float3>& p1, const rt::Ref<Float3>& p2, float x, float z, float w,
                                 float h) {
  // Moves ground-plane Z into the Y slot that the FloatVec3 form reads.
  return SegmentHitsRect(FloatVec3(p1->X, p1->Z, 0), FloatVec3(p2->X, p2->Z, 0), x, z, w, h);
}

void Geometry2D::LineIntersection(float& x, float& y, float x1, float y1, float x2, float y2, float x3, float y3,
                                  float x4, float y4) {
  // Writes each line as a*x + b*y + c = 0 and solves the pair by determinants. The line through
  // (0,2) and (1,2) with the one through (3,0) and (3,1) gives l = -1, x = 3 and y = 2.
  float a1 = y2 - y1, b1 = x1 - x2, c1 = -a1 * x1 - b1 * y1;
  float a2 = y4 - y3, b2 = x3 - x4, c2 = -a2 * x3 - b2 * y3;
  float l = b1 * a2 - a1 * b2;
  x = (c1 * b2 - b1 * c2) / l;
  y = (a1 * c2 - c1 * a2) / l;
}

rt::Ref<Float3> Geometry2D::LineIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                             float y4) {
  float x, y;
  LineIntersection(x, y, x1, y1, x2, y2, x3, y3, x4, y4);
  // The second plane coordinate goes into Z, matching the ground-plane use of Float3.
  return rt::New<Float3>(x, 0, y);
}

rt::Ref<Float3> Geometry2D::LineIntersection(const rt::Ref<Float3>& a1, const rt::Ref<Float3>& a2,
                                             const rt::Ref<Float3>& b1, const rt::Ref<Float3>& b2) {
  return LineIntersection(a1->X, a1->Z, a2->X, a2->Z, b1->X, b1->Z, b2->X, b2->Z);
}

FloatVec3 Geometry2D::LineIntersection(const FloatVec3& a1, const FloatVec3& a2, const FloatVec3& b1,
                                       const FloatVec3& b2) {
  float x, y;
  LineIntersection(x, y, a1.X, a1.Y, a2.X, a2.Y, b1.X, b1.Y, b2.X, b2.Y);
  return FloatVec3(x, y, 0);
}

rt::Ref<Float3> Geometry2D::ProjectOntoLine(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b,
                                            const rt::Ref<Float3>& p) {
  float d1 = b->X - a->X, d2 = b->Z - a->Z;
  float q1 = p->X - a->X, q2 = p->Z - a->Z;
  float l = d1 * d1 + d2 * d2;
  if (l == 0) return nullptr;
  // k is the fraction of the way from a to b. With a = (0,0), b = (4,0), p = (6,3) it is 24 / 16 =
  // 1.5, and the foot (6,0) lies beyond b.
  float k = (d1 * q1 + d2 * q2) / l;
  return rt::New<Float3>(a->X + k * d1, 0, a->Z + k * d2);
}

GeometryHit Geometry2D::ProjectOntoLine(const FloatVec3& a, const FloatVec3& b, const FloatVec3& p) {
  float d1 = b.X - a.X, d2 = b.Y - a.Y;
  float q1 = p.X - a.X, q2 = p.Y - a.Y;
  float l = d1 * d1 + d2 * d2;
  if (l == 0) return GeometryHit(false);
  float k = (d1 * q1 + d2 * q2) / l;
  // Z follows the line with the same k, whereas the Float3 form sets its height to 0.
  return GeometryHit(a.X + k * d1, a.Y + k * d2, a.Z + k * (b.Z - a.Z), 1);
}

float Geometry2D::DistanceSquared(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1, dy = y2 - y1;
  return dx * dx + dy * dy;
}

float Geometry2D::Distance(float x1, float y1, float x2, float y2) {
  return std::sqrt(DistanceSquared(x1, y1, x2, y2));
}

// Dot product of the directions 1 to 2 and 3 to 4: positive below 90 degrees, zero at a right
// angle, negative above. Large inputs wrap, which can change the sign.
int32_t Geometry2D::DotSegments(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                                int32_t y4) {
  using rt::MulWrap;
  using rt::SubWrap;
  return rt::AddWrap(MulWrap(SubWrap(x4, x3), SubWrap(x2, x1)), MulWrap(SubWrap(y4, y3), SubWrap(y2, y1)));
}

float Geometry2D::DotSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  return (x4 - x3) * (x2 - x1) + (y4 - y3) * (y2 - y1);
}

// Same measure as DotSegments, but both directions start at point 1.
int32_t Geometry2D::DotFromStart(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  using rt::MulWrap;
  using rt::SubWrap;
  return rt::AddWrap(MulWrap(SubWrap(x3, x1), SubWrap(x2, x1)), MulWrap(SubWrap(y2, y1), SubWrap(y3, y1)));
}

float Geometry2D::DotFromStart(float x1, float y1, float x2, float y2, float x3, float y3) {
  return (x3 - x1) * (x2 - x1) + (y2 - y1) * (y3 - y1);
}

// v is twice the signed area. The corners (0,0), (1,0), (0,1) give 1, which is counter-clockwise
// with y pointing up and clockwise with y pointing down. The zero test is exact, so rounding can
// give nearly collinear points a sign.
int32_t Geometry2D::Orientation(float x1, float y1, float x2, float y2, float x3, float y3) {
  float v = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

float Geometry2D::TriangleArea(float x1, float y1, float x2, float y2, float x3, float y3) {
  return MathOps::AbsFloat((x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1)) * 0.5f;
}

float Geometry2D::AngleDeg(float dy, float dx) {
  if (dy == 0 && dx == 0) return 0;
  float a = static_cast<float>(MathOps::ToDegrees(std::atan2(static_cast<double>(dy), static_cast<double>(dx))));
  // Moves the negative half of atan2 up a turn: dy = -1, dx = 1 gives -45 and then 315. The
  // remainder turns a sum that rounds to 360 into 0.
  if (dy < 0) a = std::fmod(a + 180.0f + 180.0f, 360.0f);
  // Needed for a dy of -0, where atan2 gives -180 and the test for dy < 0 does not apply.
  if (dy == 0 && dx < 0) return 180;
  return a;
}

float Geometry2D::AngleBetween(float ax, float ay, float bx, float by) {
  float la = ax * ax + ay * ay;
  // Vectors whose squared length is already within 0.0001 of 1 are used as they are, which saves
  // the root and the divisions.
  if (la <= 0.9999f || la >= 1.0001f) {
    float len = std::sqrt(la);
    ax /= len;
    ay /= len;
  }
  float lb = bx * bx + by * by;
  if (lb <= 0.9999f || lb >= 1.0001f) {
    float len = std::sqrt(lb);
    bx /= len;
    by /= len;
  }
  float c = ax * bx + ay * by;
  // A zero vector was divided by its zero length above, and the resulting NaN is returned as the
  // answer.
  if (std::isnan(c)) return c;
  // Rounding can push the cosine of parallel vectors slightly past 1 or -1, where acos would
  // return NaN.
  if (c < -1) c = -1;
  if (c > 1) c = 1;
  float angle = static_cast<float>(MathOps::ToDegrees(std::acos(static_cast<double>(c))));
  // acos covers only 0 to 180, so the cross product picks the side. The result runs
  // counter-clockwise from a to b with y up: a = (1,0), b = (0,-1) gives 360 - 90 = 270.
  if (ay * bx - ax * by > 0) return 360 - angle;
  return angle;
}

float Geometry2D::AngleDiff(float a, float b) {
  float d = std::fabs(b - a);
  if (d <= 180) return d;
  // Shifts a by one turn towards b: for a = 350, b = 10 it becomes -10 and the difference is 20.
  // Only one turn is corrected, so both angles should come from the same 360-degree range.
  float s = b < a ? -360.0f : 360.0f;
  return std::fabs(b - (a + s));
}

rt::Ref<Float3> Geometry2D::TriangleNormal(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b,
                                           const rt::Ref<Float3>& c) {
  const auto& e = NormalScratch();
  e[0]->Set(b->X - a->X, b->Y - a->Y, b->Z - a->Z);
  e[1]->Set(c->X - a->X, c->Y - a->Y, c->Z - a->Z);
  auto n = rt::New<Float3>();
  // The order of the edges fixes the direction, so swapping b and c flips the normal. Collinear
  // corners give a zero product, and Normalize then throws.
  n->Cross(e[0], e[1]);
  n->Normalize();
  return n;
}

const rt::Array<float>& Geometry2D::SegmentNormal(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1, dy = y2 - y1;
  float len = std::sqrt(dx * dx + dy * dy);
  const auto& r = NormalResult();
  // Coincident points have no direction, so the zero components are stored undivided instead of
  // becoming NaN.
  if (len == 0) {
    r[0] = dy;
    r[1] = -dx;
  } else {
    // The direction turned a quarter clockwise with y up, at unit length: (0,0) to (3,4) gives
    // (0.8, -0.6).
    r[0] = dy / len;
    r[1] = -dx / len;
  }
  return r;
}

FloatVec3 Geometry2D::SegmentNormal(const FloatVec3& a, const FloatVec3& b) {
  float dx = b.X - a.X, dy = b.Y - a.Y;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return FloatVec3(dy, -dx, 0);
  return FloatVec3(dy / len, -dx / len, 0);
}

rt::Array<float> Geometry2D::Incircle(const rt::Array<float>& out, float x1, float y1, float x2, float y2, float x3,
                                      float y3) {
  Sides s = SidesOf(x1, y1, x2, y2, x3, y3);
  float p = s.lc + (s.la + s.lb);
  // The centre is the average of the corners weighted by their opposite sides, and the radius is
  // the area over half the perimeter. For (0,0), (3,0), (0,4) the sides are 5, 4, 3 and p = 12,
  // giving centre (1,1) and radius 1.
  float cx = (s.lc * x3 + (s.la * x1 + s.lb * x2)) / p;
  float cy = (s.lc * y3 + (s.la * y1 + s.lb * y2)) / p;
  return Circle(out, cx, cy, (s.k * 0.5f) / (p * 0.5f));
}

rt::Array<float> Geometry2D::Incircle(float x1, float y1, float x2, float y2, float x3, float y3) {
  return Incircle(nullptr, x1, y1, x2, y2, x3, y3);
}

rt::Array<float> Geometry2D::Circumcircle(const rt::Array<float>& out, float x1, float y1, float x2, float y2, float x3,
                                          float y3) {
  Sides s = SidesOf(x1, y1, x2, y2, x3, y3);
  float a = s.k * 0.5f;
  // Sixteen times the squared area, which equals w1 + w2 + w3 and so normalises the weights. For
  // (0,0), (3,0), (0,4) it is 576 with weights 0, 288, 288, giving centre (1.5, 2) and radius 60 /
  // 24 = 2.5. Collinear corners make it zero and the results infinite or NaN.
  float b = a * (a * 16);
  float la2 = s.la * s.la, lb2 = s.lb * s.lb, lc2 = s.lc * s.lc;
  float w1 = la2 * (lc2 + lb2 - la2);
  float w2 = lb2 * (lc2 + la2 - lb2);
  float w3 = lc2 * (la2 + lb2 - lc2);
  float cx = (w3 * x3 + (w1 * x1 + w2 * x2)) / b;
  float cy = (w3 * y3 + (w1 * y1 + w2 * y2)) / b;
  return Circle(out, cx, cy, s.lc * (s.la * s.lb) / (a * 4));
}

rt::Array<float> Geometry2D::Circumcircle(float x1, float y1, float x2, float y2, float x3, float y3) {
  return Circumcircle(nullptr, x1, y1, x2, y2, x3, y3);
}

rt::Array<float> Geometry2D::Excircle(int32_t which, const rt::Array<float>& out, float x1, float y1, float x2,
                                      float y2, float x3, float y3) {
  Sides s = SidesOf(x1, y1, x2, y2, x3, y3);
  // Negating one side in the incircle formula moves the centre out across that side. For (0,0),
  // (3,0), (0,4) and which = 0, sum is 6, the centre (2,-2) and the radius 2. Any other value of
  // which changes no sign and yields the incircle.
  if (which == 0) s.lc = -s.lc;
  if (which == 1) s.la = -s.la;
  if (which == 2) s.lb = -s.lb;
  float sum = s.lc + (s.la + s.lb);
  float cx = (s.lc * x3 + (s.la * x1 + s.lb * x2)) / sum;
  float cy = (s.la * y1 + s.lb * y2 + s.lc * y3) / sum;
  return Circle(out, cx, cy, s.k * 0.5f * 2 / (s.la + s.lc + s.lb));
}

rt::Array<float> Geometry2D::Excircle(const rt::Array<float>& out, float x1, float y1, float x2, float y2, float x3,
                                      float y3) {
  return Excircle(0, out, x1, y1, x2, y2, x3, y3);
}

rt::Array<float> Geometry2D::Excircle(int32_t which, float x1, float y1, float x2, float y2, float x3, float y3) {
  return Excircle(which, nullptr, x1, y1, x2, y2, x3, y3);
}

rt::Array<float> Geometry2D::Excircle(float x1, float y1, float x2, float y2, float x3, float y3) {
  return Excircle(0, nullptr, x1, y1, x2, y2, x3, y3);
}

float Geometry2D::LaunchAngle(float speed, float distance, float gravity) {
  // On level ground the range is speed² * sin(2 * angle) / gravity, so v is the sine of the
  // doubled angle. Speed 20, distance 20 and gravity 10 give 0.5, then 30, then 15 degrees.
  float v = distance * gravity / (speed * speed);
  // Out of reach, or no defined ratio at all (zero speed and distance): no angle.
  if (v > 1 || std::isnan(v)) return kNaN;
  // Of the two angles that reach the distance this is the flatter one, at most 45 degrees. A v
  // below -1 gets this far and makes AsinDeg throw.
  return FloatMath::AsinDeg(v) * 0.5f;
}

float Geometry2D::ProjectileRange(float speed, float gravity, float angleDeg) {
  // Horizontal speed times flight time, for a landing at launch height. Speed 20, gravity 10 and
  // 15 degrees give about 20.
  return FloatMath::CosDeg(angleDeg) * speed * (FloatMath::SinDeg(angleDeg) * speed) * 2 / gravity;
}

float Geometry2D::LaunchSpeed(float gravity, float angleDeg, float distance) {
  // Solves the same range formula for speed. At 0 degrees the sine is zero and a positive distance
  // gives infinity.
  return std::sqrt(distance / (FloatMath::SinDeg(2 * angleDeg) / gravity));
}

const rt::Array<float>& Geometry2D::ProjectPoint(const rt::Ref<TransformMatrix>& m, int32_t fovDeg, float x, float y,
                                                 float z) {
  // The halving is integer division, so an odd angle loses half a degree: 45 becomes 22.
  float t = FloatMath::TanDeg(static_cast<float>(fovDeg / 2));
  // Changes the caller's matrix, so a caller that projects several points from one view has to
  // restore it between calls. Transforming the origin afterwards gives the place of (x, y, z)
  // under m.
  m->Translate(x, y, z);
  const auto& s = ProjectScratch();
  m->TransformPoint(ProjectOrigin(), s);
  // Scales so that the field of view spans the 240 units: at 90 degrees t is 1 and f is 120, and a
  // point with X equal to Z lands at 240, the edge.
  float f = (1 / t) * 120;
  // Z must stay unscaled until both divisions are done. Nothing is clipped, and a zero depth gives
  // infinities or NaN.
  s->X = f * s->X / s->Z;
  s->Y = f * s->Y / s->Z;
  const auto& r = ProjectedPoint();
  r[0] = s->X + 120;
  r[1] = s->Y + 120;
  // The depth is returned as it came from the transform, so the caller can judge whether the point
  // is visible.
  r[2] = s->Z;
  return r;
}

}  // namespace vmf
