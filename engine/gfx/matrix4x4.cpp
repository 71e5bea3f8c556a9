/*
 * Builds and applies transforms for column vectors, so in a product the right-hand matrix acts
 * first and the translation sits in the fourth column. Quaternions from AngleAxis feed Rotate,
 * which TRS extends with scale and position. The element-wise helpers rely on the sixteen floats
 * lying row after row from m00.
 */
#include "engine/gfx/matrix4x4.h"

#include <cmath>

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  // An axis of length zero has no direction; the identity rotation is returned and the division
  // below is avoided.
  if (len == 0.0f) return Quaternion();
  // Degrees to radians and halved in one step, since a quaternion holds the half angle. 90 degrees
  // about (0, 0, 2) gives z = w = 0.707, the axis length being divided out in s.
  const float half = degrees * 3.14159265358979f / 360.0f;
  const float s = std::sin(half) / len;
  return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 m;
  m.m00 = m.m11 = m.m22 = m.m33 = 1;
  return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 m = identity();
  m.m03 = v.x;
  m.m13 = v.y;
  m.m23 = v.z;
  return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
  Matrix4x4 m;
  m.m00 = v.x;
  m.m11 = v.y;
  m.m22 = v.z;
  m.m33 = 1;
  return m;
}

// Expects a unit quaternion, as AngleAxis returns; another length would distort the result. For z
// = w = 0.707, zz and wz are both 1, so m00 = 0, m01 = -1 and m10 = 1: the x axis turns onto the y
// axis.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4x4 m;
  m.m00 = 1 - (yy + zz);
  m.m01 = xy - wz;
  m.m02 = xz + wy;
  m.m10 = xy + wz;
  m.m11 = 1 - (xx + zz);
  m.m12 = yz - wx;
  m.m20 = xz - wy;
  m.m21 = yz + wx;
  m.m22 = 1 - (xx + yy);
  m.m33 = 1;
  return m;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
  Matrix4x4 m = Rotate(q);
  // Multiplying column by column equals R * S for a diagonal S, so scale acts before rotation
  // without a full matrix product.
  m.m00 *= s.x;
  m.m10 *= s.x;
  m.m20 *= s.x;
  m.m01 *= s.y;
  m.m11 *= s.y;
  m.m21 *= s.y;
  m.m02 *= s.z;
  m.m12 *= s.z;
  m.m22 *= s.z;
  m.m03 = pos.x;
  m.m13 = pos.y;
  m.m23 = pos.z;
  return m;
}

// The two limits of each pair must differ, as their distance is a divisor. With left 0 and right
// 800, m00 is 0.0025 and m03 is -1, so x = 0 lands on -1 and x = 800 on 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 m = identity();
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  return m;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = Multiply(Vector4(p.x, p.y, p.z, 1));
  // With w = 0 the coordinates are returned undivided.
  const float w = r.w == 0.0f ? 1.0f : 1.0f / r.w;
  return Vector3(r.x * w, r.y * w, r.z * w);
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return Vector3(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                 m20 * p.x + m21 * p.y + m22 * p.z + m23);
}

// Leaves out the fourth column, so directions are rotated and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return Vector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                 m20 * v.x + m21 * v.y + m22 * v.z);
}

bool Matrix4x4::isIdentity() const { return *this == identity(); }

Matrix4x4 Matrix4x4::inverse() const {
  // Affine inverse: invert the 3 x 3 part, then the translation.
  const float a = m00, b = m01, c = m02, d = m10, e = m11, f = m12, g = m20, h = m21, i = m22;
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (det == 0.0f) return Matrix4x4();
  const float k = 1.0f / det;
  Matrix4x4 r;
  r.m00 = (e * i - f * h) * k;
  r.m01 = (c * h - b * i) * k;
  r.m02 = (b * f - c * e) * k;
  r.m10 = (f * g - d * i) * k;
  r.m11 = (a * i - c * g) * k;
  r.m12 = (c * d - a * f) * k;
  r.m20 = (d * h - e * g) * k;
  r.m21 = (b * g - a * h) * k;
  r.m22 = (a * e - b * d) * k;
  // The translation is undone after the 3 x 3 part, hence the inverse part times the negated
  // offset. Scale 2 with offset 3 inverts to scale 0.5 with offset -1.5, which takes 5 back to 1.
  r.m03 = -(r.m00 * m03 + r.m01 * m13 + r.m02 * m23);
  r.m13 = -(r.m10 * m03 + r.m11 * m13 + r.m12 * m23);
  r.m23 = -(r.m20 * m03 + r.m21 * m13 + r.m22 * m23);
  r.m33 = 1;
  return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.Get(i, k) * b.Get(k, j);
      r.At(i, j) = s;
    }
  return r;
}

// Exact comparison without a tolerance: 0 equals -0, and a matrix holding a NaN does not equal
// itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if ((&a.m00)[i] != (&b.m00)[i]) return false;
  return true;
}

}  // namespace engine
