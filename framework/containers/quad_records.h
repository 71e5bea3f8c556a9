// Four- and five-component value records built by embedding: a quad holds a vector and W, a quint
// holds a quad and V. An embedded record keeps its own empty flag, which only constructors and
// conversions set; only the outer flag makes the record empty.
#pragma once

#include "framework/containers/vector_records.h"

namespace vmf {

struct FloatQuad;
struct FloatQuint;

// The shared body of IntQuad and FloatQuad; V3 is the vector record of component type C.
template <class D, class C, class V3>
struct QuadRecord : RecordOps<D> {
  V3 Xyz;
  C W = 0;
  bool IsEmpty = false;

  constexpr QuadRecord() = default;
  constexpr QuadRecord(C x, C y, C z, C w, bool empty = false) : Xyz(x, y, z), W(w), IsEmpty(empty) {}
  constexpr QuadRecord(const V3& xyz, C w) : Xyz(xyz), W(w) {}

  C& X() { return Xyz.X; }
  C& Y() { return Xyz.Y; }
  C& Z() { return Xyz.Z; }
  C X() const { return Xyz.X; }
  C Y() const { return Xyz.Y; }
  C Z() const { return Xyz.Z; }
  void Set(C x, C y, C z, C w) {
    Xyz = V3(x, y, z);
    W = w;
  }
  void Set(const V3& xyz, C w) {
    Xyz = xyz;
    W = w;
  }

  auto Components() const { return std::tie(Xyz.X, Xyz.Y, Xyz.Z, W); }
  auto Components() { return std::tie(Xyz.X, Xyz.Y, Xyz.Z, W); }
};

// The shared body of IntQuint and FloatQuint; Q is the quad record of component type C.
template <class D, class C, class Q>
struct QuintRecord : RecordOps<D> {
  Q Quad;
  C V = 0;
  bool IsEmpty = false;

  constexpr QuintRecord() = default;
  constexpr QuintRecord(C x, C y, C z, C w, C v, bool empty = false) : Quad(x, y, z, w), V(v), IsEmpty(empty) {}
  constexpr QuintRecord(const Q& quad, C v) : Quad(quad), V(v) {}

  C& X() { return Quad.Xyz.X; }
  C& Y() { return Quad.Xyz.Y; }
  C& Z() { return Quad.Xyz.Z; }
  C& W() { return Quad.W; }
  C X() const { return Quad.Xyz.X; }
  C Y() const { return Quad.Xyz.Y; }
  C Z() const { return Quad.Xyz.Z; }
  C W() const { return Quad.W; }
  void Set(C x, C y, C z, C w, C v) {
    Quad = Q(x, y, z, w);
    V = v;
  }
  void Set(const Q& quad, C v) {
    Quad = quad;
    V = v;
  }

  auto Components() const { return std::tie(Quad.Xyz.X, Quad.Xyz.Y, Quad.Xyz.Z, Quad.W, V); }
  auto Components() { return std::tie(Quad.Xyz.X, Quad.Xyz.Y, Quad.Xyz.Z, Quad.W, V); }
};

struct IntQuad : QuadRecord<IntQuad, int32_t, IntVec3> {
  using QuadRecord::QuadRecord;
  static const IntQuad Empty;

  constexpr IntQuad() = default;
  explicit IntQuad(const FloatQuad& q);  // truncated, flag copied

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntQuad IntQuad::Empty{0, 0, 0, 0, true};

struct FloatQuad : QuadRecord<FloatQuad, float, FloatVec3> {
  using QuadRecord::QuadRecord;
  static const FloatQuad Empty;

  constexpr FloatQuad() = default;
  explicit FloatQuad(const IntQuad& q);  // flag copied

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr FloatQuad FloatQuad::Empty{0, 0, 0, 0, true};

struct IntQuint : QuintRecord<IntQuint, int32_t, IntQuad> {
  using QuintRecord::QuintRecord;
  static const IntQuint Empty;

  constexpr IntQuint() = default;
  explicit IntQuint(const FloatQuint& q);  // truncated, flag copied

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntQuint IntQuint::Empty{0, 0, 0, 0, 0, true};

struct FloatQuint : QuintRecord<FloatQuint, float, FloatQuad> {
  using QuintRecord::QuintRecord;

  constexpr FloatQuint() = default;
  explicit FloatQuint(const IntQuint& q);  // flag copied

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};

}  // namespace vmf

VMF_RECORD_NAME(vmf::IntQuad, "vmf.IntQuad")
VMF_RECORD_NAME(vmf::FloatQuad, "vmf.FloatQuad")
VMF_RECORD_NAME(vmf::IntQuint, "vmf.IntQuint")
VMF_RECORD_NAME(vmf::FloatQuint, "vmf.FloatQuint")
