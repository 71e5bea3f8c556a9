// The four grid directions, in the order up, right, down, left.
#pragma once

#include <cstdint>

#include "framework/containers/pair_records.h"
#include "runtime/array.h"

namespace vmf {

class Direction4 {
 public:
  static constexpr int32_t Up = 0;
  static constexpr int32_t Right = 1;
  static constexpr int32_t Down = 2;
  static constexpr int32_t Left = 3;
  static constexpr int32_t Count = 4;

  // Each table is four (dx, dy) pairs by direction. Deltas is the one the library reads.
  static const rt::Array<rt::Array<int32_t>>& Offsets();
  static const rt::Array<rt::Array<int32_t>>& Deltas();
  static const rt::Array<rt::Array<int32_t>>& WideOffsets();

  // The direction whose step leads from (x1, y1) to (x2, y2), or -1. Unless raw, the target is
  // first clamped to one step from the start.
  static int32_t FromTo(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool raw);
  static int32_t FromTo(const IntPair& from, const IntPair& to, bool raw) {
    return FromTo(from.X, from.Y, to.X, to.Y, raw);
  }
};

}  // namespace vmf
