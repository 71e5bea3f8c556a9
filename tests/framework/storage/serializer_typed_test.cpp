/*
 * Tests the parts of the serializer that choose an encoding from the C++ type: arrays, enums,
 * nested arrays, serialisable objects, single values and object references. Most array tests go
 * through ArrayBytes, and the count width given to the writer has to be given to the reader again.
 * Presence bytes, null counts and count limits are pinned with literal bytes, then generated data
 * is sent round for many element types. Two areas rely on state behind static calls, the
 * deferred-action list and the core event sink, so those tests clear or restore it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <typeinfo>

#include "framework/containers/fixed100.h"
#include "framework/app/event_id.h"
#include "stream_fixture.h"

using namespace storage_test;
using vmf::Serializer;
using Out = Serializer::Out;

namespace {

// The underlying type decides support: Colour, on int32_t, is encoded as an int32, while Small, on
// int8_t, is rejected by the value and array calls below.
enum class Colour : int32_t { Red = 1, Blue = 3 };
enum class Small : int8_t { A };

// Writes a tag byte and an int, so that nesting and presence bytes are visible.
class Tagged : public rt::Object, public vmf::IStreamSerializable {
  RT_CLASS("test.Tagged")
 public:
  Tagged() = default;
  explicit Tagged(int32_t v) : value(v) {}
  // Puts out just the four value bytes; the presence byte in front of them comes from the
  // serializer, not from the object.
  void Write(const Out& out) override { Serializer::WriteInt32(out, value); }
  void Read(const Serializer::In& in) override { value = Serializer::ReadInt32(in); }
  int32_t value = 0;
};

// A plain struct with no encoding, used to reach the unsupported-type paths.
struct Unsupported {};

template <class E>
Bytes ArrayBytes(const rt::Array<E>& a, int32_t width) {
  return Written([&](const Out& o) { Serializer::WriteArray(o, a, width); });
}

}  // namespace

TEST(SerializerTyped, CountWidths) {
  rt::Array<int32_t> a{1, 2};
  Bytes body = {0, 0, 0, 1, 0, 0, 0, 2};
  // Prepends an expected count to the shared body, since only the count changes with the width and
  // the elements keep their four bytes.
  auto with = [&](Bytes head) {
    head.insert(head.end(), body.begin(), body.end());
    return head;
  };
  EXPECT_EQ(ArrayBytes(a, 4), with({0, 0, 0, 2}));
  EXPECT_EQ(ArrayBytes(a, 1), with({2}));
  EXPECT_EQ(ArrayBytes(a, 2), with({0, 2}));
  EXPECT_EQ(ArrayBytes(a, 8), with({0, 0, 0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(ArrayBytes(a, 3), with({0, 0, 0, 2}));  // any other width is 4
  for (int32_t w : {1, 2, 4, 8}) {
    auto back = Serializer::ReadArray<int32_t>(Input(ArrayBytes(a, w)), rt::Array<int32_t>(), w);
    EXPECT_EQ(back.ToVector(), a.ToVector()) << w;
  }
  // Null arrays.
  EXPECT_EQ(ArrayBytes(rt::Array<int32_t>(), 1), (Bytes{0xFF}));
  // Null is a count of -1 in the chosen width, hence one 0xFF byte for width 1 and eight for width
  // 8.
  EXPECT_EQ(ArrayBytes(rt::Array<int32_t>(), 8), Bytes(8, 0xFF));
  // The array passed in is a candidate for reuse, but a null count wins over it and the result is
  // null.
  EXPECT_TRUE(Serializer::ReadArray<int32_t>(Input({0xFF}), rt::Array<int32_t>{5}, 1).IsNull());
  EXPECT_TRUE(Serializer::ReadArray<int32_t>(Input(Bytes(8, 0xFF)), rt::Array<int32_t>(), 8).IsNull());
}

TEST(SerializerTyped, WriterLimitsPerWidth) {
  // The largest count accepted is one below the signed maximum of the width: 126 elements give 1 +
  // 126 = 127 bytes, and 127 elements are refused. For width 2 the same rule allows 32766
  // elements, or 32768 bytes with the count.
  EXPECT_EQ(ArrayBytes(rt::Array<uint8_t>(126), 1).size(), 127u);
  EXPECT_THROW(ArrayBytes(rt::Array<uint8_t>(127), 1), rt::ArgumentException);
  EXPECT_EQ(ArrayBytes(rt::Array<uint8_t>(32766), 2).size(), 32768u);
  EXPECT_THROW(ArrayBytes(rt::Array<uint8_t>(32767), 2), rt::ArgumentException);
  // Nothing is written for an array over the limit.
  auto out = rt::New<vmf::ByteArrayOutput>();
  EXPECT_THROW(Serializer::WriteArray(out, rt::Array<uint8_t>(200), 1), rt::ArgumentException);
  // The limit is checked before the count goes out, so a refused array leaves the stream
  // untouched.
  EXPECT_EQ(out->Size(), 0);
}

TEST(SerializerTyped, ElementEncodings) {
  EXPECT_EQ(ArrayBytes(rt::Array<bool>{true, false}, 4), (Bytes{0, 0, 0, 2, 1, 0}));
  EXPECT_EQ(ArrayBytes(rt::Array<int8_t>{-1}, 4), (Bytes{0, 0, 0, 1, 0xFF}));
  EXPECT_EQ(ArrayBytes(rt::Array<uint16_t>{0x1234}, 4), (Bytes{0, 0, 0, 1, 0x12, 0x34}));
  EXPECT_EQ(ArrayBytes(rt::Array<int64_t>{-2}, 4), (Bytes{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(ArrayBytes(rt::Array<double>{1.0}, 4), (Bytes{0, 0, 0, 1, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ArrayBytes(rt::Array<Colour>{Colour::Blue}, 4), (Bytes{0, 0, 0, 1, 0, 0, 0, 3}));
  // Fixed100 elements are written as their raw int64, and 250 is 0xFA.
  EXPECT_EQ(ArrayBytes(rt::Array<vmf::Fixed100>{vmf::Fixed100::FromRaw(250)}, 4),
            (Bytes{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFA}));
  // Serialisable elements carry one presence byte each; a null element is the byte 0 alone.
  rt::Array<rt::Ref<Tagged>> objs{rt::New<Tagged>(7), nullptr};
  Bytes objBytes = ArrayBytes(objs, 4);
  EXPECT_EQ(objBytes, (Bytes{0, 0, 0, 2, 1, 0, 0, 0, 7, 0}));
  auto back = Serializer::ReadArray<rt::Ref<Tagged>>(Input(objBytes));
  ASSERT_EQ(back.Length(), 2);
  // Element 0 is read through its presence byte 1 and the int 7; element 1 is the lone byte 0 and
  // becomes null.
  EXPECT_EQ(back[0]->value, 7);
  EXPECT_TRUE(back[1].IsNull());
  EXPECT_EQ(Serializer::ReadArray<Colour>(Input({0, 0, 0, 1, 0, 0, 0, 3}))[0], Colour::Blue);
  EXPECT_EQ(Serializer::ReadArray<vmf::Fixed100>(Input({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFA}))[0].Raw, 250);
}

TEST(SerializerTyped, NestedArraysUseWidthFourInside) {
  rt::Array<rt::Array<int32_t>> table{rt::Array<int32_t>{7}, rt::Array<int32_t>()};
  Bytes b = ArrayBytes(table, 1);
  // The width argument applies to the outer count alone. The bytes are the outer count 2 in one
  // byte, the inner count 1 in four, the element 7, and then -1 in four bytes for the null inner
  // array.
  EXPECT_EQ(b, (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF}));
  auto back = Serializer::ReadArray<rt::Array<int32_t>>(Input(b), {}, 1);
  ASSERT_EQ(back.Length(), 2);
  EXPECT_EQ(back[0].ToVector(), (std::vector<int32_t>{7}));
  EXPECT_TRUE(back[1].IsNull());
}

TEST(SerializerTyped, ReadIntoExistingArray) {
  rt::Array<int32_t> existing{9, 9, 9, 9, 9};
  auto three = Input(ArrayBytes(rt::Array<int32_t>{1, 2, 3}, 4));
  EXPECT_TRUE(Serializer::ReadArrayInto(three, existing) == existing);
  // Three values arrive for five places: the first three are overwritten and the tail keeps its
  // 9s, so the existing array is never shortened.
  EXPECT_EQ(existing.ToVector(), (std::vector<int32_t>{1, 2, 3, 9, 9}));
  auto seven = Input(ArrayBytes(rt::Array<int32_t>{1, 2, 3, 4, 5, 6, 7}, 4));
  // Seven values arrive for five places. The last two are read and dropped, which keeps the stream
  // aligned for whatever follows.
  Serializer::ReadArrayInto(seven, existing);
  EXPECT_EQ(existing.ToVector(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(seven->Available(), 0);  // all seven were read
  // An exhausted stream leaves the existing array (or object) in place.
  EXPECT_TRUE(Serializer::ReadArrayInto(Input({}), existing) == existing);
  auto obj = rt::New<Tagged>(4);
  EXPECT_TRUE(Serializer::ReadSerializable(Input({}), obj) == obj);
  // A presence byte of 0 is an explicit null, unlike the empty stream above, so the existing
  // object is not returned.
  EXPECT_TRUE(Serializer::ReadSerializable(Input({0}), obj).IsNull());
  EXPECT_EQ(Serializer::ReadSerializable(Input({1, 0, 0, 0, 5}), obj)->value, 5);
}

TEST(SerializerTyped, Values) {
  // As a value, an array has a presence byte before its count, so null is the single byte 0 here
  // and not the count -1 that WriteArray uses.
  EXPECT_EQ(Written([](const Out& o) { EXPECT_TRUE(Serializer::WriteValue(o, rt::Array<int32_t>())); }), (Bytes{0}));
  // An empty array is present, so it writes 1 and then a four-byte count of 0.
  EXPECT_EQ(Written([](const Out& o) { EXPECT_TRUE(Serializer::WriteValue(o, rt::Array<int16_t>(0))); }),
            (Bytes{1, 0, 0, 0, 0}));
  EXPECT_EQ(Written([](const Out& o) { EXPECT_TRUE(Serializer::WriteValue(o, Colour::Blue)); }), (Bytes{0, 0, 0, 3}));
  EXPECT_EQ(Written([](const Out& o) { EXPECT_TRUE(Serializer::WriteValue(o, rt::Ref<Tagged>())); }), (Bytes{0}));
  // Unsupported declared types: nothing written and false; reading them is an argument failure.
  EXPECT_EQ(Written([](const Out& o) { EXPECT_FALSE(Serializer::WriteValue(o, Unsupported{})); }), Bytes{});
  EXPECT_EQ(Written([](const Out& o) { EXPECT_FALSE(Serializer::WriteValue(o, Small::A)); }), Bytes{});
  // A reference is not enough by itself: a bare rt::Object does not implement IStreamSerializable
  // and is refused like the others.
  EXPECT_EQ(Written([](const Out& o) { EXPECT_FALSE(Serializer::WriteValue(o, rt::New<rt::Object>())); }), Bytes{});
  EXPECT_THROW(Serializer::ReadValue<Unsupported>(Input({1, 2, 3, 4})), rt::ArgumentException);
  EXPECT_THROW(Serializer::ReadArray<Small>(Input({0, 0, 0, 1, 0})), rt::ArgumentException);
  // The count is written before an unsupported element type is found.
  auto out = rt::New<vmf::ByteArrayOutput>();
  EXPECT_THROW(Serializer::WriteArray(out, rt::Array<Small>(1), 4), rt::ArgumentException);
  EXPECT_EQ(out->Size(), 4);

  EXPECT_TRUE(Serializer::ReadValue<rt::Array<int32_t>>(Input({0})).IsNull());
  EXPECT_EQ(Serializer::ReadValue<rt::Array<int32_t>>(Input({1, 0, 0, 0, 1, 0, 0, 0, 6}))[0], 6);
  EXPECT_EQ(Serializer::ReadValue<rt::Ref<Tagged>>(Input({1, 0, 0, 0, 8}))->value, 8);
  // Any presence byte other than 1 is tested as absent, so 2 gives null.
  EXPECT_TRUE(Serializer::ReadValue<rt::Ref<Tagged>>(Input({2})).IsNull());
  EXPECT_EQ(Serializer::ReadValue<uint32_t>(Input({0xFF, 0xFF, 0xFF, 0xFF})), 0xFFFFFFFFu);
  // Generic reads.
  EXPECT_EQ(Serializer::ReadTyped<rt::Array<int32_t>>(Input({0, 0, 0, 1, 0, 0, 0, 4}))[0], 4);
  auto opt = Input({0, 5});
  EXPECT_TRUE(Serializer::ReadOptional<Tagged>(opt).IsNull());
  EXPECT_EQ(opt->Available(), 1);  // the flag byte alone
  EXPECT_TRUE(Serializer::ReadOptional<Tagged>(Input({2, 0, 0, 0, 1})).IsNull());
  EXPECT_EQ(Serializer::ReadOptional<Tagged>(Input({1, 0, 0, 0, 1}))->value, 1);
}

TEST(SerializerTyped, JaggedInts) {
  // The leading flag has the opposite sense to a presence byte: 1 marks a missing table and 0 one
  // that follows.
  EXPECT_EQ(Written([](const Out& o) { Serializer::WriteJaggedInts(o, {}); }), (Bytes{1}));
  rt::Array<rt::Array<int32_t>> t{rt::Array<int32_t>{7}};
  // After the flag 0 come the outer count 1, the inner count 1 and the value 7, each in four
  // bytes.
  EXPECT_EQ(Written([&](const Out& o) { Serializer::WriteJaggedInts(o, t); }),
            (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 7}));
}

TEST(SerializerTyped, LyingCountsFailAtTheEndOfData) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t width;
  };
  // The second count is 0x100000000; cut to int32 it would become 0 and pass as an empty array, so
  // the full 64-bit value has to be used. The third claims 32767 elements where the four remaining
  // bytes hold one, so the failure comes after a successful element.
  const Case cases[] = {
      {"int32 count of about 2G", {0x7F, 0xFF, 0xFF, 0xFE, 1, 2}, 4},
      {"int64 count beyond int32", {0, 0, 0, 1, 0, 0, 0, 0, 1}, 8},
      {"int16 count", {0x7F, 0xFF, 0, 0, 0, 1}, 2},
  };
  for (const auto& c : cases)
    EXPECT_THROW(Serializer::ReadArray<int32_t>(Input(c.bytes), {}, c.width), vmf::IOFailure) << c.name;
  // Inner arrays missing at the end of the data: they would take no bytes, so the count alone
  // could otherwise make the reader collect nulls without end.
  EXPECT_THROW(Serializer::ReadArray<rt::Array<bool>>(Input({0x7F, 0xFF, 0xFF, 0xFF})), vmf::IOFailure);
  // The outer count is 1 in one byte, and the middle array then claims 0x0E000E20 elements, about
  // 235 million, with no data left. The end of data must also be noticed one level down.
  EXPECT_THROW(Serializer::ReadArray<rt::Array<rt::Array<bool>>>(Input({1, 0x0E, 0, 0x0E, 0x20}), {}, 1),
               vmf::IOFailure);
  // A count of -2 is neither a size nor the null marker, and it is reported as a bad argument
  // rather than as missing data.
  EXPECT_THROW(Serializer::ReadArray<int32_t>(Input({0xFF, 0xFF, 0xFF, 0xFE})), rt::ArgumentException);
}

TEST(SerializerTyped, DeferredScopes) {
  std::vector<int> ran;
  // The deferred list is reached through static calls and outlives a test, so it is emptied before
  // the order is recorded.
  Serializer::ClearDeferred();
  Serializer::AddDeferred([&] { ran.push_back(1); });
  Serializer::PopDeferredScope();  // no saved scope: nothing runs, nothing is cleared
  EXPECT_TRUE(ran.empty());
  // Pushing sets the current list, which holds action 1, aside and starts an empty one. Popping
  // runs the current list and then brings the saved one back.
  Serializer::PushDeferredScope();
  Serializer::AddDeferred([&] {
    ran.push_back(2);
    Serializer::AddDeferred([&] { ran.push_back(3); });  // added while running: runs too
  });
  Serializer::PushDeferredScope();
  Serializer::AddDeferred([&] { ran.push_back(4); });
  Serializer::PopDeferredScope();
  // The inner scope runs first and alone: action 4 was added last, yet it runs before 2, which
  // still waits in the middle scope.
  EXPECT_EQ(ran, (std::vector<int>{4}));
  Serializer::PopDeferredScope();
  // Action 3 is added while 2 is running and still belongs to this pop, so the loop has to cope
  // with a list that grows under it.
  EXPECT_EQ(ran, (std::vector<int>{4, 2, 3}));
  Serializer::RunDeferred();  // the outer list is current again
  EXPECT_EQ(ran, (std::vector<int>{4, 2, 3, 1}));
  // Running empties the list, so a second run adds nothing and the size stays at 4.
  Serializer::RunDeferred();
  EXPECT_EQ(ran.size(), 4u);
  Serializer::AddDeferred([&] { ran.push_back(5); });
  // Clearing discards action 5 without running it.
  Serializer::ClearDeferred();
  Serializer::RunDeferred();
  EXPECT_EQ(ran.size(), 4u);
}

namespace {

// Writes a random array, reads it back and writes the result again, for each of the four count
// widths. The make callback draws one element from the generator.
template <class E, class Gen>
void RoundTrip(Gen make) {
  // The seed depends only on the element size, so a failing run can be repeated; types of equal
  // size start from the same sequence.
  std::mt19937 gen(static_cast<uint32_t>(sizeof(E)) * 31u);
  for (int32_t width : {1, 2, 4, 8}) {
    // Lengths run from 0 to 39, which includes empty arrays and stays under the limit of 126 for a
    // one-byte count.
    rt::Array<E> a(static_cast<int32_t>(gen() % 40));
    for (auto& e : a) e = make(gen);
    auto back = Serializer::ReadArray<E>(Input(ArrayBytes(a, width)), {}, width);
    ASSERT_EQ(back.Length(), a.Length());
    // Compared through their bytes, which also covers NaN payloads and nested arrays.
    EXPECT_EQ(ArrayBytes(back, width), ArrayBytes(a, width)) << typeid(E).name() << " width " << width;
  }
}

}  // namespace

TEST(SerializerTyped, GeneratedRoundTripsOfEveryKind) {
  // The generator yields 32 bits per draw, so two draws are joined for the 64-bit types.
  auto bits = [](std::mt19937& g) { return static_cast<uint64_t>(g()) << 32 | g(); };
  RoundTrip<bool>([](std::mt19937& g) { return g() % 2 == 1; });
  RoundTrip<uint8_t>([&](std::mt19937& g) { return static_cast<uint8_t>(g()); });
  RoundTrip<int8_t>([&](std::mt19937& g) { return static_cast<int8_t>(g()); });
  RoundTrip<int16_t>([&](std::mt19937& g) { return static_cast<int16_t>(g()); });
  RoundTrip<uint16_t>([&](std::mt19937& g) { return static_cast<uint16_t>(g()); });
  RoundTrip<int32_t>([&](std::mt19937& g) { return static_cast<int32_t>(g()); });
  RoundTrip<uint32_t>([&](std::mt19937& g) { return static_cast<uint32_t>(g()); });
  RoundTrip<int64_t>([&](std::mt19937& g) { return static_cast<int64_t>(bits(g)); });
  RoundTrip<uint64_t>([&](std::mt19937& g) { return bits(g); });
  // Random bit patterns are reinterpreted as floats, which can also produce NaNs, infinities and
  // denormals that a numeric range would miss.
  RoundTrip<float>([&](std::mt19937& g) { return std::bit_cast<float>(static_cast<uint32_t>(g())); });
  RoundTrip<double>([&](std::mt19937& g) { return std::bit_cast<double>(bits(g)); });
  const char* texts[] = {"", "abc", "日本語", "\xF0\x9F\x8E\xB2", "ｶﾀｶﾅ mix"};
  // About one string in six is null and the rest come from the table, which includes the empty
  // string. The two have different length prefixes, so mixing them up would show in the byte
  // comparison.
  RoundTrip<rt::String>([&](std::mt19937& g) { return g() % 6 == 0 ? rt::String() : rt::String(texts[g() % 5]); });
  RoundTrip<vmf::Fixed100>([&](std::mt19937& g) { return vmf::Fixed100::FromRaw(static_cast<int64_t>(bits(g))); });
  RoundTrip<Colour>([](std::mt19937& g) { return g() % 2 ? Colour::Red : Colour::Blue; });
  RoundTrip<rt::Ref<Tagged>>(
      [](std::mt19937& g) { return g() % 3 == 0 ? rt::Ref<Tagged>() : rt::New<Tagged>(static_cast<int32_t>(g())); });
  // Inner arrays are null about a quarter of the time and otherwise have 0 to 4 elements, so null
  // and empty ones both occur.
  RoundTrip<rt::Array<int16_t>>([](std::mt19937& g) {
    if (g() % 4 == 0) return rt::Array<int16_t>();
    rt::Array<int16_t> inner(static_cast<int32_t>(g() % 5));
    for (auto& v : inner) v = static_cast<int16_t>(g());
    return inner;
  });
}

namespace {
// A sink that knows one object by id 7.
class OneObjectSink : public vmf::EventSink {
 public:
  rt::Ref<Tagged> known = rt::New<Tagged>(5);
  rt::String askedType;
  // Records the type name the serializer asks for. An id other than 7 yields a boxed int, an
  // object of the wrong type for a Tagged reference.
  rt::Ref<rt::Object> ResolveId(int32_t id, const rt::String& typeName) override {
    askedType = typeName;
    return id == 7 ? rt::Ref<rt::Object>(known) : rt::Ref<rt::Object>(rt::BoxValue<int32_t>(id));
  }
  // The 99 is an answer no test expects, so asking about an object other than the known one would
  // show in the bytes.
  int32_t GetObjectId(const rt::Ref<rt::Object>& o) override { return o.Get() == known.Get() ? 7 : 99; }
};
}  // namespace

TEST(SerializerTyped, ReferencesGoThroughTheCoreSink) {
  // The core sink is static, so the previous one is kept and put back at the end for later tests.
  auto previous = vmf::EventSink::get_CoreSink();
  auto sink = rt::New<OneObjectSink>();
  vmf::EventSink::set_CoreSink(sink);
  EXPECT_EQ(Written([&](const Out& o) { Serializer::WriteReference(o, sink->known); }), (Bytes{0, 0, 0, 7}));
  // Null is written as -1. This sink would have answered 99 for it, so the -1 comes from the
  // serializer itself.
  EXPECT_EQ(Written([&](const Out& o) { Serializer::WriteReference(o, rt::Ref<Tagged>()); }),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Serializer::ReadReference<Tagged>(Input({0, 0, 0, 7})).Get(), sink->known.Get());
  // The name passed to the sink is the one declared with RT_CLASS, not the C++ type name.
  EXPECT_EQ(sink->askedType, rt::String("test.Tagged"));
  EXPECT_TRUE(Serializer::ReadReference<Tagged>(Input({0xFF, 0xFF, 0xFF, 0xFF})).IsNull());
  // An id that resolves to another type is an invalid cast.
  EXPECT_THROW(Serializer::ReadReference<Tagged>(Input({0, 0, 0, 8})), rt::InvalidCastException);
  vmf::EventSink::set_CoreSink(previous);
}
