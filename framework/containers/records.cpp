/*
 * Gives the value records their text forms, plane geometry and number conversions.
 * RecordOps::ToString tests the empty flag first and prints RecordNullText, so the ValueText
 * bodies here format components without looking at the flag. Going from float to int, each
 * component passes through Trunc; going from int to float is a plain cast. Lengths, dot and cross
 * products use X and Y alone.
 */
#include <cmath>

#include "framework/base/string_factory.h"
#include "framework/containers/quad_records.h"
#include "framework/containers/rect_records.h"
#include "runtime/number.h"

namespace vmf {

namespace {

// Label texts of the records' text forms; one text per label wherever it is used.
const char* const T0 = ")";
const char* const T1 = "(";
const char* const T2 = ", ";
const char* const T3 = ", ";
const char* const T4 = ", w=";
const char* const T5 = ", ";
const char* const T6 = ", ";
const char* const T7 = "(";
const char* const T8 = "(a=";
const char* const T9 = ", b=";
const char* const T10 = ", c=";
const char* const T11 = "(x=";
const char* const T12 = ", y=";
const char* const T13 = ", w=";
const char* const T14 = ", h=";

rt::String Num(int32_t v) { return rt::ToText(v); }
rt::String Num(float v) { return StringFactory::FromFloat(v); }

}  // namespace

rt::String RecordNullText() { return StringFactory::FromObject(nullptr); }

// IntPair(3, 4) gives "(3, 4)".
rt::String IntPair::ValueText() const { return T7 + Num(X) + T5 + Num(Y) + T0; }
rt::String FloatPair::ValueText() const { return T7 + Num(X) + T5 + Num(Y) + T0; }
rt::String IntTriple::ValueText() const { return T8 + Num(A) + T9 + Num(B) + T10 + Num(C) + T0; }
rt::String IntVec3::ValueText() const { return T1 + Num(X) + T2 + Num(Y) + T3 + Num(Z) + T0; }
rt::String FloatVec3::ValueText() const { return T1 + Num(X) + T2 + Num(Y) + T3 + Num(Z) + T0; }
// X() to Z() reach into the embedded vector while W is the quad's own field: (1, 2, 3, 4) gives
// "(1, 2, 3, w=4)".
rt::String IntQuad::ValueText() const { return T1 + Num(X()) + T2 + Num(Y()) + T3 + Num(Z()) + T4 + Num(W) + T0; }
rt::String FloatQuad::ValueText() const { return T1 + Num(X()) + T2 + Num(Y()) + T3 + Num(Z()) + T4 + Num(W) + T0; }
// V is printed before W, unlike the constructor and byte order: x=1, y=2, z=3, w=4, v=5 gives "(1,
// 2, 3, 5, w=4)".
rt::String IntQuint::ValueText() const {
  return T1 + Num(X()) + T2 + Num(Y()) + T3 + Num(Z()) + T5 + Num(V) + T4 + Num(W()) + T0;
}
rt::String FloatQuint::ValueText() const {
  return T1 + Num(X()) + T2 + Num(Y()) + T3 + Num(Z()) + T5 + Num(V) + T4 + Num(W()) + T0;
}
rt::String IntRect::ValueText() const { return T1 + Num(X) + T2 + Num(Y) + T6 + Num(Width) + T5 + Num(Height) + T0; }
rt::String FloatRect::ValueText() const { return T1 + Num(X) + T2 + Num(Y) + T6 + Num(Width) + T5 + Num(Height) + T0; }
rt::String IntBounds::ValueText() const { return T11 + Num(X) + T12 + Num(Y) + T13 + Num(W) + T14 + Num(H) + T0; }
rt::String FloatBounds::ValueText() const { return T11 + Num(X) + T12 + Num(Y) + T13 + Num(W) + T14 + Num(H) + T0; }

// Float to int conversions truncate and saturate; NaN gives 0.
static int32_t Trunc(float v) { return rt::SatCast<int32_t>(v); }

// (2.9, -2.9, NaN) becomes (2, -2, 0).
IntVec3::IntVec3(const FloatVec3& v) : Vec3Record(Trunc(v.X), Trunc(v.Y), Trunc(v.Z)) {}

// Summed in int32 before the cast to float; components up to 32767 in size keep the sum in range.
// (3, 4, 9) gives 25, so Length gives 5.
float IntVec3::LengthSquared() const { return static_cast<float>(rt::AddWrap(rt::MulWrap(X, X), rt::MulWrap(Y, Y))); }
float IntVec3::Length() const { return std::sqrt(LengthSquared()); }
int32_t IntVec3::Dot(const IntVec3& o) const { return rt::AddWrap(rt::MulWrap(X, o.X), rt::MulWrap(Y, o.Y)); }
// The sign tells the turn from this to o: (1, 0) with (0, 1) gives 1, and swapping the two gives
// -1.
int32_t IntVec3::Cross(const IntVec3& o) const { return rt::SubWrap(rt::MulWrap(X, o.Y), rt::MulWrap(Y, o.X)); }
// Converted first because integer division would cut the quotients to 0: (3, 4, 7) gives (0.6,
// 0.8, 7).
FloatVec3 IntVec3::Normalized() const { return FloatVec3(*this).Normalized(); }

FloatVec3::FloatVec3(const rt::Ref<Float3>& v) {
  if (!v) {
    IsEmpty = true;
    return;
  }
  X = v->X;
  // Y and Z trade places: a Float3 of (1, 2, 3) becomes (1, 3, 2), so Length then measures the
  // source's X and Z.
  Y = v->Z;
  Z = v->Y;
}

float FloatVec3::Length() const { return std::sqrt(X * X + Y * Y); }

FloatVec3 FloatVec3::Normalized() const {
  float len = Length();
  // Z is carried over unscaled. A zero or NaN length fails the test and the vector comes back
  // unchanged, which avoids dividing by zero.
  if (len > 0) return FloatVec3(X / len, Y / len, Z);
  return *this;
}

IntQuad::IntQuad(const FloatQuad& q) : QuadRecord(Trunc(q.X()), Trunc(q.Y()), Trunc(q.Z()), Trunc(q.W), q.IsEmpty) {}
// Above 2^24 a float can't hold every int: 16777217 becomes 16777216.
FloatQuad::FloatQuad(const IntQuad& q)
    : QuadRecord(static_cast<float>(q.X()), static_cast<float>(q.Y()), static_cast<float>(q.Z()),
                 static_cast<float>(q.W), q.IsEmpty) {}
IntQuint::IntQuint(const FloatQuint& q)
    : QuintRecord(Trunc(q.X()), Trunc(q.Y()), Trunc(q.Z()), Trunc(q.W()), Trunc(q.V), q.IsEmpty) {}
FloatQuint::FloatQuint(const IntQuint& q)
    : QuintRecord(static_cast<float>(q.X()), static_cast<float>(q.Y()), static_cast<float>(q.Z()),
                  static_cast<float>(q.W()), static_cast<float>(q.V), q.IsEmpty) {}

// Width is truncated by itself, not derived from the right edge: X 1.6 and Width 1.6 become 1 and
// 1, so Right() drops from 3.2 to 2.
IntRect::IntRect(const FloatRect& r) : RectRecord(Trunc(r.X), Trunc(r.Y), Trunc(r.Width), Trunc(r.Height), r.IsEmpty) {}
IntBounds::IntBounds(const FloatBounds& b) : BoundsRecord(Trunc(b.X), Trunc(b.Y), Trunc(b.W), Trunc(b.H), b.IsEmpty) {}

}  // namespace vmf
