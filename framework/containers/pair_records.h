// Two-component value records.
#pragma once

#include <cstdint>

#include "framework/containers/record_ops.h"

namespace vmf {

struct IntPair : RecordOps<IntPair> {
  int32_t X = 0, Y = 0;
  bool IsEmpty = false;

  static const IntPair Empty;

  constexpr IntPair() = default;
  constexpr IntPair(int32_t x, int32_t y, bool empty = false) : X(x), Y(y), IsEmpty(empty) {}
  void Set(int32_t x, int32_t y) {
    X = x;
    Y = y;
  }

  auto Components() const { return std::tie(X, Y); }
  auto Components() { return std::tie(X, Y); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
inline constexpr IntPair IntPair::Empty{0, 0, true};

struct FloatPair : RecordOps<FloatPair> {
  float X = 0, Y = 0;
  bool IsEmpty = false;

  constexpr FloatPair() = default;
  constexpr FloatPair(float x, float y, bool empty = false) : X(x), Y(y), IsEmpty(empty) {}
  explicit FloatPair(const IntPair& p) : X(static_cast<float>(p.X)), Y(static_cast<float>(p.Y)), IsEmpty(p.IsEmpty) {}
  void Set(float x, float y) {
    X = x;
    Y = y;
  }

  auto Components() const { return std::tie(X, Y); }
  auto Components() { return std::tie(X, Y); }
  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};

}  // namespace vmf

VMF_RECORD_NAME(vmf::IntPair, "vmf.IntPair")
VMF_RECORD_NAME(vmf::FloatPair, "vmf.FloatPair")
