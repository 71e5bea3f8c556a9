/*
 * Packing shifts the first number into the high half and masks the second into the low half;
 * splitting shifts and casts them back out.
 */
#include "framework/app/packed_pair.h"

#include "runtime/intmath.h"

namespace vmf {

// The mask stops a negative b from overwriting a: Pack8(1, -1) gives 0x1FF. Split8 then yields 1
// and 255, as its bytes are unsigned.
int32_t PackedPair::Pack8(int32_t a, int32_t b) { return rt::Shl(a, 8) | (b & 0xFF); }

int16_t PackedPair::Pack8Short(int32_t a, int32_t b) { return static_cast<int16_t>(((a & 0xFF) << 8) | (b & 0xFF)); }

rt::Array<uint8_t> PackedPair::Split8(int32_t a) {
  static const rt::Array<uint8_t> split8(2);
  split8[0] = static_cast<uint8_t>((a >> 8) & 0xFF);
  split8[1] = static_cast<uint8_t>(a & 0xFF);
  return split8;
}

int32_t PackedPair::Pack16(int32_t a, int32_t b) { return rt::Shl(a, 16) | (b & 0xFFFF); }

rt::Array<int16_t> PackedPair::Split16(int32_t a) {
  static const rt::Array<int16_t> split16(2);
  split16[0] = static_cast<int16_t>(a >> 16);
  split16[1] = static_cast<int16_t>(a & 0xFFFF);
  return split16;
}

int64_t PackedPair::Pack32(int32_t a, int32_t b) {
  // Without the step through uint32_t a negative b would sign-extend over a.
  return rt::Shl(static_cast<int64_t>(a), 32) | static_cast<int64_t>(static_cast<uint32_t>(b));
}

rt::Array<int32_t> PackedPair::Split32(int64_t a) {
  static const rt::Array<int32_t> split32(2);
  split32[0] = static_cast<int32_t>(a >> 32);
  split32[1] = static_cast<int32_t>(a);
  return split32;
}

}  // namespace vmf
