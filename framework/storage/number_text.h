// Number operations of the storage group: fixed-width decimal text for measured values, the
// fractional part of a number, and the slot count an enumeration needs.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace vmf {

class NumberText {
 public:
  // The whole part padded with spaces to at least `width`, then, for decimals 1..9, a point and
  // the fraction padded with zeros to `decimals` digits. Both parts are truncated toward zero,
  // never rounded. NaN and values out of range convert with saturation (NaN gives 0). A negative
  // value keeps one sign in front of the whole part.
  static rt::String FormatDecimal(int32_t width, int32_t decimals, double value);
  static rt::String FormatDecimal(int32_t width, int32_t decimals, float value) {
    return FormatDecimal(width, decimals, static_cast<double>(value));
  }
  // The value minus its integer part; the result has the sign of the value.
  static double Fraction(double value);
  static float Fraction(float value);
  // The largest value of a registered enumeration + 1, at least 0. An enumeration that is not
  // registered raises the argument failure.
  static int32_t CountEnumValues(const rt::String& enumFullName);
};

}  // namespace vmf
