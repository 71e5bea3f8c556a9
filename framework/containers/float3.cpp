/*
 * Arithmetic on a mutable vector, where instance operations overwrite the receiver and the static
 * ones leave their operands alone and allocate the result.
 */
#include "framework/containers/float3.h"

#include <cmath>

#include "runtime/exceptions.h"

namespace vmf {

void Float3::CopyFrom(const rt::Ref<Float3>& other) { Set(other->X, other->Y, other->Z); }

void Float3::Offset(float dx, float dy, float dz) {
  X += dx;
  Y += dy;
  Z += dz;
}

void Float3::AddTo(const rt::Ref<Float3>& other) { Offset(other->X, other->Y, other->Z); }

void Float3::Normalize() {
  // Both zero checks are needed. Components near 1e-30 pass this one, yet their float squares can
  // underflow and make d zero, and the vector then stays unchanged instead of being divided by
  // zero.
  if (X == 0 && Y == 0 && Z == 0) throw rt::ArithmeticException("The zero vector has no direction.");
  float d = std::sqrt(X * X + Y * Y + Z * Z);
  if (d != 0) {
    X /= d;
    Y /= d;
    Z /= d;
  }
}

void Float3::Cross(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b) {
  float ax = a->X, ay = a->Y, az = a->Z;
  float bx = b->X, by = b->Y, bz = b->Z;
  Set(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx);
}

void Float3::CrossWith(const rt::Ref<Float3>& other) {
  float bx = other->X, by = other->Y, bz = other->Z;
  // Set takes finished values, so all three components are computed from the old X, Y and Z, even
  // when other is this.
  Set(Y * bz - Z * by, Z * bx - X * bz, X * by - Y * bx);
}

float Float3::Dot(const rt::Ref<Float3>& o) const { return X * o->X + Y * o->Y + Z * o->Z; }

rt::Ref<Float3> Float3::Add(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b) {
  return rt::New<Float3>(a->X + b->X, a->Y + b->Y, a->Z + b->Z);
}
rt::Ref<Float3> Float3::Sub(const rt::Ref<Float3>& a, const rt::Ref<Float3>& b) {
  return rt::New<Float3>(a->X - b->X, a->Y - b->Y, a->Z - b->Z);
}
rt::Ref<Float3> Float3::Mul(const rt::Ref<Float3>& v, float s) { return rt::New<Float3>(v->X * s, v->Y * s, v->Z * s); }
// A zero s yields infinities or NaN, not an exception.
rt::Ref<Float3> Float3::Div(const rt::Ref<Float3>& v, float s) { return rt::New<Float3>(v->X / s, v->Y / s, v->Z / s); }

}  // namespace vmf
