/*
 * Runs SaveSlotStore on real files: numbering generations, sealing payloads, serving shipped files
 * under fixed names, deleting, and importing from packages, native files and slot blocks. A sealed
 * file is an 8-byte checksum header and the payload, XORed with a key. Its name is the slot digit
 * and the index, and the next generation is worked out from the names found in the store's folder,
 * so stray or half-made files matter. Fixed names and the import flag are static, which is why the
 * fixture resets the store around each test. A last test parses hex key files.
 */
#include "framework/storage/save_slot_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/message_box.h"
#include "engine/core/resources.h"
#include "framework/base/byte_array_output.h"
#include "framework/storage/corrupt_data_exception.h"
#include "framework/storage/crc32.h"
#include "framework/storage/scramble_key_file.h"
#include "framework/storage/serializer.h"
#include "tests/framework/storage/storage_fixture.h"

namespace vmf {
namespace {

using testing::Vec;
namespace fs = std::filesystem;

class SaveSlotTest : public testing::StorageFixture {
 protected:
  // The store is reset before its default storage is set up, so nothing left by an earlier test
  // counts. DebugMode goes off because in debug mode Open(0) may ask to import a package; the
  // tests that want the question turn it on.
  void SetUp() override {
    StorageFixture::SetUp();
    SaveSlotStore::ResetStatics();
    SaveSlotStore::InitDefaultStorage();
    Config::DebugMode = false;
  }
  // Queued answers and the resource folder outlive a test, and an unused answer would reply to a
  // later test's question. GoogleTest runs TearDown after a failed assertion in the body too, so
  // the clean-up belongs here and not at the end of the tests.
  void TearDown() override {
    SaveSlotStore::ResetStatics();
    engine::MessageBox::ClearAnswers();
    engine::Resources::SetFolder(savedResources_);
    StorageFixture::TearDown();
  }
  // Reads the file past the store, so the bytes are still scrambled and no checksum is tested.
  rt::ByteArray Raw(const std::string& rel) { return engine::Files::ReadAllBytes(Kind4(rel)); }
  // Set when the fixture object is constructed, before SetUp and the test body, so it holds the
  // folder from before the test changes it.
  std::string savedResources_ = engine::Resources::Folder();
};

TEST_F(SaveSlotTest, FileNames) {
  // The slot digit, then the index padded to three digits: 0 and 5 give 0 + 005. An index over 999
  // widens the name instead of being cut, so 1000 gives 01000.
  EXPECT_EQ(SaveSlotStore::FileName(0, 5), "0005");
  EXPECT_EQ(SaveSlotStore::FileName(2, 17), "2017");
  EXPECT_EQ(SaveSlotStore::FileName(0, 1000), "01000");
  EXPECT_EQ(SaveSlotStore::FileName(3, 1234), "31234");
}

TEST_F(SaveSlotTest, GenerationsAreNumberedSavedAndDeleted) {
  auto s = SaveSlotStore::Open(0);
  EXPECT_EQ(s->NextGeneration(), 0);
  EXPECT_EQ(s->SaveNext(Bytes({1})), 0);
  EXPECT_EQ(s->SaveNext(Bytes({2, 3})), 1);
  EXPECT_EQ(s->NextGeneration(), 2);
  EXPECT_TRUE(fs::exists(Kind4("0000")));
  EXPECT_TRUE(fs::exists(Kind4("0001")));
  // Size on disk: 8 header bytes plus the 2 payload bytes.
  EXPECT_EQ(s->GetSize(1), 10);
  EXPECT_EQ(Vec(s->LoadIndex(1)), (std::vector<uint8_t>{2, 3}));
  s->DeleteLatest();
  EXPECT_FALSE(fs::exists(Kind4("0001")));
  // The number falls back with the deleted file, so the next save would use index 1 again.
  EXPECT_EQ(s->NextGeneration(), 1);
  // A name that has been handed out but not saved to loads as an empty array, just as the absent
  // index 7 does. Callers cannot tell the two apart by the result.
  const int32_t reserved = s->NextName();
  EXPECT_EQ(s->LoadIndex(reserved).Length(), 0);
  EXPECT_EQ(s->LoadIndex(7).Length(), 0);  // absent
}

TEST_F(SaveSlotTest, OtherStoresFilesInSubfoldersAreNotGenerations) {
  // Same slot, but its files lie in the subfolder appx. Counting must stay on the store's own
  // folder level, or the home store would start at 2.
  auto hosted = SaveSlotStore::OpenWithKey(0, "appx", nullptr);
  hosted->SaveNext(Bytes({1}));
  hosted->SaveNext(Bytes({1}));
  auto home = SaveSlotStore::Open(0);
  EXPECT_EQ(home->NextGeneration(), 0);
  EXPECT_EQ(hosted->NextGeneration(), 2);
}

TEST_F(SaveSlotTest, StrayFilesAreNotGenerations) {
  engine::Files::CreateDirectories(Kind4());
  // The first three names begin with the slot digit but do not go on with digits alone, so they
  // are passed over; 0003 is a proper name.
  for (const char* stray : {"0notes.txt", "0x", "0-1", "0003"}) engine::Files::WriteAllBytes(Kind4(stray), Bytes({1}));
  auto s = SaveSlotStore::Open(0);
  // The highest index plus one, not the number of files: with 0003 alone the answer is 4, though 0
  // to 2 are missing.
  EXPECT_EQ(s->NextGeneration(), 4);
  EXPECT_EQ(s->SaveNext(Bytes({7})), 4);
  EXPECT_EQ(Vec(s->LoadIndex(4)), (std::vector<uint8_t>{7}));
}

TEST_F(SaveSlotTest, AFailedSaveLeavesTheLastCompleteSaveNewest) {
  auto s = SaveSlotStore::Open(0);
  s->SaveNext(Bytes({1, 2}));
  int writes = 0;
  // Simulates a full disk. The count of 1 checked below shows that a failed save makes one attempt
  // and does not retry.
  engine::Files::SetWriteHookForTests([&](const std::string&) {
    ++writes;
    throw rt::IOException("disk full");
  });
  EXPECT_THROW(s->SaveNext(Bytes({3, 4})), rt::IOException);
  engine::Files::SetWriteHookForTests(nullptr);
  EXPECT_EQ(writes, 1);
  // Any file left under this name would count as the newest generation and hide the complete save
  // at index 0.
  EXPECT_FALSE(fs::exists(Kind4("0001")));
  EXPECT_EQ(s->NextGeneration(), 1);
  EXPECT_EQ(Vec(s->LoadIndex(s->NextGeneration() - 1)), (std::vector<uint8_t>{1, 2}));
}

TEST_F(SaveSlotTest, SlotZeroImportEndsWhileWritesAreSkipped) {
  auto out = rt::New<ByteArrayOutput>();
  out->Write(0);
  Serializer::WriteInt32(out, 2);
  Serializer::WriteBytes(out, Bytes({1}), true);
  // In this mode saves are skipped, so NextGeneration stays at 0. An import that looped until it
  // reached the block's count of 2 would never return.
  InputRecorder::ActiveMode = 2;
  auto s = SaveSlotStore::Open(0);
  s->ImportSlot0(out->ToArray());
  // Process-wide, so it is put back before the checks.
  InputRecorder::ActiveMode = 0;
  EXPECT_EQ(s->NextGeneration(), 0);  // nothing was written, as with every skipped write
}

TEST_F(SaveSlotTest, AnyFlippedByteIsCorruptData) {
  auto s = SaveSlotStore::Open(0);
  s->SaveBytes(0, Bytes({10, 20, 30}));
  const rt::ByteArray good = Raw("0000");
  // The file has 11 bytes. A flip in bytes 0 to 7 alters the stored checksum, one in bytes 8 to 10
  // the payload it is compared with. Cloning the good bytes each time keeps the damage to a single
  // byte.
  for (int32_t i = 0; i < good.Length(); ++i) {
    rt::ByteArray bad = good.Clone();
    bad[i] ^= 0x01;
    engine::Files::WriteAllBytes(Kind4("0000"), bad);
    EXPECT_THROW(s->LoadIndex(0), CorruptDataException) << "byte " << i;
  }
  engine::Files::WriteAllBytes(Kind4("0000"), Bytes({1, 2, 3}));
  // Three bytes cannot hold the 8-byte header, and that is reported as a different exception from
  // a checksum mismatch. Code that handles damaged saves has to expect both.
  EXPECT_THROW(s->LoadIndex(0), rt::ArgumentException);
}

TEST_F(SaveSlotTest, DiskBytesAreHeaderAndPayloadXoredWithTheKey) {
  const rt::ByteArray payload = Bytes({7, 8, 9});
  const uint64_t crc = static_cast<uint64_t>(Crc32::Compute(payload));
  std::vector<uint8_t> plain;
  // The checksum of the unscrambled payload, most significant byte first: the shift runs 56, 48,
  // down to 0.
  for (int i = 0; i < 8; ++i) plain.push_back(static_cast<uint8_t>(crc >> (56 - 8 * i)));
  plain.insert(plain.end(), {7, 8, 9});

  SaveSlotStore::Save(0, 0, payload);  // start-up key: one zero byte
  EXPECT_EQ(Vec(Raw("0000")), plain);

  const rt::ByteArray key = Bytes({0x5A, 0xA5});
  SaveSlotStore::OpenWithKey(2, nullptr, key)->SaveBytes(0, payload);
  std::vector<uint8_t> expected = plain;
  // The key runs on from the header into the payload without a restart. Payload byte 7 sits at
  // index 8, where 8 % 2 picks 0x5A, giving 0x5D; byte 8 at index 9 meets 0xA5 and gives 0xAD.
  for (size_t i = 0; i < expected.size(); ++i) expected[i] ^= key[static_cast<int32_t>(i % 2)];
  EXPECT_EQ(Vec(Raw("2000")), expected);
  EXPECT_EQ(Vec(SaveSlotStore::OpenWithKey(2, nullptr, key)->LoadIndex(0)), Vec(payload));
}

TEST_F(SaveSlotTest, FixedNamesMakeSlotOneReadOnlyShippedData) {
  fs::create_directories(dir_ / "res");
  engine::Resources::SetFolder((dir_ / "res").string());
  engine::Files::WriteAllBytes((dir_ / "res" / "intro.dat").string(), Bytes({4, 2}));
  // A name without an extension gets .dat; one that has it is kept as it is.
  SaveSlotStore::SetFixedNames(rt::Array<rt::String>{"intro", "other.dat"});
  EXPECT_EQ(SaveSlotStore::FileName(1, 0), "intro.dat");
  EXPECT_EQ(SaveSlotStore::FileName(1, 1), "other.dat");
  auto s = SaveSlotStore::Open(1);
  // Exists says yes even for 99, while LoadIndex(5) below throws because there are two names. For
  // this slot a yes does not promise a loadable index.
  EXPECT_TRUE(s->Exists(99));
  EXPECT_EQ(s->NextGeneration(), 0);
  // The save is dropped and reported as -1, not as an exception; the last check shows that not
  // even the save folder is created.
  EXPECT_EQ(s->SaveNext(Bytes({1})), -1);
  EXPECT_EQ(Vec(s->LoadIndex(0)), (std::vector<uint8_t>{4, 2}));
  EXPECT_THROW(s->LoadIndex(5), rt::IndexOutOfRangeException);
  EXPECT_FALSE(fs::exists(Kind4()));
}

TEST_F(SaveSlotTest, DeleteAllTouchesOnlyItsOwnSlot) {
  SaveSlotStore::Save(0, 0, Bytes({1}));
  SaveSlotStore::Save(3, 0, Bytes({1}));
  SaveSlotStore::Save(3, 1, Bytes({1}));
  // This file and the two others that survive each miss one condition for deletion: appx/3000 lies
  // in another folder, 0000 belongs to another slot, and 3notes.txt has no index.
  SaveSlotStore::OpenWithKey(3, "appx", nullptr)->SaveBytes(0, Bytes({1}));
  engine::Files::WriteAllBytes(Kind4("3notes.txt"), Bytes({1}));
  SaveSlotStore::Open(3)->DeleteAll();
  EXPECT_TRUE(fs::exists(Kind4("0000")));
  EXPECT_FALSE(fs::exists(Kind4("3000")));
  EXPECT_FALSE(fs::exists(Kind4("3001")));
  EXPECT_TRUE(fs::exists(Kind4("appx/3000")));
  EXPECT_TRUE(fs::exists(Kind4("3notes.txt")));
}

// The fixed slot's own files in the save folder go (its generations and the files under its fixed
// names); the shipped file, the other slots and stray files stay.
TEST_F(SaveSlotTest, DeleteAllOfTheFixedSlotTakesItsNamedFilesAndGenerations) {
  fs::create_directories(dir_ / "res");
  engine::Resources::SetFolder((dir_ / "res").string());
  engine::Files::WriteAllBytes((dir_ / "res" / "intro.dat").string(), Bytes({4, 2}));
  SaveSlotStore::Save(0, 0, Bytes({1}));
  // Must come before SetFixedNames: from then on slot 1 takes no saves, and its index 0 means
  // intro.dat instead of 1000.
  SaveSlotStore::Save(1, 0, Bytes({1}));
  for (const char* name : {"intro.dat", "other.dat", "notes.dat", "1notes.txt"})
    engine::Files::WriteAllBytes(Kind4(name), Bytes({1}));
  SaveSlotStore::SetFixedNames(rt::Array<rt::String>{"intro", "other.dat"});
  SaveSlotStore::Open(1)->DeleteAll();
  EXPECT_FALSE(fs::exists(Kind4("1000")));
  EXPECT_FALSE(fs::exists(Kind4("intro.dat")));
  EXPECT_FALSE(fs::exists(Kind4("other.dat")));
  EXPECT_TRUE(fs::exists(Kind4("notes.dat")));
  EXPECT_TRUE(fs::exists(Kind4("1notes.txt")));
  EXPECT_TRUE(fs::exists(Kind4("0000")));
  // The shipped file's 4, 2 and not the 1 written under the same name in the save folder.
  EXPECT_EQ(Vec(SaveSlotStore::Load(1, 0)), (std::vector<uint8_t>{4, 2}));
}

TEST_F(SaveSlotTest, DebugImportOfferedOnceAndOnlyOnYes) {
  // The package carries finished slot files, made here with the store itself.
  SaveSlotStore::Save(0, 0, Bytes({1, 1}));
  SaveSlotStore::Save(0, 1, Bytes({2, 2}));
  auto out = rt::New<ByteArrayOutput>();
  // Package layout: four marker bytes, an int32 entry count, then a file name and a byte block for
  // each entry.
  out->Write(rt::ByteArray{'T', 'E', 'S', 'T'});
  Serializer::WriteInt32(out, 2);
  for (const char* name : {"0000", "0001"}) {
    Serializer::WriteString(out, name);
    // Whole sealed files, header included, so the import has to store them as they are. Sealing
    // them again would make LoadIndex(1) return more than 2, 2.
    Serializer::WriteBytes(out, Raw(name), true);
  }
  fs::create_directories(dir_ / "res" / "debug");
  engine::Files::WriteAllBytes((dir_ / "res" / "debug" / "test_saves.bin").string(), out->ToArray());
  engine::Resources::SetFolder((dir_ / "res").string());
  // With the originals gone, the import alone can bring the two files back.
  fs::remove_all(Kind4());
  Config::DebugMode = true;
  Config::OffDevice = false;

  engine::MessageBox::QueueAnswer(8);  // no
  SaveSlotStore::Open(0);
  EXPECT_TRUE(SaveSlotStore::ImportAttempted);
  EXPECT_FALSE(fs::exists(Kind4("0000")));
  // This yes stays queued, because the attempt was marked even though the answer was no and the
  // next Open does not ask. Had it asked, 0000 would exist.
  engine::MessageBox::QueueAnswer(4);
  SaveSlotStore::Open(0);  // asked once per run only
  EXPECT_FALSE(fs::exists(Kind4("0000")));

  // Clearing the flag stands in for a new run of the program.
  SaveSlotStore::ImportAttempted = false;
  auto s = SaveSlotStore::Open(0);  // the queued yes
  EXPECT_EQ(s->NextGeneration(), 2);
  EXPECT_EQ(Vec(s->LoadIndex(1)), (std::vector<uint8_t>{2, 2}));
}

TEST_F(SaveSlotTest, DebugImportRefusesEntriesOutsideTheFolder) {
  auto out = rt::New<ByteArrayOutput>();
  out->Write(rt::ByteArray{'T', 'E', 'S', 'T'});
  Serializer::WriteInt32(out, 1);
  Serializer::WriteString(out, "../escaped");
  Serializer::WriteBytes(out, Bytes({1}), true);
  fs::create_directories(dir_ / "res" / "debug");
  engine::Files::WriteAllBytes((dir_ / "res" / "debug" / "test_saves.bin").string(), out->ToArray());
  engine::Resources::SetFolder((dir_ / "res").string());
  Config::DebugMode = true;
  Config::OffDevice = false;
  // The yes takes the import as far as its entries. A name that leads out of the folder ends it
  // with an exception and is not quietly skipped.
  engine::MessageBox::QueueAnswer(4);
  EXPECT_THROW(SaveSlotStore::Open(0), rt::ArgumentException);
  EXPECT_FALSE(fs::exists(dir_ / "escaped"));
}

TEST_F(SaveSlotTest, NativeFilesMigrateOnlyOnceHeld) {
  PlatformBridge::WriteNativeFile("0000", Bytes({1, 2, 3}));
  PlatformBridge::WriteNativeFile("2005", Bytes({4}));
  PlatformBridge::WriteNativeFile("0001", Bytes({5}));
  PlatformBridge::WriteNativeFile("abc", Bytes({6}));
  engine::Files::CreateDirectories(Kind4());
  engine::Files::WriteAllBytes(Kind4("0001"), Bytes({9}));  // the file store already has other bytes
  SaveSlotStore::ImportNativeFiles();
  // Bytes move over unchanged, without being sealed again.
  EXPECT_EQ(Vec(Raw("0000")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Vec(Raw("2005")), (std::vector<uint8_t>{4}));
  EXPECT_EQ(Vec(Raw("0001")), (std::vector<uint8_t>{9}));
  auto left = PlatformBridge::ListNativeFiles().ToVector();
  // A native file is removed once the file store holds its bytes. 0001 stays because the two sides
  // differ (5 against 9) and the file store's version is not overwritten; abc stays because it is
  // not a slot file name.
  EXPECT_EQ(left, (std::vector<rt::String>{"0001", "abc"}));
}

TEST_F(SaveSlotTest, SlotZeroBlockRoundTrip) {
  for (bool compress : {false, true}) {
    // Each pass needs an empty folder, or the second would number its saves from 3 and the
    // excluded index 1 would mean another save.
    fs::remove_all(Kind4());
    auto s = SaveSlotStore::Open(0);
    s->SaveNext(Bytes({1, 2}));
    s->SaveNext(Bytes({3}));
    s->SaveNext(Bytes({4, 4, 4, 4}));
    const rt::ByteArray block = s->ExportSlot0(rt::Array<int32_t>{1}, compress);
    EXPECT_EQ(block[0], compress ? 1 : 0);
    fs::remove_all(Kind4());
    s->ImportSlot0(block);
    // Still 3 with one save excluded: index 1 keeps its place, or the last save would move from 2
    // to 1.
    EXPECT_EQ(s->NextGeneration(), 3);
    EXPECT_EQ(Vec(s->LoadIndex(0)), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(s->LoadIndex(1).Length(), 0);  // excluded: reserved empty
    EXPECT_EQ(Vec(s->LoadIndex(2)), (std::vector<uint8_t>{4, 4, 4, 4}));
  }
  auto out = rt::New<ByteArrayOutput>();
  out->Write(0);
  Serializer::WriteInt32(out, 5000);
  Serializer::WriteBytes(out, Bytes({1}), true);
  // A claimed count of 5000 with a single one-byte array behind it is refused as malformed.
  EXPECT_THROW(SaveSlotStore::Open(0)->ImportSlot0(out->ToArray()), rt::FormatException);
}

}  // namespace
}  // namespace vmf

namespace vmf {
namespace {

TEST(ScrambleKeyFileTest, ParsesHexPairsAndRefusesTheRest) {
  // Spaces, both kinds of line ending and the case of the digits make no difference.
  EXPECT_EQ(ScrambleKeyFile::Parse("# comment\n5c 9E\r\n21\n").ToVector(), (std::vector<uint8_t>{0x5c, 0x9e, 0x21}));
  // Refused are text that yields no byte at all (empty or just a comment), half a pair, and a
  // digit that is not hex.
  for (const char* bad : {"", "5", "5g", "# only a comment\n"})
    EXPECT_THROW(ScrambleKeyFile::Parse(bad), rt::FormatException) << bad;
  const rt::ByteArray shipped =
      ScrambleKeyFile::Read(std::string(VMF_SOURCE_DIR) + "/data/" + ScrambleKeyFile::kSaveKeyFile);
  EXPECT_EQ(shipped.Length(), 16);
}

}  // namespace
}  // namespace vmf
