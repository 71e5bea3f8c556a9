// Two-component value records.
#pragma once

#include <cstdint>

#include "framework/containers/record_ops.h"

namespace vmf {

// The shared body of IntPair and FloatPair.
template <class D, class C>
struct PairRecord : RecordOps<D> {
  C X = 0, Y = 0;
  bool IsEmpty = false;

  constexpr PairRecord() = default;
  constexpr PairRecord(C x, C y, bool empty = false) : X(x), Y(y), IsEmpty(empty) {}
  // Leaves IsEmpty as it was, so setting values on a copy of Empty keeps it marked empty.
  void Set(C x, C y) {
    X = x;
    Y = y;
  }

  // Ties references in the order X, Y. IsEmpty is left out, so code working on this tuple alone
  // cannot tell Empty from (0, 0).
  auto Components() const { return std::tie(X, Y); }
  auto Components() { return std::tie(X, Y); }
};

struct IntPair : PairRecord<IntPair, int32_t> {
  using PairRecord::PairRecord;
  static const IntPair Empty;

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};
// Defined out here because IntPair is incomplete inside its own body; inline lets several source
// files include the definition.
inline constexpr IntPair IntPair::Empty{0, 0, true};

struct FloatPair : PairRecord<FloatPair, float> {
  using PairRecord::PairRecord;

  // The converting constructor below suppresses the implicit default one, and inheriting
  // constructors does not bring it in.
  constexpr FloatPair() = default;
  explicit FloatPair(const IntPair& p) : PairRecord(static_cast<float>(p.X), static_cast<float>(p.Y), p.IsEmpty) {}

  rt::String ValueText() const;
  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);
};

}  // namespace vmf

VMF_RECORD_NAME(vmf::IntPair, "vmf.IntPair")
VMF_RECORD_NAME(vmf::FloatPair, "vmf.FloatPair")
