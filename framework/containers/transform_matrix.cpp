#include "framework/containers/transform_matrix.h"

#include <cmath>
#include <cstring>

#include "framework/base/math_ops.h"
#include "framework/containers/float_math.h"
#include "runtime/exceptions.h"

namespace vmf {

const rt::Array<float>& TransformMatrix::IdentityTemplate() {
  static const rt::Array<float> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  return identity;
}

TransformMatrix::TransformMatrix() : M(16) { Reset(); }

TransformMatrix::TransformMatrix(const rt::Ref<TransformMatrix>& other) : M(16) { CopyFrom(other); }

void TransformMatrix::Reset() { std::memcpy(M.Data(), IdentityTemplate().Data(), 16 * sizeof(float)); }

void TransformMatrix::CopyFrom(const rt::Ref<TransformMatrix>& other) {
  const float* src = other->M.Data();
  std::memcpy(M.Data(), src, 16 * sizeof(float));
}

void TransformMatrix::CopyTo(const rt::Array<float>& dst) const {
  int32_t n = dst.Length();
  M.CheckRange(0, n);
  std::memcpy(dst.Data(), M.Data(), static_cast<size_t>(n) * sizeof(float));
}

void TransformMatrix::Set(const rt::Array<float>& src) {
  int32_t n = src.Length();
  M.CheckRange(0, n);
  std::memcpy(M.Data(), src.Data(), static_cast<size_t>(n) * sizeof(float));
}

void TransformMatrix::MultiplyBy(const float* t) {
  const float* m = M.Data();
  float p[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[4 * i + k] * t[4 * k + j];
      p[4 * i + j] = sum;
    }
  std::memcpy(M.Data(), p, sizeof p);
}

void TransformMatrix::Multiply(const rt::Ref<TransformMatrix>& t) { MultiplyBy(t->M.Data()); }

bool TransformMatrix::IsInfinite(float x) { return std::isinf(x); }
bool TransformMatrix::AnyInfinite(float x, float y, float z) { return IsInfinite(x) || IsInfinite(y) || IsInfinite(z); }

void TransformMatrix::Translate(float x, float y, float z) {
  if (AnyInfinite(x, y, z)) throw rt::ArgumentException("Infinite translation.");
  float t[16];
  std::memcpy(t, IdentityTemplate().Data(), sizeof t);
  t[3] = x;
  t[7] = y;
  t[11] = z;
  MultiplyBy(t);
}

void TransformMatrix::Scale(float x, float y, float z) {
  if (AnyInfinite(x, y, z)) throw rt::ArgumentException("Infinite scale.");
  float s[16] = {};
  s[0] = x;
  s[5] = y;
  s[10] = z;
  s[15] = 1;
  MultiplyBy(s);
}

void TransformMatrix::Rotate(float x, float y, float z, float angle) {
  if (AnyInfinite(x, y, z)) throw rt::ArgumentException("Infinite rotation axis.");
  if (IsInfinite(angle)) throw rt::ArgumentException("Infinite rotation angle.");
  if (x == 0 && y == 0 && z == 0 && angle != 0) throw rt::ArgumentException("Rotation about the zero axis.");
  Float3 axis(x, y, z);
  axis.Normalize();
  float a = axis.X, b = axis.Y, c = axis.Z;
  double rad = MathOps::ToRadians(angle);
  float s = static_cast<float>(std::sin(rad));
  float co = static_cast<float>(std::cos(rad));
  float t = 1 - co;
  float r[16] = {};
  r[0] = a * a * t + co;
  r[1] = a * b * t - s * c;
  r[2] = s * b + a * c * t;
  r[4] = s * c + a * b * t;
  r[5] = b * b * t + co;
  r[6] = b * c * t - s * a;
  r[8] = a * c * t - s * b;
  r[9] = s * a + b * c * t;
  r[10] = c * c * t + co;
  r[15] = 1;
  MultiplyBy(r);
}

void TransformMatrix::LookAt(const rt::Ref<Float3>& eye, const rt::Ref<Float3>& target, const rt::Ref<Float3>& up) {
  rt::Ref<Float3> f = Float3::Sub(target, eye);
  f->Normalize();
  up->Normalize();
  Float3 s, u;
  s.Set(f->Y * up->Z - f->Z * up->Y, f->Z * up->X - f->X * up->Z, f->X * up->Y - f->Y * up->X);
  u.Set(s.Y * f->Z - s.Z * f->Y, s.Z * f->X - s.X * f->Z, s.X * f->Y - s.Y * f->X);
  float* m = M.Data();
  const float rows[16] = {s.X, s.Y, s.Z, 0, -u.X, -u.Y, -u.Z, 0, f->X, f->Y, f->Z, 0, 0, 0, 0, 1};
  std::memcpy(m, rows, sizeof rows);
  Translate(-eye->X, -eye->Y, -eye->Z);
}

rt::Array<float> TransformMatrix::GetTransposed() const {
  rt::Array<float> r(16);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r[4 * i + j] = M[4 * j + i];
  return r;
}

void TransformMatrix::TransformPoint(const rt::Ref<Float3>& src, const rt::Ref<Float3>& dst) const {
  dst->CopyFrom(src);
  TransformInPlace(dst->X, dst->Y, dst->Z);
}

void TransformMatrix::TransformInPlace(float& x, float& y, float& z) const {
  const float* m = M.Data();
  float ix = x, iy = y, iz = z;
  x = m[0] * ix + m[1] * iy + m[2] * iz + m[3];
  y = m[4] * ix + m[5] * iy + m[6] * iz + m[7];
  z = m[8] * ix + m[9] * iy + m[10] * iz + m[11];
}

void TransformMatrix::TransformXY(float& x, float& y) const {
  const float* m = M.Data();
  float ix = x, iy = y;
  x = m[0] * ix + m[1] * iy + m[3];
  y = m[4] * ix + m[5] * iy + m[7];
}

void TransformMatrix::TransformXZ(float& x, float& z) const {
  const float* m = M.Data();
  float ix = x, iz = z;
  x = m[0] * ix + m[2] * iz + m[3];
  z = m[8] * ix + m[10] * iz + m[11];
}

}  // namespace vmf
