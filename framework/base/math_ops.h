// Numeric operations with the managed library's rules for signs, NaN and the most negative integer.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/intmath.h"

namespace vmf {

class MathOps {
 public:
  static constexpr double kPi = 3.141592653589793;

  static double AbsDouble(double x) { return x >= 0 ? x : -x; }  // -0.0 and NaN stay as they are
  static float AbsFloat(float x) { return x >= 0 ? x : -x; }
  static int32_t AbsInt(int32_t x) { return rt::AbsWrap(x); }
  static int64_t AbsLong(int64_t x) { return rt::AbsWrap(x); }
  static double MaxDouble(double a, double b) { return a >= b ? a : b; }
  static float MaxFloat(float a, float b) { return a >= b ? a : b; }
  static int32_t MaxInt(int32_t a, int32_t b) { return a < b ? b : a; }
  static int64_t MaxLong(int64_t a, int64_t b) { return a < b ? b : a; }
  static double MinDouble(double a, double b) { return a <= b ? a : b; }
  static float MinFloat(float a, float b) { return a <= b ? a : b; }
  static int32_t MinInt(int32_t a, int32_t b) { return b < a ? b : a; }
  static int64_t MinLong(int64_t a, int64_t b) { return b < a ? b : a; }
  static double Ceil(double x) { return std::ceil(x); }
  static double Floor(double x) { return std::floor(x); }
  static double Sin(double x) { return std::sin(x); }
  static double Cos(double x) { return std::cos(x); }
  static double Tan(double x) { return std::tan(x); }
  static double Sqrt(double x) { return std::sqrt(x); }
  static double ToDegrees(double x) { return (x * 180.0) / kPi; }
  static double ToRadians(double x) { return (x * kPi) / 180.0; }
};

}  // namespace vmf
