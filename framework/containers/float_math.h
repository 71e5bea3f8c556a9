// Single-precision maths with angles in degrees. Trigonometry runs in double precision and is
// rounded to float at the end, so results match across platforms.
#pragma once

#include <cstdint>

namespace vmf {

class FloatMath {
 public:
  static float Abs(float x) { return x >= 0 ? x : -x; }
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Mul(float a, float b) { return a * b; }
  static float Div(float a, float b) { return a / b; }

  static float SinDeg(float x);
  static float CosDeg(float x);
  static float TanDeg(float x);  // 0 for infinities and NaN
  // Arithmetic failure outside [-1, 1]; argument failure for NaN.
  static float AsinDeg(float x);
  static float AcosDeg(float x);
  static float AtanDeg(float x);
  // x first, y second; a negative y adds 180, so the result lies in [0, 180] (-180 for y = -0, x < 0).
  static float Atan2Deg(float x, float y);
  static float Sqrt(float x);

  // x * 4096 truncated; argument failure beyond the int32 range and for infinities, NaN gives 0.
  static int32_t ToFixed4096(float x);
  static float FromFixed4096(int32_t n) { return static_cast<float>(n) * 0.00024414063f; }
};

}  // namespace vmf
