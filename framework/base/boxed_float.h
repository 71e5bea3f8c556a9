// Boxed floating values. Equality is the primitive one: NaN never equals itself, +0 equals -0.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

// Wraps float and double values as objects, with parsing, text output and tests for NaN and
// infinity. Constructors that take text go through the class's Parse, and ToString goes through
// its static ToText, so each conversion has one place to change. The value is fixed at
// construction. A float's hash is its bit pattern read as an integer: 1.0f is 0x3F800000, giving
// 1065353216.
class BoxedFloat : public rt::Object {
  RT_CLASS("vmf.BoxedFloat")
 public:
  explicit BoxedFloat(float v) : value_(v) {}
  explicit BoxedFloat(double v) : value_(static_cast<float>(v)) {}
  explicit BoxedFloat(const rt::String& text) : value_(Parse(text)) {}
  static rt::Ref<BoxedFloat> ValueOf(float v) { return rt::New<BoxedFloat>(v); }
  float Value() const { return value_; }
  static float ValueStrict(const rt::Ref<BoxedFloat>& boxed) { return boxed->Value(); }
  // Parsed as a double and narrowed; a finite value beyond the float range raises overflow.
  static float Parse(const rt::String& text);
  static rt::String ToText(float v);
  // NaN is the one value that differs from itself, so this comparison finds it without a library
  // call. It relies on IEEE comparison rules being kept by the build's floating-point options.
  static bool IsNaN(float v) { return v != v; }
  static bool IsInfinite(float v) { return std::isinf(v); }
  bool IsNaN() const { return IsNaN(value_); }
  bool IsInfinite() const { return IsInfinite(value_); }
  rt::String ToString() const override { return ToText(value_); }
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override { return std::bit_cast<int32_t>(value_); }

 private:
  float value_;
};

class BoxedDouble : public rt::Object {
  RT_CLASS("vmf.BoxedDouble")
 public:
  explicit BoxedDouble(double v) : value_(v) {}
  explicit BoxedDouble(const rt::String& text) : value_(Parse(text)) {}
  static rt::Ref<BoxedDouble> ValueOf(double v) { return rt::New<BoxedDouble>(v); }
  double Value() const { return value_; }
  static double ValueStrict(const rt::Ref<BoxedDouble>& boxed) { return boxed->Value(); }
  // White space around, a sign, digits with "," group separators, ".", an exponent, "NaN",
  // "Infinity".
  static double Parse(const rt::String& text);
  static rt::String ToText(double v);
  static bool IsNaN(double v) { return v != v; }
  static bool IsInfinite(double v) { return std::isinf(v); }
  bool IsNaN() const { return IsNaN(value_); }
  bool IsInfinite() const { return IsInfinite(value_); }
  rt::String ToString() const override { return ToText(value_); }
  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override {
    uint64_t bits = std::bit_cast<uint64_t>(value_);
    // Folds the upper half onto the lower so that both affect the 32-bit result. For 1.0 the bits
    // are 0x3FF0000000000000; the low half is zero, so the hash is 0x3FF00000.
    return static_cast<int32_t>(bits ^ (bits >> 32));
  }

 private:
  double value_;
};

}  // namespace vmf
