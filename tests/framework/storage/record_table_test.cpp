/*
 * Pins the byte form of a RecordTable and the way it is loaded, copied and cleared. Small helpers
 * assemble the expected bytes, which are then compared with ToBytes or fed to Load and
 * LoadTolerant. The form is an int32 section count, then for each section its type, entry count
 * and entries: 0 holds nested records, 1 int32, 2 int64, 3 texts, 4 blobs. Much rests on the
 * difference between a null field, which takes its length from the data, and an existing array,
 * which keeps its length whatever is stored.
 */
#include "framework/storage/record_table.h"

#include <gtest/gtest.h>

#include <random>

#include "stream_fixture.h"

using namespace storage_test;
using vmf::RecordTable;
using Out = vmf::Serializer::Out;
using Rec = rt::Ref<RecordTable>;

namespace {

// Encodes through the Serializer itself, so these tests do not fix the byte order of an int32. The
// literal int64 in ByteForms does fix an order: 1 is seven zero bytes, then 1.
Bytes Int(int32_t v) {
  return Written([&](const Out& o) { vmf::Serializer::WriteInt32(o, v); });
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A section header followed by int32 values.
Bytes IntSection(int32_t type, std::vector<int32_t> values) {
  Bytes b = Cat({Int(type), Int(static_cast<int32_t>(values.size()))});
  for (int32_t v : values) b = Cat({b, Int(v)});
  return b;
}

// Covers the half-open range from..to-1 at 8 bytes a section (type, then count 0):
// EmptySections(2, 5) is sections 2, 3 and 4, 24 bytes, and equal bounds give none.
Bytes EmptySections(int32_t from, int32_t to) {
  Bytes b;
  for (int32_t t = from; t < to; ++t) b = Cat({b, Int(t), Int(0)});
  return b;
}

// An empty vector leaves the field null instead of setting an empty array. The loads depend on
// this: a null field is created at the stored length, while an empty array would keep length 0 and
// drop the entries.
Rec Make(std::vector<Rec> records, std::vector<int32_t> ints) {
  auto r = rt::New<RecordTable>();
  if (!records.empty()) r->Records = rt::Array<Rec>::FromVector(records);
  if (!ints.empty()) r->Ints = rt::Array<int32_t>::FromVector(ints);
  return r;
}

// Compares byte forms, in which a null section and an empty one are both a count of 0. A record
// with null fields therefore equals its loaded copy, whose fields are empty arrays.
void ExpectSameRecord(const Rec& a, const Rec& b) { EXPECT_EQ(a->ToBytes().ToVector(), b->ToBytes().ToVector()); }

}  // namespace

TEST(RecordTable, ByteForms) {
  Bytes empty = rt::New<RecordTable>()->ToBytes().ToVector();
  EXPECT_EQ(empty, Cat({Int(5), EmptySections(0, 5)}));
  // 4 bytes of section count plus five headers of 8 bytes each.
  EXPECT_EQ(empty.size(), 44u);
  EXPECT_EQ(Make({}, {7})->ToBytes().ToVector(),
            Cat({Int(5), EmptySections(0, 1), IntSection(1, {7}), EmptySections(2, 5)}));

  auto full =
      rt::New<RecordTable>(rt::Array<Rec>{rt::New<RecordTable>()}, rt::Array<int32_t>{-1}, rt::Array<int64_t>{1},
                           rt::Array<rt::String>{"ab"}, rt::Array<rt::ByteArray>{rt::ByteArray{9}, rt::ByteArray()});
  // A nested record is stored as its byte length, here 44, followed by its own complete form. A
  // null blob is the length -1 with no bytes after it.
  Bytes want = Cat({Int(5),
                    Int(0),
                    Int(1),
                    Int(44),
                    empty,
                    IntSection(1, {-1}),
                    Int(2),
                    Int(1),
                    {0, 0, 0, 0, 0, 0, 0, 1},
                    Int(3),
                    Int(1),
                    Int(2),
                    {'a', 'b'},
                    Int(4),
                    Int(2),
                    Int(1),
                    {9},
                    Int(-1)});
  EXPECT_EQ(full->ToBytes().ToVector(), want);

  // Loading the empty form creates five empty sections, not null ones.
  auto loaded = rt::New<RecordTable>();
  loaded->Load(rt::ByteArray::FromVector(empty));
  for (int32_t t = 0; t < 5; ++t) EXPECT_EQ(loaded->SectionLength(t), 0);
  EXPECT_FALSE(loaded->Records.IsNull() || loaded->Ints.IsNull() || loaded->Longs.IsNull() ||
               loaded->Strings.IsNull() || loaded->Blobs.IsNull());
}

TEST(RecordTable, LoadsKeepTheShape) {
  auto stored = [](std::vector<int32_t> ints) {
    return rt::ByteArray::FromVector(Cat({Int(5), EmptySections(0, 1), IntSection(1, ints), EmptySections(2, 5)}));
  };
  // Three entries fix the length at 3. Of the stored 1 to 5 the last two are read and dropped; the
  // later load of 9, 8 overwrites two entries and leaves the 3 from the load before.
  auto r = Make({}, {0, 0, 0});
  r->Load(stored({1, 2, 3, 4, 5}));
  EXPECT_EQ(r->Ints.ToVector(), (std::vector<int32_t>{1, 2, 3}));
  r->Load(stored({9, 8}));
  EXPECT_EQ(r->Ints.ToVector(), (std::vector<int32_t>{9, 8, 3}));

  // A section count of 2 changes sections 0 and 1 only; unknown section types hold nothing.
  auto partial = Make({}, {0});
  partial->Strings = rt::Array<rt::String>{"keep"};
  // The header says three sections because the unknown type 9 takes a place too. Its count of 4 is
  // followed directly by the header of section 0, so a loader that tried to read four entries
  // would lose its place and miss the 6.
  partial->Load(rt::ByteArray::FromVector(Cat({Int(3), Int(9), Int(4), EmptySections(0, 1), IntSection(1, {6})})));
  EXPECT_EQ(partial->Ints[0], 6);
  EXPECT_EQ(partial->Strings[0], rt::String("keep"));
}

TEST(RecordTable, NestedRecordsKeepTheirShapeAndSurplusIsDropped) {
  auto inner = Make({}, {1, 2, 3, 4});
  auto source = Make({inner, Make({}, {5})}, {});
  rt::ByteArray bytes = source->ToBytes();
  for (bool tolerant : {false, true}) {
    // The entry's own length of 2 is what limits the result: of the stored 1, 2, 3, 4 the loaded
    // copy keeps 1, 2. The nested record follows the same shape rule as the outer one.
    auto existingInner = Make({}, {0, 0});
    auto target = Make({existingInner}, {});
    if (tolerant)
      target->LoadTolerant(bytes);
    else
      target->Load(bytes);
    ASSERT_EQ(target->Records.Length(), 1);             // the second stored record is read and dropped
    EXPECT_FALSE(target->Records[0] == existingInner);  // a loaded copy replaces the entry
    EXPECT_EQ(target->Records[0]->Ints.ToVector(), (std::vector<int32_t>{1, 2}));
    // Values go into the copy, so code that still holds the old entry sees it unchanged.
    EXPECT_EQ(existingInner->Ints.ToVector(), (std::vector<int32_t>{0, 0}));
  }
}

TEST(RecordTable, TolerantLoadStopsBeforeAMissingSection) {
  auto source = Make({}, {1, 2});
  source->Longs = rt::Array<int64_t>{3};
  source->Strings = rt::Array<rt::String>{"x"};
  Bytes full = source->ToBytes().ToVector();
  // Cut right after section 2: the header (4), section 0 (8), section 1 (16), section 2 (16).
  rt::ByteArray cut = rt::ByteArray::FromVector(Bytes(full.begin(), full.begin() + 44));
  auto target = rt::New<RecordTable>();
  target->Strings = rt::Array<rt::String>{"old"};
  // The header still announces five sections while three follow. The tolerant loader takes the end
  // of data on a section boundary as the end of the record: sections 1 and 2 are filled, and the
  // fields of 3 and 4 stay as they were, "old" and null.
  target->LoadTolerant(cut);
  EXPECT_EQ(target->Ints.ToVector(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(target->Longs.ToVector(), (std::vector<int64_t>{3}));
  EXPECT_EQ(target->Strings[0], rt::String("old"));
  EXPECT_TRUE(target->Blobs.IsNull());
  EXPECT_THROW(rt::New<RecordTable>()->Load(cut), vmf::IOFailure);
  // Cut inside a section: both loaders fail.
  rt::ByteArray inside = rt::ByteArray::FromVector(Bytes(full.begin(), full.begin() + 30));
  // Section 2 starts at byte 28 (4 + 8 + 16), so a cut at 30 leaves two of the four bytes of its
  // type. Tolerance covers an end between sections, not a half-read one.
  EXPECT_THROW(rt::New<RecordTable>()->LoadTolerant(inside), vmf::IOFailure);
}

TEST(RecordTable, Texts) {
  // Shift_JIS bytes of a Japanese text load as that text.
  Bytes sjis = {0x83, 0x65, 0x83, 0x58, 0x83, 0x67, 0x8a, 0xbf, 0x8e, 0x9a};
  auto r = rt::New<RecordTable>();
  // The length in front of a text counts bytes, not characters: 10 for these five characters.
  r->Load(rt::ByteArray::FromVector(Cat({Int(5), EmptySections(0, 3), Int(3), Int(1),
                                         Int(static_cast<int32_t>(sjis.size())), sjis, EmptySections(4, 5)})));
  EXPECT_EQ(r->Strings[0], rt::String("テスト漢字"));
  // A null text block is malformed.
  EXPECT_THROW(r->Load(rt::ByteArray::FromVector(Cat({Int(1), Int(3), Int(1), Int(-1)}))), rt::FormatException);
}

TEST(RecordTable, NullEntriesCannotBeWritten) {
  auto r = Make({}, {1});
  r->Strings = rt::Array<rt::String>{"a", rt::String()};
  EXPECT_THROW(r->ToBytes(), rt::ArgumentException);
  auto outer = Make({Make({}, {})}, {});
  // One null entry, placed a level below the record being written. Write must find it before
  // sending bytes out, or the section count and headers of the outer record would already be in
  // the output.
  outer->Records[0]->Records = rt::Array<Rec>(1);
  auto out = rt::New<vmf::ByteArrayOutput>();
  EXPECT_THROW(outer->Write(out), rt::ArgumentException);
  EXPECT_EQ(out->Size(), 0);  // nothing written before the failure
}

TEST(RecordTable, CopiesAreDeep) {
  auto src =
      rt::New<RecordTable>(rt::Array<Rec>{Make({}, {4}), Rec()}, rt::Array<int32_t>{1}, rt::Array<int64_t>{2},
                           rt::Array<rt::String>{"s"}, rt::Array<rt::ByteArray>{rt::ByteArray{1, 2}, rt::ByteArray()});
  auto copy = RecordTable::Copy(src);
  // Here == on arrays and references compares identity, not contents: Blobs[0] holds 1, 2 on both
  // sides and must still compare unequal.
  EXPECT_FALSE(copy->Records == src->Records);
  EXPECT_FALSE(copy->Records[0] == src->Records[0]);
  EXPECT_FALSE(copy->Records[0]->Ints == src->Records[0]->Ints);
  EXPECT_EQ(copy->Records[0]->Ints[0], 4);
  EXPECT_EQ(copy->Records[1]->SectionLength(1), 0);  // a null entry becomes an empty record
  EXPECT_FALSE(copy->Ints == src->Ints);
  EXPECT_FALSE(copy->Longs == src->Longs);
  EXPECT_FALSE(copy->Strings == src->Strings);
  EXPECT_FALSE(copy->Blobs == src->Blobs);
  EXPECT_FALSE(copy->Blobs[0] == src->Blobs[0]);
  EXPECT_EQ(copy->Blobs[0].ToVector(), (Bytes{1, 2}));
  EXPECT_TRUE(copy->Blobs[1].IsNull());  // null blobs stay null
  // Copying a null record gives an empty record, the same rule as for a null entry above, so the
  // result can be used without a null check.
  EXPECT_EQ(RecordTable::Copy(Rec())->SectionLength(0), 0);
}

TEST(RecordTable, ClearBlobsAndNames) {
  auto r = rt::New<RecordTable>();
  r->ClearBlobs();
  EXPECT_TRUE(r->Blobs.IsNull());
  r->Blobs = rt::Array<rt::ByteArray>{rt::ByteArray{1, 2}, rt::ByteArray()};
  // Keeps the number of entries and turns each into a zero-length blob, the null one included. A
  // null Blobs field, as above, stays null.
  r->ClearBlobs();
  ASSERT_EQ(r->Blobs.Length(), 2);
  for (const auto& b : r->Blobs) {
    ASSERT_FALSE(b.IsNull());
    EXPECT_EQ(b.Length(), 0);
  }
  // Valid types are 0 to 4; a type on either side of that range gives a null name instead of an
  // exception.
  for (int32_t t = 0; t < 5; ++t) EXPECT_FALSE(RecordTable::SectionName(t).IsNullOrEmpty(RecordTable::SectionName(t)));
  EXPECT_TRUE(RecordTable::SectionName(5).IsNull());
  EXPECT_TRUE(RecordTable::SectionName(-1).IsNull());
  vmf::ProgressCell cell;
  // SetValue returns the cell itself, so the second call works on the same object and 40 is what
  // remains.
  EXPECT_EQ(cell.SetValue(3).SetValue(40).Value, 40);
}

TEST(RecordTable, HostileCountsAndNesting) {
  // A section claiming about 2 billion values fails at the end of the data.
  EXPECT_THROW(rt::New<RecordTable>()->Load(rt::ByteArray::FromVector(Cat({Int(1), Int(1), Int(0x7FFFFFF0), Int(1)}))),
               vmf::IOFailure);
  // The section count is not believed either: the one unknown section passes, and reading the next
  // header runs into the end of the data.
  EXPECT_THROW(rt::New<RecordTable>()->Load(rt::ByteArray::FromVector(Cat({Int(0x7FFFFFF0), Int(9), Int(0)}))),
               vmf::IOFailure);
  // A negative count creates nothing for a missing field and reads nothing into an existing one.
  EXPECT_THROW(rt::New<RecordTable>()->Load(rt::ByteArray::FromVector(Cat({Int(1), Int(1), Int(-1)}))),
               rt::OverflowException);
  auto r = Make({}, {5});
  r->Load(rt::ByteArray::FromVector(Cat({Int(1), Int(1), Int(-1)})));
  EXPECT_EQ(r->Ints[0], 5);
  EXPECT_THROW(r->Load(rt::ByteArray()), rt::ArgumentException);
  // Nesting far beyond any real record is refused instead of exhausting the stack.
  Bytes nested = rt::New<RecordTable>()->ToBytes().ToVector();
  // Each pass wraps the record in 16 more bytes (section count, type 0, entry count 1, length), so
  // 300 levels need just 300 * 16 + 44 = 4844 bytes. Input size alone therefore cannot limit the
  // depth.
  for (int i = 0; i < 300; ++i)
    nested = Cat({Int(1), Int(0), Int(1), Int(static_cast<int32_t>(nested.size())), nested});
  EXPECT_THROW(rt::New<RecordTable>()->Load(rt::ByteArray::FromVector(nested)), rt::FormatException);
}

TEST(RecordTable, GeneratedRoundTrips) {
  // The standard fixes the output of mt19937, and it is reduced with % instead of a distribution,
  // so seed 5 does not give other numbers under another standard library.
  std::mt19937 gen(5);
  // The last two texts hold characters Shift_JIS has no codes for, so they survive only if writing
  // is not limited to that encoding, which loading also accepts.
  const std::vector<rt::String> texts = {"",
                                         "plain ascii",
                                         "テキストと漢字",
                                         "mixed ascii と 日本語",
                                         "\xF0\x9F\x8E\xB2 outside the BMP \xF0\xA0\x80\x8B",
                                         "ｶﾀｶﾅ and 한국어"};
  // A std::function, because the lambda has to call itself. Children are made at depths 0 to 2, at
  // most two per record, so a tree has no more than four levels.
  std::function<Rec(int)> generate = [&](int depth) {
    auto r = rt::New<RecordTable>();
    if (depth < 3 && gen() % 2) {
      std::vector<Rec> children;
      for (int i = 0, n = static_cast<int>(gen() % 3); i < n; ++i) children.push_back(generate(depth + 1));
      r->Records = rt::Array<Rec>::FromVector(children);
    }
    if (gen() % 4) {
      std::vector<int32_t> v(gen() % 5);
      for (auto& x : v) x = static_cast<int32_t>(gen());
      r->Ints = rt::Array<int32_t>::FromVector(v);
    }
    if (gen() % 4) r->Longs = rt::Array<int64_t>{static_cast<int64_t>(gen()) << 33, -1};
    if (gen() % 4) {
      std::vector<rt::String> s;
      for (int i = 0, n = static_cast<int>(gen() % 4); i < n; ++i) s.push_back(texts[gen() % texts.size()]);
      r->Strings = rt::Array<rt::String>::FromVector(s);
    }
    // One blob with content, one null and one empty: the last two must stay distinct in the byte
    // form.
    if (gen() % 4) r->Blobs = rt::Array<rt::ByteArray>{rt::ByteArray{1, 0, 255}, rt::ByteArray(), rt::ByteArray(0)};
    return r;
  };
  for (int i = 0; i < 50; ++i) {
    Rec r = generate(0);
    auto loaded = rt::New<RecordTable>();
    loaded->Load(r->ToBytes());
    ExpectSameRecord(loaded, r);
    if (!r->Strings.IsNull()) {
      // Equal byte forms would not reveal a text that loads wrongly yet is written back as the
      // same bytes, so the texts are compared directly as well.
      for (int32_t k = 0; k < r->Strings.Length(); ++k) EXPECT_EQ(loaded->Strings[k], r->Strings[k]);
    }
  }
}
