/*
 * Checks Crc32 against a bit-by-bit CRC-32 and its stepping against the same table step written
 * out. Compute gives the standard CRC of the input with every bit flipped. It starts from
 * 0xFFFFFFFF and inverts at the end, while Update does neither, so its result can be fed into the
 * next call.
 */
#include "framework/storage/crc32.h"

#include <gtest/gtest.h>

#include <random>

#include "framework/storage/corrupt_data_exception.h"
#include "runtime/exceptions.h"

using vmf::Crc32;

namespace {

rt::ByteArray Bytes(const char* s) {
  std::string t(s);
  return rt::ByteArray::FromRange(t.begin(), t.end());
}

// The usual reflected CRC-32, bit by bit.
uint32_t StandardCrc32(const std::vector<uint8_t>& data) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : data) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

}  // namespace

TEST(Crc32, KnownValues) {
  EXPECT_EQ(Crc32::Compute(rt::ByteArray(0)), 0);
  EXPECT_EQ(Crc32::Compute(Bytes("abc")), 0x359A67D0);
  // The usual table has its zero at entry 0. Flipping the input bits moves entry i to 255 - i, so
  // here it sits at 255.
  EXPECT_EQ(Crc32::Table()[255], 0);
  EXPECT_EQ(Crc32::Update(12345, Bytes("abc"), 0), 12345);
}

TEST(Crc32, EqualsStandardCrcOfComplementedInput) {
  std::mt19937 gen(7);
  for (int len : {1, 2, 7, 8, 9, 17, 256, 1000}) {
    std::vector<uint8_t> data(len), flipped(len);
    for (int i = 0; i < len; ++i) {
      data[i] = static_cast<uint8_t>(gen());
      flipped[i] = data[i] ^ 0xFF;
    }
    int64_t v = Crc32::Compute(rt::ByteArray::FromVector(data));
    // The value is 64 bits wide, so a CRC with its top bit set must not turn negative.
    EXPECT_GE(v, 0);
    EXPECT_EQ(v, static_cast<int64_t>(StandardCrc32(flipped))) << len;
  }
}

// A running value fed in pieces gives the value of the whole, whatever the pieces' lengths.
TEST(Crc32, PiecesGiveTheValueOfTheWhole) {
  std::mt19937 gen(11);
  std::vector<uint8_t> data(300);
  for (uint8_t& b : data) b = static_cast<uint8_t>(gen());
  const int64_t whole = Crc32::Compute(rt::ByteArray::FromVector(data));
  for (int cut : {1, 5, 8, 13, 64, 299}) {
    const rt::ByteArray head = rt::ByteArray::FromRange(data.begin(), data.begin() + cut);
    const rt::ByteArray tail = rt::ByteArray::FromRange(data.begin() + cut, data.end());
    // The caller supplies the start value here and applies the final inversion in the check below.
    const int64_t v = Crc32::Update(Crc32::Update(0xFFFFFFFFll, head, head.Length()), tail, tail.Length());
    EXPECT_EQ(v ^ 0xFFFFFFFFll, whole) << cut;
  }
  // A value past 32 bits is stepped as given, its high bits shifted down.
  int64_t slow = int64_t{1} << 40;
  for (uint8_t b : data) slow = Crc32::Table()[(slow ^ b) & 0xFF] ^ (slow >> 8);
  EXPECT_EQ(Crc32::Update(int64_t{1} << 40, rt::ByteArray::FromVector(data), 300), slow);
}

TEST(Crc32, Failures) {
  EXPECT_THROW(Crc32::Compute(rt::ByteArray()), rt::NullReferenceException);
  // A count past the end of the array is refused, not shortened.
  EXPECT_THROW(Crc32::Update(0, Bytes("ab"), 3), rt::IndexOutOfRangeException);
  vmf::CorruptDataException e;
  EXPECT_NE(dynamic_cast<rt::IOException*>(&e), nullptr);
  EXPECT_EQ(e.Message(), rt::IOException().Message());
}
