/*
 * Turns placement fields into a row-major 2x3 matrix of 4096ths. The setters just store values;
 * Compute rebuilds the matrix from them on request, and GetOrigin runs it for the translation
 * alone. Both offset pairs pass through the rotation and the first scale, while the second scale
 * touches the four linear entries and not the translation. TransformPoint works on one static
 * instance and shares its point array with GetOrigin, so a caller must copy a result it wants to
 * keep past the next call.
 */
#include "framework/media/fixed_transform_2d.h"

#include <limits>

#include "framework/containers/float_math.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {

// Holds a single angle, so instances that alternate between two angles recompute the sine and
// cosine on every switch.
struct Cache {
  float angle = std::numeric_limits<float>::quiet_NaN();
  float sine = 0;
  float cosine = 0;
};
Cache& C() {
  static Cache c;
  return c;
}

rt::Array<int32_t>& Point() {
  static rt::Array<int32_t> point(2);
  return point;
}

FixedTransform2D& Shared() {
  static FixedTransform2D shared;
  return shared;
}

// Truncation toward zero, saturating; the float value is taken as it is (no wider intermediate).
int32_t Fix(float v) { return rt::SatToInt32(static_cast<double>(v)); }

}  // namespace

FixedTransform2D::FixedTransform2D() : matrix(6) {}

void FixedTransform2D::Reset() {
  x = y = 0;
  scaleX = scaleY = 1;
  angle = 0;
  offsetX = offsetY = offset2X = offset2Y = 0;
  scale2X = scale2Y = 1;
}

// The target's matrix still describes its old fields after this, until Compute runs again.
void FixedTransform2D::CopyFrom(const FixedTransform2D& o) {
  x = o.x;
  y = o.y;
  scaleX = o.scaleX;
  scaleY = o.scaleY;
  angle = o.angle;
  offsetX = o.offsetX;
  offsetY = o.offsetY;
  offset2X = o.offset2X;
  offset2Y = o.offset2Y;
  scale2X = o.scale2X;
  scale2Y = o.scale2Y;
}

// The shorter overloads put the second offset back to 0 and the second scale to 1, so nothing from
// an earlier use of the instance carries over.
void FixedTransform2D::Set(int32_t px, int32_t py, float sx, float sy, float a) { Set(px, py, 0, 0, 0, 0, sx, sy, a, 1, 1); }

void FixedTransform2D::Set(int32_t px, int32_t py, int32_t ox, int32_t oy, float sx, float sy, float a) {
  Set(px, py, ox, oy, 0, 0, sx, sy, a, 1, 1);
}

void FixedTransform2D::Set(int32_t px, int32_t py, int32_t ox, int32_t oy, int32_t o2x, int32_t o2y, float sx, float sy,
                           float a, float s2x, float s2y) {
  x = px;
  y = py;
  offsetX = ox;
  offsetY = oy;
  offset2X = o2x;
  offset2Y = o2y;
  scaleX = sx;
  scaleY = sy;
  angle = a;
  scale2X = s2x;
  scale2Y = s2y;
}

void FixedTransform2D::SetPosition(int32_t px, int32_t py) {
  x = px;
  y = py;
}
void FixedTransform2D::SetScale(float s) { scaleX = scaleY = s; }
void FixedTransform2D::SetScale(float sx, float sy) {
  scaleX = sx;
  scaleY = sy;
}
void FixedTransform2D::SetAngle(float degrees) { angle = degrees; }
void FixedTransform2D::SetOffset(int32_t ox, int32_t oy) {
  offsetX = ox;
  offsetY = oy;
}

const rt::Array<int32_t>& FixedTransform2D::Compute(bool translationOnly) {
  Cache& c = C();
  // NaN differs from every angle, so the first computation always fills the cache.
  if (!(angle == c.angle)) {
    c.angle = angle;
    c.sine = FloatMath::SinDeg(angle);
    c.cosine = FloatMath::CosDeg(angle);
  }
  const float s = c.sine;
  const float co = c.cosine;
  if (!translationOnly) {
    matrix[0] = Fix(co * scaleX * scale2X * 4096.0f);
    // The rotation's negated sine: at 90 degrees with unit scales this entry is about -4096 and
    // matrix[3] about 4096.
    matrix[1] = Fix(scaleY * s * scale2Y * -4096.0f);
    matrix[3] = Fix(s * scaleX * scale2X * 4096.0f);
    matrix[4] = Fix(co * scaleY * scale2Y * 4096.0f);
  }
  // Each product and sum is rounded to float on its own (no contraction), in the order written.
  const float a = co * scaleX;
  const float b = scaleY * -s;
  const float d = s * scaleX;
  const float e = co * scaleY;
  // With angle 0, scaleX 2, offsetX 5, x 10 and no second offset, tx is 2 * 5 + 10 = 20 and
  // matrix[2] becomes 81920.
  float tx = a * static_cast<float>(offset2X);
  tx = tx + b * static_cast<float>(offset2Y);
  tx = tx + a * static_cast<float>(offsetX);
  tx = tx + b * static_cast<float>(offsetY);
  tx = tx + static_cast<float>(x);
  float ty = d * static_cast<float>(offset2X);
  ty = ty + e * static_cast<float>(offset2Y);
  ty = ty + d * static_cast<float>(offsetX);
  ty = ty + e * static_cast<float>(offsetY);
  ty = ty + static_cast<float>(y);
  matrix[2] = Fix(tx * 4096.0f);
  matrix[5] = Fix(ty * 4096.0f);
  return matrix;
}

const rt::Array<int32_t>& FixedTransform2D::GetOrigin() {
  Compute(true);
  rt::Array<int32_t>& p = Point();
  // Division truncates toward zero, where a right shift would round down: -6144 / 4096 gives -1,
  // not -2.
  p[0] = matrix[2] / 4096;
  p[1] = matrix[5] / 4096;
  return p;
}

const rt::Array<int32_t>& FixedTransform2D::TransformPoint(int32_t px, int32_t py, int32_t ox, int32_t oy, float sx,
                                                           float sy, float a) {
  FixedTransform2D& t = Shared();
  t.Set(px, py, ox, oy, sx, sy, a);
  return t.GetOrigin();
}

float FixedTransform2D::CachedAngle() { return C().angle; }
void FixedTransform2D::ResetCacheForTests() { C() = Cache{}; }

}  // namespace vmf
