/*
 * Pins the byte order, bounds and leftover-state behaviour of three byte helpers. The conversion
 * cases compare exact byte lists, then check what a too-short or null array does. The buffer cases
 * keep a plain vector beside the chunked buffer as a model and compare the two after writes, so an
 * error where chunks join shows up as a byte mismatch. The bit output case checks when pending
 * bits become a byte.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/base/chunked_byte_buffer.h"
#include "framework/base/endian_bytes.h"
#include "runtime/exceptions.h"

using namespace vmf;

namespace {
std::vector<uint8_t> Vec(const rt::ByteArray& a) { return a.ToVector(); }
rt::ByteArray Bytes(std::vector<uint8_t> v) { return rt::ByteArray::FromVector(v); }
}  // namespace

TEST(EndianBytesTest, FromPutAndTo) {
  // 258 is 0x0102, so big-endian order puts the two zero bytes first and little-endian order puts
  // them last.
  EXPECT_EQ(Vec(EndianBytes::FromInt32(258, true)), (std::vector<uint8_t>{0, 0, 1, 2}));
  EXPECT_EQ(Vec(EndianBytes::FromInt32(258, false)), (std::vector<uint8_t>{2, 1, 0, 0}));
  EXPECT_EQ(Vec(EndianBytes::FromDouble(1.0, true)), (std::vector<uint8_t>{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Vec(EndianBytes::FromUInt16(0xABCD, true)), (std::vector<uint8_t>{0xAB, 0xCD}));
  // The same bytes read as 0xFFFE both times: 65534 unsigned, and 65534 - 65536 = -2 signed.
  EXPECT_EQ(EndianBytes::ToInt16(Bytes({0xFF, 0xFE}), true), -2);
  EXPECT_EQ(EndianBytes::ToUInt16(Bytes({0xFF, 0xFE}), true), 65534);
  EXPECT_EQ(EndianBytes::ToInt64(EndianBytes::FromInt64(-5, true), true), -5);
  EXPECT_EQ(EndianBytes::ToFloat(EndianBytes::FromFloat(2.5f, false), false), 2.5f);

  auto target = Bytes({9, 9, 9, 9, 9, 9});
  EXPECT_EQ(EndianBytes::PutUInt32(0x01020304, target, true), target);
  EXPECT_EQ(Vec(target), (std::vector<uint8_t>{1, 2, 3, 4, 9, 9}));
  auto shortTarget = Bytes({0, 0});
  // The write is not all or nothing: bytes go in one by one, so the target is already changed when
  // the exception comes.
  EXPECT_THROW(EndianBytes::PutInt32(0x01020304, shortTarget, true), rt::IndexOutOfRangeException);
  EXPECT_EQ(Vec(shortTarget), (std::vector<uint8_t>{1, 2}));  // the bytes that fit
  EXPECT_THROW(EndianBytes::ToInt32(Bytes({1, 2}), false), rt::IndexOutOfRangeException);
  EXPECT_THROW(EndianBytes::ToInt32(rt::ByteArray(), true), rt::NullReferenceException);
}

// A big-endian read has a side effect when the array is exactly as long as the value: it is
// reversed in place. Reading the same array twice therefore gives different results, while a
// longer array keeps its bytes.
TEST(EndianBytesTest, BigEndianReadReversesAnArrayOfExactlyTheWidth) {
  auto exact = Bytes({0, 0, 1, 2});
  EXPECT_EQ(EndianBytes::ToInt32(exact, true), 258);
  EXPECT_EQ(Vec(exact), (std::vector<uint8_t>{2, 1, 0, 0}));
  auto longer = Bytes({0, 0, 1, 2, 7, 7});
  EXPECT_EQ(EndianBytes::ToInt32(longer, true), 258);
  EXPECT_EQ(Vec(longer), (std::vector<uint8_t>{0, 0, 1, 2, 7, 7}));
  EXPECT_THROW(EndianBytes::Reverse(Bytes({1}), 2), rt::IndexOutOfRangeException);
}

TEST(ChunkedByteBufferTest, WritesAcrossChunkBoundaries) {
  ChunkedByteBuffer buf;
  std::vector<uint8_t> written;
  for (int i = 0; i < 257; i++) {
    // Only the low byte is kept: at i = 37 the value 259 is stored as 3.
    buf.Write(i * 7);
    written.push_back(static_cast<uint8_t>(i * 7));
  }
  EXPECT_EQ(buf.Length(), 257);
  EXPECT_EQ(Vec(buf.ToArray()), written);

  // A block write that spans several chunks.
  rt::ByteArray block(600);
  for (int i = 0; i < 600; i++) block[i] = static_cast<uint8_t>(i);
  // Skips the first 10 bytes of the block and takes 590, so the length becomes 257 + 590 = 847.
  buf.Write(block, 10, 590);
  for (int i = 10; i < 600; i++) written.push_back(static_cast<uint8_t>(i));
  EXPECT_EQ(buf.Length(), 847);
  EXPECT_EQ(Vec(buf.ToArray()), written);
  // Straddles the seam at 257: seven bytes from the single writes, then 10, 11 and 12 from the
  // block.
  EXPECT_EQ(Vec(buf.CopyOut(250, 10)), std::vector<uint8_t>(written.begin() + 250, written.begin() + 260));
  buf.Write(block, 0, 0);
  EXPECT_EQ(buf.Length(), 847);
}

TEST(ChunkedByteBufferTest, ResetAndCopyOutPastLength) {
  ChunkedByteBuffer buf(0);  // used to make no chunk at all
  for (int i = 0; i < 300; i++) buf.Write(0xAA);
  buf.Reset();
  EXPECT_EQ(buf.Length(), 0);
  buf.Write(1);
  buf.Write(2);
  // The first chunk still holds old bytes past Length; they come out as zeros.
  EXPECT_EQ(Vec(buf.CopyOut(0, 4)), (std::vector<uint8_t>{1, 2, 0, 0}));
  auto target = Bytes({5, 5, 5, 5});
  // The target is filled from its start: byte 1 of the buffer, two zeros for positions past
  // Length, and its fourth byte is left alone.
  buf.CopyOutInto(1, 3, target);
  EXPECT_EQ(Vec(target), (std::vector<uint8_t>{2, 0, 0, 5}));
  // Beyond the last chunk nothing is copied.
  EXPECT_EQ(Vec(buf.CopyOut(255, 3)), (std::vector<uint8_t>{0, 0, 0}));

  ChunkedByteBuffer sized(513);
  for (int i = 0; i < 513; i++) sized.Write(i);
  EXPECT_EQ(sized.Length(), 513);

  buf.Close();
  EXPECT_EQ(buf.Length(), 0);
  EXPECT_THROW(buf.Write(1), rt::NullReferenceException);
}

TEST(ChunkedOutputTest, BitsFillBytesFromTheLowEnd) {
  ChunkedOutput out;
  // The first bit lands in bit 0, so the first eight give 1 + 4 + 8 + 128 = 0x8D.
  for (int b : {1, 0, 1, 1, 0, 0, 0, 1, 3}) out.WriteBit(b);  // 3 counts as 1
  // Length counts full bytes only; the ninth bit stays pending until ToArray writes it out as a
  // byte of its own.
  EXPECT_EQ(out.Length(), 1);
  EXPECT_EQ(Vec(out.ToArray()), (std::vector<uint8_t>{0x8D, 0x01}));
  EXPECT_EQ(Vec(out.ToArray()), (std::vector<uint8_t>{0x8D, 0x01}));  // nothing pending: no byte added
  out.Reset();
  out.WriteBit(1);
  out.Reset();  // pending bits go too
  EXPECT_EQ(out.ToArray().Length(), 0);
}
