// Component arithmetic of the value records: integer components wrap on overflow and give 0 for a
// zero divisor; float components follow IEEE.
#pragma once

#include <type_traits>

#include "runtime/intmath.h"

namespace vmf::record_arith {

template <class C>
C Add(C x, C y) {
  if constexpr (std::is_integral_v<C>)
    return rt::AddWrap(x, y);
  else
    return x + y;
}
template <class C>
C Sub(C x, C y) {
  if constexpr (std::is_integral_v<C>)
    return rt::SubWrap(x, y);
  else
    return x - y;
}
template <class C>
C Mul(C x, C y) {
  if constexpr (std::is_integral_v<C>)
    return rt::MulWrap(x, y);
  else
    return x * y;
}
template <class C>
C Quot(C x, C y) {
  if constexpr (std::is_integral_v<C>)
    return rt::DivOrZero(x, y);
  else
    return x / y;
}
template <class C>
C Neg(C x) {
  if constexpr (std::is_integral_v<C>)
    return rt::NegWrap(x);
  else
    return -x;
}

}  // namespace vmf::record_arith
