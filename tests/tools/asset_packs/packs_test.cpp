/*
 * Checks the pack tool by building archives and sprite sets from table text and reading them back,
 * mostly through the framework's own readers. The usual path is ParseTsv, ParsePack, BuildPack,
 * then ResourceArchive, SpritePack or ReadContents on the bytes. Faults must surface as DataError
 * with a message that names the file and line or the part that does not fit. The later tests run
 * the same steps over the project's data folder and compare the results with its table of uses and
 * its slope tables. Language names, the descrambling switch and the key are shared state, so tests
 * that depend on them set them before reading.
 */
#include "tools/asset_packs/packs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/gfx/image_codec.h"

#include "framework/media/resource_archive.h"
#include "framework/media/resource_loader.h"
#include "framework/media/sprite_pack.h"
#include "framework/media/sprite_set.h"
#include "framework/storage/xor_scrambler.h"
#include "framework/text/language.h"
#include "tests/framework/media/resource_fixture.h"
#include "tests/support/temp_folder.h"

namespace vmf_tools::packs {
namespace {

namespace fs = std::filesystem;
namespace kf = vmf::key_field;

// Twelve columns, so a row needs eleven TABs even where its cells are empty.
const char* kSetHeader = "layer\tframe\tkind\tx\ty\tsx\tsy\tw\th\tblend\tcolour\tflags\n";

void WriteText(const fs::path& path, const std::string& text) {
  // An output stream does not create missing folders, so they have to exist first.
  fs::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // function returns. Binary mode keeps each line end a single byte on every platform.
  std::ofstream(path, std::ios::binary) << text;
}

// Goes through the builder and then the reader, so tests look at decoded keys and do not depend on
// the byte layout.
rt::Ref<vmf::SpriteSet> Set(const std::string& rows) {
  return rt::New<vmf::SpriteSet>(rt::ByteArray::FromVector(BuildSpriteSet(ParseTsv("set.tsv", kSetHeader + rows))));
}

// Returns the message of a DataError, or a marker text when nothing was thrown, so a search for
// the expected words then fails and the output says why. Other exceptions pass through.
std::string Error(const std::function<void()>& f) {
  try {
    f();
  } catch (const DataError& e) {
    return e.what();
  }
  return "<no error>";
}

// A small data folder: a palette, one sheet, a sprite table and the pack's source.
class PackData : public ::testing::Test {
 protected:
  // The two sheets differ in size so that tests can tell them apart after a round trip: "tile" is
  // 2 * 60 = 120 by 29, "wall" is 20 by 10.
  void SetUp() override {
    vmf::Language::ResetForTests();  // the language names, which resource tests rename
    WriteText(root() / "art" / "palette.tsv", "name\trgb\tnote\ngrass\t#6fae4a\t\nplaster\t#e6dcc6\t\n");
    WriteText(root() / "art" / "demo" / "sheets.tsv",
              "sheet\tcell\tx\ty\tw\th\tcols\trows\trecipe\targs\n"
              "tile\tground\t0\t0\t60\t29\t2\t1\tground\tc=grass\n"
              "wall\tpanel\t0\t0\t20\t10\t1\t1\tfill\tc=plaster\n");
    WriteText(root() / "sprites" / "demo" / "dot.tsv",
              std::string(kSetHeader) + "0\t0\t-2\t-2\t-2\t\t\t4\t4\t0\tFF102030\t\n0\t1\t-2\t0\t0\t\t\t2\t2\t0\tFF102030\t\n");
    WriteText(root() / "settings" / "save_scramble_key.txt", "# key\n5c 9e 21\n");
  }
  fs::path root() const { return folder_.path(); }
  PackSource Source(const std::string& rows, const std::string& archive = "archive\t\tdemo.vpk\tshipped\t\n") {
    return ParsePack(ParseTsv("demo.tsv", "part\tslot\tname\toptions\tsource\n" + archive + rows), "demo");
  }

  vmf_test::TempFolder folder_{"vmf_packs"};
};

TEST_F(PackData, ArchiveRoundTripKeepsNamesSizesAndBytes) {
  const PackSource s = Source("0\t3\ttile.png\tpoint\tart:tile\n0\t\twall.png\t\tart:wall\n1\t\tdot.spr\tu\tsprites:dot\n");
  const BuiltPack built = BuildPack(s, root().string());
  auto archive = rt::New<vmf::ResourceArchive>(rt::ByteArray::FromVector(built.bytes));
  const rt::Array<rt::String> names = archive->GetNames();
  // GetNames must give the entries in the order they were built, since the loop pairs them by
  // index.
  ASSERT_EQ(static_cast<size_t>(names.Length()), built.entries.size());
  for (size_t i = 0; i < built.entries.size(); ++i) {
    const auto& [name, bytes] = built.entries[i];
    EXPECT_EQ(names[static_cast<int32_t>(i)].ToUtf8(), name);
    EXPECT_EQ(archive->GetSize(rt::String::FromUtf8(name)), static_cast<int32_t>(bytes.size()));
    const rt::ByteArray back = archive->ReadAllBytes(rt::String::FromUtf8(name));
    EXPECT_EQ(std::vector<uint8_t>(back.Data(), back.Data() + back.Length()), bytes) << name;
  }
  // The name list comes before the files it names. A line is the slot and a TAB if a slot was
  // given, then the name, then a comma and the options if there are any. No line end follows the
  // last line.
  EXPECT_EQ(built.entries[0].first, "images.lst");
  const std::string list(built.entries[0].second.begin(), built.entries[0].second.end());
  EXPECT_EQ(list, "3\ttile.png,point\nwall.png");
  // The same sources build the same bytes.
  EXPECT_EQ(BuildPack(s, root().string()).bytes, built.bytes);
}

TEST_F(PackData, PackSlotsAndOptionsReadBackThroughTheSpritePack) {
  const PackSource s = Source(
      "0\t3\ttile.png\tpoint,a2\tart:tile\n0\t\twall.png\tv7\tart:wall\n1\t2\tdot.spr\tu,c3\tsprites:dot\n"
      "1\t\tsame.spr\t\tsprites:dot\n3\t\textra line\t\t\n");
  auto pack = rt::New<vmf::SpritePack>();
  pack->Load(rt::ByteArray::FromVector(BuildPack(s, root().string()).bytes));
  const auto images = pack->get_Images();
  // The highest slot is 3, so the array has 4 places and those that no line fills stay null.
  ASSERT_EQ(images.Length(), 4);
  EXPECT_FALSE(images[1]);
  EXPECT_EQ(images[3]->GetWidth(), 120);
  EXPECT_EQ(images[3]->GetHeight(), 29);
  EXPECT_EQ(images[0]->GetWidth(), 20);  // the line without a slot takes the first free one
  EXPECT_EQ(pack->GetPartNames(0)[3].ToUtf8(), "tile.png,point,a2");
  const auto sets = pack->GetSprites();
  // The set in slot 2 makes the length 3, and the line without a slot goes to 0. Both come from
  // the same sprite table, so the mirroring that differs between them belongs to the list line and
  // not to the set's data.
  ASSERT_EQ(sets.Length(), 3);
  EXPECT_TRUE(sets[2]->IsMirrored());
  EXPECT_FALSE(sets[0]->IsMirrored());
  EXPECT_EQ(sets[0]->GetFrameCount(), 2);
  // A row in part 3 may go without a source: it adds a line to that part's list and no file.
  EXPECT_EQ(pack->GetPartNames(3)[0].ToUtf8(), "extra line");
  // Counts the five rows over all parts; slots left empty do not count.
  EXPECT_EQ(pack->GetNameTotal(), 5);
  pack->Unload();
}

TEST_F(PackData, PackSourceFaultsNameFileAndLine) {
  const struct {
    std::string archive, rows, message;
  } cases[] = {
      {"", "0\t\ttile.png\t\tart:tile\n", "demo.tsv: no archive row"},
      {"archive\t\tdemo.vpk\tembedded,scrambled\t\n", "", "demo.tsv:2: only a shipped archive at the top"},
      {"archive\t\tsub/demo.vpk\tshipped,scrambled\t\n", "", "only a shipped archive at the top"},
      {"archive\t\tdemo.vpk\tshipped,zipped\t\n", "", "unknown archive option \"zipped\""},
      {"archive\t\t../demo.vpk\tshipped\t\n", "", "needs a relative file name"},
      {"archive\t\tdemo.vpk\t\t\n", "", "neither shipped nor embedded"},
      {"archive\t\tdemo.vpk\tshipped\t\n", "7\t\tx\t\t\n", "demo.tsv:3: part 7 is not 0 to 6"},
      {"archive\t\tdemo.vpk\tshipped\t\n", "0\t-2\tx.png\t\tart:tile\n", "a slot is -1 or more"},
      {"archive\t\tdemo.vpk\tshipped\t\n", "0\t\tx.png\t\t\n", "needs a source"},
      {"archive\t\tdemo.vpk\tshipped\t\n", "0\t\tx,y.png\t\tart:tile\n", "no TAB, comma"},
      {"archive\t\tdemo.vpk\tshipped\t\n", "0\t\tTile.png\t\tart:tile\n0\t\ttile.png\t\tart:wall\n",
       "demo.tsv:4: entry \"tile.png\" collides"},
  };
  // The streamed text is evaluated when the check fails, so the second call to Source does not run
  // for a passing case.
  for (const auto& c : cases)
    EXPECT_NE(Error([&] { Source(c.rows, c.archive); }).find(c.message), std::string::npos)
        << c.rows << " -> " << Error([&] { Source(c.rows, c.archive); });
  // Sources that do not fit their part, or name nothing there is.
  EXPECT_NE(Error([&] { BuildPack(Source("0\t\tx.png\t\tsprites:dot\n"), root().string()); }).find("does not fit part 0"),
            std::string::npos);
  // The row itself parses. That the sheet does not exist comes out when BuildPack looks for it in
  // the art folder.
  EXPECT_NE(Error([&] { BuildPack(Source("0\t\tx.png\t\tart:none\n"), root().string()); }).find("no sheet \"none\""),
            std::string::npos);
  // Two entries whose names differ only in case are refused: readers find names case-blind.
  EXPECT_NE(Error([&] {
              // The two entries sit in different parts, but the archive has a single set of names
              // for all of them.
              BuildPack(Source("0\t\tdot.spr\t\tart:tile\n1\t\tDOT.spr\t\tsprites:dot\n"), root().string());
            }).find("collides"),
            std::string::npos);
}

TEST(SpriteSetTable, KeysDecodeToTheirSourceInCompactAndWideForm) {
  const auto set = Set(
      "frames\t3\t\t\t\t\t\t\t\t\t\t\n"
      // compact: small values, no blend
      "0\t0\t1\t-3\t4\t5\t6\t7\t8\t0\t\th\n"
      // wide: a position past a byte, a blend and a colour
      "1\t0\t-2\t300\t-200\t\t\t40\t50\t2\t80112233\t\n"
      "1\t2\t-2\t10\t10\t\t\t5\t5\t0\tFF445566\t\n");
  // The "frames" row sets the count to 3, although the keys reach no further than frame 2.
  ASSERT_EQ(set->GetFrameCount(), 3);
  ASSERT_EQ(set->GetLayerCount(), 2);
  const vmf::SpriteKeyRecord* k = set->GetLayerKey(0, 0);
  ASSERT_TRUE(k);
  EXPECT_EQ((*k)[kf::kKind], 1);
  EXPECT_EQ((*k)[kf::kX], -3);
  EXPECT_EQ((*k)[kf::kY], 4);
  EXPECT_EQ((*k)[kf::kSx], 5);
  EXPECT_EQ((*k)[kf::kSy], 6);
  EXPECT_EQ((*k)[kf::kW], 7);
  EXPECT_EQ((*k)[kf::kH], 8);
  EXPECT_EQ((*k)[kf::kHFlip], 1);
  EXPECT_EQ((*k)[kf::kVFlip], 0);
  // The frame is the first argument and the layer the second, the reverse of the table's columns.
  // This is the key of layer 1 at frame 0.
  const vmf::SpriteKeyRecord* w = set->GetLayerKey(0, 1);
  ASSERT_TRUE(w);
  EXPECT_EQ((*w)[kf::kKind], -2);
  EXPECT_EQ((*w)[kf::kX], 300);
  EXPECT_EQ((*w)[kf::kY], -200);
  EXPECT_EQ((*w)[kf::kW], 40);
  EXPECT_EQ((*w)[kf::kBlend], 2);
  // The record holds signed numbers, and 80112233 has its top bit set, so it reads as negative
  // without the cast.
  EXPECT_EQ(static_cast<uint32_t>((*w)[kf::kColour]), 0x80112233u);
  // Frame boxes cover every layer's key of the frame.
  const vmf::IntRect box = set->GetFrameBox(0);
  // The box joins both keys of frame 0. Across, -3 to 4 and 300 to 340 give a width of 340 + 3 =
  // 343. Down, 4 to 12 and -200 to -150 give a height of 12 + 200 = 212.
  EXPECT_EQ(box.X, -3);
  EXPECT_EQ(box.Y, -200);
  EXPECT_EQ(box.Width, 343);
  EXPECT_EQ(box.Height, 212);
  EXPECT_FALSE(set->HasFrameRects());
}

TEST(SpriteSetTable, FrameRectanglesAndTheFrameCountComeFromTheirRows) {
  const auto set = Set(
      "0\t0\t-2\t0\t0\t\t\t2\t2\t\t\t\n0\t4\t-2\t1\t1\t\t\t2\t2\t\t\t\n"
      "box\t\t\t1\t2\t\t\t3\t4\t\t\t\nbox\t\t\t-5\t-6\t\t\t7\t8\t\t\t\n");
  EXPECT_EQ(set->GetFrameCount(), 5);  // the last key frame + 1
  ASSERT_TRUE(set->HasFrameRects());
  // A box row carries no frame number: the first one belongs to frame 0, the next to frame 1.
  const vmf::IntRect r0 = set->GetFrameRectangle(0), r1 = set->GetFrameRectangle(1);
  EXPECT_EQ((std::array<int, 4>{r0.X, r0.Y, r0.Width, r0.Height}), (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ((std::array<int, 4>{r1.X, r1.Y, r1.Width, r1.Height}), (std::array<int, 4>{-5, -6, 7, 8}));
}

TEST(SpriteSetTable, BadRowsAndTheReadersLimitsAreRefused) {
  const struct {
    std::string rows, message;
  } cases[] = {
      {"0\t1\t-2\t0\t0\t\t\t1\t1\t\t\t\n0\t1\t-2\t0\t0\t\t\t1\t1\t\t\t\n", "set.tsv:3: keys of a layer go in rising frame order"},
      {"0\t0\t-2\t0\t0\t\t\t1\t1\t\tFF00\t\n", "is not AARRGGBB"},
      {"0\t0\t-2\t0\t0\t\t\t1\t1\t\t\tx\n", "flags are h and v"},
      {"0\t0\t-2\t0\t0\t\t\t1\t1\t4\t\t\n", "a blend is 0 to 3"},
      {"0\t0\t-2\t40000\t0\t\t\t1\t1\t\t\t\n", "does not fit 16 bits"},
      {"256\t0\t-2\t0\t0\t\t\t1\t1\t\t\t\n", "is not 0 to 255"},
      {"frames\t0\t\t\t\t\t\t\t\t\t\t\n", "a frame count is 1 to 9999"},
      {"", "set.tsv: no frames"},
  };
  for (const auto& c : cases)
    EXPECT_NE(Error([&] { Set(c.rows); }).find(c.message), std::string::npos) << c.rows << " -> " << Error([&] { Set(c.rows); });
  // 257 wide keys pass the table but not the reader: the builder refuses them.
  std::string rows;
  // An x of 300 does not fit a byte, which forces the wide form for every key. Frames 0 to 256
  // rise by one, so the order rule holds and the count of 257 is the one thing wrong.
  for (int f = 0; f < 257; ++f) rows += "0\t" + std::to_string(f) + "\t-2\t300\t0\t\t\t1\t1\t\t\t\n";
  EXPECT_NE(Error([&] { Set(rows); }).find("more than 256 wide keys"), std::string::npos);
}

class ScrambledArchive : public vmf::testing::ResourceTest {};

TEST_F(ScrambledArchive, LoadsWithTheKeyOnly) {
  ArchiveWriter w;
  w.Add("images.lst", "a.png");
  // Nothing decodes the picture here, so plain text does as its content.
  w.Add("a.png", "not a picture");
  const std::vector<uint8_t> plain = w.Build();
  PackSource s;
  s.archive = "demo.vpk";
  s.scrambled = true;
  s.file = "demo.tsv";
  const std::vector<uint8_t> key = {0x5c, 0x9e, 0x21, 0xb7};
  const std::vector<uint8_t> shipped = ShippedBytes(s, plain, key);
  ASSERT_NE(shipped, plain);
  Ship("demo.vpk", std::string(shipped.begin(), shipped.end()));
  // Without descrambling the bytes are not an archive the reader accepts.
  vmf::ResourceLoader::SetDescrambling(nullptr, false);
  const rt::ByteArray raw = vmf::ResourceLoader::LoadBytes("demo.vpk");
  // The fault may show in the constructor or in the first use, so both stand inside the check.
  EXPECT_ANY_THROW(rt::New<vmf::ResourceArchive>(raw)->GetNames());
  vmf::ResourceLoader::SetDescrambling(nullptr, true);
  vmf::XorScrambler::SetKeyCopy(vmf::testing::ToBytes(key));
  // The switch and the key must be set before this call, because descrambling happens while the
  // bytes are loaded.
  const rt::ByteArray bytes = vmf::ResourceLoader::LoadBytes("demo.vpk");
  EXPECT_EQ(std::vector<uint8_t>(bytes.Data(), bytes.Data() + bytes.Length()), plain);
  EXPECT_EQ(vmf::testing::Text(rt::New<vmf::ResourceArchive>(bytes)->ReadAllBytes("a.png")), "not a picture");
  // A wrong key gives other bytes.
  vmf::XorScrambler::SetKeyCopy(vmf::testing::ToBytes(std::vector<uint8_t>{1, 2, 3}));
  // XOR cannot tell a wrong key from a right one: loading still succeeds and just yields different
  // bytes.
  const rt::ByteArray wrong = vmf::ResourceLoader::LoadBytes("demo.vpk");
  EXPECT_NE(std::vector<uint8_t>(wrong.Data(), wrong.Data() + wrong.Length()), plain);
  s.scrambled = false;
  // Without the scrambled flag the key is ignored and the bytes go out unchanged. With the flag,
  // an empty key is an error, so a pack cannot ship unscrambled by mistake.
  EXPECT_EQ(ShippedBytes(s, plain, key), plain);
  s.scrambled = true;
  EXPECT_THROW(ShippedBytes(s, plain, {}), DataError);
}

TEST(Uses, EachShortfallOfAPackIsNamed) {
  PackContents c;
  c.images.resize(3);
  // The fields are: present, width, height, empty. Image 1 is present but empty, while image 2
  // keeps its defaults and counts as missing.
  c.images[0] = {true, 60, 29, false};
  c.images[1] = {true, 60, 29, true};
  c.sets.resize(2);
  // A present set of three frames, of which frame 1 is empty. Set 1 keeps its defaults and counts
  // as missing.
  c.sets[0] = {true, 3, {false, true, false}};
  auto use = [](const char* item, int first, int last, int frames, int w, int h) {
    Use u;
    u.pack = "p", u.item = item, u.first = first, u.last = last, u.frames = frames, u.width = w, u.height = h;
    u.reader = "reader", u.file = "uses.tsv", u.line = 9;
    return u;
  };
  // A size or frame count of 0 asks for nothing. Set 0 passes when one frame is needed, since
  // frame 0 is filled. Needing two reaches the empty frame 1, and needing four reports both the
  // short count and the empty frame. A range such as 2 to 3 gives one message for each index.
  const struct {
    Use use;
    std::vector<std::string> failures;
  } cases[] = {
      {use("image", 0, 0, 0, 60, 29), {}},
      {use("image", 0, 0, 0, 61, 29), {"uses.tsv:9: p image 0 (reader) is 60 x 29, smaller than 61 x 29"}},
      {use("image", 1, 1, 0, 0, 0), {"uses.tsv:9: p image 1 (reader) is empty"}},
      {use("image", 2, 3, 0, 0, 0), {"uses.tsv:9: p image 2 (reader) is missing", "uses.tsv:9: p image 3 (reader) is missing"}},
      {use("set", 0, 0, 1, 0, 0), {}},
      {use("set", 0, 0, 2, 0, 0), {"uses.tsv:9: p set 0 (reader) frame 1 is empty"}},
      {use("set", 0, 0, 4, 0, 0),
       {"uses.tsv:9: p set 0 (reader) has 3 frames, fewer than 4", "uses.tsv:9: p set 0 (reader) frame 1 is empty"}},
      {use("set", 1, 1, 1, 0, 0), {"uses.tsv:9: p set 1 (reader) is missing"}},
      {use("sound", 0, 0, 0, 0, 0), {"uses.tsv:9: p sound 0 (reader) is missing"}},
  };
  for (const auto& c2 : cases) EXPECT_EQ(CheckUse(c2.use, c), c2.failures) << c2.use.item << " " << c2.use.first;
}

TEST(Uses, TheTableIsReadWithItsRangesAndNotes) {
  vmf::Language::ResetForTests();  // the language names, which resource tests rename
  vmf_test::TempFolder folder("vmf_uses");
  const fs::path path = folder.path() / "uses.tsv";
  WriteText(path,
            "pack\titem\tindex\tframes\tsize\treader\tnote\n"
            "p\timage\t2-5\t-\t60x29\tr\t\n-\tnote\t-\t-\t-\tjust a note\t\np\tset\t1\t4\t-\tr\t\n");
  const std::vector<Use> uses = ReadUses(path.string());
  ASSERT_EQ(uses.size(), 3u);
  // An index of "2-5" is a range that includes both ends.
  EXPECT_EQ(uses[0].first, 2);
  EXPECT_EQ(uses[0].last, 5);
  EXPECT_EQ(uses[0].width, 60);
  EXPECT_EQ(uses[0].height, 29);
  // A note row is kept in the result under the pack name "-", so it matches no real pack but still
  // counts among the three.
  EXPECT_EQ(uses[1].pack, "-");
  EXPECT_EQ(uses[2].frames, 4);
  EXPECT_EQ(uses[2].line, 4);
  // The language column names the language a use is read in.
  WriteText(path, "pack\titem\tindex\tframes\tsize\tlanguage\treader\tnote\n"
                  "p\timage\t0\t-\t-\t-\tr\t\np\timage\t0\t-\t-\tenglish\tr\t\n");
  // The language column is optional, as the table above has none. With it, "-" gives the base
  // language 0 and "english" gives 1, while an unknown name is an error.
  const std::vector<Use> languages = ReadUses(path.string());
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages[0].language, 0);
  EXPECT_EQ(languages[1].language, 1);
  WriteText(path, "pack\titem\tindex\tframes\tsize\tlanguage\treader\tnote\np\timage\t0\t-\t-\tklingon\tr\t\n");
  EXPECT_THROW(ReadUses(path.string()), DataError);
  // In turn: an unknown item, a range that runs backwards, a frame count on an image and a size on
  // a set.
  for (const char* bad : {"p\tpicture\t1\t\t\t\t\n", "p\timage\t5-2\t\t\t\t\n", "p\timage\t1\t3\t\t\t\n", "p\tset\t1\t\t4x4\t\t\n"}) {
    WriteText(path, std::string("pack\titem\tindex\tframes\tsize\treader\tnote\n") + bad);
    EXPECT_THROW(ReadUses(path.string()), DataError) << bad;
  }
}

// The game's own pack sources build, the same every time, and meet their uses.
TEST(ShippedPacks, BuildTheSameBytesTwiceAndMeetTheirUses) {
  // Must come before ReadUses, which looks up the language column by these names.
  vmf::Language::ResetForTests();  // the language names, which resource tests rename
  const fs::path data = fs::path(VMF_SOURCE_DIR) / "data";
  const std::vector<Use> uses = ReadUses((data / "uses.tsv").string());
  int packs = 0;
  for (const auto& e : fs::directory_iterator(data / "packs")) {
    if (e.path().extension() != ".tsv") continue;
    ++packs;
    const PackSource s = ReadPack(e.path().string());
    // Pictures other build steps make (the label sheets) come from the build's data folder.
    const std::string built = (fs::path(VMF_BINARY_DIR) / "data").string();
    const BuiltPack a = BuildPack(s, data.string(), built);
    EXPECT_EQ(BuildPack(s, data.string(), built).bytes, a.bytes) << s.pack;
    // Made anew for each pack, so contents are read once for each language that the pack's uses
    // ask for.
    std::map<int, PackContents> byLanguage;
    for (const Use& u : uses)
      if (u.pack == s.pack) {
        if (!byLanguage.count(u.language)) byLanguage[u.language] = ReadContents(a.bytes, u.language);
        // An empty list means the use is met, and on a mismatch the test prints the shortfalls
        // themselves.
        EXPECT_EQ(CheckUse(u, byLanguage[u.language]), std::vector<std::string>()) << s.pack;
      }
  }
  // Without a lower bound the test would pass on an empty or wrong folder, where the loop has
  // nothing to check.
  EXPECT_GE(packs, 12);
}

}  // namespace
}  // namespace vmf_tools::packs

namespace vmf_tools::packs {
namespace {

// The slope tables beside the art address pieces that are there: every sloped ground shape and
// every sloped road and water shape finds covered pixels in its region.
TEST(ShippedPacks, SlopeTablesAddressDrawnPieces) {
  const fs::path data = fs::path(VMF_SOURCE_DIR) / "data";
  std::map<std::string, std::vector<int>> tables;
  for (const TsvRow& row : ReadTsv((data / "art" / "slope_tables.tsv").string()).rows) {
    std::vector<int>& v = tables[row.Get("table")];
    std::istringstream in(row.Get("values"));
    for (int x; in >> x;) v.push_back(x);
    // Rows with the same table name add to one list, so "entries" has to match the length reached
    // after each row, not the number of values in that row.
    EXPECT_EQ(static_cast<int>(v.size()), row.Int("entries")) << row.Get("table");
  }
  // No build folder is passed, so this pack has to do without "built:" sources, which BuildPack
  // refuses in that case.
  const BuiltPack pack10 = BuildPack(ReadPack((data / "packs" / "pack10.tsv").string()), data.string());
  auto image = [&](const std::string& name) {
    for (const auto& [n, bytes] : pack10.entries)
      if (n == name) return engine::DecodePng(bytes);
    ADD_FAILURE() << name;
    return engine::RgbaImage();
  };
  // A region that sticks out of the image counts as not covered, so a wrong table value fails its
  // check before any pixel is read.
  auto covered = [](const engine::RgbaImage& img, int x, int y, int w, int h) {
    if (x < 0 || y < 0 || x + w > img.width || y + h > img.height) return false;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (img.At(i, j)[3] != 0) return true;
    return false;
  };
  for (const char* sheet : {"slopes.png", "slopes_winter.png"}) {
    const engine::RgbaImage img = image(sheet);
    // Shapes count from 1, so entry 0 is not read and both tables need 17 entries. The sheet has
    // four shapes side by side, 60 pixels apart: shape 6 starts at x = 60 * (5 % 4) = 60. The
    // first table used gives the top row, the second the height.
    for (int m = 1; m <= 16; ++m)
      EXPECT_TRUE(covered(img, 60 * ((m - 1) % 4), tables["TerrainTableB"][m], 60, tables["TerrainTableA"][m]))
          << sheet << " shape " << m;
  }
  const engine::RgbaImage roads = image("road_slopes.png");
  // Here the tables give the left edge, the top and the height of a shape, and its four columns
  // follow one another 60 pixels apart.
  for (int m = 1; m <= 4; ++m)
    for (int column = 0; column < 4; ++column)
      EXPECT_TRUE(covered(roads, tables["TerrainConstB"][m] + 60 * column, tables["TerrainConstC"][m], 60,
                          tables["TerrainConstA"][m]))
          << "shape " << m << " column " << column;
}

}  // namespace
}  // namespace vmf_tools::packs

namespace vmf_tools::packs {
namespace {

TEST_F(PackData, EntryRowsAndBuiltPicturesAddVariantsNoListNames) {
  vmf_test::TempFolder built("vmf_packs_built");
  engine::RgbaImage png(3, 2);
  // The alpha of the first pixel. The picture's width of 3 is its mark in the checks below, as the
  // "wall" sheet is 20 wide.
  png.pixels[3] = 255;
  fs::create_directories(built.path() / "labels");
  engine::WritePngFile((built.path() / "labels" / "sheet_en.png").string(), png);
  const PackSource s = Source(
      "0\t7\tlabels.png\t\tart:wall\nentry\t\tenglish/labels.png\t\tbuilt:labels/sheet_en.png\n");
  const BuiltPack b = BuildPack(s, root().string(), built.path().string());
  // The list, the named picture and the variant. An "entry" row puts a file into the archive but
  // no line into the list, which is why the list text below has one line.
  ASSERT_EQ(b.entries.size(), 3u);
  EXPECT_EQ(std::string(b.entries[0].second.begin(), b.entries[0].second.end()), "7\tlabels.png");
  EXPECT_EQ(b.entries[2].first, "english/labels.png");
  EXPECT_EQ(engine::DecodePng(b.entries[2].second).width, 3);
  // Read in English, the slot takes the variant; in the base language, the named picture.
  EXPECT_EQ(ReadContents(b.bytes, 1).images.at(7).width, 3);
  EXPECT_EQ(ReadContents(b.bytes, 0).images.at(7).width, engine::DecodePng(b.entries[1].second).width);
  EXPECT_NE(ReadContents(b.bytes, 0).images.at(7).width, 3);
  EXPECT_NE(Error([&] { BuildPack(s, root().string()); }).find("no build folder"), std::string::npos);
  // A built source may not climb out of the build folder with "..".
  EXPECT_NE(Error([&] { BuildPack(Source("entry\t\tx.png\t\tbuilt:../x.png\n"), root().string(), built.path().string()); })
                .find("is not a relative path"),
            std::string::npos);
  // Slot and options belong to list lines, which an "entry" row does not have, so parsing already
  // refuses them. The wrong kind of source in the next check is refused when the pack is built.
  EXPECT_NE(Error([&] { Source("entry\t3\tx.png\t\tart:wall\n"); }).find("neither slot nor options"), std::string::npos);
  EXPECT_NE(Error([&] { BuildPack(Source("entry\t\tx.spr\t\tsprites:dot\n"), root().string()); }).find("does not fit an entry row"),
            std::string::npos);
}

}  // namespace
}  // namespace vmf_tools::packs
