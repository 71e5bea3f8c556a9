/*
 * Holds the memory stream to its two modes: a fixed window over a caller's array, and a buffer
 * that grows on writes and keeps its content after Close.
 */
#include "runtime/stream.h"

#include <gtest/gtest.h>

#include "runtime/exceptions.h"

using namespace rt;

TEST(RuntimeStream, MemoryStreamOverARangeIsFixed) {
  ByteArray bytes{1, 2, 3, 4, 5};
  MemoryStream m(bytes, 1, 3);
  ByteArray buf(8);
  EXPECT_EQ(m.Length(), 3);
  EXPECT_EQ(m.Read(buf, 0, 8), 3);
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(m.Read(buf, 0, 8), 0);
  EXPECT_EQ(m.ReadByte(), -1);
  m.SetPosition(0);
  m.WriteByte(9);  // writes through to the caller's array
  EXPECT_EQ(bytes[1], 9);
  m.SetPosition(3);
  EXPECT_THROW(m.WriteByte(1), NotSupportedException);
  EXPECT_THROW(MemoryStream(ByteArray(), 0, 0), ArgumentNullException);
  // Offset 4 plus count 2 ends at 6, past the five bytes.
  EXPECT_THROW(MemoryStream(bytes, 4, 2), ArgumentException);
}

TEST(RuntimeStream, GrowableMemoryStreamFillsGapsWithZeros) {
  MemoryStream m;
  m.WriteByte(1);
  m.SetPosition(3);
  m.Write(ByteArray{7, 8}, 0, 2);
  EXPECT_EQ(m.ToArray().ToVector(), (std::vector<uint8_t>{1, 0, 0, 7, 8}));
  EXPECT_EQ(m.Seek(-1, SeekOrigin::End), 4);
  EXPECT_EQ(m.ReadByte(), 8);
  // Reading the last byte left the position at 5, so -6 would land before the start.
  EXPECT_THROW(m.Seek(-6, SeekOrigin::Current), IOException);
  m.SetLength(2);
  EXPECT_EQ(m.Position(), 2);
  m.Close();
  EXPECT_THROW(m.ReadByte(), ObjectDisposedException);
  EXPECT_EQ(m.ToArray().Length(), 2);
}
