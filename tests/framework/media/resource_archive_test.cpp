/*
 * Builds small archives in memory with ArchiveWriter and checks what ResourceArchive makes of
 * them: how the table and its records are parsed, how a name is turned into an entry, and how an
 * archive is found by path or among embedded resources. In most tests a writer is filled, its
 * bytes go through Open, and entries are then read whole as byte arrays or one byte at a time as
 * streams. The path and embedded tests place files with Ship instead, and so depend on the folder,
 * loader and language state that ResourceTest resets around a test.
 */
#include "framework/media/resource_archive.h"

#include <gtest/gtest.h>

#include <thread>

#include "framework/base/byte_array_input.h"
#include "framework/base/io_failure.h"
#include "framework/base/string_util.h"
#include "framework/media/media_texts.h"
#include "runtime/exceptions.h"
#include "runtime/scope_exit.h"
#include "tests/framework/media/resource_fixture.h"

namespace vmf::testing {
namespace {

using vmf_tools::ArchiveEntry;
using vmf_tools::ArchiveWriter;

// Builds the bytes at the moment of the call and leaves the writer unchanged, so one writer can be
// opened again or its bytes cut and patched separately. A failure in parsing comes out of this
// call, which is why tests wrap Open itself in EXPECT_THROW.
rt::Ref<ResourceArchive> Open(const ArchiveWriter& w) { return rt::New<ResourceArchive>(ToBytes(w.Build())); }

// Reads from the stream's current position up to the -1 that marks the end, so a partly read
// stream gives only its rest. The reference must not be null, because it is used without a test.
std::string ReadStream(const rt::Ref<InputStreamBase>& s) {
  std::string out;
  for (int32_t c; (c = s->Read()) != -1;) out += static_cast<char>(c);
  return out;
}

// Keeps the order in which GetNames lists the keys, so comparing the result with a vector checks
// the order as well as the content.
std::vector<std::string> Names(const rt::Ref<ResourceArchive>& a) {
  std::vector<std::string> out;
  for (const rt::String& n : a->GetNames()) out.push_back(n.ToUtf8());
  return out;
}

using ArchiveTableTest = ResourceTest;

// The key is the lower-case name and keeps the place of its first entry: "A.png", "b.txt", "a.PNG"
// give the keys a.png, b.txt. The value is the last entry added, so the bytes are "second" and the
// entry's own name still has its written case, "a.PNG".
TEST_F(ArchiveTableTest, NamesEqualAfterCaseFoldingShareOneKeyHoldingTheLaterEntry) {
  ArchiveWriter w;
  w.Add("A.png", "first").Add("b.txt", "bee").Add("a.PNG", "second");
  auto a = Open(w);
  EXPECT_EQ((std::vector<std::string>{"a.png", "b.txt"}), Names(a));
  EXPECT_EQ("second", Text(a->ReadAllBytes("A.Png")));
  EXPECT_EQ("a.PNG", a->FindEntry("a.png")->name.ToUtf8());
}

// The reserved field takes zero, a negative and the largest int32 value in turn, and the results
// must not depend on it. A mark in front of a name is dropped before the name becomes a key, so
// "x.txt" is found without it.
TEST_F(ArchiveTableTest, ByteOrderMarkNamesReservedFieldAndEmptyArchive) {
  for (int32_t reserved : {0, -1, 0x7fffffff}) {
    ArchiveWriter w;
    w.reserved = reserved;
    ArchiveEntry marked;
    marked.name = "x.txt";
    marked.byteOrderMark = true;
    marked.payload = {'x'};
    w.Add(marked);
    ArchiveEntry onlyMark;
    onlyMark.byteOrderMark = true;  // exactly EF BB BF: the empty name
    onlyMark.payload = {'e'};
    w.Add(onlyMark);
    auto a = Open(w);
    EXPECT_EQ((std::vector<std::string>{"x.txt", ""}), Names(a)) << reserved;
    EXPECT_EQ("x", Text(a->ReadAllBytes("x.txt")));
    EXPECT_EQ("e", Text(a->ReadAllBytes(rt::String::Empty())));
  }
  auto empty = Open(ArchiveWriter());
  // An open archive without entries has a list of length 0, not a null list; null is the answer of
  // an archive that has been closed.
  EXPECT_EQ(0, empty->GetNames().Length());
  EXPECT_FALSE(empty->Exists("x.txt"));
  EXPECT_EQ(-1, empty->GetSize("x.txt"));
}

// An entry is refused only if bit 0 of the flag is set and the size is above zero. So 0x01 with
// size 0 or -1 opens, 0xFF with size 1 is refused, and 0xFE with size 5 opens because its lowest
// bit is clear.
TEST_F(ArchiveTableTest, FlagBitZeroRefusesOnlyEntriesWithASize) {
  struct Case {
    uint8_t flag;
    int32_t size;
    bool refused;
  } cases[] = {{0x01, 0, false}, {0x01, -1, false}, {0x01, 5, true}, {0xFF, 1, true}, {0xFE, 5, false}, {0x00, 5, false}};
  for (const Case& c : cases) {
    ArchiveWriter w;
    ArchiveEntry e;
    e.name = "e.bin";
    e.payload = {1, 2, 3};
    e.flag = c.flag;
    e.size = c.size;
    w.Add(e);
    auto a = Open(w);
    if (c.refused) {
      try {
        // The refusal comes when the entry is opened, not when the archive is parsed, so one
        // refused entry does not stop the rest of the table from loading.
        a->OpenEntry("e.bin");
        ADD_FAILURE() << int{c.flag} << " " << c.size;
      } catch (const rt::Exception& x) {
        EXPECT_EQ(media_texts::kUnsupportedEntry, x.Message().ToUtf8());
      }
    } else {
      // The record's own length counts, not the size field.
      EXPECT_EQ("\x01\x02\x03", ReadStream(a->OpenEntry("e.bin"))) << int{c.flag} << " " << c.size;
    }
  }
}

// Cuts the archive at each length from 0 to one byte short of the whole, so the end of data falls
// once inside each field of the header, the table and the data block. Each cut must raise
// IOFailure from the constructor.
TEST_F(ArchiveTableTest, EveryTruncationFailsWithTheEndOfDataFailure) {
  ArchiveWriter w;
  w.Add("one.txt", "1111").Add("two.txt", "22");
  const std::vector<uint8_t> full = w.Build();
  for (size_t n = 0; n < full.size(); ++n)
    EXPECT_THROW(rt::New<ResourceArchive>(ToBytes(std::vector<uint8_t>(full.begin(), full.begin() + n))), IOFailure)
        << n;
  // A failed read leaves an archive as it was.
  auto kept = Open(w);
  ArchiveWriter other;
  other.Add("three.txt", "333");
  const std::vector<uint8_t> otherBytes = other.Build();
  // Only the last byte is missing here, so the table with "three.txt" can be read in full before
  // the failure. The old entries must survive that, which means new ones may not replace them
  // until the whole read has succeeded.
  EXPECT_THROW(kept->ReadHeader(rt::New<ByteArrayInput>(
                   ToBytes(std::vector<uint8_t>(otherBytes.begin(), otherBytes.end() - 1)))),
               IOFailure);
  EXPECT_FALSE(kept->Exists("three.txt"));
  EXPECT_EQ("22", Text(kept->ReadAllBytes("two.txt")));
  // Counts and lengths far beyond the data fail the same way.
  ArchiveWriter hugeCount;
  // One real entry is present while the count field claims 0x7fffffff, so reading has to run out
  // of data after the first entry. The failure must be IOFailure, not one from trying to reserve
  // room for the claimed count.
  hugeCount.Add("a", "x");
  hugeCount.countField = 0x7fffffff;
  EXPECT_THROW(Open(hugeCount), IOFailure);
  ArchiveWriter hugeData;
  hugeData.Add("a", "x");
  hugeData.dataLengthField = 0x7ffffff0;
  EXPECT_THROW(Open(hugeData), IOFailure);
}

// A negative count is told apart from missing data: it raises an exception with its own text,
// while a negative data length or name length raises IOFailure.
TEST_F(ArchiveTableTest, NegativeCountAndLengthsAreClearFailures) {
  ArchiveWriter negative;
  negative.countField = -1;
  try {
    Open(negative);
    ADD_FAILURE();
  } catch (const IOFailure&) {
    ADD_FAILURE() << "the negative count has its own message";
  } catch (const rt::Exception& x) {
    EXPECT_EQ(media_texts::kNegativeCount, x.Message().ToUtf8());
  }
  ArchiveWriter negativeData;
  negativeData.dataLengthField = -1;
  EXPECT_THROW(Open(negativeData), IOFailure);
  // A name length of -1: the bytes of a one-entry archive with the length field patched.
  ArchiveWriter w;
  w.Add("n", "x");
  std::vector<uint8_t> bytes = w.Build();
  // In this one-entry archive the name length is the four bytes at 12 to 15. Setting all of them
  // to 0xFF makes the signed value -1 whatever the byte order.
  for (int i = 12; i < 16; ++i) bytes[static_cast<size_t>(i)] = 0xFF;
  EXPECT_THROW(rt::New<ResourceArchive>(ToBytes(bytes)), IOFailure);
  EXPECT_THROW(rt::New<ResourceArchive>(rt::ByteArray()), rt::NullReferenceException);
}

// Offsets count from the start of the data block, and a record is a four-byte length followed by
// its bytes. Bad records do not stop the archive from opening; the bounds are checked when an
// entry is opened, so "good.txt" stays readable beside them.
TEST_F(ArchiveTableTest, RecordsOutsideTheDataBlockGiveTheBoundsFailure) {
  ArchiveWriter w;
  w.Add("good.txt", "ok");  // record at 0: length 2, "ok" (6 bytes)
  ArchiveEntry negative;
  negative.name = "negative.txt";
  negative.offset = -4;
  w.Add(negative);
  ArchiveEntry unsignedLength;  // at 6: length FFFFFFF0, read unsigned
  unsignedLength.name = "huge.txt";
  unsignedLength.offset = 6;
  w.Add(unsignedLength);
  ArchiveEntry straddles;  // at 11: a record claiming 9 bytes of which 2 exist
  straddles.name = "straddles.txt";
  straddles.offset = 11;
  w.Add(straddles);
  // These bytes follow the 6-byte record of good.txt, so they start at offset 6. The first five
  // are the huge length and one byte, which puts the next record at 6 + 5 = 11: length 9, then
  // only "ab". A change to the good.txt payload moves both offsets.
  w.extraData = {0xFF, 0xFF, 0xFF, 0xF0, 'z', 0, 0, 0, 9, 'a', 'b'};
  auto a = Open(w);
  EXPECT_EQ("ok", Text(a->ReadAllBytes("good.txt")));
  for (const char* name : {"negative.txt", "straddles.txt", "huge.txt"})
    EXPECT_THROW(a->OpenEntry(name), rt::IndexOutOfRangeException) << name;

  ArchiveWriter end;
  ArchiveEntry atEnd;
  atEnd.name = "end.txt";
  atEnd.offset = 2;  // two bytes of block: no room for the length
  end.Add(atEnd);
  end.extraData = {0, 0};
  EXPECT_THROW(Open(end)->OpenEntry("end.txt"), rt::IndexOutOfRangeException);
}

// The content is longer than one copy buffer, so it has to be put together from several reads. A
// size field of -1 makes ReadAllBytes answer null, as for a missing entry, although OpenEntry
// still streams the payload.
TEST_F(ArchiveTableTest, ReadAllBytesCopiesBeyondOneBufferAndSizeMinusOneIsMissing) {
  std::string big(2500, '\0');
  // The values run 0, 7, 14 and so on and wrap at 256, so the data holds zero bytes and bytes
  // above 127 that text handling would damage.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ArchiveWriter w;
  w.Add("big.bin", big);
  ArchiveEntry unsized;
  unsized.name = "unsized.bin";
  unsized.payload = {'u'};
  unsized.size = -1;
  w.Add(unsized);
  auto a = Open(w);
  EXPECT_EQ(big, Text(a->ReadAllBytes("big.bin")));
  EXPECT_EQ(2500, a->GetSize("big.bin"));
  EXPECT_TRUE(a->ReadAllBytes("unsized.bin").IsNull());
  EXPECT_EQ("u", ReadStream(a->OpenEntry("unsized.bin")));
}

TEST_F(ArchiveTableTest, ReadLinesKeepsEmptyLinesAndAnswersNullForAMissingEntry) {
  ArchiveWriter w;
  w.Add("lines.dat", " one\n\ntwo \n");
  auto a = Open(w);
  const rt::Array<rt::String> lines = StringUtil::ReadLines(a, "lines.dat");
  // Three line breaks give four lines: " one", an empty one, "two " and the one after the final
  // break. Spaces at either end of a line are kept.
  ASSERT_EQ(4, lines.Length());
  EXPECT_EQ(" one", lines[0].ToUtf8());
  EXPECT_EQ("", lines[1].ToUtf8());
  EXPECT_EQ("two ", lines[2].ToUtf8());
  EXPECT_TRUE(StringUtil::ReadLines(a, "none.dat").IsNull());
}

// Two streams on one entry have their own positions: reading 'a' from the first leaves the second
// at the start. Both go on after Close, so a stream may not depend on state that Close drops.
TEST_F(ArchiveTableTest, StreamsOutliveCloseAndAClosedArchiveAnswersMissing) {
  ArchiveWriter w;
  w.Add("a.txt", "alpha").Add("b.txt", "beta");
  auto a = Open(w);
  auto first = a->OpenEntry("a.txt");
  auto second = a->OpenEntry("a.txt");
  EXPECT_EQ('a', first->Read());
  a->Close();
  EXPECT_EQ("lpha", ReadStream(first));
  EXPECT_EQ("alpha", ReadStream(second));
  for (const char* name : {"a.txt", "b.txt"}) {
    EXPECT_FALSE(a->Exists(name));
    EXPECT_EQ(-1, a->GetSize(name));
    EXPECT_FALSE(a->OpenEntry(name));
    EXPECT_TRUE(a->ReadAllBytes(name).IsNull());
    EXPECT_FALSE(a->FindEntry(name));
  }
  EXPECT_TRUE(a->GetNames().IsNull());
}

// The walk tries the device's own density folder, then higher ones, then lower ones, and last the
// plain name; within a folder the language comes first. At density 0.5 there is no ldpi version of
// a.dat, so mdpi is next. At 2.0 b.dat exists only under ldpi, which is reached last of the
// density folders.
TEST_F(ArchiveTableTest, VariantsFollowTheDeviceBucketAndLanguage) {
  ArchiveWriter w;
  w.Add("icons/a.dat", "plain")
      .Add("icons/mdpi/a.dat", "mdpi")
      .Add("icons/mdpi/french/a.dat", "mdpi french")
      .Add("icons/xhdpi/a.dat", "xhdpi")
      .Add("icons/ldpi/b.dat", "ldpi b")
      .Add("icons/mdpi/userpack/a.dat", "user pack");
  auto a = Open(w);
  struct Case {
    float density;
    const char* language;
    const char* name;
    const char* found;
  } cases[] = {
      {1.0f, "english", "icons/a.dat", "mdpi"},       {1.0f, "french", "icons/a.dat", "mdpi french"},
      {2.0f, "french", "icons/a.dat", "xhdpi"},       {0.5f, "english", "icons/a.dat", "mdpi"},
      {2.0f, "english", "icons/b.dat", "ldpi b"},     {1.0f, "english", "ICONS/A.DAT", "mdpi"},
      {1.0f, "english", " icons/a.dat ", "mdpi"},
  };
  for (const Case& c : cases) {
    ScreenDensity::set_Density(c.density);
    Language::StaticInit();
    Language::LanguageNames[Language::GetIndex()] = c.language;
    // Init works the bucket out from the density, so it has to run after set_Density; without it
    // the case would be answered with the bucket of the one before.
    ResourceLoader::Init();
    EXPECT_EQ(c.found, Text(a->ReadAllBytes(a->FindEntry(c.name)->name))) << c.density << c.language << c.name;
  }
  ScreenDensity::set_Density(1.0f);
  Language::StaticInit();
  Language::LanguageNames[Language::GetIndex()] = "english";
  ResourceLoader::Init();
  Language::PackFolders = rt::Array<rt::String>{"userpack"};
  // The pack folder is tried before the language folder and before the density folder's own file,
  // so icons/mdpi/userpack/a.dat wins over icons/mdpi/a.dat.
  EXPECT_EQ("user pack", Text(a->ReadAllBytes("icons/a.dat")));
  Language::SetThreadSwitch(false);
  EXPECT_EQ("mdpi", Text(a->ReadAllBytes("icons/a.dat")));
  std::string onOtherThread;
  // The switch set to false above holds for the calling thread alone, so a new thread still sees
  // the pack. The join comes before the string is read, which keeps the two threads from touching
  // it together.
  std::thread([&] { onOtherThread = Text(a->ReadAllBytes("icons/a.dat")); }).join();
  EXPECT_EQ("user pack", onOtherThread);
}

// A table without folders answers from the plain name alone: the same results as the variant walk.
TEST_F(ArchiveTableTest, TopLevelTableFindsPlainNamesOnly) {
  ArchiveWriter w;
  w.Add("a.dat", "plain a").Add("b_high.dat", "high b");
  auto a = Open(w);
  ScreenDensity::set_Density(2.0f);
  Language::StaticInit();
  Language::LanguageNames[Language::GetIndex()] = "french";
  ResourceLoader::Init();
  struct Case {
    int32_t platform;
    const char* name;
    const char* found;  // null: missing
  } cases[] = {
      {0, "a.dat", "plain a"}, {0, " A.DAT ", "plain a"},     {0, "xhdpi/a.dat", nullptr}, {0, "french/a.dat", nullptr},
      {0, "", nullptr},        {0, "b_low.dat", nullptr},     {3, "b_low.dat", "high b"},  {3, "a.dat", "plain a"},
  };
  const int32_t platform = Config::PlatformCode;
  // Restores the code on each way out of the test, including the early return that a failed
  // ASSERT_TRUE makes inside the loop.
  rt::OnExit restore([&] { Config::PlatformCode = platform; });
  for (const Case& c : cases) {
    Config::PlatformCode = c.platform;
    const rt::Ref<ResourceArchive::Entry> e = a->FindEntry(c.name);
    if (!c.found) {
      EXPECT_FALSE(e) << c.name;
      continue;
    }
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(c.found, Text(a->ReadAllBytes(e->name))) << c.name;
  }
}

using PathArchiveTest = ResourceTest;

// For "img" the index is looked for as img.vpk and then as img/img.vpk. With only the inner file
// shipped that one is used; once both exist the outer one wins, and a trailing slash on the path
// changes nothing in this.
TEST_F(PathArchiveTest, IndexIsLookedForUnderItsTwoNamesInOrder) {
  ArchiveWriter outer;
  outer.Add("from.txt", "outer");
  ArchiveWriter inner;
  inner.Add("from.txt", "inner");
  Ship("img/img.vpk", inner);
  EXPECT_EQ("from.txt", ResourceArchive::FromPath("img")->FindEntry("from.txt")->name.ToUtf8());
  Ship("img.vpk", outer);
  ResourceLoader::ResetForTests();
  auto a = ResourceArchive::FromPath("img/");
  EXPECT_EQ("img/", a->GetBasePath().ToUtf8());
  // GetNames is asked before any entry and answers null, yet the read that follows finds the
  // entry. Keep this order: the null belongs to an archive from which nothing has been requested.
  EXPECT_TRUE(a->GetNames().IsNull());
  EXPECT_EQ("outer", Text(a->ReadAllBytes("from.txt")));
}

// No index is shipped here, so names are answered by files under img/. The extensions .tsv and
// .tab, in either case, become .txt; .csv stays, and so does "dir.tsv/x", where the match is in a
// folder name and not at the end.
TEST_F(PathArchiveTest, EntriesFallBackToShippedFilesWithTheExtensionRewrite) {
  Ship("img/a.dat", "shipped a");
  Ship("img/table.txt", "row\tcell");
  Ship("img/other.csv", "csv");
  auto a = ResourceArchive::FromPath("img");
  EXPECT_TRUE(a->Exists("a.dat"));
  EXPECT_EQ(9, a->GetSize("a.dat"));
  EXPECT_EQ("shipped a", ReadStream(a->OpenEntry("a.dat")));
  for (const char* name : {"table.tsv", "table.TAB", "table.txt"}) {
    EXPECT_TRUE(a->Exists(name)) << name;
    EXPECT_EQ("row\tcell", Text(a->ReadAllBytes(name))) << name;
  }
  EXPECT_EQ("other.csv", a->NormaliseName("other.csv").ToUtf8());
  EXPECT_EQ("table.txt", a->NormaliseName("table.tsv").ToUtf8());
  EXPECT_EQ("dir.tsv/x", a->NormaliseName("dir.tsv/x").ToUtf8());
  EXPECT_FALSE(a->Exists("missing.dat"));
  EXPECT_EQ(-1, a->GetSize("missing.dat"));
  // Names that would leave the resource folder count as missing.
  Ship("secret.dat", "secret");
  // The file does exist one level above img, so a miss here shows that the name itself is refused
  // and not that nothing was there to find.
  EXPECT_FALSE(a->Exists("../secret.dat"));
  EXPECT_TRUE(a->ReadAllBytes("../secret.dat").IsNull());
  EXPECT_FALSE(ResourceArchive::FromPath("../x")->Exists("secret.dat"));
  EXPECT_FALSE(ResourceArchive::FromPath("/abs")->Exists("secret.dat"));
}

using EmbeddedArchiveTest = ResourceTest;

// The embedded tables hold raw pointers into this vector. A function-local static is built once
// and lasts to the end of the program, so the pointers stay valid after a test is over.
const std::vector<uint8_t>& EmbeddedBytes() {
  static const std::vector<uint8_t> bytes = [] {
    ArchiveWriter w;
    w.Add("texts/t.txt", "embedded\ttext").Add("k.dat", "kept");
    return w.Build();
  }();
  return bytes;
}

// The decoy stands first in the table and its name would match "ui.vpk" if the dot stood for any
// character. Reading "kept" therefore proves a literal comparison. The override folder takes the
// archive name without its extension.
TEST_F(EmbeddedArchiveTest, FoundByNameWithDotsTakenLiterally) {
  static const std::vector<uint8_t> decoy = [] {
    ArchiveWriter w;
    w.Add("k.dat", "decoy");
    return w.Build();
  }();
  static const engine::EmbeddedResource table[] = {
      {"game.uiXvpk", decoy.data(), decoy.size()},
      {"game.ui.vpk", EmbeddedBytes().data(), EmbeddedBytes().size()},
  };
  engine::Resources::AddEmbedded(table, 2);
  auto a = ResourceArchive::FromEmbedded("ui.vpk");
  EXPECT_EQ("kept", Text(a->ReadAllBytes("k.dat")));
  EXPECT_EQ(media_texts::kOverridePrefix + std::string("ui"), a->OverrideFolder.ToUtf8());
}

// Only a near match is embedded, so the first call has nothing to open and its message must hold
// the quoted name. After ui.vpk is shipped and the loader reset, the same call succeeds from the
// file.
TEST_F(EmbeddedArchiveTest, FallsBackToTheShippedFileElseFailsNamingTheArchive) {
  static const engine::EmbeddedResource table[] = {{"game.uiXvpk", EmbeddedBytes().data(), EmbeddedBytes().size()}};
  engine::Resources::AddEmbedded(table, 1);
  try {
    ResourceArchive::FromEmbedded("ui.vpk");
    ADD_FAILURE();
  } catch (const rt::Exception& x) {
    EXPECT_NE(std::string::npos, x.Message().ToUtf8().find("\"ui.vpk\"")) << x.Message().ToUtf8();
  }
  ArchiveWriter shipped;
  shipped.Add("k.dat", "shipped");
  Ship("ui.vpk", shipped);
  ResourceLoader::ResetForTests();
  EXPECT_EQ("shipped", Text(ResourceArchive::FromEmbedded("ui.vpk")->ReadAllBytes("k.dat")));
}

// An entry's bytes come from the override folder if it has the file, and are then returned as they
// are. Otherwise they come from the archive and pass through the language pack's text patching.
TEST_F(EmbeddedArchiveTest, OverrideFolderReplacesAnEntrysBytesWithoutPatching) {
  static const engine::EmbeddedResource table[] = {{"game.ui.vpk", EmbeddedBytes().data(), EmbeddedBytes().size()}};
  engine::Resources::AddEmbedded(table, 1);
  Ship("override/ui/texts/t.txt", "override\ttext");
  auto record = rt::New<PackText>(0, "t", "text");
  record->Lines = {"patched"};
  Language::PackEntries = rt::Array<rt::Ref<PackText>>{record};
  // The position (0, 1) is the first row's second cell, so "embedded\ttext" becomes
  // "embedded\tpatched" once patching applies. The key "t" is the file name without folder and
  // extension.
  Language::PackCellIndex["t"] = {{RecordPosition(0, 1, record)}};
  Language::ResourceEntries["t"] = rt::New<ResourceEntry>("t", u'\n', u'\t');
  auto a = ResourceArchive::FromEmbedded("ui.vpk");
  EXPECT_EQ("override\ttext", Text(a->ReadAllBytes("texts/t.txt")));
  EXPECT_EQ(13, a->GetSize("texts/t.txt"));
  // Without the override, the archive's own bytes are patched.
  EXPECT_EQ("kept", Text(a->ReadAllBytes("k.dat")));
  a->OverrideFolder = nullptr;
  EXPECT_EQ("embedded\tpatched", Text(a->ReadAllBytes("texts/t.txt")));
  a->PatchText = false;
  EXPECT_EQ("embedded\ttext", Text(a->ReadAllBytes("texts/t.txt")));
}

}  // namespace
}  // namespace vmf::testing
