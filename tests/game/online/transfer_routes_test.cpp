// The transfer requests against the loopback server: an upload is kept under a new code, which
// then answers its data, its status and its time; unknown or malformed codes get nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "framework/net/http_request_pool.h"
#include "game/online/online_hub.h"
#include "game/online/online_module_d.h"
#include "game/online_scenes/transfer_code_scene.h"
#include "tests/game/save/transfer_support.h"
#include "tests/support/game_server.h"

namespace game_test {
namespace {

class TransferRoutes : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    game::OnlineHub::ResetForTests();
    game::TransferWatch::ResetForTests();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests(std::string(VMF_SOURCE_DIR) +
                                                    "/data/settings/request_query_key.txt");
    vmf::Config::NetworkEnabled = true;
    vmf::Config::SerialisedRequests = false;
    vmf::Config::OffDevice = false;
    game::OnlineHub::Instance()->serverBase = rt::String::FromUtf8(server.Url() + "/");
    // Signed in already: the requests go straight out, without a login of their own.
    game::OnlineHub::Instance()->loginId = rt::String(u"u1");
    game::OnlineHub::Instance()->loggedIn = true;
    requests = game::TransferRequests::Service();
  }
  void TearDown() override {
    vmf::HttpRequestPool::ResetForTests();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
    game::TransferWatch::ResetForTests();
    game::OnlineHub::ResetForTests();
    TransferTest::TearDown();
  }
  vmf::testing::GameServer server;
  game::TransferRequests requests;
};

TEST_F(TransferRoutes, ACodeAnswersItsDataStatusAndTime) {
  // As large as two real files, with every byte value.
  static constexpr char kHead[] = "settings\0\xff\x01 and a game";
  std::string bytes(kHead, sizeof kHead - 1);
  for (int32_t i = 0; i < 30000; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  const rt::ByteArray blob = Bytes(bytes);
  const rt::String code = requests.issue(blob);
  ASSERT_EQ(code.Length(), 12);
  EXPECT_NE(requests.issue(blob).ToUtf8(), code.ToUtf8());  // every upload its own code
  EXPECT_EQ(Str(requests.fetch(code)), bytes);
  EXPECT_EQ(requests.statusCheck(code), 0);
  EXPECT_EQ(requests.fetchDone(code), 1);
  EXPECT_EQ(requests.statusCheck(code), 1);
  EXPECT_EQ(requests.statusPoll(code), 1);
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const int64_t issued = requests.transferTime(code, 4021);
  EXPECT_GT(issued, 0);
  EXPECT_LT(std::llabs(issued - now), 60);

  for (const char* other : {"AAAAAAAAAAAA", "' OR 1=1 --", "short"}) {
    SCOPED_TRACE(other);
    EXPECT_ANY_THROW(requests.fetch(other));
    EXPECT_ANY_THROW(requests.statusCheck(other));
    EXPECT_EQ(requests.transferTime(other, 1), -1);
  }
  // Offline: no request, the offline answers.
  vmf::OnlineServiceBase::SetOffline(true);
  EXPECT_TRUE(requests.issue(blob).IsNull());
  EXPECT_TRUE(requests.fetch(code).IsNull());
  EXPECT_EQ(requests.statusCheck(code), -1);
  EXPECT_EQ(requests.transferTime(code, 1), -1);
  vmf::OnlineServiceBase::SetOffline(false);
}

}  // namespace
}  // namespace game_test
