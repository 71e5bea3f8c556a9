// The transfer's typed requests against the loopback server: an upload is kept under a new code,
// which then answers its data, its status and its time; unknown or malformed codes get nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "framework/net/http_request_pool.h"
#include "game/online/online_hub.h"
#include "game/online/online_module_d.h"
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
    hub = game::OnlineHub::Instance();
  }
  void TearDown() override {
    vmf::HttpRequestPool::ResetForTests();
    vmf::OnlineServiceBase::SetQueryKeyPathForTests("");
    game::TransferWatch::ResetForTests();
    game::OnlineHub::ResetForTests();
    TransferTest::TearDown();
  }
  vmf::testing::GameServer server;
  rt::Ref<game::OnlineHub> hub;
};

TEST_F(TransferRoutes, ACodeAnswersItsDataStatusAndTime) {
  // As large as two real files, with every byte value.
  static constexpr char kHead[] = "settings\0\xff\x01 and a game";
  std::string bytes(kHead, sizeof kHead - 1);
  for (int32_t i = 0; i < 30000; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  const rt::ByteArray blob = Bytes(bytes);
  const rt::String code = hub->GetText(blob);
  ASSERT_EQ(code.Length(), 12);
  EXPECT_NE(hub->GetText(blob).ToUtf8(), code.ToUtf8());  // every upload its own code
  EXPECT_EQ(Str(hub->GetBlob(code)), bytes);
  EXPECT_EQ(hub->GetIntB(code), 0);
  EXPECT_EQ(hub->GetInt(code), 1);  // told after a download: taken
  EXPECT_EQ(hub->GetIntB(code), 1);
  EXPECT_EQ(hub->GetIntC(code), 1);
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const int64_t issued = hub->GetLong(code, 4021);
  EXPECT_GT(issued, 0);
  EXPECT_LT(std::llabs(issued - now), 60);
  EXPECT_NE(server.Log().find(" act=long id=" + code.ToUtf8() + " n=4021"), std::string::npos);

  for (const char* other : {"AAAAAAAAAAAA", "' OR 1=1 --", "short"}) {
    SCOPED_TRACE(other);
    EXPECT_ANY_THROW(hub->GetBlob(other));
    EXPECT_ANY_THROW(hub->GetIntB(other));
    EXPECT_ANY_THROW(hub->GetInt(other));
    EXPECT_EQ(hub->GetLong(other, 1), -1);
  }
  // Offline: no request, the offline answers.
  vmf::OnlineServiceBase::SetOffline(true);
  EXPECT_TRUE(hub->GetText(blob).IsNull());
  EXPECT_TRUE(hub->GetBlob(code).IsNull());
  EXPECT_EQ(hub->GetIntB(code), -1);
  EXPECT_EQ(hub->GetLong(code, 1), -1);
  vmf::OnlineServiceBase::SetOffline(false);
}

}  // namespace
}  // namespace game_test
