// Integer semantics of the managed runtime: unchecked arithmetic wraps, division truncates toward
// zero and fails on a zero divisor, float-to-int conversions have named rules.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/throw.h"

namespace rt {

inline int32_t AddWrap(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t SubWrap(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t MulWrap(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
inline int32_t NegWrap(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
inline int64_t AddWrap(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
inline int64_t SubWrap(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
inline int64_t MulWrap(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
inline int64_t NegWrap(int64_t a) { return static_cast<int64_t>(0ull - static_cast<uint64_t>(a)); }
// Absolute value that wraps: AbsWrap(INT_MIN) == INT_MIN, as the managed unchecked form gives.
inline int32_t AbsWrap(int32_t a) { return a < 0 ? NegWrap(a) : a; }
inline int64_t AbsWrap(int64_t a) { return a < 0 ? NegWrap(a) : a; }
// Shifts take the count modulo the width, as the managed shift operators do.
inline int32_t Shl(int32_t a, int n) { return static_cast<int32_t>(static_cast<uint32_t>(a) << (n & 31)); }
inline int32_t Shr(int32_t a, int n) { return a >> (n & 31); }
inline int32_t ShrU(int32_t a, int n) { return static_cast<int32_t>(static_cast<uint32_t>(a) >> (n & 31)); }
inline int64_t Shl(int64_t a, int n) { return static_cast<int64_t>(static_cast<uint64_t>(a) << (n & 63)); }
inline int64_t Shr(int64_t a, int n) { return a >> (n & 63); }
inline int64_t ShrU(int64_t a, int n) { return static_cast<int64_t>(static_cast<uint64_t>(a) >> (n & 63)); }

// Managed division: a zero divisor raises the divide-by-zero failure, MIN / -1 the overflow failure.
template <class T>
inline T Div(T a, T b) {
  if (b == 0) ThrowDivideByZero();
  if (b == -1 && a == std::numeric_limits<T>::min()) ThrowOverflow("Arithmetic operation resulted in an overflow.");
  return a / b;
}
template <class T>
inline T Rem(T a, T b) {
  if (b == 0) ThrowDivideByZero();
  if (b == -1) return 0;
  return a % b;
}
// Division for code that specifies 0 for a zero divisor; MIN / -1 wraps to MIN.
template <class T>
inline T DivOrZero(T a, T b) {
  if (b == 0) return 0;
  if (b == -1) return static_cast<T>(0 - static_cast<std::make_unsigned_t<T>>(a));
  return a / b;
}
template <class T>
inline T RemOrZero(T a, T b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}
// Non-negative remainder for ring indexes: ModPos(-1, 60) == 59.
template <class T>
inline T ModPos(T a, T m) {
  T r = a % m;
  return r < 0 ? r + m : r;
}

// Saturating float-to-int: truncates toward zero, clamps to the range, NaN gives 0.
template <class I, class F>
inline I SatCast(F v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<F>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  if (v >= static_cast<F>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  return static_cast<I>(v);
}
inline int32_t SatToInt32(double v) { return SatCast<int32_t>(v); }
inline int64_t SatToInt64(double v) { return SatCast<int64_t>(v); }
// The processor's unchecked conversion: out of range and NaN give the minimum value.
template <class I, class F>
inline I RawCast(F v) {
  if (std::isnan(v) || v < static_cast<F>(std::numeric_limits<I>::min()) ||
      v >= -static_cast<F>(std::numeric_limits<I>::min()))
    return std::numeric_limits<I>::min();
  return static_cast<I>(v);
}

}  // namespace rt
