/*
 * Checks how the serializer lays out small fixed-size records: integer and float tuples,
 * rectangles, bounds, vectors and the fixed-point number. Written captures the bytes a writer
 * lambda produces, and the expected bytes come from Ints or Floats, which send the same numbers
 * one by one through the scalar writers. For reading, those bytes go back in through Input and the
 * resulting record is compared with a freshly built one. Component order and count are therefore
 * tested here, while byte order rests on the scalar writers.
 */
#include <gtest/gtest.h>

#include "framework/containers/fixed100.h"
#include "framework/containers/float3.h"
#include "framework/containers/pair_records.h"
#include "framework/containers/quad_records.h"
#include "framework/containers/rect_records.h"
#include "framework/containers/vector_records.h"
#include "stream_fixture.h"

using namespace storage_test;
using namespace vmf;
using Out = Serializer::Out;

namespace {

// Builds expected bytes with WriteInt32 itself, four per value, so a record matches only if it
// writes the same integers in the same order with nothing before, between or after them.
Bytes Ints(std::initializer_list<int32_t> v) {
  return Written([&](const Out& o) {
    for (int32_t x : v) Serializer::WriteInt32(o, x);
  });
}
Bytes Floats(std::initializer_list<float> v) {
  return Written([&](const Out& o) {
    for (float x : v) Serializer::WriteFloat32(o, x);
  });
}

}  // namespace

TEST(SerializerRecords, IntRecordsWriteTheirComponentsInOrder) {
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteInt3(o, IntVec3(1, 2, 3)); }), Ints({1, 2, 3}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteInt3(o, IntTriple(4, 5, 6)); }), Ints({4, 5, 6}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteInt4(o, IntQuad(1, 2, 3, 4)); }), Ints({1, 2, 3, 4}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteInt5(o, IntQuint(1, 2, 3, 4, 5)); }), Ints({1, 2, 3, 4, 5}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteInt2(o, IntPair(-1, 7)); }), Ints({-1, 7}));
  // The empty flag is not written, and an empty record still writes its components.
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteIntRect(o, IntRect(1, 2, 3, 4, true)); }), Ints({1, 2, 3, 4}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteIntRect(o, IntBounds(5, 6, 7, 8)); }), Ints({5, 6, 7, 8}));

  // ReadIntRect yields an IntRect unless a template argument names another type, as IntBounds does
  // below. The flag is checked by itself because it is not in the bytes and the reader has to set
  // it.
  IntRect r = Serializer::ReadIntRect(Input(Ints({1, 2, 3, 4})));
  EXPECT_FALSE(r.IsEmpty);
  EXPECT_EQ(r, IntRect(1, 2, 3, 4));
  EXPECT_EQ(Serializer::ReadIntRect<IntBounds>(Input(Ints({5, 6, 7, 8}))), IntBounds(5, 6, 7, 8));
  EXPECT_EQ(Serializer::ReadInt3(Input(Ints({1, 2, 3}))), IntVec3(1, 2, 3));
  EXPECT_EQ(Serializer::ReadInt3<IntTriple>(Input(Ints({4, 5, 6}))), IntTriple(4, 5, 6));
  EXPECT_EQ(Serializer::ReadInt4(Input(Ints({1, 2, 3, 4}))), IntQuad(1, 2, 3, 4));
  IntQuint q = Serializer::ReadInt5(Input(Ints({1, 2, 3, 4, 5})));
  EXPECT_EQ(q, IntQuint(1, 2, 3, 4, 5));
  // The first four components sit in a nested Quad with its own empty flag, which must also be
  // cleared by reading.
  EXPECT_FALSE(q.Quad.IsEmpty);
  EXPECT_EQ(Serializer::ReadInt2(Input(Ints({-1, 7}))), IntPair(-1, 7));
}

TEST(SerializerRecords, FloatRecordsAndVectors) {
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteFloat3(o, FloatVec3(1, 2, 3)); }), Floats({1, 2, 3}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteFloat4(o, FloatQuad(1, 2, 3, 4)); }), Floats({1, 2, 3, 4}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteFloat5(o, FloatQuint(1, 2, 3, 4, 5)); }),
            Floats({1, 2, 3, 4, 5}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteFloatRect(o, FloatRect(1, 2, 3, 4)); }), Floats({1, 2, 3, 4}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteFloatRect(o, FloatBounds(1, 2, 3, 4)); }),
            Floats({1, 2, 3, 4}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteFloat2(o, FloatPair(0.5f, 2)); }), Floats({0.5f, 2}));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteVector3(o, rt::New<Float3>(1, 2, 3)); }), Floats({1, 2, 3}));

  EXPECT_EQ(Serializer::ReadFloat3(Input(Floats({1, 2, 3}))), FloatVec3(1, 2, 3));
  EXPECT_EQ(Serializer::ReadFloat4(Input(Floats({1, 2, 3, 4}))), FloatQuad(1, 2, 3, 4));
  EXPECT_EQ(Serializer::ReadFloat5(Input(Floats({1, 2, 3, 4, 5}))), FloatQuint(1, 2, 3, 4, 5));
  EXPECT_EQ(Serializer::ReadFloatRect(Input(Floats({1, 2, 3, 4}))), FloatRect(1, 2, 3, 4));
  EXPECT_EQ(Serializer::ReadFloatRect<FloatBounds>(Input(Floats({1, 2, 3, 4}))), FloatBounds(1, 2, 3, 4));
  EXPECT_EQ(Serializer::ReadFloat2(Input(Floats({0.5f, 2}))), FloatPair(0.5f, 2));
  auto v = Serializer::ReadVector3(Input(Floats({1, 2, 3})));
  EXPECT_EQ(v->X, 1);
  EXPECT_EQ(v->Y, 2);
  EXPECT_EQ(v->Z, 3);
  // The fixed form reads three int32 values and scales them by 1/10000, so 12345 becomes 1.2345
  // and -10000 becomes -1.
  auto f = Serializer::ReadVector3Fixed(Input(Ints({12345, -10000, 0})));
  EXPECT_EQ(f->X, 1.2345f);
  EXPECT_EQ(f->Y, -1.0f);
  // A vector is held by reference, so it can be null; writing null throws, as the format has no
  // marker for it.
  EXPECT_THROW(Written([](const Out& o) { Serializer::WriteVector3(o, rt::Ref<Float3>()); }),
               rt::NullReferenceException);
}

TEST(SerializerRecords, Fixed100IsEightBytesOfHundredths) {
  Bytes b = Written([](const Out& o) { Serializer::WriteFixed100(o, Fixed100::FromRaw(-125)); });
  // FromRaw takes hundredths, so -125 stands for -1.25. As a big-endian two's-complement int64 its
  // last byte is 256 - 125 = 131, or 0x83, and the seven before it are sign extension.
  EXPECT_EQ(b, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x83}));
  EXPECT_EQ(Serializer::ReadFixed100(Input(b)).Raw, -125);
}
