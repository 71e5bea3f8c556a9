/*
 * Checks how ResourceLoader turns a resource name into bytes: the density bucket, the order of
 * candidate names, the existence index, the data folder, descrambling, and calls from worker
 * threads. Tests ship files into the temporary folder, set the global language, density or
 * configuration state, and then ask the loader. Because the loader keeps its bucket and index
 * between calls, a test that changes the density calls Init again, and one that adds an index late
 * resets the loader first. Worker tests must also drain the core's tasks on the test's own thread.
 */
#include "framework/media/resource_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <thread>

#include "framework/app/class_registry.h"
#include "native/desktop/desktop_plugin.h"
#include "framework/storage/file_storage.h"
#include "runtime/exceptions.h"
#include "tests/framework/media/resource_fixture.h"

namespace vmf::testing {
namespace {

std::vector<std::string> Strings(const rt::Array<rt::String>& a) {
  std::vector<std::string> out;
  for (const rt::String& s : a) out.push_back(s.ToUtf8());
  return out;
}

using ResourceLoaderTest = ResourceTest;

// For 1.11875 the sum is 179 + 0.5, cut to 179, which is bucket 1; 1.1875 gives 190 and bucket 2.
// At dpi 180 and 189 the earlier bucket stays, which is why each case states the bucket it starts
// from.
TEST_F(ResourceLoaderTest, DensityBucketsByRoundedDpiWithABandThatChangesNothing) {
  struct Case {
    float density;  // dpi = density * 160 + 0.5, truncated
    int32_t before;
    int32_t bucket;
  } cases[] = {
      {0.86875f, 3, 0},  // dpi 139
      {0.875f, 0, 1},    // dpi 140
      {1.11875f, 0, 1},  // dpi 179
      {1.125f, 1, 1},    // dpi 180: unchanged
      {1.125f, 3, 3},    // dpi 180: unchanged
      {1.18125f, 0, 0},  // dpi 189: unchanged
      {1.1875f, 0, 2},   // dpi 190
      {1.55625f, 0, 2},  // dpi 249
      {1.6f, 0, 3},      // dpi 256
  };
  // One density for each starting bucket, well inside its range: dpi 80, 160, 208 and 320 give 0,
  // 1, 2 and 3. The ASSERT in the loop confirms the start, since a wrong one would make the
  // "unchanged" cases meaningless.
  const float bucketDensity[] = {0.5f, 1.0f, 1.3f, 2.0f};
  for (const Case& c : cases) {
    ScreenDensity::set_Density(bucketDensity[c.before]);
    ResourceLoader::Init();
    ASSERT_EQ(c.before, ResourceLoader::get_DensityBucket());
    ScreenDensity::set_Density(c.density);
    ResourceLoader::Init();
    EXPECT_EQ(c.bucket, ResourceLoader::get_DensityBucket()) << c.density;
    ResourceLoader::Init();  // repeatable: the same values again
    EXPECT_EQ(c.bucket, ResourceLoader::get_DensityBucket()) << c.density;
  }
  EXPECT_FALSE(ResourceLoader::get_DeviceLanguage().IsNull());
  // Lower-casing the value again must change nothing, which checks the case without knowing the
  // locale of the machine.
  EXPECT_EQ(ResourceLoader::get_DeviceLanguage().ToLowerInvariant(), ResourceLoader::get_DeviceLanguage());
  EXPECT_EQ(ResourceLoader::get_DeviceCountry().ToLowerInvariant(), ResourceLoader::get_DeviceCountry());
}

// At bucket 1 the folders run mdpi, hdpi, xhdpi, ldpi and then none, each first with the language:
// 5 x 2 = 10 names. With two pack folders in front of the language there are 5 x 4 = 20.
TEST_F(ResourceLoaderTest, CandidatesRunOwnDensityThenHigherThenLowerThenNone) {
  Language::StaticInit();
  Language::LanguageNames[Language::GetIndex()] = "L";
  EXPECT_EQ((std::vector<std::string>{"img/mdpi/L/a.png", "img/mdpi/a.png", "img/hdpi/L/a.png", "img/hdpi/a.png",
                                      "img/xhdpi/L/a.png", "img/xhdpi/a.png", "img/ldpi/L/a.png", "img/ldpi/a.png",
                                      "img/L/a.png", "img/a.png"}),
            Strings(ResourceLoader::GetCandidateNames("img/a.png")));
  ScreenDensity::set_Density(0.5f);
  // The loader has already been used at density 1.0, so it needs a new Init before ldpi counts as
  // its own bucket.
  ResourceLoader::Init();
  Language::PackFolders = rt::Array<rt::String>{"p1", "p2"};
  EXPECT_EQ((std::vector<std::string>{"ldpi/p1/a", "ldpi/p2/a", "ldpi/L/a", "ldpi/a", "mdpi/p1/a", "mdpi/p2/a",
                                      "mdpi/L/a", "mdpi/a", "hdpi/p1/a", "hdpi/p2/a", "hdpi/L/a", "hdpi/a",
                                      "xhdpi/p1/a", "xhdpi/p2/a", "xhdpi/L/a", "xhdpi/a", "p1/a", "p2/a", "L/a", "a"}),
            Strings(ResourceLoader::GetCandidateNames("a")));
  // With the switch off for this thread the pack folders drop out of the list, and the first name
  // is the language one.
  Language::SetThreadSwitch(false);
  EXPECT_EQ("ldpi/L/a", Strings(ResourceLoader::GetCandidateNames("a")).front());
  // Folder parts are trimmed; empty parts stay.
  EXPECT_EQ("x//y/a", Strings(ResourceLoader::GetCandidateNames(" x / /y/a")).back());
}

// The index is compared without extensions: the line img/a.png also answers for "img/a" and
// "img/a.jpg". Lines and requested names are trimmed. Once there is an index it alone decides, so
// unlisted.dat is missing although the file is there, and "b" exists although it is not.
TEST_F(ResourceLoaderTest, ExistenceThroughTheIndexWithAndWithoutExtension) {
  Ship("resource_index.txt", "img/a.png\r\n  b \n\nlisted.only\n");
  Ship("img/a.png", "a");
  Ship("unlisted.dat", "u");
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {{"img/a", true},     {"img/a.png", true}, {"img/a.jpg", true}, {"b", true},
               {"b.txt", true},     {"listed", true},    {"listed.other", true /* the index holds "listed" */},
               {"unlisted.dat", false}, {"img/mdpi/a.png", false}, {" b ", true}};
  for (const Case& c : cases) EXPECT_EQ(c.exists, ResourceLoader::Exists(c.name)) << c.name;
}

// Without an index the answer comes from trying to load the resource. An index that has been
// installed but is empty must lead to the same fallback and not to "nothing exists".
TEST_F(ResourceLoaderTest, WithoutIndexExistenceLoadsAndAnEmptyInstalledIndexDoesTheSame) {
  Ship("present.dat", "p");
  EXPECT_TRUE(ResourceLoader::Exists("present.dat"));
  EXPECT_TRUE(ResourceLoader::Exists("present"));
  EXPECT_FALSE(ResourceLoader::Exists("absent.dat"));
  EXPECT_FALSE(ResourceLoader::Exists("../present.dat"));

  ResourceLoader::ResetForTests();
  Ship("resource_index.txt", "ghost\n");
  // No file named ghost is shipped, so this can only come from the index; after the hook has
  // emptied the index, the two answers swap.
  EXPECT_TRUE(ResourceLoader::Exists("ghost"));
  EXPECT_FALSE(ResourceLoader::Exists("present.dat"));
  ResourceLoader::Register();
  ClassRegistry::Hooks().resetResourceIndex();
  EXPECT_FALSE(ResourceLoader::Exists("ghost"));
  EXPECT_TRUE(ResourceLoader::Exists("present.dat"));
  // Takes the hook out again so that it does not stay installed after this test.
  ClassRegistry::Hooks().resetResourceIndex = nullptr;
}

// "noext.txt" is not there, so a second try without the extension finds "noext". Once a data
// folder is set, names are looked up inside it only, and "noext" in the root is no longer found.
TEST_F(ResourceLoaderTest, LoadAssetTriesAgainWithoutTheExtensionAndUsesTheDataFolder) {
  Ship("noext", "no extension");
  EXPECT_EQ("no extension", Text(ResourceLoader::LoadAsset("noext.txt")->Bytes()));
  EXPECT_FALSE(ResourceLoader::LoadAsset("other.txt"));
  Config::DataFolderName = "Game/";
  Ship("Game/inside.dat", "inside");
  EXPECT_EQ("inside", Text(ResourceLoader::LoadBytesRaw("inside.dat")));
  EXPECT_TRUE(ResourceLoader::LoadBytesRaw("noext").IsNull());
  // A folder name without its separator is still the folder.
  Config::DataFolderName = "Game";
  // This is the file that plain joining of "Game" and "inside.dat" would reach; the read must
  // still give Game/inside.dat.
  Ship("Gameinside.dat", "joined bare");
  EXPECT_EQ("inside", Text(ResourceLoader::LoadBytesRaw("inside.dat")));
}

// At bucket 1 with English, hdpi is the first candidate that exists and wins over the plain file;
// the French one is never a candidate. Adding the mdpi file then changes the answer.
TEST_F(ResourceLoaderTest, LoadBytesTakesTheFirstVariantAndLoadBytesInJoinsTheFolder) {
  Ship("icons/hdpi/b.dat", "hdpi");
  Ship("icons/b.dat", "plain");
  Ship("icons/french/b.dat", "french");
  EXPECT_EQ("hdpi", Text(ResourceLoader::LoadBytes("icons/b.dat")));
  Ship("icons/mdpi/b.dat", "mdpi");
  EXPECT_EQ("mdpi", Text(ResourceLoader::LoadBytes("icons/b.dat")));
  EXPECT_TRUE(ResourceLoader::LoadBytes("icons/none.dat").IsNull());
  Ship("over/icons/xhdpi/b.dat", "override");
  EXPECT_EQ("override", Text(ResourceLoader::LoadBytesIn("over", "icons/b.dat")));
  // A backslash in the folder counts as a separator, and the variant walk still applies below the
  // joined path.
  EXPECT_EQ("override", Text(ResourceLoader::LoadBytesIn("over\\icons", "b.dat")));
  EXPECT_TRUE(ResourceLoader::LoadBytesIn("..", "icons/b.dat").IsNull());
  // A pack folder name from outside cannot lead out of the name's folder.
  Ship("icons/secret/b.dat", "escaped");
  Language::PackFolders = rt::Array<rt::String>{"../secret"};
  EXPECT_EQ("mdpi", Text(ResourceLoader::LoadBytes("icons/b.dat")));
  Language::PackFolders = nullptr;
  EXPECT_EQ("mdpi", ReadAll(ResourceLoader::OpenStream("icons/b.dat")));
  // The raw call takes the name exactly as given, so it reads the plain file although an mdpi
  // variant exists.
  EXPECT_EQ("plain", ReadAll(ResourceLoader::OpenRawStream("icons/b.dat")));
  EXPECT_FALSE(ResourceLoader::OpenStreamIfExists("icons/none.dat"));
}

TEST_F(ResourceLoaderTest, DescramblesOnlyTopLevelArchiveNamesWhileSwitchedOn) {
  // The one-byte key flips a single bit: 'A' is 0x41, and 0x41 ^ 0x20 = 0x61, 'a'. So "abc" in a
  // case means descrambled and "ABC" means left as stored.
  XorScrambler::SetKeyCopy(rt::ByteArray{0x20});
  for (const char* name : {"pack.vpk", "pack.bytes", "debug.vpk", "img/pack.vpk", "pack.dat"}) Ship(name, "ABC");
  const rt::Array<int32_t> table(32);
  ResourceLoader::SetDescrambling(table, true);
  // Comparing the data pointers shows that the loader keeps the caller's array itself and not a
  // copy.
  EXPECT_EQ(table.Data(), ResourceLoader::get_ScrambleTable().Data());
  struct Case {
    const char* name;
    bool debug;
    const char* bytes;
  } cases[] = {{"pack.vpk", false, "abc"},     {"pack.bytes", false, "abc"}, {"debug.vpk", false, "abc"},
               {"debug.vpk", true, "ABC"},     {"pack.vpk", true, "abc"},    {"img/pack.vpk", false, "ABC"},
               {"pack.dat", false, "ABC"}};
  for (const Case& c : cases) {
    Config::DebugMode = c.debug;
    EXPECT_EQ(c.bytes, Text(ResourceLoader::LoadBytes(c.name))) << c.name << c.debug;
  }
  Config::DebugMode = false;
  ResourceLoader::SetDescrambling(nullptr, false);
  EXPECT_EQ("ABC", Text(ResourceLoader::LoadBytes("pack.vpk")));
}

// The test's thread is the main thread, so it has to run the queued tasks itself while the worker
// waits for their results. Joining before draining would leave both threads waiting.
TEST_F(ResourceLoaderTest, WorkerCallsRunOnTheMainThreadAndTheirFailuresComeBack) {
  Ship("w.dat", "from the main thread");
  ResourceLoader::Init();  // the device locale is asked on the main thread once
  std::atomic<bool> done{false};
  std::string bytes;
  std::exception_ptr failure;
  std::thread worker([&] {
    bytes = Text(ResourceLoader::LoadBytes("w.dat"));
    try {
      ResourceLoader::LoadAsset(nullptr);
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
  });
  int32_t tasks = 0;
  while (!done) {  // until the worker is through, however slow the machine
    tasks += core->DrainTasks();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  worker.join();
  EXPECT_EQ("from the main thread", bytes);
  // The load is one task: its nested loads ran directly on the main thread, not queued again
  // (the drain counts only the tasks that succeeded).
  EXPECT_EQ(1, tasks);
  ASSERT_TRUE(failure);
  EXPECT_THROW(std::rethrow_exception(failure), rt::NullReferenceException);
}

// The name asked for is the last of 500 lines, so a thread that saw a partly filled index would
// miss it. All four workers must find it, whichever of them asks first.
TEST_F(ResourceLoaderTest, ConcurrentFirstExistenceTestsSeeOneCompleteIndex) {
  std::string index;
  for (int i = 0; i < 500; ++i) index += "n" + std::to_string(i) + "\n";
  Ship("resource_index.txt", index);
  std::atomic<int> done{0};
  std::atomic<int> found{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      found += ResourceLoader::Exists("n499") ? 1 : 0;
      ++done;
    });
  // Lets the loads queued by the workers run on this thread. The count limits the wait: 20000
  // rounds of at least 100 microseconds are two seconds or more.
  for (int i = 0; i < 20000 && done < 4; ++i) {
    core->DrainTasks();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(4, found);
}

// An unknown key gives null, and so does a key with a parent step, although it ends in the name of
// a stored file.
TEST_F(ResourceLoaderTest, UserDefaultsFromTheFileBackedStore) {
  native::desktop::SetUserDefaultsFolder(std::string(VMF_SOURCE_DIR) + "/tests/framework/media/fixtures/user_defaults");
  EXPECT_EQ("old save\n", Text(ResourceLoader::ReadUserDefaults("legacy.save")));
  EXPECT_TRUE(ResourceLoader::ReadUserDefaults("no.such.key").IsNull());
  EXPECT_TRUE(ResourceLoader::ReadUserDefaults("../legacy.save").IsNull());
  native::desktop::SetUserDefaultsFolder("");
}

// With kind 3 the storage calls behave like the loader's own: reading walks the variants,
// existence is answered by the index, and descrambling applies. "listed" has no file behind it and
// still exists.
TEST_F(ResourceLoaderTest, StorageKindThreeReadsAndTestsThroughTheLoader) {
  Ship("resource_index.txt", "icons/c.dat\nlisted\n");
  Ship("icons/mdpi/c.dat", "variant");
  Ship("top.vpk", "ABC");
  EXPECT_EQ("variant", Text(FileStorage::ReadFile(3, false, "icons/c.dat")));
  EXPECT_TRUE(FileStorage::FileExists(3, "listed"));
  EXPECT_FALSE(FileStorage::FileExists(3, "icons/mdpi/c.dat"));  // the index does not list it
  XorScrambler::SetKeyCopy(rt::ByteArray{0x20});
  // The table may be null while descrambling is on; the bytes are still changed with the key set
  // just before.
  ResourceLoader::SetDescrambling(nullptr, true);
  EXPECT_EQ("abc", Text(FileStorage::ReadFile(3, false, "top.vpk")));
}

}  // namespace
}  // namespace vmf::testing
