// Three-component value records with component-wise arithmetic. Integer forms wrap on overflow
// and give 0 for a zero divisor; the float form follows IEEE.
#pragma once

#include <cstdint>

#include "framework/containers/float3.h"
#include "framework/containers/record_arith.h"
#include "framework/containers/record_ops.h"
#include "runtime/intmath.h"

namespace vmf {

struct FloatVec3;
struct IntTriple;

// Arithmetic shared by the three vector records; D has components Components() of type C.
template <class D, class C>
struct VectorOps : RecordOps<D> {
  friend D operator+(const D& a, const D& b) {
    return D::Combine(a, b, [](C x, C y) { return record_arith::Add(x, y); });
  }
  friend D operator-(const D& a, const D& b) {
    return D::Combine(a, b, [](C x, C y) { return record_arith::Sub(x, y); });
  }
  friend D operator*(const D& a, const D& b) {
    return D::Combine(a, b, [](C x, C y) { return record_arith::Mul(x, y); });
  }
  friend D operator/(const D& a, const D& b) {
    return D::Combine(a, b, [](C x, C y) { return record_arith::Quot(x, y); });
  }
  friend D operator+(const D& a, C n) {
    return D::Combine(a, D(n, n, n), [](C x, C y) { return record_arith::Add(x, y); });
  }
  friend D operator-(const D& a, C n) {
    return D::Combine(a, D(n, n, n), [](C x, C y) { return record_arith::Sub(x, y); });
  }
  friend D operator*(const D& a, C n) {
    return D::Combine(a, D(n, n, n), [](C x, C y) { return record_arith::Mul(x, y); });
  }
  friend D operator/(const D& a, C n) {
    return D::Combine(a, D(n, n, n), [](C x, C y) { return record_arith::Quot(x, y); });
  }
  friend D operator+(const D& a) {
    return D::Combine(a, a, [](C x, C) { return x; });
  }
  friend D operator-(const D& a) {
    return D::Combine(a, a, [](C x, C) { return record_arith::Neg(x); });
  }
  // Increment and decrement keep the empty flag.
  friend D& operator++(D& a) { return a = VectorOps::Step(a, C(1)); }
  friend D& operator--(D& a) { return a = VectorOps::Step(a, C(-1)); }
  friend D operator++(D& a, int) {
    D old = a;
    ++a;
    return old;
  }
  friend D operator--(D& a, int) {
    D old = a;
    --a;
    return old;
  }

 private:
  static D Step(const D& a, C d) {
    D r = D::Combine(a, a, [d](C x, C) { return record_arith::Add(x, d); });
    r.IsEmpty = a.IsEmpty;
    return r;
  }
};

// The shared body of IntVec3 and FloatVec3.
template <class D, class C>
struct Vec3Record : VectorOps<D, C> {
  C X = 0, Y = 0, Z = 0;
  bool IsEmpty = false;

  constexpr Vec3Record() = default;
  constexpr Vec3Record(C x, C y, C z, bool empty = false) : X(x), Y(y), Z(z), IsEmpty(empty) {}
  void Set(C x, C y, C z) {
    X = x;
    Y = y;
    Z = z;
  }

  auto Components() const { return std::tie(X, Y, Z); }
  auto Components() { return std::tie(X, Y, Z); }

  template <class F>
  static D Combine(const D& a, const D& b, F f) {
    return D(f(a.X, b.X), f(a.Y, b.Y), f(a.Z, b.Z));
  }
};

struct IntVec3 : Vec3Record<IntVec3, int32_t> {
  using Vec3Record::Vec3Record;
  static const IntVec3 Empty;

  constexpr IntVec3() = default;
  explicit IntVec3(const FloatVec3& v);  // truncated; never empty
  explicit IntVec3(const IntTriple& t);  // flag copied

  // Planar measures: Z takes no part. Sums are int32 with wrap.
  float Length() const;
  float LengthSquared() const;
  int32_t Dot(const IntVec3& o) const;
  int32_t Cross(const IntVec3& o) const;
  FloatVec3 Normalized() const;

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntVec3 IntVec3::Empty{0, 0, 0, true};

struct IntTriple : VectorOps<IntTriple, int32_t> {
  int32_t A = 0, B = 0, C = 0;
  bool IsEmpty = false;

  static const IntTriple Empty;

  constexpr IntTriple() = default;
  constexpr IntTriple(int32_t a, int32_t b, int32_t c, bool empty = false) : A(a), B(b), C(c), IsEmpty(empty) {}
  explicit IntTriple(const IntVec3& v) : A(v.X), B(v.Y), C(v.Z), IsEmpty(v.IsEmpty) {}
  void Set(int32_t a, int32_t b, int32_t c) {
    A = a;
    B = b;
    C = c;
  }

  auto Components() const { return std::tie(A, B, C); }
  auto Components() { return std::tie(A, B, C); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);

  template <class F>
  static IntTriple Combine(const IntTriple& a, const IntTriple& b, F f) {
    return IntTriple(f(a.A, b.A), f(a.B, b.B), f(a.C, b.C));
  }
};
inline constexpr IntTriple IntTriple::Empty{0, 0, 0, true};

inline IntVec3::IntVec3(const IntTriple& t) : Vec3Record(t.A, t.B, t.C, t.IsEmpty) {}

struct FloatVec3 : Vec3Record<FloatVec3, float> {
  using Vec3Record::Vec3Record;
  static const FloatVec3 Empty;

  constexpr FloatVec3() = default;
  explicit FloatVec3(const IntVec3& v)
      : Vec3Record(static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z), v.IsEmpty) {}
  // The ground plane (X, Z) of the reference vector becomes (X, Y); null gives an empty record.
  explicit FloatVec3(const rt::Ref<Float3>& v);

  float Length() const;
  float LengthSquared() const { return X * X + Y * Y; }
  float Dot(const FloatVec3& o) const { return X * o.X + Y * o.Y; }
  float Cross(const FloatVec3& o) const { return X * o.Y - Y * o.X; }
  FloatVec3 Normalized() const;

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr FloatVec3 FloatVec3::Empty{0, 0, 0, true};

}  // namespace vmf

VMF_RECORD_NAME(vmf::IntVec3, "vmf.IntVec3")
VMF_RECORD_NAME(vmf::IntTriple, "vmf.IntTriple")
VMF_RECORD_NAME(vmf::FloatVec3, "vmf.FloatVec3")
