// Plane geometry: tests, intersections, projections, angles, triangle circles, projectile
// formulas, a perspective projection, and integer roots, sorts and line cells. Float3 forms work
// on X and Z, FloatVec3 forms on X and Y. Several operations return one shared array that the next
// call of the same operation overwrites; callers that keep a result copy it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/containers/float3.h"
#include "framework/containers/geometry_hit.h"
#include "framework/containers/quad_records.h"
#include "framework/containers/transform_matrix.h"
#include "runtime/array.h"

namespace vmf {

class Geometry2D {
 public:
  // Shared results and work objects.
  static const rt::Array<int32_t>& IntPoint();               // last integer SegmentIntersection hit
  static const rt::Array<float>& FloatPoint();               // last float SegmentIntersection hit
  static const rt::Array<float>& ProjectedPoint();           // last ProjectPoint result
  static const rt::Ref<Float3>& ProjectOrigin();             // (0, 0, 0), never written
  static const rt::Ref<Float3>& ProjectScratch();            // work point of ProjectPoint
  static const rt::Array<rt::Ref<Float3>>& NormalScratch();  // edge vectors of TriangleNormal
  static const rt::Array<float>& NormalResult();             // last float SegmentNormal

  // Tests and intersections.
  static bool PointInTriangle(const rt::Ref<Float3>& p, const rt::Ref<Float3>& a, const rt::Ref<Float3>& b,
                              const rt::Ref<Float3>& c);
  static bool PointInTriangle(const FloatVec3& p, const FloatVec3& a, const FloatVec3& b, const FloatVec3& c);
  static bool PointInConvexPolygon(const rt::Array<rt::Ref<Float3>>& poly, float x, float z);
  static bool PointInConvexPolygon(const rt::Array<FloatVec3>& poly, float x, float y);
  // Only the nearer root counts: a segment starting inside the circle misses.
  static bool SegmentCircleHit(const rt::Ref<Float3>& start, const rt::Ref<Float3>& delta,
                               const rt::Ref<Float3>& centre, const rt::Ref<Float3>& out, float r);
  static GeometryHit SegmentCircleHit(const FloatVec3& from, const FloatVec3& to, const FloatQuad& circle);
  // Parallel segments never intersect here, even when they overlap.
  static bool SegmentIntersection(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                                  int32_t y4, const rt::Array<int32_t>& out);
  static bool SegmentIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                  const rt::Array<float>& out);
  static GeometryHit SegmentIntersection(const FloatVec3& p1, const FloatVec3& p2, const FloatVec3& p3,
                                         const FloatVec3& p4);
  // Touching and collinear overlapping segments intersect.
  static bool SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  static bool SegmentsIntersect(const FloatVec3& p1, const FloatVec3& p2, const FloatVec3& p3, const FloatVec3& p4);
  static bool SegmentsIntersect(const rt::Ref<Float3>& p1, const rt::Ref<Float3>& p2, const rt::Ref<Float3>& p3,
                                const rt::Ref<Float3>& p4);
  static bool BoundsOverlap(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  static bool BoundsOverlap(const FloatVec3& p1, const FloatVec3& p2, const FloatVec3& p3, const FloatVec3& p4);
  static bool SegmentsStraddle(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  static bool SegmentsStraddle(const FloatVec3& p1, const FloatVec3& p2, const FloatVec3& p3, const FloatVec3& p4);
  static bool SegmentHitsRect(const rt::Ref<Float3>& p1, const rt::Ref<Float3>& p2, float x, float z, float w, float h);
  static bool SegmentHitsRect(const FloatVec3& p1, const FloatVec3& p2, float x, float y, float w, float h);
  // Infinite lines; parallel lines give infinities or NaN.
  static void LineIntersection(float& x, float& y, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                               float y4);
  static rt::Ref<Float3> LineIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                          float y4);
  static rt::Ref<Float3> LineIntersection(const rt::Ref<Float3>& a1, const rt::Ref<Float3>& a2,
                                          const rt::Ref<Float3>& b1, const rt::Ref<Float3>& b2);
  static FloatVec3 LineIntersection(const FloatVec3& a1, const FloatVec3& a2, const FloatVec3& b1, const FloatVec3& b2);
  // Foot of the perpendicular, not clamped to the segment; null or a miss when a and b coincide.
  static rt::Ref<Float3> ProjectOntoLine(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b, const rt::Ref<Float3>& p);
  static GeometryHit ProjectOntoLine(const FloatVec3& a, const FloatVec3& b, const FloatVec3& p);

  // Measures.
  static float Distance(float x1, float y1, float x2, float y2);
  static float DistanceSquared(float x1, float y1, float x2, float y2);
  static float Dot(float ax, float ay, float bx, float by) { return ax * bx + ay * by; }
  static int32_t DotSegments(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                             int32_t y4);
  static float DotSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  static int32_t DotFromStart(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
  static float DotFromStart(float x1, float y1, float x2, float y2, float x3, float y3);
  static int32_t Orientation(float x1, float y1, float x2, float y2, float x3, float y3);
  static float TriangleArea(float x1, float y1, float x2, float y2, float x3, float y3);
  // Direction of (dx, dy) in [0, 360); dy comes first.
  static float AngleDeg(float dy, float dx);
  static float AngleBetween(float ax, float ay, float bx, float by);
  static float AngleDiff(float a, float b);
  static rt::Ref<Float3> TriangleNormal(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b, const rt::Ref<Float3>& c);
  static const rt::Array<float>& SegmentNormal(float x1, float y1, float x2, float y2);
  static FloatVec3 SegmentNormal(const FloatVec3& a, const FloatVec3& b);

  // Triangle circles as (cx, cy, r), written into out (a new array when out is null).
  static rt::Array<float> Incircle(const rt::Array<float>& out, float x1, float y1, float x2, float y2, float x3,
                                   float y3);
  static rt::Array<float> Incircle(float x1, float y1, float x2, float y2, float x3, float y3);
  static rt::Array<float> Circumcircle(const rt::Array<float>& out, float x1, float y1, float x2, float y2, float x3,
                                       float y3);
  static rt::Array<float> Circumcircle(float x1, float y1, float x2, float y2, float x3, float y3);
  // which: 0 opposite the third corner, 1 opposite the first, 2 opposite the second.
  static rt::Array<float> Excircle(int32_t which, const rt::Array<float>& out, float x1, float y1, float x2, float y2,
                                   float x3, float y3);
  static rt::Array<float> Excircle(const rt::Array<float>& out, float x1, float y1, float x2, float y2, float x3,
                                   float y3);
  static rt::Array<float> Excircle(int32_t which, float x1, float y1, float x2, float y2, float x3, float y3);
  static rt::Array<float> Excircle(float x1, float y1, float x2, float y2, float x3, float y3);

  // Projectiles; angles in degrees. Out of reach gives NaN.
  static float LaunchAngle(float speed, float distance, float gravity);
  static float ProjectileRange(float speed, float gravity, float angleDeg);
  static float LaunchSpeed(float gravity, float angleDeg, float distance);

  // Perspective projection onto a 240-unit view centred at (120, 120). Translates m by (x, y, z).
  static const rt::Array<float>& ProjectPoint(const rt::Ref<TransformMatrix>& m, int32_t fovDeg, float x, float y,
                                              float z);

  // Numeric utilities.
  static int32_t IntPow(int32_t a, int32_t n);
  static int64_t IntSqrt(int64_t a);
  static float CubeRoot(float x);
  static rt::Array<int32_t> SortInts(const rt::Array<int32_t>& a);
  static rt::Array<rt::Array<int32_t>> SortRows(const rt::Array<rt::Array<int32_t>>& rows, int32_t col, bool ascending);
  static void QuickSortRows(const rt::Array<rt::Array<int32_t>>& rows, int32_t lo, int32_t hi, int32_t col);
  static int32_t FindPivot(const rt::Array<rt::Array<int32_t>>& rows, int32_t lo, int32_t hi, int32_t col);
  static int32_t Partition(const rt::Array<rt::Array<int32_t>>& rows, int32_t lo, int32_t hi, int32_t pivot,
                           int32_t col);
  // Cells of the line from (x0, y0) to (x1, y1), both ends included.
  static std::vector<IntVec3> LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  static std::vector<IntVec3> LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool& xMajor);
};

}  // namespace vmf
