// Two small integers packed into one and split again. Each split writes and returns one shared
// array per width, so its result must be read before the next split of the same width; the
// touch and button code that uses them runs on the main thread.
#pragma once

#include <cstdint>

#include "runtime/array.h"

namespace vmf {

class PackedPair {
 public:
  static int32_t Pack8(int32_t a, int32_t b);
  static int16_t Pack8Short(int32_t a, int32_t b);
  static rt::Array<uint8_t> Split8(int32_t a);
  static int32_t Pack16(int32_t a, int32_t b);
  static rt::Array<int16_t> Split16(int32_t a);
  static int64_t Pack32(int32_t a, int32_t b);
  static rt::Array<int32_t> Split32(int64_t a);
};

}  // namespace vmf
