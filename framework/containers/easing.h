// Interpolation curves driven by integer steps.
#pragma once

#include <cstdint>

#include "runtime/array.h"

namespace vmf {

class Easing {
 public:
  // The eased value at step of total, kept between from and to. amp bulges the curve in hundredths
  // of pi (positive: fast early); 0 gives a clamped straight ramp.
  static int32_t Overshoot(int32_t from, int32_t to, int32_t total, int32_t step, int32_t amp);
  static int64_t Overshoot(int64_t from, int64_t to, int64_t total, int64_t step, int32_t amp);
  static float Overshoot(float from, float to, float total, float step, float amp);

  // The value after step of total decelerating moves from a toward b (never b itself).
  static int32_t Decelerate(int32_t a, int32_t b, int32_t total, int32_t step);

  // Quadratic Bezier point with t in 1/4096 units, into out (a new array when null).
  static rt::Array<int32_t> QuadraticBezier(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                            int32_t t, const rt::Array<int32_t>& out);
  static rt::Array<float> QuadraticBezier(float x0, float y0, float x1, float y1, float x2, float y2, int32_t t,
                                          const rt::Array<float>& out);
};

}  // namespace vmf
