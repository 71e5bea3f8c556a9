/*
 * Fixes the exact answers of the hit tests and plane geometry, above all on edges, for degenerate
 * shapes and for overflowing numbers. Overloads that take Float3 references work on the ground
 * plane of X and Z, those that take FloatVec3 on X and Y, and the integer forms wrap like int32.
 * Several functions write into a shared result when no output array is given, so a caller must use
 * it before the next call. Impossible input is answered in different ways, by NaN, null, a missed
 * hit or an exception, and the tests record which applies where.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/containers/geometry2d.h"
#include "framework/containers/hit_test.h"
#include "runtime/exceptions.h"

using namespace vmf;

namespace {
// Builds a ground-plane point. The height of 99 would spoil the expected numbers if a function
// read Y by mistake.
rt::Ref<Float3> P(float x, float z) { return rt::New<Float3>(x, 99, z); }
}  // namespace

TEST(HitTest, StrictAndInclusiveEdges) {
  // Points on either edge, 0 or 10, count as outside; the integer and float rectangle forms below
  // agree.
  EXPECT_FALSE(HitTest::PointInRectInt(0, 5, 0, 0, 10, 10));
  EXPECT_TRUE(HitTest::PointInRectInt(5, 5, 0, 0, 10, 10));
  EXPECT_FALSE(HitTest::PointInRectInt(10, 5, 0, 0, 10, 10));
  EXPECT_FALSE(HitTest::PointInIntRect(IntVec3(0, 5, 0), IntRect(0, 0, 10, 10)));
  EXPECT_FALSE(HitTest::PointInFloatRect(FloatVec3(10, 5, 0), FloatRect(0, 0, 10, 10)));
  // Rectangles, unlike points, count shared edges: one ends at 10 where the other starts, while a
  // start at 11 leaves a gap.
  EXPECT_TRUE(HitTest::RectsTouchInt(0, 0, 10, 10, 10, 0, 5, 5));
  EXPECT_FALSE(HitTest::RectsTouchInt(0, 0, 10, 10, 11, 0, 5, 5));
  EXPECT_TRUE(HitTest::RectsTouchInt(rt::Array<int32_t>{0, 0, 10, 10}, rt::Array<int32_t>{0, 10, 1, 1}));
  // An array of three values lacks the height, and the missing fourth read throws.
  EXPECT_THROW(HitTest::RectsTouchInt(rt::Array<int32_t>{0, 0, 1}, rt::Array<int32_t>{0, 0, 1, 1}),
               rt::IndexOutOfRangeException);
  EXPECT_TRUE(HitTest::RectsOverlap(FloatRect(0, 0, 10, 10), FloatRect(10, 0, 5, 5)));
  // Height is ignored and the limit is inclusive: offsets of 3 and 4 give a distance of exactly 5.
  EXPECT_TRUE(HitTest::WithinRadiusXZ(rt::New<Float3>(0, 100, 0), rt::New<Float3>(3, -50, 4), 5));
  EXPECT_TRUE(HitTest::PointInCircle(FloatVec3(3, 4, 0), FloatQuad(0, 0, 0, 5)));
  EXPECT_TRUE(HitTest::PointInBox(FloatVec3(1, 1, 1), FloatVec3(1, 0, 0), FloatVec3(1, 1, 1)));
}

TEST(Geometry2D, TrianglesAndPolygonsInBothWindings) {
  auto a = P(0, 0), b = P(4, 0), c = P(0, 4);
  EXPECT_TRUE(Geometry2D::PointInTriangle(a, a, b, c));  // a corner
  EXPECT_TRUE(Geometry2D::PointInTriangle(P(1, 1), c, b, a));
  // (3,3) lies beyond the slanted side, where x + z = 4. Both corner orders must agree on that.
  EXPECT_FALSE(Geometry2D::PointInTriangle(P(3, 3), a, b, c));
  EXPECT_FALSE(Geometry2D::PointInTriangle(P(3, 3), c, b, a));

  rt::Array<FloatVec3> ccw{FloatVec3(0, 0, 0), FloatVec3(1, 0, 0), FloatVec3(1, 1, 0), FloatVec3(0, 1, 0)};
  rt::Array<FloatVec3> cw{FloatVec3(0, 1, 0), FloatVec3(1, 1, 0), FloatVec3(1, 0, 0), FloatVec3(0, 0, 0)};
  EXPECT_TRUE(Geometry2D::PointInConvexPolygon(ccw, 0.5f, 0.5f));
  EXPECT_TRUE(Geometry2D::PointInConvexPolygon(cw, 0.5f, 0.5f));
  // Whether a boundary point counts depends on the edge it lies on, so callers should not rely on
  // either answer.
  EXPECT_FALSE(Geometry2D::PointInConvexPolygon(ccw, 0.5f, 0));  // on the first edge
  EXPECT_TRUE(Geometry2D::PointInConvexPolygon(ccw, 1, 0.5f));   // on the second edge
  EXPECT_FALSE(Geometry2D::PointInConvexPolygon(ccw, 2, 0.5f));
  // With no edges to fail, an empty polygon contains any point; callers must check for one
  // themselves.
  EXPECT_TRUE(Geometry2D::PointInConvexPolygon(rt::Array<FloatVec3>(0), 7, 7));
  rt::Array<rt::Ref<Float3>> ground{P(0, 0), P(1, 0), P(1, 1), P(0, 1)};
  EXPECT_TRUE(Geometry2D::PointInConvexPolygon(ground, 0.5f, 0.5f));
}

TEST(Geometry2D, SegmentCircle) {
  auto out = rt::New<Float3>(7, 7, 7);
  // The path along X meets the unit circle at -1. The start's Y of 5 plays no part, and the
  // result's Y is set to 0.
  EXPECT_TRUE(
      Geometry2D::SegmentCircleHit(rt::New<Float3>(-2, 5, 0), rt::New<Float3>(4, 0, 0), rt::New<Float3>(), out, 1));
  EXPECT_FLOAT_EQ(out->X, -1);
  EXPECT_EQ(out->Y, 0);
  EXPECT_FALSE(Geometry2D::SegmentCircleHit(rt::New<Float3>(), rt::New<Float3>(4, 0, 0), rt::New<Float3>(), nullptr,
                                            1));  // starts inside
  EXPECT_FALSE(Geometry2D::SegmentCircleHit(rt::New<Float3>(), rt::New<Float3>(0, 3, 0), rt::New<Float3>(), nullptr,
                                            1));  // no ground-plane movement
  // This form works in X and Y and interpolates Z: the circle is met at x = -1, a quarter of the
  // way from -2 to 2, so Z = 4 + 0.25 * 4 = 5.
  GeometryHit h = Geometry2D::SegmentCircleHit(FloatVec3(-2, 0, 4), FloatVec3(2, 0, 8), FloatQuad(0, 0, 0, 1));
  EXPECT_TRUE(h.IsHit());
  EXPECT_FLOAT_EQ(h.T, 0.25f);
  EXPECT_FLOAT_EQ(h.Point.Z, 5);
  // Here a Y of 5 does count and makes the segment miss, in contrast to the ground-plane form.
  EXPECT_FALSE(Geometry2D::SegmentCircleHit(FloatVec3(-2, 5, 0), FloatVec3(2, 5, 0), FloatQuad(0, 0, 0, 1)).IsHit());
}

TEST(Geometry2D, SegmentIntersectionsAndSharedResult) {
  rt::Array<int32_t> out(2);
  EXPECT_TRUE(Geometry2D::SegmentIntersection(0, 0, 10, 0, 5, -5, 5, 5, out));
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 0);
  // Hits without an output array land in this one array, so a held reference changes with later
  // calls.
  const auto& shared = Geometry2D::IntPoint();
  EXPECT_TRUE(Geometry2D::SegmentIntersection(0, 0, 10, 10, 0, 10, 10, 0, nullptr));
  EXPECT_EQ(shared[0], 5);  // the next hit overwrites the shared point
  EXPECT_FALSE(Geometry2D::SegmentIntersection(0, 0, 10, 0, 0, 1, 10, 1, nullptr));
  EXPECT_EQ(shared[0], 5);                                                           // a miss leaves it
  EXPECT_TRUE(Geometry2D::SegmentIntersection(0, 0, 10, 0, 10, 0, 10, 5, nullptr));  // touching ends
  EXPECT_FALSE(Geometry2D::SegmentIntersection(0, 0, 10, 0, 5, 0, 15, 0, nullptr));  // parallel overlap
  // A three-element output array is rejected even though the segments do cross.
  EXPECT_THROW(Geometry2D::SegmentIntersection(0, 0, 10, 0, 5, -5, 5, 5, rt::Array<int32_t>(3)), rt::ArgumentException);
  rt::Array<float> fo(1);
  EXPECT_TRUE(Geometry2D::SegmentIntersection(0.0f, 0.0f, 4.0f, 4.0f, 0.0f, 4.0f, 4.0f, 0.0f, fo));
  // An output array with one slot is accepted and receives just the x of the crossing at (2,2).
  EXPECT_EQ(fo[0], 2);
  GeometryHit h =
      Geometry2D::SegmentIntersection(FloatVec3(0, 0, 9), FloatVec3(4, 4, 0), FloatVec3(0, 4, 0), FloatVec3(4, 0, 0));
  EXPECT_TRUE(h.IsHit());
  // Z is taken from the first segment's start, and T is 1 although the crossing lies halfway, so T
  // is no position along the segment here.
  EXPECT_EQ(h.Point.Z, 9);
  EXPECT_EQ(h.T, 1);

  // This yes-or-no test accepts overlapping collinear segments, which SegmentIntersection above
  // reports as a miss for want of a single point.
  EXPECT_TRUE(Geometry2D::SegmentsIntersect(0, 0, 10, 0, 5, 0, 15, 0));  // collinear overlap
  EXPECT_FALSE(Geometry2D::SegmentsIntersect(0, 0, 10, 0, 11, 0, 15, 0));
  // The second segment therefore runs from (0,10) to (0,0) and touches the first at the origin.
  EXPECT_TRUE(Geometry2D::SegmentsIntersect(P(0, 0), P(10, 10), P(0, 10), nullptr));  // null is (0, 0)
}

TEST(Geometry2D, WrappingIntProducts) {
  // (x2 - x1)(y4 - y3) = 65536 * 65536 wraps to 0 in int32: parallel as far as the int form can tell.
  EXPECT_FALSE(Geometry2D::SegmentIntersection(0, 0, 65536, 0, 1, -32768, 1, 32768, nullptr));
  // In float the product 2^32 keeps its size, so the same segments do cross, at (1,0).
  EXPECT_TRUE(Geometry2D::SegmentIntersection(0.0f, 0.0f, 65536.0f, 0.0f, 1.0f, -32768.0f, 1.0f, 32768.0f, nullptr));
  // The dot product is 65536 * 65536 = 2^32, which wraps to 0 and looks perpendicular. Integer
  // forms need small coordinates.
  EXPECT_EQ(Geometry2D::DotSegments(0, 0, 65536, 0, 0, 0, 65536, 0), 0);
}

TEST(Geometry2D, SegmentAgainstRectangle) {
  struct Case {
    FloatVec3 a, b;
    bool want;
  } cases[] = {
      {FloatVec3(2, 2, 0), FloatVec3(3, 3, 0), true},      // inside
      {FloatVec3(-5, 5, 0), FloatVec3(5, 5, 0), true},     // crossing
      {FloatVec3(0, -5, 0), FloatVec3(0, 20, 0), true},    // on the left edge
      {FloatVec3(-5, -5, 0), FloatVec3(-5, 20, 0), false}  // beside
  };
  // A segment wholly inside crosses no side, so testing the sides alone would miss the first case.
  for (auto& c : cases) EXPECT_EQ(Geometry2D::SegmentHitsRect(c.a, c.b, 0, 0, 10, 10), c.want);
  EXPECT_TRUE(Geometry2D::SegmentHitsRect(P(2, 2), P(3, 3), 0, 0, 10, 10));
}

TEST(Geometry2D, LinesAndProjections) {
  float x, y;
  Geometry2D::LineIntersection(x, y, 0, 0, 1, 1, 0, 1, 1, 0);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  Geometry2D::LineIntersection(x, y, 0, 0, 1, 0, 0, 1, 1, 1);
  // Parallel lines neither throw nor return a flag; the caller has to test the coordinates for
  // being finite.
  EXPECT_FALSE(std::isfinite(x));
  auto f = Geometry2D::ProjectOntoLine(P(0, 0), P(10, 0), P(20, 5));
  EXPECT_FLOAT_EQ(f->X, 20);  // not clamped
  EXPECT_EQ(f->Y, 0);
  // Two equal points give no direction to project on, so the result is null.
  EXPECT_TRUE(Geometry2D::ProjectOntoLine(P(1, 1), P(1, 1), P(2, 2)).IsNull());
  GeometryHit h = Geometry2D::ProjectOntoLine(FloatVec3(0, 0, 0), FloatVec3(10, 0, 10), FloatVec3(5, 3, 0));
  // The foot lies halfway along the line in X and Y, so Z is halfway between 0 and 10.
  EXPECT_FLOAT_EQ(h.Point.Z, 5);
  // The two points differ only in Z, which this form does not use for direction, so the line
  // counts as a single point.
  EXPECT_FALSE(Geometry2D::ProjectOntoLine(FloatVec3(1, 1, 0), FloatVec3(1, 1, 5), FloatVec3()).IsHit());
}

TEST(Geometry2D, Angles) {
  // Arguments come as dy, then dx. Negative angles are raised by a full turn: -90 becomes 270 and
  // -45 becomes 315.
  struct Case {
    float dy, dx, want;
  } deg[] = {{0, -1, 180}, {-1, 0, 270}, {0, 0, 0}, {1, 0, 90}, {-1, 1, 315}};
  for (auto c : deg) EXPECT_FLOAT_EQ(Geometry2D::AngleDeg(c.dy, c.dx), c.want) << c.dy << "," << c.dx;
  EXPECT_FLOAT_EQ(Geometry2D::AngleBetween(1, 0, 0, 1), 90);
  // The angle runs counter-clockwise from the first vector to the second, so swapping the vectors
  // changes the answer. Lengths do not matter, but a zero vector gives NaN.
  EXPECT_FLOAT_EQ(Geometry2D::AngleBetween(1, 0, 0, -1), 270);
  EXPECT_FLOAT_EQ(Geometry2D::AngleBetween(5, 0, 0, 3), 90);
  EXPECT_TRUE(std::isnan(Geometry2D::AngleBetween(0, 0, 1, 0)));
  // The shorter way round is taken: 350 - 10 = 340, and 360 - 340 = 20.
  EXPECT_EQ(Geometry2D::AngleDiff(350, 10), 20);
  EXPECT_EQ(Geometry2D::AngleDiff(10, 350), 20);
  EXPECT_EQ(Geometry2D::AngleDiff(0, 180), 180);
  // 1 stands for a counter-clockwise turn with Y upward, -1 for clockwise and 0 for points in
  // line.
  EXPECT_EQ(Geometry2D::Orientation(0, 0, 1, 0, 0, 1), 1);
  EXPECT_EQ(Geometry2D::Orientation(0, 1, 1, 0, 0, 0), -1);
  EXPECT_EQ(Geometry2D::Orientation(0, 0, 1, 1, 2, 2), 0);
  EXPECT_EQ(Geometry2D::TriangleArea(0, 0, 4, 0, 0, 3), 6);
  // The normal points to the right of the direction of travel: (0,2) gives (2,0), scaled to length
  // 1.
  const auto& n = Geometry2D::SegmentNormal(0, 0, 0, 2);
  EXPECT_EQ(n[0], 1);
  EXPECT_EQ(n[1], 0);
  Geometry2D::SegmentNormal(1, 1, 1, 1);
  // A segment without length yields 0 and not NaN, and n shows it because it refers to the shared
  // array.
  EXPECT_EQ(n[0], 0);  // shared result overwritten
  auto tn = Geometry2D::TriangleNormal(rt::New<Float3>(0, 0, 0), rt::New<Float3>(0, 0, 1), rt::New<Float3>(1, 0, 0));
  EXPECT_FLOAT_EQ(tn->Y, 1);
  // Three points in line span no area, so there is no normal to scale to length 1.
  EXPECT_THROW(Geometry2D::TriangleNormal(rt::New<Float3>(), rt::New<Float3>(1, 1, 1), rt::New<Float3>(2, 2, 2)),
               rt::ArithmeticException);
}

TEST(Geometry2D, TriangleCircles) {
  auto in = Geometry2D::Incircle(0, 0, 4, 0, 0, 3);
  // A triangle with sides 3, 4 and 5 has area 6 and half-perimeter 6, so the radius is 6 / 6 = 1.
  EXPECT_FLOAT_EQ(in[0], 1);
  EXPECT_FLOAT_EQ(in[1], 1);
  EXPECT_FLOAT_EQ(in[2], 1);
  rt::Array<float> out(3);
  auto cc = Geometry2D::Circumcircle(out, 0, 0, 4, 0, 0, 3);
  EXPECT_TRUE(cc == out);
  // In a right triangle the centre is the middle of the longest side, from (4,0) to (0,3), and the
  // radius is half its length of 5.
  EXPECT_FLOAT_EQ(cc[0], 2);
  EXPECT_FLOAT_EQ(cc[1], 1.5f);
  EXPECT_FLOAT_EQ(cc[2], 2.5f);
  // The escribed circle opposite the right angle's hypotenuse corner: radius = area / (s - c).
  auto ex = Geometry2D::Excircle(0, 0, 4, 0, 0, 3);
  EXPECT_FLOAT_EQ(ex[2], 6.0f / (6 - 4));
  rt::Array<float> shortOut(2);
  EXPECT_THROW(Geometry2D::Incircle(shortOut, 0, 0, 4, 0, 0, 3), rt::IndexOutOfRangeException);
  EXPECT_FLOAT_EQ(shortOut[1], 1);  // earlier indexes were written
}

TEST(Geometry2D, Projectiles) {
  // Speed comes first. Here 100 * 10 / 1^2 = 1000 exceeds 1, so no angle reaches that far and the
  // answer is NaN; a ratio below -1 throws instead.
  EXPECT_TRUE(std::isnan(Geometry2D::LaunchAngle(1, 100, 10)));
  EXPECT_TRUE(std::isnan(Geometry2D::LaunchAngle(0, 0, 10)));
  // With speed 10 the ratio is 10 * 10 / 10^2 = 1, whose arcsine of 90 degrees is halved to 45.
  EXPECT_NEAR(Geometry2D::LaunchAngle(10, 10, 10), 45, 1e-4f);
  EXPECT_THROW(Geometry2D::LaunchAngle(1, -100, 10), rt::ArithmeticException);
  EXPECT_NEAR(Geometry2D::ProjectileRange(10, 9.8f, 45), 100 / 9.8f, 1e-4f);
  // Inverts the range formula above, but takes gravity and angle first and the distance last.
  EXPECT_NEAR(Geometry2D::LaunchSpeed(9.8f, 45, 100 / 9.8f), 10, 1e-4f);
}

TEST(Geometry2D, ProjectPointTranslatesTheCallersMatrix) {
  auto m = rt::New<TransformMatrix>();
  // The angle is halved as an integer, 91 / 2 = 45, and the tangent of exactly 1 keeps the
  // expected numbers simple: 120 + 12 = 132 and 120 + 24 = 144.
  const auto& r = Geometry2D::ProjectPoint(m, 91, 1, 2, 10);  // 45 degrees: tan 1
  EXPECT_FLOAT_EQ(r[0], 120 + 120 * 1 / 10.0f);
  EXPECT_FLOAT_EQ(r[1], 120 + 120 * 2 / 10.0f);
  EXPECT_EQ(r[2], 10);
  // The caller's matrix keeps the translation, so one reused for another point must be reset
  // first.
  EXPECT_EQ(m->Get(3), 1);
  EXPECT_EQ(m->Get(11), 10);
  EXPECT_THROW(Geometry2D::ProjectPoint(m, 90, std::numeric_limits<float>::infinity(), 0, 0), rt::ArgumentException);
  // Infinite input is refused before the matrix is touched.
  EXPECT_EQ(m->Get(3), 1);
}

TEST(Geometry2D, IntPowAndRoots) {
  EXPECT_EQ(Geometry2D::IntPow(3, 4), 81);
  EXPECT_EQ(Geometry2D::IntPow(5, 0), 1);
  // Negative exponents are treated like 0 and give 1.
  EXPECT_EQ(Geometry2D::IntPow(5, -2), 1);
  EXPECT_EQ(Geometry2D::IntPow(2, 31), -2147483647 - 1);
  uint32_t slow = 1;
  // Repeated unsigned multiplication serves as the reference because it wraps by definition,
  // whereas signed overflow would be undefined.
  for (int i = 0; i < 40; ++i) slow *= 3u;
  EXPECT_EQ(Geometry2D::IntPow(3, 40), static_cast<int32_t>(slow));
  // Roots are rounded to the nearest integer: 2 gives 1 (1.41), 3 gives 2 (1.73) and 99 gives 10.
  struct Case {
    int64_t a, want;
  } roots[] = {{0, 0},  {1, 1},  {2, 1},   {3, 2},    {4, 2},    {8, 3},          {10, 3},
               {15, 4}, {16, 4}, {99, 10}, {100, 10}, {101, 10}, {1000000, 1000}, {999999, 1000}};
  for (auto c : roots) EXPECT_EQ(Geometry2D::IntSqrt(c.a), c.want) << c.a;
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  // The true root is about 3037000499.98, yet the result is not rounded up, as the square of
  // 3037000500 no longer fits into int64.
  EXPECT_EQ(Geometry2D::IntSqrt(kMax), 3037000499);
  EXPECT_EQ(Geometry2D::IntSqrt(3037000499LL * 3037000499LL), 3037000499);
  EXPECT_NO_THROW(Geometry2D::IntSqrt(-1));

  EXPECT_EQ(Geometry2D::CubeRoot(8), 2);
  EXPECT_EQ(Geometry2D::CubeRoot(-8), -2);
  EXPECT_FLOAT_EQ(Geometry2D::CubeRoot(27), 3);
  EXPECT_NEAR(Geometry2D::CubeRoot(0.001f), 0.1f, 1e-6f);
  EXPECT_TRUE(std::isnan(Geometry2D::CubeRoot(std::numeric_limits<float>::infinity())));
  // Zero gives a small positive number, so comparing the result with 0 exactly would mislead.
  EXPECT_GT(Geometry2D::CubeRoot(0), 0);
  // large inputs end (the iteration may alternate between neighbours) close to the true root
  for (float x : {1e30f, 3e38f, -2.5e37f}) EXPECT_NEAR(Geometry2D::CubeRoot(x) / std::cbrt(x), 1, 1e-6) << x;
}

TEST(Geometry2D, Sorts) {
  rt::Array<int32_t> a{5, -1, 3, 3, 0};
  EXPECT_TRUE(Geometry2D::SortInts(a) == a);
  EXPECT_EQ(a.ToVector(), (std::vector<int32_t>{-1, 0, 3, 3, 5}));

  rt::Array<rt::Array<int32_t>> rows{{1, 30}, {2, 10}, {3, 20}, {4, 10}, {5, 30}};
  // Sorting downward returns a new outer array, while rows itself is left sorted upward, as the
  // two lists below show.
  auto desc = Geometry2D::SortRows(rows, 1, false);
  EXPECT_FALSE(desc == rows);
  std::vector<int32_t> asc, dsc;
  for (auto& r : rows) asc.push_back(r[1]);
  for (auto& r : desc) dsc.push_back(r[1]);
  EXPECT_EQ(asc, (std::vector<int32_t>{10, 10, 20, 30, 30}));
  EXPECT_EQ(dsc, (std::vector<int32_t>{30, 30, 20, 10, 10}));
  int32_t ids = 0;
  // The ids 1 to 5 add up to 15, so no row was lost or doubled. The order of rows with equal keys
  // is deliberately not checked.
  for (auto& r : rows) ids += r[0];
  EXPECT_EQ(ids, 15);  // every row still present

  rt::Array<rt::Array<int32_t>> empty(0);
  // An empty array sorted upward is handed back as the same object.
  EXPECT_TRUE(Geometry2D::SortRows(empty, 0, true) == empty);
  EXPECT_EQ(Geometry2D::SortRows(empty, 0, false).Length(), 0);
  EXPECT_THROW(Geometry2D::SortRows(rt::Array<rt::Array<int32_t>>{{1}, {2}}, 1, true), rt::IndexOutOfRangeException);
}

TEST(Geometry2D, LinePointsForBothMajors) {
  auto cells = [](int x0, int y0, int x1, int y1, bool& major) {
    std::vector<std::pair<int, int>> r;
    for (auto& c : Geometry2D::LinePoints(x0, y0, x1, y1, major)) r.emplace_back(c.X, c.Y);
    return r;
  };
  using V = std::vector<std::pair<int, int>>;
  bool major = false;
  // The ideal y values are 0, 0.5, 1, 1.5 and 2; halves round away from the start, giving 0, 1, 1,
  // 2, 2.
  EXPECT_EQ(cells(0, 0, 4, 2, major), (V{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  EXPECT_TRUE(major);
  EXPECT_EQ(cells(0, 0, 0, 0, major), (V{{0, 0}}));
  // The flag is true when X is the longer axis, and a tie such as a single point counts as X.
  EXPECT_TRUE(major);
  EXPECT_EQ(cells(0, 0, 1, 3, major), (V{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
  EXPECT_FALSE(major);
  // Cells run from the given start to the end even when X decreases; y passes 0, -1/3, -2/3 and
  // -1, rounded to 0, 0, -1, -1.
  EXPECT_EQ(cells(3, 0, 0, -1, major), (V{{3, 0}, {2, 0}, {1, -1}, {0, -1}}));
}
