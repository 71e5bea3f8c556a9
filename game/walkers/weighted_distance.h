// The walkers' measure of distance on the map: the x difference plus one and a half times the y
// difference. Inline for the walker pass, which measures every traveller every tick;
// GameMain::WeightedDistance is the same measure as a call.
#pragma once

#include <cstdint>

#include "runtime/intmath.h"

namespace game {

inline int32_t WeightedDistanceOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return rt::AddWrap(rt::AbsWrap(rt::SubWrap(x2, x1)), rt::MulWrap(rt::AbsWrap(rt::SubWrap(y2, y1)), 150) / 100);
}

}  // namespace game
