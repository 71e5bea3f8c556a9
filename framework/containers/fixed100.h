// A decimal number held as a 64-bit count of hundredths, so sums of decimal amounts stay exact.
// Integer arithmetic wraps (in int32 where the int32 operand is scaled by 100) and every integer
// division by zero gives 0.
#pragma once

#include <cstdint>

#include "runtime/intmath.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class StreamOutput;
class InputStreamBase;

class Fixed100 {
 public:
  int64_t Raw = 0;

  constexpr Fixed100() = default;
  explicit Fixed100(int32_t n) : Raw(rt::MulWrap(n, 100)) {}
  explicit Fixed100(float x);  // trunc(x * 100) in float
  Fixed100(int32_t i, int32_t f);
  static Fixed100 FromRaw(int64_t raw) {
    Fixed100 v;
    v.Raw = raw;
    return v;
  }
  // The conversions from int32 and float32 (the float one corrects hundredths that fall just short).
  static Fixed100 FromInt(int32_t n);
  static Fixed100 FromFloat(float x);

  int32_t IntPart() const { return static_cast<int32_t>(Raw / 100); }
  int32_t FracPart() const { return static_cast<int32_t>(Raw % 100); }
  // Both setters drop the old sign and take the sign of the argument.
  void SetIntPart(int32_t n);
  void SetFracPart(int32_t f);

  explicit operator int32_t() const { return IntPart(); }
  explicit operator float() const { return static_cast<float>(Raw) / 100.0f; }

  // Format failure or overflow from the integer parse; null access for a null text.
  static Fixed100 Parse(const rt::String& text);
  static bool TryParse(const rt::String& text, Fixed100& value);
  rt::String ToString() const;

  void Write(const rt::Ref<StreamOutput>& s) const;
  void Read(const rt::Ref<InputStreamBase>& s);

  // Any value, possibly absent: boxed int32, int64, float or Fixed100; anything else is unequal.
  bool Equals(const rt::Ref<rt::Object>& other) const;
  int32_t GetHashCode() const { return static_cast<int32_t>(Raw) ^ static_cast<int32_t>(Raw >> 32); }
  int32_t CompareTo(const Fixed100& other) const { return Raw > other.Raw ? 1 : Raw < other.Raw ? -1 : 0; }
  // Absent or an unsupported type gives 0.
  int32_t CompareTo(const rt::Ref<rt::Object>& other) const;

  Fixed100& operator++() {
    Raw = rt::AddWrap(Raw, int64_t{100});
    return *this;
  }
  Fixed100& operator--() {
    Raw = rt::SubWrap(Raw, int64_t{100});
    return *this;
  }
  Fixed100 operator++(int) {
    Fixed100 old = *this;
    ++*this;
    return old;
  }
  Fixed100 operator--(int) {
    Fixed100 old = *this;
    --*this;
    return old;
  }

  // Scaled forms of the other operand kinds.
  static int64_t Scaled(int32_t n) { return rt::MulWrap(n, 100); }
  static int64_t Scaled(int64_t l) { return rt::MulWrap(l, int64_t{100}); }
  static int64_t TruncToRaw(float v) { return rt::SatCast<int64_t>(v); }
};

// Operand kinds on the left give that kind back.
inline int32_t operator+(int32_t n, const Fixed100& f) { return rt::AddWrap(n, f.IntPart()); }
inline int32_t operator-(int32_t n, const Fixed100& f) { return rt::SubWrap(n, f.IntPart()); }
inline int64_t operator+(int64_t l, const Fixed100& f) { return rt::AddWrap(l, int64_t{f.IntPart()}); }
inline int64_t operator-(int64_t l, const Fixed100& f) { return rt::SubWrap(l, int64_t{f.IntPart()}); }
inline float operator+(float x, const Fixed100& f) { return x + static_cast<float>(f); }
inline float operator-(float x, const Fixed100& f) { return x - static_cast<float>(f); }
inline int32_t operator*(int32_t n, const Fixed100& f) {
  return static_cast<int32_t>(rt::MulWrap(int64_t{n}, f.Raw) / 100);
}
inline int64_t operator*(int64_t l, const Fixed100& f) { return rt::MulWrap(l, f.Raw) / 100; }
inline float operator*(float x, const Fixed100& f) { return static_cast<float>(f.Raw) * x / 100.0f; }
inline int32_t operator/(int32_t n, const Fixed100& f) {
  return static_cast<int32_t>(rt::DivOrZero(Fixed100::Scaled(n), f.Raw));
}
inline int64_t operator/(int64_t l, const Fixed100& f) { return rt::DivOrZero(Fixed100::Scaled(l), f.Raw); }
inline float operator/(float x, const Fixed100& f) { return x * 100.0f / static_cast<float>(f.Raw); }

// A Fixed100 on the left gives a Fixed100.
inline Fixed100 operator+(const Fixed100& f, int32_t n) {
  return Fixed100::FromRaw(rt::AddWrap(f.Raw, Fixed100::Scaled(n)));
}
inline Fixed100 operator-(const Fixed100& f, int32_t n) {
  return Fixed100::FromRaw(rt::SubWrap(f.Raw, Fixed100::Scaled(n)));
}
inline Fixed100 operator+(const Fixed100& f, int64_t l) {
  return Fixed100::FromRaw(rt::AddWrap(f.Raw, Fixed100::Scaled(l)));
}
inline Fixed100 operator-(const Fixed100& f, int64_t l) {
  return Fixed100::FromRaw(rt::SubWrap(f.Raw, Fixed100::Scaled(l)));
}
inline Fixed100 operator+(const Fixed100& f, float x) {
  return Fixed100::FromRaw(rt::AddWrap(f.Raw, Fixed100::TruncToRaw(x * 100.0f + 0.1f)));
}
inline Fixed100 operator-(const Fixed100& f, float x) {
  return Fixed100::FromRaw(rt::SubWrap(f.Raw, Fixed100::TruncToRaw(x * 100.0f + 0.1f)));
}
inline Fixed100 operator+(const Fixed100& f, const Fixed100& g) { return Fixed100::FromRaw(rt::AddWrap(f.Raw, g.Raw)); }
inline Fixed100 operator-(const Fixed100& f, const Fixed100& g) { return Fixed100::FromRaw(rt::SubWrap(f.Raw, g.Raw)); }
inline Fixed100 operator*(const Fixed100& f, int32_t n) { return Fixed100::FromRaw(rt::MulWrap(f.Raw, int64_t{n})); }
inline Fixed100 operator*(const Fixed100& f, int64_t l) { return Fixed100::FromRaw(rt::MulWrap(f.Raw, l)); }
inline Fixed100 operator*(const Fixed100& f, float x) {
  return Fixed100::FromRaw(Fixed100::TruncToRaw(static_cast<float>(f.Raw) * x));
}
inline Fixed100 operator*(const Fixed100& f, const Fixed100& g) {
  return Fixed100::FromRaw(rt::MulWrap(f.Raw, g.Raw) / 100);
}
inline Fixed100 operator/(const Fixed100& f, int32_t n) { return Fixed100::FromRaw(rt::DivOrZero(f.Raw, int64_t{n})); }
inline Fixed100 operator/(const Fixed100& f, int64_t l) { return Fixed100::FromRaw(rt::DivOrZero(f.Raw, l)); }
inline Fixed100 operator/(const Fixed100& f, float x) {
  return Fixed100::FromRaw(Fixed100::TruncToRaw(static_cast<float>(f.Raw) / x));
}
inline Fixed100 operator/(const Fixed100& f, const Fixed100& g) {
  return Fixed100::FromRaw(rt::DivOrZero(rt::MulWrap(f.Raw, int64_t{100}), g.Raw));
}

// Comparisons with a right operand of each kind.
#define VMF_FIXED100_COMPARE(op)                                                                 \
  inline bool operator op(const Fixed100& f, int32_t n) { return f.Raw op Fixed100::Scaled(n); } \
  inline bool operator op(const Fixed100& f, int64_t l) { return f.Raw op Fixed100::Scaled(l); } \
  inline bool operator op(const Fixed100& f, const Fixed100& g) { return f.Raw op g.Raw; }
VMF_FIXED100_COMPARE(==)
VMF_FIXED100_COMPARE(!=)
VMF_FIXED100_COMPARE(<)
VMF_FIXED100_COMPARE(>)
VMF_FIXED100_COMPARE(<=)
VMF_FIXED100_COMPARE(>=)
#undef VMF_FIXED100_COMPARE
// Equality with a float compares the truncated hundredths; orderings compare in float.
inline bool operator==(const Fixed100& f, float x) { return f.Raw == Fixed100::TruncToRaw(x * 100.0f); }
inline bool operator!=(const Fixed100& f, float x) { return !(f == x); }
inline bool operator<(const Fixed100& f, float x) { return static_cast<float>(f.Raw) < x * 100.0f; }
inline bool operator>(const Fixed100& f, float x) { return static_cast<float>(f.Raw) > x * 100.0f; }
inline bool operator<=(const Fixed100& f, float x) { return static_cast<float>(f.Raw) <= x * 100.0f; }
inline bool operator>=(const Fixed100& f, float x) { return static_cast<float>(f.Raw) >= x * 100.0f; }

rt::String BoxText(const Fixed100& v);

}  // namespace vmf

template <>
struct rt::TypeName<vmf::Fixed100> {
  static const char* Get() { return "vmf.Fixed100"; }
};
