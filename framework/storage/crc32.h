// The framework's 32-bit checksum over save files and packed texts. It has the shape of the
// table-driven reflected CRC-32 (polynomial 0xEDB88320), but its table applies the polynomial when
// the low bit is 0, so its values differ from the usual CRC-32. Stored files depend on these exact
// values: never swap in a library CRC.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/array.h"

namespace vmf {

class Crc32 {
 public:
  // Checksum of the whole array, 0..4294967295. A null array raises the null-access failure.
  static int64_t Compute(const rt::ByteArray& bytes);
  // Feeds the first `count` bytes into a running value, without the final inversion.
  // A count beyond the array raises the index failure.
  static int64_t Update(int64_t value, const rt::ByteArray& bytes, int32_t count);
  static const std::array<int64_t, 256>& Table();
};

}  // namespace vmf
