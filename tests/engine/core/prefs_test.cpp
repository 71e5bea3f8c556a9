/*
 * Tests the preference store through real files in temporary folders: values are set, saved, and
 * read back after the path is set again, which drops what is in memory and loads the file. Other
 * tests put damaged, oversized or non-regular files at that path and check what is kept, moved
 * aside or refused. The store is static and shared by all tests, so each one points it at a path
 * of its own before using it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/player_prefs.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"
#include "tests/support/temp_folder.h"

using engine::Files;
using engine::PlayerPrefs;

TEST(EnginePrefs, ValuesSurviveSaveAndReload) {
  vmf_test::TempFolder dir("vmf_prefs_test");
  std::string path = (dir.path() / "prefs.bin").string();
  PlayerPrefs::SetFilePath(path);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
  PlayerPrefs::SetInt("n", -5);
  PlayerPrefs::SetFloat("f", 1.25f);
  PlayerPrefs::SetString("s", "\u65e5\u672c");
  // "n" holds the int -5; a read as float neither converts it nor fails, but returns the 3.0
  // passed in.
  EXPECT_EQ(PlayerPrefs::GetFloat("n", 3.0f), 3.0f);  // another type gives the default
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetFilePath(path);  // reload from the file
  // The default is left out here, so a wrong result would mean that the value was not loaded from
  // the file.
  EXPECT_EQ(PlayerPrefs::GetInt("n"), -5);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.25f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), rt::String("\u65e5\u672c"));
  PlayerPrefs::DeleteKey("n");
  EXPECT_FALSE(PlayerPrefs::HasKey("n"));
  EXPECT_TRUE(PlayerPrefs::HasKey("f"));
}

// The file keeps an account token: owner-only, also when it replaces a wider file.
TEST(EnginePrefs, TheFileIsOwnerOnly) {
  vmf_test::TempFolder dir("vmf_prefs_mode");
  const std::string path = (dir.path() / "prefs.json").string();
  PlayerPrefs::SetFilePath(path);
  PlayerPrefs::SetString("s", "secret");
  ASSERT_TRUE(PlayerPrefs::Save());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // st_mode also carries the file type, so the mask leaves just the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Widens the file by hand; the next save must bring it back to 0600 and not carry over the mode
  // it finds.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  PlayerPrefs::SetString("t", "more");
  ASSERT_TRUE(PlayerPrefs::Save());
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  PlayerPrefs::SetFilePath("");
}

TEST(EnginePrefs, CorruptFileIsKeptAsideAndAFailedSaveKeepsTheOldFile) {
  vmf_test::TempFolder dir("vmf_prefs_corrupt");
  std::string path = (dir.path() / "prefs.bin").string();
  { std::ofstream(path) << "garbage"; }
  // Setting the path reads the file at once. Bytes that cannot be parsed are moved to ".corrupt"
  // and the store starts without values, so the next read gives its default.
  PlayerPrefs::SetFilePath(path);
  EXPECT_EQ(PlayerPrefs::GetInt("x", 1), 1);
  EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
  PlayerPrefs::SetInt("x", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  // A save whose temporary file cannot be written reports failure and leaves the file whole.
  Files::SetWriteHookForTests([](const std::string&) { throw rt::IOException("disk full"); });
  // The 3 lives only in memory, since the save below fails.
  PlayerPrefs::SetInt("x", 3);
  EXPECT_FALSE(PlayerPrefs::Save());
  // The hook is global and would make later saves fail too.
  Files::SetWriteHookForTests(nullptr);
  PlayerPrefs::SetFilePath(path);
  // Loading again drops the 3 from memory; the 2 proves that the failed save left the earlier file
  // in place.
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
  PlayerPrefs::SetFilePath("");
}

TEST(EnginePrefs, DeleteAllEmptiesTheStoreAndTheSavedFile) {
  vmf_test::TempFolder dir("vmf_prefs_delete_all");
  std::string path = (dir.path() / "prefs.bin").string();
  PlayerPrefs::SetFilePath(path);
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "x");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetString("b", "gone"), rt::String("gone"));
  // DeleteAll is followed by a save and a reload, so the checks after them speak of the file and
  // not just of memory.
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetFilePath(path);
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::SetFilePath("");
}

TEST(EnginePrefs, TheFileIsReadableJsonAndKeepsAwkwardKeysAndValues) {
  vmf_test::TempFolder dir("vmf_prefs_json");
  const std::string path = (dir.path() / "prefs.json").string();
  PlayerPrefs::SetFilePath(path);
  const rt::String odd = rt::String(u"q\"uote\\ line\n tab\t \u65e5 ") + rt::String(std::u16string(1, u'\xD800'));
  // The smallest int32 has no positive counterpart, so a parser that reads the digits first and
  // negates afterwards would overflow.
  PlayerPrefs::SetInt(odd, INT32_MIN);
  // One third has no exact decimal form; it comes back bit for bit only if enough digits are
  // written, nine for a float.
  PlayerPrefs::SetFloat("third", 1.0f / 3.0f);
  // JSON has no number for NaN or infinity, so such values are written as strings, as the
  // "-Infinity" check below shows.
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
  PlayerPrefs::SetString("s", odd);
  PlayerPrefs::SetInt("window.width", 480);
  ASSERT_TRUE(PlayerPrefs::Save());
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"int\": {"), std::string::npos) << text;
  // The dot is part of the key and does not open a nested object.
  EXPECT_NE(text.find("\"window.width\": 480"), std::string::npos) << text;
  EXPECT_NE(text.find("\"inf\": \"-Infinity\""), std::string::npos) << text;
  EXPECT_NE(text.find("\\uD800"), std::string::npos) << text;  // a lone surrogate survives as an escape
  PlayerPrefs::SetFilePath(path);
  EXPECT_EQ(PlayerPrefs::GetInt(odd), INT32_MIN);
  EXPECT_EQ(PlayerPrefs::GetFloat("third"), 1.0f / 3.0f);
  // NaN is unequal to itself, so a plain comparison could never pass.
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(PlayerPrefs::GetString("s"), odd);
  // A person's edit that breaks the format is kept aside, as any corrupt file.
  for (const char* bad : {"{\"int\": {\"a\": 1.5}}", "{\"int\": {\"a\": 99999999999}}", "{\"other\": {}}",
                          "{\"string\": {\"a\": \"x}}", "{\"int\": {}} trailing"}) {
    // In turn: a fraction where an int belongs, a number above the int32 maximum of 2147483647, an
    // unknown section, a string without its end, and text after the closing brace.
    SCOPED_TRACE(bad);
    // Clears the copy left by the round before, so that the check below sees this round's file.
    std::filesystem::remove(path + ".corrupt");
    { std::ofstream(path) << bad; }
    PlayerPrefs::SetFilePath(path);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
  }
  PlayerPrefs::SetFilePath("");
}

// The bytes contain zeros, so the string is built with its explicit length of 35; without it,
// construction would stop at the first zero and keep only the eight characters of the mark.
TEST(EnginePrefs, TheEarlierBinaryFileIsImportedUnderKeysNotYetSet) {
  vmf_test::TempFolder dir("vmf_prefs_legacy");
  const std::string legacy = (dir.path() / "prefs.bin").string();
  // "VMFPREF1", 2 values: int "n" = 7, text "s" = "old".
  const std::string bytes("VMFPREF1\0\0\0\2i\0\0\0\1n\0\0\0\7s\0\0\0\1s\0\0\0\3old", 35);
  { std::ofstream(legacy, std::ios::binary) << bytes; }
  PlayerPrefs::SetFilePath((dir.path() / "prefs.json").string());
  // Set before the import, so "s" keeps "new" while the missing "n" is taken from the old file.
  PlayerPrefs::SetString("s", "new");
  ASSERT_TRUE(PlayerPrefs::ImportLegacyFile(legacy));
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 7);
  EXPECT_EQ(PlayerPrefs::GetString("s"), rt::String("new"));
  { std::ofstream(legacy, std::ios::binary) << bytes.substr(0, 20); }
  // Removes the "n" of the first import, which would otherwise hide whether the shortened file,
  // cut inside the value of "n", added anything.
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::ImportLegacyFile(legacy));
  EXPECT_FALSE(PlayerPrefs::HasKey("n"));
  EXPECT_FALSE(PlayerPrefs::ImportLegacyFile((dir.path() / "missing.bin").string()));
  PlayerPrefs::SetFilePath("");
}

// prefs.json as a FIFO hung the start; as a link to /dev/zero it filled memory. Neither is read,
// moved or replaced; a file far past any the game writes is kept aside as a corrupt one.
TEST(EnginePrefs, AFileThatIsNotRegularOrFarTooLargeIsRefusedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    // True when the file is moved to ".corrupt", which frees the path for a save; false when it
    // stays where it is and saving fails.
    bool keptAside;
  };
  const Case cases[] = {
      {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
      {"link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, false},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, false},
      {"20 MiB", [](const std::string& p) {
         { std::ofstream(p) << "{"; }
         // Grows the one-character file to 20 * 1024 * 1024 = 20971520 bytes without writing them
         // out here.
         std::filesystem::resize_file(p, 20u << 20);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vmf_test::TempFolder dir("vmf_prefs_special");
    const std::string path = (dir.path() / "prefs.json").string();
    c.make(path);
    // symlink_status looks at the link itself; status would follow it and report the device behind
    // it.
    const auto type = std::filesystem::symlink_status(path).type();
    std::vector<std::string> logged;
    rt::SetErrorLogSink([&](const rt::String& line) { logged.push_back(line.ToUtf8()); });
    PlayerPrefs::SetFilePath(path);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::SetInt("a", 1);
    // Saved while the sink is still in place, so the count below covers both the load and the
    // save: one line for the two together.
    const bool saved = PlayerPrefs::Save();
    rt::SetErrorLogSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(path), std::string::npos) << logged[0];
    if (c.keptAside) {
      // The size shows that the whole file was moved, not a shortened copy.
      EXPECT_EQ(std::filesystem::file_size(path + ".corrupt"), 20u << 20);
      EXPECT_TRUE(saved);
    } else {
      EXPECT_EQ(std::filesystem::symlink_status(path).type(), type);  // still what it was
      EXPECT_FALSE(saved);
      EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
    }
    // No temporary file left beside it.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
  PlayerPrefs::SetFilePath("");
}

// Each corrupt file is kept under a name of its own; only the newest few stay.
TEST(EnginePrefs, EveryCorruptFileIsKeptUnderANewNameTheLastFiveOnly) {
  vmf_test::TempFolder dir("vmf_prefs_corrupt_kept");
  const std::string path = (dir.path() / "prefs.json").string();
  // Each round writes a new broken file and loads it, which moves it aside. The first becomes
  // ".corrupt", the second ".corrupt.2", and so on to ".corrupt.7".
  for (int i = 1; i <= 7; ++i) {
    { std::ofstream(path) << "broken " << i; }
    PlayerPrefs::SetFilePath(path);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  }
  auto read = [](const std::string& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt.2"));
  // The numbers go on rising after the oldest copies are dropped, so a freed name is not taken
  // again: suffix 3 still holds "broken 3".
  for (int i = 3; i <= 7; ++i) EXPECT_EQ(read(path + ".corrupt." + std::to_string(i)), "broken " + std::to_string(i));
  // The first one takes the plain name.
  vmf_test::TempFolder fresh("vmf_prefs_corrupt_first");
  const std::string other = (fresh.path() / "prefs.json").string();
  { std::ofstream(other) << "x"; }
  PlayerPrefs::SetFilePath(other);
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(read(other + ".corrupt"), "x");
  PlayerPrefs::SetFilePath("");
}
