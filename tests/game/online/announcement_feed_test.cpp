// The feed's refresh against the loopback server's announcement content: a newer table replaces
// the shipped one and its picture comes by name; the same version brings nothing new; a feed
// without a selection opens no scene.
#include "game/online/announcement_feed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/resources.h"
#include "framework/app/config.h"
#include "framework/media/resource_loader.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/file_storage.h"
#include "tests/game/support/fresh_record.h"
#include "tests/support/game_server.h"

namespace game {
namespace {

// The service's content requests as the hub makes them.
class FeedService : public vmf::OnlineServiceBase {
 public:
  rt::Array<rt::ByteArray> FetchEntry(const rt::String& text) override { return AnnouncementFeed::FetchContent(text); }
  rt::Array<rt::ByteArray> FetchEntryUnchecked(const rt::String& name) override {
    return AnnouncementFeed::FetchContentFile(name);
  }
};

class Feed : public game_test::FreshRecord {
 protected:
  static void SetUpTestSuite() { suiteServer = std::make_unique<vmf::testing::GameServer>(); }
  static void TearDownTestSuite() { suiteServer.reset(); }
  void SetUp() override {
    FreshRecord::SetUp();
    for (const vmf::Config::Field& f : vmf::Config::Fields()) savedConfig.emplace_back(&f, f.get());
    engine::Resources::SetFolder(std::string(VMF_BUILT_DATA_DIR) + "/resources");
    vmf::ResourceLoader::ResetForTests();
    vmf::FileStorage::InitStatics();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) + "/data/settings/request_query_key.txt");
    vmf::Config::NetworkEnabled = true;
    vmf::Config::SerialisedRequests = false;
    vmf::Config::OffDevice = false;
    service = rt::New<FeedService>();
    service->serverBase = rt::String::FromUtf8(suiteServer->Url());
    service->loggedIn = true;
    vmf::OnlineServiceBase::Register(service);
    vmf::ContentManifest::Instance = nullptr;
    for (const char* name : {"feed.tbl", "feed_version.txt"})
      if (vmf::ContentManifest::LocalFileExists(name)) vmf::FileStorage::DeleteFile(1, rt::String("feed_") + name);
  }
  void TearDown() override {
    vmf::ContentManifest::Instance = nullptr;
    vmf::OnlineServiceBase::Register(nullptr);
    vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
    vmf::Config::NetworkEnabled = false;
    vmf::Config::SerialisedRequests = true;
    vmf::HttpRequestPool::ResetForTests();
    for (auto& [f, v] : savedConfig) f->set(v);
    FreshRecord::TearDown();
  }
  std::vector<std::pair<const vmf::Config::Field*, rt::Ref<rt::Object>>> savedConfig;
  static inline std::unique_ptr<vmf::testing::GameServer> suiteServer;
  rt::Ref<FeedService> service;
};

TEST_F(Feed, ARefreshTakesTheServersNewerTableAndItsPictures) {
  vmf::Language::ForcedIndex = 1;
  const rt::Ref<AnnouncementFeed> feed = AnnouncementFeed::Instance();
  EXPECT_FALSE(feed->HasPayload());
  feed->Refresh();
  ASSERT_TRUE(feed->HasPayload());
  const auto payload = feed->GetPayload();
  ASSERT_EQ(payload.Length(), 1);
  ASSERT_TRUE(payload[0]->Image);
  EXPECT_TRUE(payload[0]->Id == 1 || payload[0]->Id == 2) << payload[0]->Id;
  // The server's table was kept with its version; its first item's text is the server's.
  EXPECT_EQ(vmf::ContentManifest::ReadLocalFile("feed_version.txt").Length(), 1);
  bool serverText = false;
  for (int32_t i = 0; i < feed->Entries.Length(); ++i)
    serverText = serverText || feed->Entries[i]->Text.ToUtf8() == "The harbour festival starts this Saturday.";
  EXPECT_TRUE(serverText);
  EXPECT_NE(suiteServer->Log().find("/announce/feed/1"), std::string::npos) << suiteServer->Log();
  // A picture the server lacks is none, not a failure.
  EXPECT_TRUE(AnnouncementFeed::FetchContentFile(rt::String("feed_image_3.png")).IsNull());
  EXPECT_EQ(AnnouncementFeed::FetchContentFile(rt::String("feed_image_1.png"))[0].Length(), 133);
  // Released pictures: the scene's finish hook.
  feed->Chain();
  EXPECT_FALSE(payload[0]->Image);
  // With the server's version held, the server sends no table.
  feed->Refresh();
  EXPECT_NE(suiteServer->Log().find("/announce/feed/2"), std::string::npos);
  EXPECT_TRUE(feed->HasPayload());
}

}  // namespace
}  // namespace game
