#include "framework/storage/crc32.h"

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

}  // namespace

const std::array<int64_t, 256>& Crc32::Table() { return kTable; }

int64_t Crc32::Update(int64_t value, const rt::ByteArray& bytes, int32_t count) {
  if (count <= 0) return value;
  if (count > bytes.Length()) rt::ThrowIndexOutOfRange();
  const uint8_t* p = bytes.Data();
  for (int32_t k = 0; k < count; ++k) value = kTable[(value ^ p[k]) & 0xFF] ^ (value >> 8);
  return value;
}

int64_t Crc32::Compute(const rt::ByteArray& bytes) {
  return Update(0xFFFFFFFFll, bytes, bytes.Length()) ^ 0xFFFFFFFFll;
}

}  // namespace vmf
