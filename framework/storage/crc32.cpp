#include "framework/storage/crc32.h"

#include <bit>
#include <cstring>

#include "runtime/throw.h"

namespace vmf {

namespace {

constexpr std::array<int64_t, 256> BuildTable() {
  std::array<int64_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) : ((c >> 1) ^ 0xEDB88320u);
    t[i] = c;
  }
  return t;
}

constexpr std::array<int64_t, 256> kTable = BuildTable();
static_assert(kTable[255] == 0);

// The table is the usual CRC-32 table with its index complemented (kTable[i] is the usual entry of
// i ^ 255), so a byte steps the value as the usual CRC steps its complement. Eight bytes at a time
// go through the usual slicing tables: kSlices[k][i] steps byte i followed by k zero bytes.
using Slices = std::array<std::array<uint32_t, 256>, 8>;
constexpr Slices BuildSlices() {
  Slices t{};
  for (uint32_t i = 0; i < 256; ++i) t[0][i] = static_cast<uint32_t>(kTable[i ^ 255]);
  for (int k = 1; k < 8; ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}

constexpr Slices kSlices = BuildSlices();

}  // namespace

const std::array<int64_t, 256>& Crc32::Table() { return kTable; }

int64_t Crc32::Update(int64_t value, const rt::ByteArray& bytes, int32_t count) {
  if (count <= 0) return value;
  if (count > bytes.Length()) rt::ThrowIndexOutOfRange();
  const uint8_t* p = bytes.Data();
  int32_t k = 0;
  // Whole words while the value has only its low 32 bits (the step shifts any higher ones down).
  if constexpr (std::endian::native == std::endian::little) {
    if (value >= 0 && value <= 0xFFFFFFFFll) {
      uint32_t c = static_cast<uint32_t>(value);
      for (; k + 8 <= count; k += 8) {
        uint64_t w;
        std::memcpy(&w, p + k, 8);
        w = ~w ^ c;
        c = kSlices[7][w & 0xFF] ^ kSlices[6][(w >> 8) & 0xFF] ^ kSlices[5][(w >> 16) & 0xFF] ^
            kSlices[4][(w >> 24) & 0xFF] ^ kSlices[3][(w >> 32) & 0xFF] ^ kSlices[2][(w >> 40) & 0xFF] ^
            kSlices[1][(w >> 48) & 0xFF] ^ kSlices[0][w >> 56];
      }
      value = c;
    }
  }
  for (; k < count; ++k) value = kTable[(value ^ p[k]) & 0xFF] ^ (value >> 8);
  return value;
}

int64_t Crc32::Compute(const rt::ByteArray& bytes) {
  return Update(0xFFFFFFFFll, bytes, bytes.Length()) ^ 0xFFFFFFFFll;
}

}  // namespace vmf
