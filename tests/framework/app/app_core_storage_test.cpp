/*
 * Checks how AppCore picks the folder for saved data and moves older data into it, on real folders
 * below a temporary one. ResolveDeviceStoragePath gets the persistent path, the cache path, the
 * product name and an optional durable path; a marker file in the persistent folder can name the
 * source folder. The tests lay out folders, resolve, and then look at the returned path, the
 * marker and where the data ended up. The last test goes through the core itself, which chooses
 * the path by platform.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app_core_fixture.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

namespace fs = std::filesystem;

class StoragePathTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    persistent = tmp.path() / "persist";
    cache = tmp.path() / "Caches" / "app";
    fs::create_directories(persistent);
    // The tests built around the marker file run with -1; the two that expect the folder named
    // after the product set it to 0. VersionCode 25 is what makes the version folder data_v25.
    Config::PathMarker = -1;
    Config::VersionCode = 25;
  }
  rt::String Resolve() {
    // With a null durable path the storage is derived from the cache path.
    return AppCore::ResolveDeviceStoragePath(
        {rt::String::FromUtf8(persistent.string()), rt::String::FromUtf8(cache.string()), "product", nullptr});
  }
  static void Write(const fs::path& p, const std::string& text) {
    // An output stream does not create missing folders, so the parent has to exist first. The
    // temporary stream closes at the end of its statement, so the text is on disk before Resolve
    // looks for it.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& p) {
    // A missing file reads as empty text, so comparing with non-empty text also proves that the
    // file exists.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path Marker() const { return persistent / AppCore::kMarkerFileName; }
  // Where the cache folder ends up after its fixed replacement.
  fs::path Storage() const { return tmp.path() / "Application Support" / "app"; }

  testing::TempFolder tmp;
  fs::path persistent, cache;
};

TEST_F(StoragePathTest, MarkerNamesTheFolderThatMovesIntoStorage) {
  Write(Marker(), "saves");
  Write(persistent / "saves" / "slot1" / "data.bin", "abc");
  EXPECT_EQ(rt::String::FromUtf8(Storage().string()), Resolve());
  EXPECT_EQ("abc", Read(Storage() / "slot1" / "data.bin"));
  // The contents land directly in the storage folder, without a saves level, and the source folder
  // is gone. The marker stays, so later starts still know the name.
  EXPECT_FALSE(fs::exists(persistent / "saves"));
  EXPECT_EQ("saves", Read(Marker()));
}

TEST_F(StoragePathTest, CandidatesWhenTheNamedFolderIsMissing) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;
    const char* suffix;
    std::string marker;  // the folder the marker names afterwards
  } cases[] = {
      {"two folders: the one without the stale suffix", {"current", "previous.old"}, "", "current"},
      {"one folder: the version folder", {"game_x"}, "", "data_v25"},
      {"one folder with the configured suffix: kept", {"game_x"}, "_x", "game_x"},
      {"three folders: the product name", {"a", "b", "c"}, "", "product"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The marker goes with the folders; one left by the case before would be read in place of the
    // rule under test.
    fs::remove_all(persistent);
    fs::create_directories(persistent);
    for (const auto& f : c.folders) fs::create_directories(persistent / f);
    Config::FolderSuffix = c.suffix;
    Resolve();
    EXPECT_EQ(c.marker, Read(Marker()));
  }
}

TEST_F(StoragePathTest, MarkerThatLeadsOutsideCountsAsAbsent) {
  // A marker may only name a folder directly inside the persistent one. When it is turned down,
  // the rule for two folders applies and picks current.
  for (const char* text : {"../outside", "/etc", "..", "a/b", ""}) {
    SCOPED_TRACE(text);
    fs::remove_all(persistent);
    fs::create_directories(persistent / "current");
    fs::create_directories(persistent / "previous.old");
    // This is where ../outside leads from the persistent folder. Following that marker would move
    // a real folder, which the check on keep would show.
    fs::create_directories(tmp.path() / "outside" / "keep");
    Write(Marker(), text);
    Resolve();
    EXPECT_EQ("current", Read(Marker()));
    EXPECT_TRUE(fs::exists(tmp.path() / "outside" / "keep"));
  }
}

TEST_F(StoragePathTest, MigrationOnlyIntoAnEmptyStorageAndSwappedByTheSwitch) {
  Write(Marker(), "saves");
  Write(persistent / "saves" / "slot1" / "data.bin", "new");
  Write(Storage() / "slot9" / "data.bin", "old");
  Resolve();
  EXPECT_TRUE(fs::exists(persistent / "saves" / "slot1"));  // storage had a folder: nothing moved
  EXPECT_EQ("old", Read(Storage() / "slot9" / "data.bin"));

  // A move needs a storage without folders, so slot9 has to go before the second half; the saves
  // folder is emptied below for the same reason, as it becomes the target.
  fs::remove_all(Storage());
  Write(Storage() / "slot2" / "data.bin", "cached");
  Config::AltDataFolder = true;  // the product folder is the storage, the cache the source
  fs::remove_all(persistent / "saves");
  fs::create_directories(persistent / "saves");
  EXPECT_EQ(rt::String::FromUtf8((persistent / "saves").string()), Resolve());
  EXPECT_EQ("cached", Read(persistent / "saves" / "slot2" / "data.bin"));
  EXPECT_FALSE(fs::exists(Storage()));
}

TEST_F(StoragePathTest, DesktopStorageIsTheDurableFolderAndItsMoveIsResumable) {
  // Its parent folder also holds the files of a move in progress: game.incoming for the copy and
  // game.incoming.done for the note that the copy was checked.
  const fs::path durable = tmp.path() / "share" / "game";
  auto resolve = [&] {
    return AppCore::ResolveDeviceStoragePath({rt::String::FromUtf8(persistent.string()),
                                              rt::String::FromUtf8(cache.string()), "product",
                                              rt::String::FromUtf8(durable.string())});
  };
  Config::PathMarker = 0;
  Write(persistent / "product" / "slot1" / "data.bin", "abc");
  EXPECT_EQ(rt::String::FromUtf8(durable.string()), resolve());
  EXPECT_EQ("abc", Read(durable / "slot1" / "data.bin"));
  EXPECT_FALSE(fs::exists(persistent / "product"));
  EXPECT_FALSE(fs::exists(cache));  // nothing goes into the cache

  // A start stopped after the checked copy: the next one finishes the move first.
  fs::remove_all(durable);
  Write(persistent / "product" / "slot2" / "data.bin", "def");
  Write(tmp.path() / "share" / "game.incoming" / "slot2" / "data.bin", "def");
  // The note holds the path of the source folder. With it present, the next start puts the copy in
  // place, removes the source and then has no more need of the note.
  Write(tmp.path() / "share" / "game.incoming.done", (persistent / "product").string());
  resolve();
  EXPECT_EQ("def", Read(durable / "slot2" / "data.bin"));
  EXPECT_FALSE(fs::exists(persistent / "product"));
  EXPECT_FALSE(fs::exists(tmp.path() / "share" / "game.incoming.done"));

  // A move that cannot be made raises and leaves the data where it was.
  fs::remove_all(durable);
  // A lone file does not stop the move from being tried, unlike a folder. The same name on both
  // sides then makes it fail: neither file is overwritten, the source stays whole and the partial
  // copy is removed.
  Write(durable / "clash.txt", "kept");
  Write(persistent / "product" / "slot3" / "data.bin", "ghi");
  Write(persistent / "product" / "clash.txt", "source");
  EXPECT_THROW(resolve(), rt::IOException);
  EXPECT_EQ("ghi", Read(persistent / "product" / "slot3" / "data.bin"));
  EXPECT_EQ("kept", Read(durable / "clash.txt"));
  EXPECT_FALSE(fs::exists(tmp.path() / "share" / "game.incoming"));
}

TEST_F(StoragePathTest, AwakeChoosesByPlatform) {
  auto& facts = engine::Application::Facts();
  facts.persistentDataPath = rt::String::FromUtf8(persistent.string());
  facts.temporaryCachePath = rt::String::FromUtf8(cache.string());
  facts.dataPath = "/shipped";
  facts.productName = "product";
  facts.durableDataPath = nullptr;
  Config::PathMarker = 0;
  struct Case {
    bool offDevice;
    engine::RuntimePlatform platform;
    std::string expected;
  } cases[] = {
      {true, engine::RuntimePlatform::IPhonePlayer, (persistent / "product").string()},
      {false, engine::RuntimePlatform::IPhonePlayer, Storage().string()},
      {false, engine::RuntimePlatform::WindowsPlayer, "/shipped"},
      {false, engine::RuntimePlatform::LinuxPlayer, persistent.string()},
  };
  for (const auto& c : cases) {
    // Both settings must be in place before MakeCore, because the path is already chosen when it
    // returns. Off the device the platform value does not lead to the cache: the first two cases
    // differ only in this switch.
    Config::OffDevice = c.offDevice;
    facts.platform = c.platform;
    auto core = MakeCore();
    EXPECT_EQ(c.expected, core->get_StoragePath().ToUtf8()) << static_cast<int>(c.platform) << c.offDevice;
  }
  // The desktop hands the durable folder in: the phone's branch stores there.
  Config::OffDevice = false;
  facts.platform = engine::RuntimePlatform::IPhonePlayer;
  facts.durableDataPath = rt::String::FromUtf8((tmp.path() / "durable").string());
  EXPECT_EQ(facts.durableDataPath, MakeCore()->get_StoragePath());
}

}  // namespace
}  // namespace vmf
