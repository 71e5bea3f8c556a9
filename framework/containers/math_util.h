// Integer easing as the framework's pictures use it; the game's helper of the same contract may
// forward here.
#pragma once

#include <cstdint>

#include "framework/containers/easing.h"

namespace vmf {

class MathUtil {
 public:
  // The value between from and to at step of steps, bulged by amplitude (hundredths of pi),
  // clamped between from and to; amplitude 0 is a straight ramp.
  static int32_t EaseInt(int32_t from, int32_t to, int32_t steps, int32_t step, int32_t amplitude) {
    return Easing::Overshoot(from, to, steps, step, amplitude);
  }
};

}  // namespace vmf
