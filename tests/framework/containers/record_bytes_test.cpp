#include <gtest/gtest.h>

#include <vector>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/io_failure.h"
#include "framework/containers/argb_color.h"
#include "framework/containers/fixed100.h"
#include "framework/containers/quad_records.h"
#include "framework/containers/rect_records.h"
#include "runtime/exceptions.h"

using namespace vmf;

namespace {

template <class R>
std::vector<uint8_t> Bytes(const R& r) {
  auto out = rt::New<ByteArrayOutput>();
  r.Write(out);
  return out->ToArray().ToVector();
}

rt::Ref<InputStreamBase> In(std::vector<uint8_t> bytes) {
  return rt::New<ByteArrayInput>(rt::ByteArray::FromVector(bytes));
}

}  // namespace

TEST(RecordBytes, LayoutsInDeclaredOrder) {
  EXPECT_EQ(Bytes(IntQuad(1, 2, 3, 4)), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}));
  auto quint = Bytes(IntQuint(1, 2, 3, 4, 5));  // V last in bytes, though printed before W
  ASSERT_EQ(quint.size(), 20u);
  EXPECT_EQ(quint[15], 4);
  EXPECT_EQ(quint[19], 5);
  EXPECT_EQ(Bytes(FloatPair(1.0f, -2.0f)), (std::vector<uint8_t>{0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0}));
  EXPECT_EQ(Bytes(ArgbColor(300, -5, 128)), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x80}));
  EXPECT_EQ(Bytes(Fixed100::FromRaw(-2)), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(Bytes(IntRect(0, 0, 10, 10)).size(), 16u);
  EXPECT_EQ(Bytes(FloatBounds(1)).size(), 16u);
}

TEST(RecordBytes, EmptyRecordFailsBeforeAnyByte) {
  auto out = rt::New<ByteArrayOutput>();
  IntQuad q = IntQuad::Empty;
  q.X() = 5;
  EXPECT_THROW(q.Write(out), rt::NullReferenceException);
  EXPECT_THROW(IntPair::Empty.Write(out), rt::NullReferenceException);
  EXPECT_EQ(out->ToArray().Length(), 0);
  EXPECT_THROW(IntPair(1, 2).Write(nullptr), rt::NullReferenceException);
}

TEST(RecordBytes, ReadKeepsFlagsAndStopsAtTheEnd) {
  IntVec3 e = IntVec3::Empty;
  e.Read(In({0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9}));
  EXPECT_TRUE(e.IsEmpty);
  EXPECT_EQ(e.Z, 9);
  IntQuad q(IntVec3(0, 0, 0, true), 0);
  q.Read(In({0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}));
  EXPECT_TRUE(q.Xyz.IsEmpty);  // the embedded flag is kept too
  EXPECT_FALSE(q.IsEmpty);

  IntRect r(9, 9, 9, 9);
  EXPECT_THROW(r.Read(In({0, 0, 0, 1, 0, 0, 0, 2, 0, 0})), IOFailure);
  EXPECT_EQ(r.X, 1);  // read before the end
  EXPECT_EQ(r.Y, 2);
  EXPECT_EQ(r.Width, 9);  // kept
  EXPECT_EQ(r.Height, 9);

  ArgbColor c(0x11223344u);
  EXPECT_THROW(c.Read(In({1, 2})), IOFailure);
  EXPECT_EQ(c.Value, 0x11223344u);
  Fixed100 f = Fixed100::FromRaw(77);
  EXPECT_THROW(f.Read(In({1, 2, 3})), IOFailure);
  EXPECT_EQ(f.Raw, 77);
  f.Read(In(Bytes(Fixed100::FromRaw(-12345))));
  EXPECT_EQ(f.Raw, -12345);

  auto v = rt::New<Float3>(1.5f, -2, 3);
  auto out = rt::New<ByteArrayOutput>();
  v->Write(out);
  auto w = rt::New<Float3>();
  w->Read(rt::New<ByteArrayInput>(out->ToArray()));
  EXPECT_EQ(w->Y, -2);
  EXPECT_EQ(w->X, 1.5f);
}
