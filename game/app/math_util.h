// The game's clamps and extremes. Clamp applies the upper bound first, so min wins when min > max.
#pragma once

#include <cstdint>

#include "framework/containers/math_util.h"

namespace game {

class MathUtil {
 public:
  static int32_t Clamp(int32_t value, int32_t min, int32_t max) {
    const int32_t v = value > max ? max : value;
    return v < min ? min : v;
  }
  // A NaN value fails both tests and comes back unchanged.
  static float ClampFloat(float value, float min, float max) {
    const float v = value > max ? max : value;
    return v < min ? min : v;
  }
  static int64_t ClampLong(int64_t value, int64_t min, int64_t max) {
    const int64_t v = value > max ? max : value;
    return v < min ? min : v;
  }
  static int32_t Max(int32_t a, int32_t b) { return a < b ? b : a; }
  static int32_t Min(int32_t a, int32_t b) { return a > b ? b : a; }
  static int64_t MaxLong(int64_t a, int64_t b) { return a < b ? b : a; }
  static int64_t MinLong(int64_t a, int64_t b) { return a > b ? b : a; }
  static int16_t MaxB(int16_t a, int16_t b) { return a < b ? b : a; }
  static int16_t MinB(int16_t a, int16_t b) { return a > b ? b : a; }
  static int32_t EaseInt(int32_t from, int32_t to, int32_t steps, int32_t step, int32_t bulge) {
    return vmf::MathUtil::EaseInt(from, to, steps, step, bulge);
  }
};

}  // namespace game
