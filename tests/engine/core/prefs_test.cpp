#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/player_prefs.h"
#include "tests/support/temp_folder.h"

using engine::PlayerPrefs;

TEST(EnginePrefs, ValuesSurviveSaveAndReload) {
  vmf_test::TempFolder dir("vmf_prefs_test");
  std::string path = (dir.path() / "prefs.bin").string();
  PlayerPrefs::SetFilePath(path);
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
  PlayerPrefs::SetInt("n", -5);
  PlayerPrefs::SetFloat("f", 1.25f);
  PlayerPrefs::SetString("s", "\u65e5\u672c");
  EXPECT_EQ(PlayerPrefs::GetFloat("n", 3.0f), 3.0f);  // another type gives the default
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetFilePath(path);  // reload from the file
  EXPECT_EQ(PlayerPrefs::GetInt("n"), -5);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.25f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), rt::String("\u65e5\u672c"));
  PlayerPrefs::DeleteKey("n");
  EXPECT_FALSE(PlayerPrefs::HasKey("n"));
  EXPECT_TRUE(PlayerPrefs::HasKey("f"));
}

TEST(EnginePrefs, CorruptFileIsKeptAsideAndAFailedSaveKeepsTheOldFile) {
  vmf_test::TempFolder dir("vmf_prefs_corrupt");
  std::string path = (dir.path() / "prefs.bin").string();
  { std::ofstream(path) << "garbage"; }
  PlayerPrefs::SetFilePath(path);
  EXPECT_EQ(PlayerPrefs::GetInt("x", 1), 1);
  EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
  PlayerPrefs::SetInt("x", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  // A save whose temporary file cannot be written reports failure and leaves the file whole.
  std::filesystem::create_directories(path + ".tmp");
  std::filesystem::create_directories(path + ".tmp/block");
  PlayerPrefs::SetInt("x", 3);
  EXPECT_FALSE(PlayerPrefs::Save());
  PlayerPrefs::SetFilePath(path);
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
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetFilePath(path);
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::SetFilePath("");
}
