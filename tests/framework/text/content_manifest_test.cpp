/*
 * Exercises the content manifest from its packed table to the picked items, against a scripted
 * service, a shipped archive and temporary folders. A table row holds an item number and then one
 * cell per language, and a cell holds text, link, image variant, priority and weights, separated
 * by bars. Scan asks the service for a newer table, loads the entries, picks items by priority and
 * weight, finds their images and counts them as shown. The fixture fixes the random seed, so a
 * test can make the same draw itself and predict the pick. Tests change the service's replies
 * between scans to see which source was used.
 */
#include "framework/text/content_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/gfx/image_codec.h"
#include "framework/app/config.h"
#include "framework/base/random_source.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/huffman_codec.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "tests/framework/media/resource_fixture.h"
#include "tests/support/temp_folder.h"

namespace vmf::testing {
namespace {

namespace ct = content_texts;

// Scripted replies: the data table's identifiers, the refresh reply and named files.
class FakeService : public OnlineServiceBase {
 public:
  // Item numbers the data table knows. An item whose number is not listed here gets weight 0.
  std::vector<int32_t> ids;
  // Reply to the refresh request: the packed table, then the version text. It starts out null,
  // which stands for being offline.
  rt::Array<rt::ByteArray> refresh;
  std::map<std::string, rt::ByteArray> files;
  // Records each file name asked for, including those the service does not have, so a test can
  // prove that a request was or was not made.
  std::vector<std::string> fetched;
  // Version text sent with the latest refresh request. It shows which stored version the manifest
  // considers current.
  rt::String askedVersion;
  rt::Array<DataTableRow> GetTableRows(int32_t a, int32_t b) override {
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    rt::Array<DataTableRow> rows(static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) rows[static_cast<int32_t>(i)].id = ids[i];
    return rows;
  }
  rt::Array<rt::ByteArray> FetchEntry(const rt::String& text) override {
    askedVersion = text;
    return refresh;
  }
  rt::Array<rt::ByteArray> FetchEntryUnchecked(const rt::String& name) override {
    fetched.push_back(name.ToUtf8());
    const auto it = files.find(name.ToUtf8());
    // A null reply, not an exception, is how a missing file is reported.
    if (it == files.end()) return nullptr;
    return rt::Array<rt::ByteArray>({it->second});
  }
};

// LoadEntries expects the table Huffman-compressed, both from the archive and from the service.
rt::ByteArray Table(const std::string& text) { return HuffmanCodec::Compress(ToBytes(text)); }

// Returns null for a file that cannot be opened, so a missing file differs from an empty one.
rt::ByteArray ReadBytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return rt::ByteArray::FromVector(data);
}

rt::ByteArray Png() {
  engine::RgbaImage image(2, 2);
  return rt::ByteArray::FromVector(engine::EncodePng(image));
}

class ContentManifestTest : public ResourceTest {
 protected:
  // The data path is redirected before InitStatics runs, and TearDown restores it before running
  // InitStatics again, so the storage state follows the path in both directions. Version code 25
  // is the number the weight blocks below refer to, and it is also listed as an item number for
  // the test of the running version.
  void SetUp() override {
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = rt::String::FromUtf8(data_.path().string());
    ResourceTest::SetUp();
    FileStorage::InitStatics();
    Config::VersionCode = 25;
    Config::HostFlagA = false;
    Config::OffDevice = false;
    Language::ForcedIndex = 0;
    service->ids = {1, 2, 3, 4, 25};
    OnlineServiceBase::Register(service);
    RandomSource::FixedSeed = true;
  }
  void TearDown() override {
    RandomSource::FixedSeed = false;
    OnlineServiceBase::Register(nullptr);
    Language::ForcedIndex = -1;
    ResourceTest::TearDown();
    engine::Application::Facts().persistentDataPath = savedPath_;
    FileStorage::InitStatics();
  }
  // Builds the shipped archive from the table, the version text v1 and the given images. The table
  // is packed here, so callers pass it as plain text.
  void ShipArchive(const std::string& table, const std::map<std::string, rt::ByteArray>& images = {}) {
    vmf_tools::ArchiveWriter w;
    const rt::ByteArray packed = Table(table);
    w.Add(vmf_tools::ArchiveEntry{ct::kTableFile, std::vector<uint8_t>(packed.Data(), packed.Data() + packed.Length()),
                                  false, std::nullopt, 0, std::nullopt});
    w.Add(ct::kVersionFile, "v1");
    for (const auto& [name, bytes] : images)
      w.Add(vmf_tools::ArchiveEntry{name, std::vector<uint8_t>(bytes.Data(), bytes.Data() + bytes.Length()), false,
                                    std::nullopt, 0, std::nullopt});
    Ship(ct::kArchive, w);
  }
  static std::string Ids(const rt::Array<rt::Ref<ContentEntry>>& items) {
    std::string out;
    for (int32_t i = 0; i < items.Length(); ++i) out += (i ? "," : "") + std::to_string(items[i]->Id);
    return out;
  }
  rt::Ref<FakeService> service = rt::New<FakeService>();
  rt::Ref<ContentManifest> manifest = rt::New<ContentManifest>();
  vmf_test::TempFolder data_{"vmf_content"};
  rt::String savedPath_;
};

TEST_F(ContentManifestTest, EntriesOfTheLanguageFallBackToLowerColumnsForTheWholeTable) {
  manifest->LinkFormat = "https://feed/{0}";
  const std::string table =
      "1\tA0|a|v|0|0:5\tA1|https://own|v|0|0:5\n"
      "2\tB0|b||0|0:5\n"
      "3\n"
      "4\tD0|d||0|0:5\tD1|d||0|0:0";
  Language::ForcedIndex = 1;
  manifest->LoadEntries(Table(table));
  // The fallback is decided for the table as a whole: row 1 has a usable language-1 cell, so rows
  // 2 and 4 are left out although their language-0 cells are usable.
  EXPECT_EQ(Ids(manifest->Entries), "1");  // row 2 has no language-1 item, row 4's has weight 0
  EXPECT_EQ(manifest->Entries[0]->Link, rt::String("https://own"));
  Language::ForcedIndex = 0;
  manifest->LoadEntries(Table(table));
  EXPECT_EQ(Ids(manifest->Entries), "1,2,4");
  EXPECT_EQ(manifest->Entries[0]->Link, rt::String("https://feed/a"));  // completed from the template
  // No usable language-1 cell anywhere: language 0's items.
  Language::ForcedIndex = 1;
  manifest->LoadEntries(Table("2\tB0|b||0|0:5\n4\tD0|d||0|0:5\tD1|d||0|0:0"));
  EXPECT_EQ(Ids(manifest->Entries), "2,4");
  // Failures keep the entries: a trailing row separator, a short cell, a bad number, a bad block.
  for (const char* bad : {"1\tA|a||0|0:5\n", "1\tA|a|v|0:0", "x\tA|a||0|0:5", "1\tA|a||high|0:5", "1\tA|a||0|5:x"})
    EXPECT_THROW(manifest->LoadEntries(Table(bad)), rt::Exception) << bad;
  EXPECT_THROW(manifest->LoadEntries(ToBytes(std::string("\x01\x02"))), rt::Exception);
  // The entries of the last good load are still there, so a table has to parse completely before
  // it replaces them.
  EXPECT_EQ(Ids(manifest->Entries), "2,4");
}

// A weight block is a version code and a weight. Code 0 holds the default and a block for the
// running version, 25, overrides it: with 0:5;24:9;25:7 the block for 24 is passed over and the
// weight is 7. In an override, -1 means the default while -3 is returned as it is, but a negative
// default gives 0.
TEST_F(ContentManifestTest, Weights) {
  struct Case {
    int32_t id;
    const char* cell;
    bool debugFeatures;
    int32_t weight;
  } cases[] = {
      {1, "t|l||0|0:5", false, 5},
      {1, "t|l||0|0:5;25:-1", false, 5},   // -1 for the running version: the default
      {1, "t|l||0|0:5;25:0", false, 0},      // 0 for the running version
      {1, "t|l||0|0:5;24:9;25:7", false, 7},
      {1, "t|l||0|0:5;25:-3", false, -3},     // negative, not offered
      {1, "t|l||0|0:-2", false, 0},
      {1, "|l||0|0:5", false, 0},
      {1, "t|||0|0:5", false, 0},
      {9, "t|l||0|0:5", false, 0},            // not in the service's data table
      {25, "t|l||0|0:5", false, 0},           // the running version's number
      {25, "t|l||0|0:5", true, 5},
  };
  for (const Case& c : cases) {
    Config::HostFlagA = c.debugFeatures;
    auto e = rt::New<ContentEntry>();
    e->Parse(c.id, c.cell);
    EXPECT_EQ(e->GetWeight(), c.weight) << c.id << " " << c.cell;
  }
  // Numbers past what the shown counts can hold are never offered.
  service->ids = {40000};
  // The number is listed in the data table first, so the 0 cannot come from a missing row. 40000
  // is above 32767, the largest length that fits the signed two-byte header of the shown-counts
  // record.
  auto big = rt::New<ContentEntry>();
  big->Parse(40000, "t|l||0|0:5");
  EXPECT_EQ(big->GetWeight(), 0);
}

TEST_F(ContentManifestTest, ScanPicksByWeightWithImagesFromEachSource) {
  // Item 1 has its image in the archive, item 2 only on the server.
  ShipArchive("1\tOne|l||0|0:3\n2\tTwo|l|x|0|0:1", {{"feed_image_1.png", Png()}});
  // An image name joins the item number and the variant, so item 2 with variant x asks for
  // feed_image_2x.png.
  service->files["feed_image_2x.png"] = Png();
  // The fixed seed's first draw decides between weights 3 and 1.
  const int32_t r = RandomSource(0).NextBelow(4);
  manifest->Scan(1);
  ASSERT_TRUE(manifest->HasSelection());
  // The draw lies between 0 and 3. Values 0 to 2 fall to item 1 with weight 3, and 3 falls to item
  // 2 with weight 1.
  EXPECT_EQ(Ids(manifest->GetSelection()), r < 3 ? "1" : "2");
  EXPECT_EQ(service->askedVersion, rt::String("v1"));
  // The counts are indexed by item number, so a highest number of 2 needs three slots, with slot 0
  // unused.
  EXPECT_EQ(manifest->ShownCounts.Length(), 3);
  EXPECT_EQ(manifest->ShownCounts[r < 3 ? 1 : 2], 1);
  EXPECT_TRUE(manifest->GetSelection()[0]->get_Image());

  // Two picks: both items, the server's image cached locally and found there next time.
  manifest->Scan(2);
  EXPECT_EQ(manifest->GetSelection().Length(), 2);
  EXPECT_TRUE(ContentManifest::LocalFileExists("feed_image_2x.png"));
  manifest->ReleaseImages();
  // The images were released and the request log is emptied, so the next scan must load them again
  // and any trip to the service would show.
  service->fetched.clear();
  manifest->Scan(2);
  EXPECT_TRUE(service->fetched.empty());

  // Three wanted, two offered: the previous selection stays and the images are released.
  const auto before = manifest->GetSelection();
  manifest->Scan(3);
  EXPECT_EQ(manifest->GetSelection(), before);
  for (int32_t i = 0; i < manifest->Entries.Length(); ++i) EXPECT_FALSE(manifest->Entries[i]->get_Image());
}

TEST_F(ContentManifestTest, AnImageVariantThatIsNoPlainNameGivesNoImage) {
  ShipArchive("1\tOne|l||0|0:3", {{"feed_image_1.png", Png()}});
  // This is the name that plain joining would build for item 1 and the first variant. The service
  // would deliver it, so a missing name check would show up as a loaded image.
  service->files["feed_image_1../../x.png"] = Png();
  for (const char* variant : {"../../x", "a/b", "a.b", "x\\y"}) {
    auto e = rt::New<ContentEntry>();
    e->Id = 1;
    e->ImageVariant = variant;
    // A dot alone is enough to refuse a variant, as a.b shows. The null name stops both ways of
    // loading before the service is asked.
    EXPECT_TRUE(e->GetImageFileName().IsNull()) << variant;
    EXPECT_FALSE(e->LoadImage()) << variant;
    EXPECT_FALSE(e->LoadImageFrom(nullptr, true)) << variant;
  }
  EXPECT_TRUE(service->fetched.empty());
  auto plain = rt::New<ContentEntry>();
  plain->Id = 1;
  plain->ImageVariant = rt::String::Empty();
  EXPECT_EQ(plain->GetImageFileName(), rt::String("feed_image_1.png"));
  EXPECT_TRUE(plain->LoadImage());
  plain->ReleaseImage();
  EXPECT_FALSE(plain->get_Image());
}

TEST_F(ContentManifestTest, APriorityItemComesFirstUntilShown) {
  ShipArchive("1\tOne|l||0|0:1000\n2\tTwo|l||1|0:1",
              {{"feed_image_1.png", Png()}, {"feed_image_2.png", Png()}});
  manifest->Scan(1);
  // Item 2 has priority 1 and has not been shown, so it wins although its weight is 1 against
  // 1000.
  EXPECT_EQ(Ids(manifest->GetSelection()), "2");
  EXPECT_EQ(manifest->ShownCounts[2], 1);
  // Shown once, it competes by its weight: 1 against 1000 under the fixed seed.
  const int32_t r = RandomSource(0).NextBelow(1001);
  manifest->Scan(1);
  EXPECT_EQ(Ids(manifest->GetSelection()), r < 1000 ? "1" : "2");
}

// The rejected replies come first because an accepted one leaves a local table behind, which later
// scans prefer to the shipped one. The second case fails on its trailing line break, which makes
// an empty last row.
TEST_F(ContentManifestTest, ARefreshReplacesTheLocalTableOnlyWhenItParses) {
  ShipArchive("1\tShipped|l||0|0:5", {{"feed_image_1.png", Png()}});
  struct Case {
    std::vector<std::string> blocks;
    bool written;
  } cases[] = {
      {{"1\tNew|l||0|0:5"}, false},                 // no version block
      {{"1\tNew|l||0|0:5\n", "v2"}, false},         // does not parse
      {{"1\tNew|l||0|0:5", "v2"}, true},
  };
  for (const Case& c : cases) {
    rt::Array<rt::ByteArray> reply(static_cast<int32_t>(c.blocks.size()));
    for (size_t i = 0; i < c.blocks.size(); ++i) reply[static_cast<int32_t>(i)] = i == 0 ? Table(c.blocks[i]) : ToBytes(c.blocks[i]);
    service->refresh = reply;
    manifest->Scan(1);
    EXPECT_EQ(ContentManifest::LocalFileExists(ct::kTableFile), c.written) << c.blocks[0];
    EXPECT_EQ(manifest->Entries[0]->Text, rt::String(c.written ? "New" : "Shipped"));
  }
  // The version is stored together with the table, so the next request names the table that is
  // really in use.
  EXPECT_EQ(Text(ContentManifest::ReadLocalFile(ct::kVersionFile)), "v2");
  // The next scan asks with the stored version and, offline, keeps the local table.
  service->refresh = nullptr;
  // Emptied so that the entries checked below must have been read from the local table and cannot
  // be left over from the scan before.
  manifest->Entries = rt::Array<rt::Ref<ContentEntry>>(0);
  manifest->Scan(1);
  EXPECT_EQ(service->askedVersion, rt::String("v2"));
  EXPECT_EQ(manifest->Entries[0]->Text, rt::String("New"));
  // Without the shipped archive nothing happens.
  auto fresh = rt::New<ContentManifest>();
  // A local table still exists at this point, yet without the archive neither Scan nor LoadCached
  // uses it. A new manifest is needed because the old one already has entries.
  std::filesystem::remove(folder_.path() / ct::kArchive);
  fresh->Scan(1);
  fresh->LoadCached();
  EXPECT_EQ(fresh->Entries.Length(), 0);
}

TEST_F(ContentManifestTest, OffDeviceTheDeveloperFolderReceivesTheTableAndMissingImages) {
  // The developer folder: the data path less three components, then the fixed path.
  const std::filesystem::path dev = data_.path() / "repo" / ct::kDeveloperFolder;
  std::filesystem::create_directories(dev);
  std::filesystem::create_directories(data_.path() / "repo" / "a" / "b" / "c");
  engine::Application::Facts().dataPath = rt::String::FromUtf8((data_.path() / "repo" / "a" / "b" / "c").string());
  Config::OffDevice = true;
  ShipArchive("1\tOne|l||0|0:3", {{"feed_image_1.png", Png()}});
  // Item 2 gives feed_image_2b.png, which the service has. Item 3 has the variant ../x, which is
  // not a plain name.
  const std::string table = "1\tOne|l||0|0:3\n2\tTwo|l|b|0|0:1\n3\tThree|l|../x|0|0:1";
  service->refresh = rt::Array<rt::ByteArray>({Table(table), ToBytes(std::string("v9"))});
  service->files["feed_image_2b.png"] = Png();
  manifest->Scan(1);
  // The table is written as it was received, still packed.
  EXPECT_EQ(Text(ReadBytesOf(dev / ct::kDeveloperTable)), Text(service->refresh[0]));
  EXPECT_EQ(Text(ReadBytesOf(dev / ct::kVersionFile)), "v9");
  // Images missing there are fetched once each; a variant that is no plain name is never asked for.
  EXPECT_EQ(std::count(service->fetched.begin(), service->fetched.end(), "feed_image_1.png"), 1);
  EXPECT_FALSE(std::filesystem::exists(dev / "feed_image_1.png"));  // the server has none
  EXPECT_TRUE(std::filesystem::exists(dev / "feed_image_2b.png"));
  for (const auto& name : service->fetched) EXPECT_EQ(name.find(".."), std::string::npos) << name;
  // On device nothing is written there.
  std::filesystem::remove(dev / ct::kVersionFile);
  Config::OffDevice = false;
  manifest->Scan(1);
  EXPECT_FALSE(std::filesystem::exists(dev / ct::kVersionFile));
}

// The record is a two-byte count, high byte first, followed by one byte per item: five counts give
// 0, 5 and then the values. Clamping matters because 256 stored in one byte would become 0, and a
// priority item with count 0 would be put first again.
TEST_F(ContentManifestTest, ShownCountsRecord) {
  manifest->ShownCounts = rt::Array<int32_t>({0, 3, 255, 256, 300});
  const rt::ByteArray saved = manifest->SaveShownCounts();
  EXPECT_EQ(std::vector<uint8_t>(saved.Data(), saved.Data() + saved.Length()),
            (std::vector<uint8_t>{0, 5, 0, 3, 255, 255, 255}));  // clamped, never wrapped to 0
  auto loaded = rt::New<ContentManifest>();
  loaded->LoadShownCounts(saved);
  EXPECT_EQ(std::vector<int32_t>(loaded->ShownCounts.Data(), loaded->ShownCounts.Data() + 5),
            (std::vector<int32_t>{0, 3, 255, 255, 255}));
  // The two bytes FF FE read as a signed number give -2.
  loaded->LoadShownCounts(ToBytes(std::vector<uint8_t>{0xFF, 0xFE}));  // negative: no counts
  EXPECT_EQ(loaded->ShownCounts.Length(), 0);
  loaded->LoadShownCounts(ToBytes(std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(loaded->ShownCounts.Length(), 0);
  // The header announces two counts and only one byte follows, which is an error and not a shorter
  // list.
  EXPECT_THROW(loaded->LoadShownCounts(ToBytes(std::vector<uint8_t>{0, 2, 1})), rt::Exception);
}

}  // namespace
}  // namespace vmf::testing
