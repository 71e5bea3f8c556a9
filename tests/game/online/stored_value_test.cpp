// The stored web value's exchange against the loopback server: nothing is sent without a value,
// the value goes in the body only, and a fetch answers three parts or null.
#include "game/online/online_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/player_prefs.h"
#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "framework/storage/prefs_store.h"
#include "game/online/grant_client.h"
#include "game/online/web_identity.h"
#include "tests/game/online/log_capture.h"
#include "tests/support/game_server.h"
#include "tests/support/service_core.h"

namespace game {
namespace {

class StoredValue : public test_support::ServiceCoreTest {
 protected:
  // One server for the suite; each case uses its own stored value.
  static void SetUpTestSuite() { suiteServer = std::make_unique<vmf::testing::GameServer>(); }
  static void TearDownTestSuite() { suiteServer.reset(); }
  void SetUp() override {
    StartCore();
    engine::PlayerPrefs::ResetForTests();
    vmf::Config::LogEnabled = true;
    vmf::Config::NetworkEnabled = true;
    vmf::Config::SerialisedRequests = false;
    vmf::Config::OnlineBaseUrl = rt::String::FromUtf8(server.Url());
    service = rt::New<vmf::OnlineServiceBase>();
    service->serverBase = rt::String::FromUtf8(server.Url());
    service->loggedIn = true;
    vmf::OnlineServiceBase::Register(service);
  }
  void TearDown() override {
    vmf::OnlineServiceBase::Register(nullptr);
    vmf::Config::NetworkEnabled = false;
    vmf::Config::SerialisedRequests = true;
    vmf::Config::LogEnabled = false;
    vmf::HttpRequestPool::ResetForTests();
    engine::PlayerPrefs::ResetForTests();
    StopCore();
  }
  size_t Requests() const {
    const std::string log = server.Log();
    size_t n = 0;
    for (size_t at = log.find("/webvalue"); at != std::string::npos; at = log.find("/webvalue", at + 1)) ++n;
    return n;
  }
  void ExpectNotLogged(const std::string& secret) {
    EXPECT_EQ(log.Text().find(secret), std::string::npos) << log.Text();
    EXPECT_EQ(server.Log().find(secret), std::string::npos);
  }
  static inline std::unique_ptr<vmf::testing::GameServer> suiteServer;
  vmf::testing::GameServer& server = *suiteServer;
  rt::Ref<vmf::OnlineServiceBase> service;
  game_test::LogCapture log;
};

TEST_F(StoredValue, WithoutAStoredValueNothingIsSent) {
  const rt::Ref<OnlineSession> session = OnlineSession::Instance();
  EXPECT_TRUE(OnlineSession::Instance() == session);
  EXPECT_FALSE(session->SendStored(rt::String("a\tb\tc")));
  EXPECT_TRUE(session->FetchStored().IsNull());
  EXPECT_EQ(Requests(), 0u);
}

// The server keeps the last text sent for the value with the value's account and the send's
// time: a fetch answers the three; a text that adds parts makes the answer unreadable (null).
TEST_F(StoredValue, FetchAnswersThreePartsOrNull) {
  const std::string stored = "wstoredvalue0123456789ab";
  WebIdentity::SetStoredValue(rt::String::FromUtf8(stored));
  const rt::Ref<OnlineSession> session = OnlineSession::Instance();
  // Nothing kept yet: the no-data text.
  EXPECT_TRUE(session->FetchStored().IsNull());
  const int64_t start =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string account;
  const struct {
    const char* sent;
    bool three;
  } cases[] = {{"K7QX2M9PLB4T", true}, {"one\ttwo", false}, {"", true}, {"NONE", true}, {"a\tb\tc", false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(session->SendStored(rt::String::FromUtf8(c.sent))) << c.sent;
    const rt::Array<rt::String> parts = session->FetchStored();
    EXPECT_EQ(!parts.IsNull(), c.three) << c.sent;
    if (!c.three) continue;
    ASSERT_EQ(parts.Length(), 3);
    // One account for the value, whatever it sent.
    if (account.empty()) account = parts[0].ToUtf8();
    EXPECT_EQ(parts[0].ToUtf8(), account);
    EXPECT_GT(std::stoll(account), 0);
    EXPECT_EQ(parts[1].ToUtf8(), c.sent);
    const int64_t seconds = std::stoll(parts[2].ToUtf8());
    EXPECT_GE(seconds, start);
    EXPECT_LT(seconds, start + 60);
  }
  ExpectNotLogged(stored);
}

TEST_F(StoredValue, AServerFailureIsLoggedAndAnswersFalseOrNull) {
  WebIdentity::SetStoredValue(rt::String("wsecretvalue"));
  const rt::Ref<OnlineSession> session = OnlineSession::Instance();
  ASSERT_TRUE(session->SendStored(rt::String("x")));
  for (const char* fault : {"/webvalue 2 error-reply 503", "/webvalue 2 http-500"}) {
    SCOPED_TRACE(fault);
    ASSERT_TRUE(server.AddFaults(fault));
    const size_t before = log.Text().size();
    EXPECT_FALSE(session->SendStored(rt::String("p\tq\tr")));
    EXPECT_TRUE(session->FetchStored().IsNull());
    EXPECT_GT(log.Text().size(), before);
  }
  ASSERT_TRUE(server.ClearFaults());
  EXPECT_EQ(session->FetchStored()[1].ToUtf8(), "x");
  ExpectNotLogged("wsecretvalue");
}

// One value under one key: what earlier builds stored under either old key is read once, moved,
// and the old keys are gone; the grant module reads the very value the web flows write.
TEST_F(StoredValue, OldKeysAreReadOnceIntoTheOneKey) {
  const struct {
    const char* prefixed;  // null: not stored
    const char* bare;
    const char* kept;
  } cases[] = {{nullptr, nullptr, ""},     {"wold-game", nullptr, "wold-game"}, {nullptr, "wold-bare", "wold-bare"},
               {"wold-game", "wold-bare", "wold-game"}, {"", "wold-bare", "wold-bare"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prefixed ? c.prefixed : "-") + " " + (c.bare ? c.bare : "-"));
    engine::PlayerPrefs::ResetForTests();
    if (c.prefixed) vmf::PrefsStore::SetString(WebIdentity::kOldStoredKey, rt::String::FromUtf8(c.prefixed));
    if (c.bare) engine::PlayerPrefs::SetString(WebIdentity::kOldBareStoredKey, rt::String::FromUtf8(c.bare));
    EXPECT_EQ(WebIdentity::GetStoredValue().ToUtf8(), c.kept);
    EXPECT_EQ(OnlineModuleE::GetStoredValue().ToUtf8(), c.kept);
    EXPECT_FALSE(vmf::PrefsStore::HasKey(WebIdentity::kOldStoredKey));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(WebIdentity::kOldBareStoredKey));
    // A later write under an old key (an older build run once more) does not come back.
    if (c.prefixed || c.bare) {
      engine::PlayerPrefs::SetString(WebIdentity::kOldBareStoredKey, rt::String("wlater"));
      EXPECT_EQ(WebIdentity::GetStoredValue().ToUtf8(), c.kept);
    }
    WebIdentity::SetStoredValue(rt::String("wnew"));
    EXPECT_EQ(OnlineModuleE::GetStoredValue().ToUtf8(), "wnew");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(WebIdentity::kOldBareStoredKey));
  }
}

}  // namespace
}  // namespace game
