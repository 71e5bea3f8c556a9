/*
 * Runs FileStorage against real files under the fixture's folder and against the in-memory store
 * of kind 2. A store is opened by kind number and then used by file name; the static calls such as
 * WriteFile do both in one step. The tests cover where files land, what missing names give, which
 * names are refused and how a write replaces a file through a temporary one. A write hook in
 * engine::Files lets a test fail a write or learn the temporary file's name.
 */
#include "framework/storage/file_storage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "framework/app/storage_exception.h"
#include "tests/framework/storage/storage_fixture.h"

namespace vmf {
namespace {

using testing::StorageFixture;
using testing::Vec;
namespace fs = std::filesystem;

class FileStorageTest : public StorageFixture {};

TEST_F(FileStorageTest, KindsOutsideTheFourHaveNoStore) {
  EXPECT_FALSE(FileStorage::Open(0, false, nullptr));
  EXPECT_FALSE(FileStorage::Open(5, false, nullptr));
  // Open gives an empty reference for such a kind, and the static calls then fail on it.
  EXPECT_THROW(FileStorage::ReadFile(5, false, "a"), rt::NullReferenceException);
  Config::AllowMemoryStore = false;
  EXPECT_THROW(FileStorage::Open(2, false, nullptr), rt::IOException);
}

TEST_F(FileStorageTest, HomeStoreWritesIntoTheKindFolderAndNamedStoresIntoASubfolder) {
  FileStorage::WriteFile(4, true, "0000", Bytes({1, 2}));
  EXPECT_TRUE(fs::is_regular_file(Kind4("0000")));
  // The slash is dropped, so app/x becomes the single folder appx and not two nested ones.
  Config::DataFolderName = "app/x";
  FileStorage::WriteFile(4, true, "0000", Bytes({3}));
  EXPECT_TRUE(fs::is_regular_file(Kind4("appx/0000")));
  // A named store lies directly in the kind's folder, not below appx, and may be given with a
  // trailing slash.
  auto named = FileStorage::Open(4, true, "other/");
  named->WriteAllBytes("0001", Bytes({4}));
  EXPECT_TRUE(fs::is_regular_file(Kind4("other/0001")));
  FileStorage::WriteFile(1, true, "f", Bytes({5}));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "files" / "appx" / "f"));
}

TEST_F(FileStorageTest, ReplaceReadSizeAndMissingNames) {
  auto s = FileStorage::Open(4, true, nullptr);
  s->WriteAllBytes("a", Bytes({1, 2, 3}));
  // The shorter write replaces the whole file: one byte remains, not 9, 2, 3.
  s->WriteAllBytes("a", Bytes({9}));
  EXPECT_EQ(Vec(s->ReadAllBytes("a")), std::vector<uint8_t>{9});
  EXPECT_EQ(s->GetSize("a"), 1);
  EXPECT_TRUE(s->ReadAllBytes("missing").IsNull());
  EXPECT_EQ(s->GetSize("missing"), -1);
  EXPECT_FALSE(s->Exists("missing"));
  // Null bytes still create a file. Its size is 0, while a missing name gives -1.
  s->WriteAllBytes("nothing", nullptr);
  EXPECT_EQ(s->GetSize("nothing"), 0);
  s->Delete("a");
  EXPECT_FALSE(s->Exists("a"));
}

TEST_F(FileStorageTest, ListingIsRecursiveWithSubfolderPaths) {
  auto s = FileStorage::Open(4, true, nullptr);
  EXPECT_EQ(s->ListFiles().Length(), 0);  // folder never created
  s->WriteAllBytes("0000", Bytes({1}));
  s->WriteAllBytes("sub/0003", Bytes({1}));
  auto names = s->ListFiles().ToVector();
  // The file system promises no order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "0000");
  EXPECT_EQ(names[1], "sub/0003");
  // The trailing slash names a folder, which goes together with the files in it.
  s->Delete("sub/");
  EXPECT_FALSE(fs::exists(Kind4("sub")));
}

TEST_F(FileStorageTest, TestStoreKeepsInsertionOrder) {
  auto s = FileStorage::Open(2, false, nullptr);
  s->WriteAllBytes("a", Bytes({1}));
  s->WriteAllBytes("b", Bytes({2}));
  // Writing an existing name again keeps its place, so a stays in front of b.
  s->WriteAllBytes("a", Bytes({3}));
  auto names = s->ListFiles();
  ASSERT_EQ(names.Length(), 2);
  EXPECT_EQ(names[0], "a");
  EXPECT_EQ(Vec(s->ReadAllBytes("a")), std::vector<uint8_t>{3});
  s->Delete("a");
  // Positions close up after a delete: b moves from 1 to 0, and an absent name gives -1.
  EXPECT_EQ(FileStorage::FindTestEntry("b"), 0);
  EXPECT_EQ(FileStorage::FindTestEntry("a"), -1);
}

TEST_F(FileStorageTest, ShortFileNames) {
  // At most eight characters before the dot and three after it: SAVE0001 has eight and passes,
  // SAVE00001 has nine and DATA has four. The part before the dot may not be empty, but the
  // extension may be left out.
  const std::pair<const char*, bool> cases[] = {{"SAVE0001.DAT", true}, {"SAVE00001.DAT", false},
                                                {"SAVE.DATA", false},   {".DAT", false},
                                                {"ABC", true},          {"", false},
                                                {"ABCDEFGHI", false}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(FileStorage::IsShortFileName(name), expected) << name;
}

TEST_F(FileStorageTest, ShippedDataIsReadOnlyAndRecorderBlocksWrites) {
  // Writes to kind 3 are dropped without an exception, and so are writes while the recorder's mode
  // is 1.
  FileStorage::WriteFile(3, false, "never", Bytes({1}));
  EXPECT_FALSE(FileStorage::FileExists(3, "never"));
  InputRecorder::ActiveMode = 1;
  FileStorage::WriteFile(4, true, "0000", Bytes({1}));
  EXPECT_FALSE(fs::exists(Kind4("0000")));
}

TEST_F(FileStorageTest, NamesMayNotLeaveTheStore) {
  auto s = FileStorage::Open(4, true, nullptr);
  // A complete path beside the store's folder, with a colon in its last part.
  const std::string outside = (dir_ / "out:side.bin").string();
  for (const std::string bad : {"../x", "a/../../x", "/etc/x", "..\\x", "x:/../../outside.bin", "x:/y", outside.c_str()}) {
    EXPECT_THROW(s->WriteAllBytes(rt::String::FromUtf8(bad), Bytes({1})), rt::ArgumentException) << bad;
    EXPECT_THROW(s->ReadAllBytes(rt::String::FromUtf8(bad)), rt::ArgumentException) << bad;
    EXPECT_THROW(s->Delete(rt::String::FromUtf8(bad)), rt::ArgumentException) << bad;
  }
  EXPECT_FALSE(fs::exists(dir_ / "x"));
  // This is what out:side.bin would become if its colon were dropped before the check, so both
  // spellings must be absent.
  EXPECT_FALSE(fs::exists(dir_ / "outside.bin"));
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(fs::exists("x:"));
  // A complete path inside the store's folder is still a name.
  const rt::String inside = rt::String::FromUtf8(Kind4("in:side"));
  s->WriteAllBytes(inside, Bytes({5}));
  EXPECT_EQ(Vec(s->ReadAllBytes(inside)), (std::vector<uint8_t>{5}));
}

TEST_F(FileStorageTest, RefusedAccessBecomesTheStorageFailure) {
  // The hook stands in for a system that denies the write. The caller must see a StorageException
  // with code 0, the same message and the original exception inside.
  engine::Files::SetWriteHookForTests([](const std::string&) { throw rt::UnauthorizedAccessException("denied"); });
  auto s = FileStorage::Open(4, true, nullptr);
  try {
    s->WriteAllBytes("0000", Bytes({1, 2}));
    FAIL();
  } catch (const StorageException& e) {
    EXPECT_EQ(e.get_Code(), 0);
    EXPECT_EQ(e.Message(), "denied");
    EXPECT_TRUE(e.Inner());
  }
}

TEST_F(FileStorageTest, AFailedWriteKeepsThePreviousFileWhole) {
  auto s = FileStorage::Open(4, true, nullptr);
  s->WriteAllBytes("0000", Bytes({1, 2, 3, 4}));
  engine::Files::SetWriteHookForTests([](const std::string&) { throw rt::IOException("disk full"); });
  // The hook throws before the new bytes replace the old file, so the four earlier bytes must
  // survive.
  EXPECT_THROW(s->WriteAllBytes("0000", Bytes({9, 9, 9, 9, 9, 9})), rt::IOException);
  EXPECT_EQ(Vec(s->ReadAllBytes("0000")), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(s->ListFiles().Length(), 1);  // no temporary file left behind
}

TEST_F(FileStorageTest, TemporaryFilesAreNamedPerProcess) {
  std::vector<std::string> temps;
  engine::Files::SetWriteHookForTests([&](const std::string& temp) { temps.push_back(temp); });
  auto s = FileStorage::Open(4, true, nullptr);
  s->WriteAllBytes("0000", Bytes({1, 2}));
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_NE(fs::path(temps[0]).filename().string().find(std::to_string(::getpid())), std::string::npos) << temps[0];
  // The next name, left behind by a killed program that had this process id, is no obstacle.
  const size_t dash = temps[0].rfind('-');
  // The temporary name ends in a dash and a counter, so a name ending in -7 is followed by one
  // ending in -8.
  const std::string next = temps[0].substr(0, dash + 1) + std::to_string(std::stoll(temps[0].substr(dash + 1)) + 1);
  // The old content is longer than the two new bytes, so a write that failed to cut the file would
  // leave a visible tail.
  std::ofstream(next) << "stale and longer than the new bytes";
  s->WriteAllBytes("0000", Bytes({3, 4}));
  ASSERT_EQ(temps.size(), 2u);
  EXPECT_EQ(temps[1], next);
  EXPECT_EQ(Vec(s->ReadAllBytes("0000")), (std::vector<uint8_t>{3, 4}));
  EXPECT_EQ(s->ListFiles().Length(), 1);
}

TEST_F(FileStorageTest, AClosedStoreFails) {
  auto s = FileStorage::Open(4, true, nullptr);
  s->Close();
  EXPECT_THROW(s->ReadAllBytes("a"), rt::NullReferenceException);
}

}  // namespace
}  // namespace vmf
