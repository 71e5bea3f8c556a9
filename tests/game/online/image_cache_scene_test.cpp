// The image cache against the loopback server: the list for a language code without dashes,
// everything fetched and cached, a full cache with the server up (only the list fetched, all
// rewritten) and out of reach: no network, a dropped or timed-out list request (nothing written), and the loads that stop: a missing image, a short line,
// a name that could leave the cache folder, an image that does not decode.
#include "game/online_scenes/image_cache_scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/www.h"
#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/game_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/rushed_poll_clock.h"

namespace game {
namespace {

// The server is built on the first call and lives until the program ends, so its log and lists
// carry over from test to test. Tests therefore note the log's size first and look at what was
// added after it.
vmf::testing::GameServer& Server() {
  static vmf::testing::GameServer server;
  return server;
}

// Posts the list and waits until the request is done, so a load started after this call meets the
// new list and not the one before.
void SetList(const std::string& lang, const std::string& body) {
  engine::WwwRequest request;
  request.url = rt::String::FromUtf8(Server().Url() + "/control/images/list?lang=" + lang);
  request.post = true;
  request.body.assign(body.begin(), body.end());
  auto www = rt::New<engine::Www>(std::move(request));
  while (!www->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class ImageCache : public game_test::FreshRecord {
 protected:
  // The old path is saved before it is replaced, and the write hook goes in last, so that writes
  // holds what a test's own loads write and nothing from the set-up.
  void SetUp() override {
    FreshRecord::SetUp();
    vmf::Config::LogEnabled = false;
    folder_ = std::make_unique<vmf_test::TempFolder>("vmf_image_cache");
    savedPath_ = engine::Application::Facts().persistentDataPath;
    engine::Application::Facts().persistentDataPath = folder_->Text();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) +
                                                    "/data/settings/request_query_key.txt");
    vmf::HttpRequestPool::ResetForTests();
    vmf::Config::OnlineBaseUrl = rt::String::FromUtf8(Server().Url());
    vmf::Config::NetworkEnabled = true;
    vmf::Language::ForcedIndex = 1;
    // A line has four fields split by '#': the first names the image file, the second ends up in
    // ColumnB and the fourth in ColumnD. The second line gives "Cedar Hill" and "2" at index 1.
    SetList("en", "town_1.png#Maple Bay#sea#1\ntown_2.png#Cedar Hill#hills#2");
    ImageCacheScene::ResetInstance();
    engine::Files::SetWriteHookForTests([this](const std::string& temp) { writes.push_back(temp); });
  }
  // The hook captures this fixture, so it must go before the fixture does. The data path is put
  // back before the folder is deleted, so the global does not point at a folder that is gone.
  void TearDown() override {
    engine::Files::SetWriteHookForTests(nullptr);
    ImageCacheScene::ResetInstance();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
    vmf::Config::NetworkEnabled = false;
    vmf::HttpRequestPool::ResetForTests();
    engine::Application::Facts().persistentDataPath = savedPath_;
    folder_.reset();
    vmf::Config::LogEnabled = true;
    FreshRecord::TearDown();
  }
  static bool Cached(const std::string& name) {
    return vmf::FileStorage::FileExists(1, rt::String::FromUtf8(std::string(ImageCacheScene::kCachePrefix) + name));
  }
  // The search moves on by one character after a hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  static int32_t Count(const std::string& text, const std::string& part) {
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  std::vector<std::string> writes;
  std::unique_ptr<vmf_test::TempFolder> folder_;
  rt::String savedPath_;
};

TEST_F(ImageCache, EverythingFetchedIsCachedAndACompleteCacheIsRewritten) {
  const rt::Ref<ImageCacheScene> cache = ImageCacheScene::GetInstance();
  EXPECT_EQ(cache.Get(), ImageCacheScene::GetInstance().Get());
  const size_t logBefore = Server().Log().size();
  cache->LoadAll();
  ASSERT_TRUE(cache->Loaded);
  ASSERT_EQ(cache->Textures.size(), 2u);
  EXPECT_EQ(cache->Textures[0]->GetWidth(), 48);
  EXPECT_EQ(cache->ColumnB, (std::vector<rt::String>{"Maple Bay", "Cedar Hill"}));
  EXPECT_EQ(cache->ColumnD[1].ToUtf8(), "2");
  for (const char* f : {"town_1.png", "town_2.png", "list.txt"}) EXPECT_TRUE(Cached(f)) << f;
  std::string log = Server().Log().substr(logBefore);
  EXPECT_EQ(Count(log, "GET /images/file/"), 2) << log;

  // Cached and the server up: only the list is fetched; everything is written again.
  writes.clear();
  const size_t logMiddle = Server().Log().size();
  // A new object starts without textures, unlike the shared instance loaded above, so both
  // pictures have to come from the cached files.
  const auto again = rt::New<ImageCacheScene>();
  again->LoadAll();
  EXPECT_TRUE(again->Loaded);
  log = Server().Log().substr(logMiddle);
  EXPECT_EQ(Count(log, "/images/list/en"), 1) << log;
  EXPECT_EQ(Count(log, "/images/file/"), 0) << log;
  EXPECT_EQ(writes.size(), 3u);

  // The server out of reach: the cache serves and nothing is written.
  const struct {
    const char* name;
    const char* fault;
    bool network;
  } downs[] = {{"no network", "", false},
               {"a list request dropped", "/images/list/* 1 close-before", true},
               {"a list reply held past the time-out", "/images/list/* 1 hold 3000", true}};
  for (const auto& d : downs) {
    SCOPED_TRACE(d.name);
    writes.clear();
    vmf::Config::NetworkEnabled = d.network;
    if (*d.fault) ASSERT_TRUE(Server().AddFaults(d.fault));
    vmf_test::RushedPollClock rushed;
    const auto offline = rt::New<ImageCacheScene>();
    offline->LoadAll();
    rushed.Stop();
    Server().ClearFaults();
    EXPECT_TRUE(offline->Loaded);
    // Null bytes with Loaded true show that the list came from the cached list.txt and not from
    // the server.
    EXPECT_TRUE(offline->ListBytes.IsNull());
    EXPECT_EQ(offline->Textures.size(), 2u);
    EXPECT_TRUE(writes.empty());
  }
}

TEST_F(ImageCache, TheListIsAskedWithoutDashesAndNoListNoCacheChangesNothing) {
  vmf::Language::PackCode = rt::String("en-US");
  const size_t logBefore = Server().Log().size();
  const auto cache = rt::New<ImageCacheScene>();
  cache->LoadAll();  // the server has no list for "enUS", nothing is cached
  // The code is global and TearDown does not reset it, so it is cleared as soon as the load is
  // over.
  vmf::Language::PackCode.Clear();
  EXPECT_NE(Server().Log().substr(logBefore).find("/images/list/enUS"), std::string::npos);
  EXPECT_FALSE(cache->Loaded);
  EXPECT_TRUE(cache->Textures.empty());
  EXPECT_TRUE(writes.empty());
}

// Images are loaded in list order and the first bad one ends the load, even if good ones follow:
// with nosuch.png second, town_2.png is not loaded and the count is 1. The field count is checked
// for the whole list before an image is made, so a short second line gives 0, while a bad name in
// the same place gives 1 because a name is checked when its turn comes.
TEST_F(ImageCache, LoadsThatStopWriteNothing) {
  struct Case {
    const char* name;
    const char* list;
    size_t loadedTextures;
  };
  const Case cases[] = {
      {"a missing image", "town_1.png#a#b#c\nnosuch.png#a#b#c\ntown_2.png#a#b#c", 1},
      {"a line of three fields", "town_1.png#a#b#c\ntown_2.png#a#b", 0},
      {"a name going up", "../town_1.png#a#b#c", 0},
      {"a name with a separator", "town_1.png#a#b#c\nsub/town_2.png#a#b#c", 1},
      {"a name with a backslash", "sub\\town_2.png#a#b#c", 0},
      {"an empty name", "#a#b#c", 0},
      {"a control character", "town\x01.png#a#b#c", 0},
      {"a colon, which the store reads as a whole path", "town_1.png#a#b#c\nc:town_2.png#a#b#c", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetList("en", c.list);
    writes.clear();
    const auto cache = rt::New<ImageCacheScene>();
    cache->LoadAll();
    EXPECT_FALSE(cache->Loaded);
    size_t made = 0;
    // Textures may hold empty slots for images not reached, so the filled ones are counted instead
    // of taking the size.
    for (const auto& t : cache->Textures) made += t ? 1 : 0;
    EXPECT_EQ(made, c.loadedTextures);
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(Cached("list.txt"));
  }
  // A cached copy that does not decode stops the load too.
  vmf::FileStorage::WriteFile(1, false, rt::String(ImageCacheScene::kCachePrefix) + "town_2.png",
                              rt::ByteArray::FromVector(std::vector<uint8_t>{1, 2, 3, 4, 5}));
  SetList("en", "town_1.png#a#b#c\ntown_2.png#a#b#c");
  writes.clear();
  const auto cache = rt::New<ImageCacheScene>();
  cache->LoadAll();
  // The server does hold a good town_2.png, yet the load fails: a cached file is used as it is and
  // is not fetched again when it cannot be decoded.
  EXPECT_FALSE(cache->Loaded);
  EXPECT_TRUE(writes.empty());
  EXPECT_FALSE(Cached("list.txt"));
  // Letters, digits, dots, dashes and underscores pass, and an extension is not required.
  for (const char* n : {"a", "a.png", "town_1.png", "x-y_z.png"}) EXPECT_TRUE(ImageCacheScene::IsPlainName(n)) << n;
}

}  // namespace
}  // namespace game
