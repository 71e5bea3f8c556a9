/*
 * Pins the serializer's byte format for scalars, byte blocks, version headers and strings, using
 * literal bytes in most cases rather than round trips. Writers run inside Written, which returns
 * what they put out, and readers take an Input built from a byte list. The tests also fix the
 * behaviour at the edges: null against empty, short data, oversized lengths and null streams.
 * Version scopes are the one stateful part: a begin call returns a scope whose Dispose ends it,
 * and the version is visible on the stream in between.
 */
#include "framework/storage/serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stream_fixture.h"

using namespace storage_test;
using vmf::Serializer;
using Out = Serializer::Out;

TEST(Serializer, WritersProduceBigEndianBytes) {
  struct Case {
    const char* name;
    std::function<void(const Out&)> write;
    Bytes want;
  };
  // Integers are cut to their width, not range checked: 200 and -56 both give 0xC8 because 256 -
  // 56 = 200, and 0x1FF keeps just its low byte 0xFF. A block with a length prefix uses -1 for
  // null and 0 for empty, so the two stay distinct.
  const Case cases[] = {
      {"bool true", [](const Out& o) { Serializer::WriteBoolean(o, true); }, {1}},
      {"bool false", [](const Out& o) { Serializer::WriteBoolean(o, false); }, {0}},
      {"int8 200", [](const Out& o) { Serializer::WriteInt8(o, 200); }, {0xC8}},
      {"int8 -56", [](const Out& o) { Serializer::WriteInt8(o, -56); }, {0xC8}},
      {"uint8 low bits", [](const Out& o) { Serializer::WriteUInt8(o, 0x1FF); }, {0xFF}},
      {"int16", [](const Out& o) { Serializer::WriteInt16(o, -2); }, {0xFF, 0xFE}},
      {"uint16", [](const Out& o) { Serializer::WriteUInt16(o, 0x1234); }, {0x12, 0x34}},
      {"int32", [](const Out& o) { Serializer::WriteInt32(o, -2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"uint32", [](const Out& o) { Serializer::WriteUInt32(o, 0x01020304u); }, {1, 2, 3, 4}},
      {"int64", [](const Out& o) { Serializer::WriteInt64(o, 0x0102030405060708LL); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"uint64", [](const Out& o) { Serializer::WriteUInt64(o, ~0ull); }, Bytes(8, 0xFF)},
      {"float", [](const Out& o) { Serializer::WriteFloat32(o, 1.0f); }, {0x3F, 0x80, 0, 0}},
      {"double", [](const Out& o) { Serializer::WriteFloat64(o, 1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"null block", [](const Out& o) { Serializer::WriteBytes(o, rt::ByteArray(), true); }, Bytes(4, 0xFF)},
      {"empty block", [](const Out& o) { Serializer::WriteBytes(o, rt::ByteArray(0), true); }, Bytes(4, 0)},
      {"block",
       [](const Out& o) {
         // The true argument asks for the int32 length prefix, here 2, ahead of the data; the raw
         // cases below write the data alone.
         Serializer::WriteBytes(o, rt::ByteArray{9, 8}, true);
       },
       {0, 0, 0, 2, 9, 8}},
      {"raw",
       [](const Out& o) {
         Serializer::WriteBytesRaw(o, rt::ByteArray{9, 8});
       },
       {9, 8}},
      {"raw empty", [](const Out& o) { Serializer::WriteBytes(o, rt::ByteArray(0), false); }, {}},
      {"version header",
       [](const Out& o) { Serializer::BeginVersionedWrite(o, 3)->Dispose(); },
       {'V', 'E', 'R', 0, 0, 0, 3}},
  };
  // The case name is added to the message, since the byte lists alone would not tell which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.want) << c.name;
}

TEST(Serializer, ReadersDecodeBytes) {
  auto in = [](Bytes b) { return Input(b); };
  EXPECT_TRUE(Serializer::ReadBoolean(in({1})));
  // Only the byte 1 is expected to read as true; 2 is not treated as a non-zero true.
  EXPECT_FALSE(Serializer::ReadBoolean(in({2})));
  EXPECT_FALSE(Serializer::ReadBoolean(in({0})));
  EXPECT_EQ(Serializer::ReadInt8(in({0xFF})), -1);
  EXPECT_EQ(Serializer::ReadUInt8(in({0xFF})), 255);
  EXPECT_EQ(Serializer::ReadInt16(in({0xFF, 0xFE})), -2);
  // The LE readers take the low byte first, so these bytes are the reverse of the line above and
  // give the same -2.
  EXPECT_EQ(Serializer::ReadInt16LE(in({0xFE, 0xFF})), -2);
  EXPECT_EQ(Serializer::ReadUInt16(in({0xFF, 0xFE})), 65534);
  // The same four bytes read as 1 << 24 = 16777216 in big-endian order and as 1 in little-endian
  // order, which tells the two readers apart.
  EXPECT_EQ(Serializer::ReadInt32(in({1, 0, 0, 0})), 16777216);
  EXPECT_EQ(Serializer::ReadInt32LE(in({1, 0, 0, 0})), 1);
  EXPECT_EQ(Serializer::ReadUInt32(in({0xFF, 0xFF, 0xFF, 0xFE})), 0xFFFFFFFEu);
  EXPECT_EQ(Serializer::ReadInt64(in({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE})), -2);
  EXPECT_EQ(Serializer::ReadInt64LE(in({2, 0, 0, 0, 0, 0, 0, 0})), 2);
  EXPECT_EQ(Serializer::ReadUInt64(in(Bytes(8, 0xFF))), ~0ull);
  EXPECT_EQ(Serializer::ReadFloat32(in({0x3F, 0x80, 0, 0})), 1.0f);
  EXPECT_EQ(Serializer::ReadFloat64(in({0x3F, 0xF0, 0, 0, 0, 0, 0, 0})), 1.0);
  // ReadFixed is an int32 divided by 10000: 0x3039 is 12345, giving 1.2345, and 0xFFFFD8F0 is
  // -10000, giving -1.
  EXPECT_EQ(Serializer::ReadFixed(in({0, 0, 0x30, 0x39})), 1.2345f);
  EXPECT_EQ(Serializer::ReadFixed(in({0xFF, 0xFF, 0xD8, 0xF0})), -1.0f);
  // NaN payloads survive.
  Bytes nan = {0x7F, 0xC0, 0x12, 0x34};
  // Compared as bytes because a NaN is unequal even to itself, and because the payload bits 0x1234
  // must come back unchanged.
  EXPECT_EQ(Written([&](const Out& o) { Serializer::WriteFloat32(o, Serializer::ReadFloat32(in(nan))); }), nan);
}

TEST(Serializer, Blocks) {
  EXPECT_TRUE(Serializer::ReadBytes(Input(Bytes(4, 0xFF)), true).IsNull());
  rt::ByteArray empty = Serializer::ReadBytes(Input(Bytes(4, 0)), true);
  ASSERT_FALSE(empty.IsNull());
  EXPECT_EQ(empty.Length(), 0);
  // With a prefix, the length 2 ends the block and the trailing 7 is left out; without one, the
  // block runs to the end of the stream and includes it.
  EXPECT_EQ(Serializer::ReadBytes(Input({0, 0, 0, 2, 9, 8, 7}), true).ToVector(), (Bytes{9, 8}));
  EXPECT_EQ(Serializer::ReadBytes(Input({9, 8, 7}), false).ToVector(), (Bytes{9, 8, 7}));
  // Reading to the end of a stream that has nothing left gives an empty array, not null.
  auto exhausted = Input({});
  rt::ByteArray rest = Serializer::ReadToEnd(exhausted);
  ASSERT_FALSE(rest.IsNull());
  EXPECT_EQ(rest.Length(), 0);
  // A count of -1 means null here too, and the byte that is present does not matter.
  EXPECT_TRUE(Serializer::ReadExactly(Input({1}), -1).IsNull());
  // A length below -1 fails before any byte of the block is consumed.
  auto in = Input({0xFF, 0xFF, 0xFF, 0xFE, 5});
  EXPECT_THROW(Serializer::ReadBytes(in, true), rt::OverflowException);
  // The four length bytes, 0xFFFFFFFE or -2, have been consumed by then, so just the 5 remains.
  EXPECT_EQ(in->Available(), 1);
  // A large block arriving one byte per read.
  Bytes big(100000);
  // Neighbouring bytes differ in this pattern, so a byte dropped or read twice would shift the
  // rest and break the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  // Both readers must keep asking until they have everything, since a single read call may return
  // less than was requested.
  EXPECT_EQ(Serializer::ReadExactly(rt::New<TrickleInput>(big), 100000).ToVector(), big);
  EXPECT_EQ(Serializer::ReadToEnd(rt::New<TrickleInput>(big)).ToVector(), big);
}

TEST(Serializer, ReadExactlyIntoKeepsOrFillsTheBuffer) {
  rt::ByteArray buf{7, 7, 7};
  // Of the negative counts, -1 alone means null. Zero and -5 read nothing and hand back the buffer
  // that was passed in.
  EXPECT_TRUE(Serializer::ReadExactlyInto(Input({1, 2}), buf, -1).IsNull());
  EXPECT_TRUE(Serializer::ReadExactlyInto(Input({1, 2}), buf, 0) == buf);
  EXPECT_TRUE(Serializer::ReadExactlyInto(Input({1, 2}), buf, -5) == buf);
  EXPECT_TRUE(Serializer::ReadExactlyInto(rt::New<TrickleInput>(Bytes{1, 2}), buf, 2) == buf);
  // Two bytes were requested, so the third keeps its old 7: a buffer longer than the count is
  // neither cleared nor shortened.
  EXPECT_EQ(buf.ToVector(), (Bytes{1, 2, 7}));
  // Four bytes do not fit a buffer of three. The stream is short as well, yet the failure reported
  // is the argument error and not the end of data.
  EXPECT_THROW(Serializer::ReadExactlyInto(Input({1, 2}), buf, 4), rt::ArgumentException);
}

TEST(Serializer, EndOfDataNamesBothCounts) {
  try {
    // An int32 needs 4 bytes and 2 are present, so the message has to contain both digits.
    Serializer::ReadInt32(Input({1, 2}));
    FAIL() << "no failure";
  } catch (const vmf::IOFailure& e) {
    std::string m = e.Message().ToUtf8();
    EXPECT_NE(m.find('4'), std::string::npos) << m;
    EXPECT_NE(m.find('2'), std::string::npos) << m;
  }
  EXPECT_THROW(Serializer::ReadExactlyInto(Input({1}), rt::ByteArray(3), 3), vmf::IOFailure);
}

TEST(Serializer, HugeLengthFailsAtOnce) {
  // About 2 GB claimed, three bytes present: the end-of-data failure, not an allocation.
  EXPECT_THROW(Serializer::ReadBytes(Input({0x7F, 0xFF, 0xFF, 0xF0, 1, 2, 3}), true), vmf::IOFailure);
}

TEST(Serializer, VersionHeader) {
  Bytes header = {'V', 'E', 'R'};
  // Assembles a stream of the three marker bytes, the given version bytes and then some payload.
  auto with = [&](Bytes version, Bytes after) {
    Bytes b = header;
    b.insert(b.end(), version.begin(), version.end());
    b.insert(b.end(), after.begin(), after.end());
    return Input(b);
  };
  struct Case {
    const char* name;
    rt::Ref<vmf::ByteArrayInput> in;
    int32_t version;
    int32_t consumed;
  };
  // Versions 0 to 1000 are the accepted range at its tested edges: 0x03E8 is 1000 and 0x03E9 is
  // 1001. An accepted header consumes 3 marker bytes plus 4 version bytes, 7 in all. On a rejected
  // one the version is 0 and the stream is back where it began, so data without a header can still
  // be read from its first byte.
  const Case cases[] = {
      {"1000 accepted", with({0, 0, 0x03, 0xE8}, {5}), 1000, 7},
      {"0 accepted", with({0, 0, 0, 0}, {}), 0, 7},
      {"1001 reset", with({0, 0, 0x03, 0xE9}, {5}), 0, 0},
      {"-1 reset", with({0xFF, 0xFF, 0xFF, 0xFF}, {5}), 0, 0},
      {"other marker", Input({'V', 'E', 'X', 0, 0, 0, 1, 5}), 0, 0},
      {"too short", Input({'V', 'E', 'R', 0, 0, 1}), 0, 0},
  };
  for (const auto& c : cases) {
    // The inputs differ in length, so consumption is measured as a difference in available bytes.
    const int32_t before = c.in->Available();
    auto scope = Serializer::BeginVersionedRead(c.in);
    EXPECT_EQ(c.in->Version(), c.version) << c.name;
    EXPECT_EQ(before - c.in->Available(), c.consumed) << c.name;
    scope->Dispose();
    // Dispose must work for rejected headers as well, and leaves the version at 0 in both cases.
    EXPECT_EQ(c.in->Version(), 0) << c.name;
  }
  // Disposing twice pops once.
  auto in = with({0, 0, 0, 9}, {});
  // The 4 lies beneath the header's 9. If the second Dispose popped again, it would remove this 4
  // and the last check would fail.
  in->PushVersion(4);
  auto scope = Serializer::BeginVersionedRead(in);
  EXPECT_EQ(in->Version(), 9);
  scope->Dispose();
  scope->Dispose();
  EXPECT_EQ(in->Version(), 4);
}

TEST(Serializer, CallerErrors) {
  // A default-constructed Out or In is a null reference, and the serializer reports it as such.
  EXPECT_THROW(Serializer::WriteInt32(Out(), 1), rt::NullReferenceException);
  EXPECT_THROW(Serializer::ReadInt32(Serializer::In()), rt::NullReferenceException);
  // Without a length prefix there is nowhere to put the -1 that marks null, so a null array is
  // refused.
  EXPECT_THROW(Written([](const Out& o) { Serializer::WriteBytes(o, rt::ByteArray(), false); }), rt::ArgumentException);
}

TEST(Serializer, Texts) {
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteString(o, rt::String()); }), Bytes(4, 0xFF));
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteString(o, ""); }), Bytes(4, 0));
  // The prefix counts UTF-8 bytes, not characters: one accented letter takes two bytes, so the
  // length is 2.
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteString(o, "é"); }), (Bytes{0, 0, 0, 2, 0xC3, 0xA9}));
  // The object is written as its text, so the boxed 12 becomes the two characters 1 and 2.
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteObjectString(o, rt::BoxValue(12)); }),
            (Bytes{0, 0, 0, 2, '1', '2'}));
  EXPECT_THROW(Written([](const Out& o) { Serializer::WriteObjectString(o, nullptr); }), rt::NullReferenceException);
  EXPECT_TRUE(Serializer::ReadString(Input(Bytes(4, 0xFF))).IsNull());
  rt::String empty = Serializer::ReadString(Input(Bytes(4, 0)));
  EXPECT_TRUE(empty.IsEmpty());
  // Shift_JIS blocks decode as Shift_JIS; valid UTF-8 is never taken for it.
  EXPECT_EQ(Serializer::ReadString(Input({0, 0, 0, 4, 0x8a, 0xbf, 0x8e, 0x9a})), rt::String("漢字"));
  // The samples mix characters of one, two, three and four UTF-8 bytes, including half-width kana
  // and characters beyond the 16-bit range, so that the encoding detection meets varied byte
  // sequences.
  for (const char* text :
       {"ascii", "日本語のテキスト", "ｶﾀｶﾅ", "mix あ \xF0\x9F\x8E\xB2 \xF0\xA0\x80\x8B end", "\xC3\xA9t\xC3\xA9"}) {
    Bytes b = Written([&](const Out& o) { Serializer::WriteString(o, text); });
    EXPECT_EQ(Serializer::ReadString(Input(b)), rt::String(text)) << text;
  }
  rt::Array<rt::String> arr{"a", rt::String(), "日本"};
  // The last argument is the width of the array count in bytes, and reader and writer must agree
  // on it. The null element in the middle must return as null, not as an empty string.
  Bytes b = Written([&](const Out& o) { Serializer::WriteArray(o, arr, 2); });
  auto back = Serializer::ReadArray<rt::String>(Input(b), {}, 2);
  ASSERT_EQ(back.Length(), 3);
  EXPECT_EQ(back[0], rt::String("a"));
  EXPECT_TRUE(back[1].IsNull());
  EXPECT_EQ(back[2], rt::String("日本"));
}
