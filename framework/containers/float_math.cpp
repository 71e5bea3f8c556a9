/*
 * Wraps the standard trigonometric functions so that callers work in degrees, and adds a square
 * root and a fixed-point conversion with 4096 steps per unit. Bad input is treated function by
 * function: some throw, TanDeg returns 0, and others pass NaN through.
 */
#include "framework/containers/float_math.h"

#include <cmath>

#include "framework/base/math_ops.h"
#include "framework/base/string_factory.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace vmf {

namespace {
double ToRadians(double deg) { return MathOps::ToRadians(deg); }
double ToDegrees(double rad) { return MathOps::ToDegrees(rad); }
}  // namespace

float FloatMath::SinDeg(float x) { return static_cast<float>(std::sin(ToRadians(x))); }
float FloatMath::CosDeg(float x) { return static_cast<float>(std::cos(ToRadians(x))); }

float FloatMath::TanDeg(float x) {
  if (std::isinf(x) || std::isnan(x)) return 0.0f;
  return static_cast<float>(std::tan(ToRadians(x)));
}

float FloatMath::AsinDeg(float x) {
  // NaN fails both comparisons, so it gets past this test and needs its own check below.
  if (x < -1.0f || x > 1.0f)
    throw rt::ArithmeticException("Arc sine argument " + StringFactory::FromFloat(x) +
                                  " lies outside the range -1 to 1.");
  if (std::isnan(x)) throw rt::ArgumentException("Arc sine of NaN.");
  return static_cast<float>(ToDegrees(std::asin(static_cast<double>(x))));
}

// Unlike AsinDeg, an argument outside -1 to 1 gives NaN here.
float FloatMath::AcosDeg(float x) { return static_cast<float>(ToDegrees(std::acos(static_cast<double>(x)))); }
float FloatMath::AtanDeg(float x) { return static_cast<float>(ToDegrees(std::atan(static_cast<double>(x)))); }

float FloatMath::Atan2Deg(float x, float y) {
  float a = static_cast<float>(ToDegrees(std::atan2(static_cast<double>(y), static_cast<double>(x))));
  // For x = 1, y = -1 the raw -45 becomes 135, the same angle as for (-1, 1).
  return y < 0 ? a + 180.0f : a;
}

float FloatMath::Sqrt(float x) { return std::sqrt(x); }

int32_t FloatMath::ToFixed4096(float x) {
  float p = x * 4096.0f;
  if (p > 2147483648.0f || p < -2147483648.0f) throw rt::ArgumentException("Value out of the fixed-point range.");
  if (std::isinf(x)) throw rt::ArgumentException("Infinite value has no fixed-point form.");
  return rt::SatCast<int32_t>(p);
}

}  // namespace vmf
