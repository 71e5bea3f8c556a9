// Engine 4 x 4 matrices (column vectors: p' = M p; element mRC is row R, column C) and the
// rotation record the transform helpers take.
#pragma once

#include "engine/gfx/vector.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return Quaternion(); }
  // Rotation by `degrees` about the axis (normalised here).
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
};

struct Matrix4x4 {
  float m00 = 0, m01 = 0, m02 = 0, m03 = 0;
  float m10 = 0, m11 = 0, m12 = 0, m13 = 0;
  float m20 = 0, m21 = 0, m22 = 0, m23 = 0;
  float m30 = 0, m31 = 0, m32 = 0, m33 = 0;

  static Matrix4x4 identity();
  static Matrix4x4 zero() { return Matrix4x4(); }
  static Matrix4x4 Translate(const Vector3& v);
  static Matrix4x4 Scale(const Vector3& v);
  static Matrix4x4 Rotate(const Quaternion& q);
  // Translation, rotation and scale: T * R * S.
  static Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s);
  // Orthographic projection onto clip space with depth -1 at z = -zNear and +1 at z = -zFar.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  float Get(int row, int column) const { return (&m00)[row * 4 + column]; }
  float& At(int row, int column) { return (&m00)[row * 4 + column]; }

  // Full transform with the projective divide.
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform (the last row is taken as 0 0 0 1).
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;
  // Inline: every immediate-mode vertex goes through it.
  Vector4 Multiply(const Vector4& v) const {
    return Vector4(m00 * v.x + m01 * v.y + m02 * v.z + m03 * v.w, m10 * v.x + m11 * v.y + m12 * v.z + m13 * v.w,
                   m20 * v.x + m21 * v.y + m22 * v.z + m23 * v.w, m30 * v.x + m31 * v.y + m32 * v.z + m33 * v.w);
  }
  bool isIdentity() const;
  // The inverse of an affine matrix; a singular matrix gives the zero matrix.
  Matrix4x4 inverse() const;

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

}  // namespace engine
