/*
 * Checks which engine::PlayerPrefs key PrefsStore derives from a plain name, and when DeleteAll is
 * allowed.
 */
#include "framework/storage/prefs_store.h"

#include <gtest/gtest.h>

#include "runtime/exceptions.h"
#include "tests/framework/storage/storage_fixture.h"

namespace vmf {
namespace {

class PrefsStoreTest : public testing::StorageFixture {};

TEST_F(PrefsStoreTest, KeysFollowTheBaseNameThenSharedMode) {
  struct Case {
    const char* base;
    bool shared;
    const char* key;
  };
  // A base name wins over shared mode. Its slash becomes an underscore and no separator follows,
  // so games/alpha and score give games_alphascore.
  const Case cases[] = {{"", false, "score"},
                        {"games/alpha", false, "games_alphascore"},
                        {"games/alpha", true, "games_alphascore"},
                        {"", true, "~shared~score"}};
  for (const Case& c : cases) {
    Config::DataFolderName = c.base;
    Config::SharedPrefs = c.shared;
    // Without this a value left by an earlier case with the same key could satisfy the check.
    engine::PlayerPrefs::ResetForTests();
    PrefsStore::SetInt("score", 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key), 3) << c.base << c.shared;
    EXPECT_EQ(PrefsStore::GetInt("score"), 3);
  }
}

TEST_F(PrefsStoreTest, DeleteAllRefusedInSharedMode) {
  Config::SharedPrefs = true;
  PrefsStore::SetString("k", "v");
  EXPECT_THROW(PrefsStore::DeleteAll(), rt::Exception);
  EXPECT_TRUE(PrefsStore::HasKey("k"));
  Config::SharedPrefs = false;
  // Written straight to the engine's store, past PrefsStore; DeleteAll removes it as well.
  engine::PlayerPrefs::SetString("plain", "v");
  PrefsStore::DeleteAll();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("plain"));
}

}  // namespace
}  // namespace vmf
