/*
 * Pins the exact bit layout of packed integer pairs and the results of Base64 coding, including
 * how each call reports bad input.
 */
#include <gtest/gtest.h>

#include "framework/app/base64.h"
#include "framework/app/packed_pair.h"
#include "runtime/exceptions.h"

using vmf::Base64;
using vmf::PackedPair;

TEST(PackedPair, PacksAndSplits) {
  // The first value takes the high half and the second is cut to its low 16 bits: 65536 + 65535 =
  // 131071. Without the cut, the sign bits of -1 would overwrite the high half.
  EXPECT_EQ(PackedPair::Pack16(1, -1), 131071);
  auto s16 = PackedPair::Split16(131071);
  EXPECT_EQ(s16.ToVector(), (std::vector<int16_t>{1, -1}));
  EXPECT_EQ(PackedPair::Split16(-1).ToVector(), (std::vector<int16_t>{-1, -1}));
  EXPECT_EQ(PackedPair::Split8(-1).ToVector(), (std::vector<uint8_t>{255, 255}));
  EXPECT_EQ(PackedPair::Split8(0x1234).ToVector(), (std::vector<uint8_t>{0x12, 0x34}));
  EXPECT_EQ(PackedPair::Pack8(0x12, 0x1234), 0x1234);
  // The bytes form 0x8001, which as a signed 16-bit number is 32769 - 65536 = -32767.
  EXPECT_EQ(PackedPair::Pack8Short(0x80, 1), -32767);
  EXPECT_EQ(PackedPair::Pack32(1, -1), 8589934591LL);
  EXPECT_EQ(PackedPair::Split32(8589934591LL).ToVector(), (std::vector<int32_t>{1, -1}));
  EXPECT_EQ(PackedPair::Split32(-1).ToVector(), (std::vector<int32_t>{-1, -1}));
}

TEST(PackedPair, SplitsShareOneArrayPerWidth) {
  auto first = PackedPair::Split16(0x00010002);
  auto second = PackedPair::Split16(0x00030004);
  // The second split overwrites the array returned by the first, so a caller must copy the values
  // before splitting again at the same width.
  EXPECT_TRUE(first == second);
  EXPECT_EQ(first[0], 3);
  EXPECT_EQ(first[1], 4);
}

TEST(Base64, EncodeAndDecode) {
  EXPECT_EQ(Base64::Encode(rt::ByteArray{1, 2, 3, 4}), rt::String("AQIDBA=="));
  EXPECT_EQ(Base64::EncodeText("ab"), rt::String("YWI="));
  EXPECT_EQ(Base64::TryDecode("AQIDBA==").ToVector(), (std::vector<uint8_t>{1, 2, 3, 4}));
  std::string text = "YWI=";
  EXPECT_EQ(Base64::DecodeText(rt::ByteArray::FromRange(text.begin(), text.end())).ToVector(),
            (std::vector<uint8_t>{'a', 'b'}));
  // TryDecode answers null for a character outside the alphabet, for a length that is not a
  // multiple of four and for a default-constructed string. DecodeText and Encode throw on a
  // default-constructed array instead.
  EXPECT_TRUE(Base64::TryDecode("AQ*D").IsNull());
  EXPECT_TRUE(Base64::TryDecode("AQI").IsNull());
  EXPECT_TRUE(Base64::TryDecode(rt::String()).IsNull());
  EXPECT_THROW(Base64::DecodeText(rt::ByteArray()), rt::ArgumentException);
  EXPECT_THROW(Base64::Encode(rt::ByteArray()), rt::ArgumentException);
}
