// Four- and five-component value records built by embedding: a quad holds a vector and W, a quint
// holds a quad and V. An embedded record keeps its own empty flag, which only constructors and
// conversions set; only the outer flag makes the record empty.
#pragma once

#include "framework/containers/vector_records.h"

namespace vmf {

struct FloatQuad;
struct FloatQuint;

struct IntQuad : RecordOps<IntQuad> {
  IntVec3 Xyz;
  int32_t W = 0;
  bool IsEmpty = false;

  static const IntQuad Empty;

  constexpr IntQuad() = default;
  constexpr IntQuad(int32_t x, int32_t y, int32_t z, int32_t w, bool empty = false)
      : Xyz(x, y, z), W(w), IsEmpty(empty) {}
  constexpr IntQuad(const IntVec3& xyz, int32_t w) : Xyz(xyz), W(w) {}
  explicit IntQuad(const FloatQuad& q);  // truncated, flag copied

  int32_t& X() { return Xyz.X; }
  int32_t& Y() { return Xyz.Y; }
  int32_t& Z() { return Xyz.Z; }
  int32_t X() const { return Xyz.X; }
  int32_t Y() const { return Xyz.Y; }
  int32_t Z() const { return Xyz.Z; }
  void Set(int32_t x, int32_t y, int32_t z, int32_t w) {
    Xyz = IntVec3(x, y, z);
    W = w;
  }
  void Set(const IntVec3& xyz, int32_t w) {
    Xyz = xyz;
    W = w;
  }

  auto Components() const { return std::tie(Xyz.X, Xyz.Y, Xyz.Z, W); }
  auto Components() { return std::tie(Xyz.X, Xyz.Y, Xyz.Z, W); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntQuad IntQuad::Empty{0, 0, 0, 0, true};

struct FloatQuad : RecordOps<FloatQuad> {
  FloatVec3 Xyz;
  float W = 0;
  bool IsEmpty = false;

  static const FloatQuad Empty;

  constexpr FloatQuad() = default;
  constexpr FloatQuad(float x, float y, float z, float w, bool empty = false) : Xyz(x, y, z), W(w), IsEmpty(empty) {}
  constexpr FloatQuad(const FloatVec3& xyz, float w) : Xyz(xyz), W(w) {}
  explicit FloatQuad(const IntQuad& q);  // flag copied

  float& X() { return Xyz.X; }
  float& Y() { return Xyz.Y; }
  float& Z() { return Xyz.Z; }
  float X() const { return Xyz.X; }
  float Y() const { return Xyz.Y; }
  float Z() const { return Xyz.Z; }
  void Set(float x, float y, float z, float w) {
    Xyz = FloatVec3(x, y, z);
    W = w;
  }
  void Set(const FloatVec3& xyz, float w) {
    Xyz = xyz;
    W = w;
  }

  auto Components() const { return std::tie(Xyz.X, Xyz.Y, Xyz.Z, W); }
  auto Components() { return std::tie(Xyz.X, Xyz.Y, Xyz.Z, W); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr FloatQuad FloatQuad::Empty{0, 0, 0, 0, true};

struct IntQuint : RecordOps<IntQuint> {
  IntQuad Quad;
  int32_t V = 0;
  bool IsEmpty = false;

  static const IntQuint Empty;

  constexpr IntQuint() = default;
  constexpr IntQuint(int32_t x, int32_t y, int32_t z, int32_t w, int32_t v, bool empty = false)
      : Quad(x, y, z, w), V(v), IsEmpty(empty) {}
  constexpr IntQuint(const IntQuad& quad, int32_t v) : Quad(quad), V(v) {}
  explicit IntQuint(const FloatQuint& q);  // truncated, flag copied

  int32_t& X() { return Quad.Xyz.X; }
  int32_t& Y() { return Quad.Xyz.Y; }
  int32_t& Z() { return Quad.Xyz.Z; }
  int32_t& W() { return Quad.W; }
  int32_t X() const { return Quad.Xyz.X; }
  int32_t Y() const { return Quad.Xyz.Y; }
  int32_t Z() const { return Quad.Xyz.Z; }
  int32_t W() const { return Quad.W; }
  void Set(int32_t x, int32_t y, int32_t z, int32_t w, int32_t v) {
    Quad = IntQuad(x, y, z, w);
    V = v;
  }
  void Set(const IntQuad& quad, int32_t v) {
    Quad = quad;
    V = v;
  }

  auto Components() const { return std::tie(Quad.Xyz.X, Quad.Xyz.Y, Quad.Xyz.Z, Quad.W, V); }
  auto Components() { return std::tie(Quad.Xyz.X, Quad.Xyz.Y, Quad.Xyz.Z, Quad.W, V); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntQuint IntQuint::Empty{0, 0, 0, 0, 0, true};

struct FloatQuint : RecordOps<FloatQuint> {
  FloatQuad Quad;
  float V = 0;
  bool IsEmpty = false;

  constexpr FloatQuint() = default;
  constexpr FloatQuint(float x, float y, float z, float w, float v, bool empty = false)
      : Quad(x, y, z, w), V(v), IsEmpty(empty) {}
  constexpr FloatQuint(const FloatQuad& quad, float v) : Quad(quad), V(v) {}
  explicit FloatQuint(const IntQuint& q);  // flag copied

  float& X() { return Quad.Xyz.X; }
  float& Y() { return Quad.Xyz.Y; }
  float& Z() { return Quad.Xyz.Z; }
  float& W() { return Quad.W; }
  float X() const { return Quad.Xyz.X; }
  float Y() const { return Quad.Xyz.Y; }
  float Z() const { return Quad.Xyz.Z; }
  float W() const { return Quad.W; }
  void Set(float x, float y, float z, float w, float v) {
    Quad = FloatQuad(x, y, z, w);
    V = v;
  }
  void Set(const FloatQuad& quad, float v) {
    Quad = quad;
    V = v;
  }

  auto Components() const { return std::tie(Quad.Xyz.X, Quad.Xyz.Y, Quad.Xyz.Z, Quad.W, V); }
  auto Components() { return std::tie(Quad.Xyz.X, Quad.Xyz.Y, Quad.Xyz.Z, Quad.W, V); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};

}  // namespace vmf

VMF_RECORD_NAME(vmf::IntQuad, "vmf.IntQuad")
VMF_RECORD_NAME(vmf::FloatQuad, "vmf.FloatQuad")
VMF_RECORD_NAME(vmf::IntQuint, "vmf.IntQuint")
VMF_RECORD_NAME(vmf::FloatQuint, "vmf.FloatQuint")
