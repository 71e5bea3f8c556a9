// The typed requests: offline answers, the id family and the rest against the loopback server,
// the "ZIP" replies, status sends and the daily totals (chunks, the fixed zone's day key, the
// last-sent time), the device value hook, the message page and the server time.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/url_opener.h"
#include "framework/app/config.h"
#include "framework/base/server_clock.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/account_settings.h"
#include "framework/storage/huffman_codec.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"
#include "runtime/text_hash.h"
#include "tests/support/game_server.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }
void SetDeviceValue(const std::string& v) {
  auto& native = PlatformBridge::Native();
  std::lock_guard<std::mutex> hold(native.lock);
  native.deviceValue = U(v);
}
rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end())); }
std::string Text(const rt::ByteArray& b) { return b.IsNull() ? "<null>" : std::string(b.Data(), b.Data() + b.Length()); }

class TypedRequestTest : public test_support::ServiceCoreTest {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testing::GameServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    StartCore();
    UseAddressSettings();
    Config::DebugMode = true;  // the status sends go to the server root, not the release address
    UseServerSettings();
    service_ = rt::New<OnlineServiceBase>();
    service_->serviceNumber = 7;
    service_->loginId = U("u1");
    service_->userId = U("42");
    service_->loggedIn = true;
    Point(server_->Url());
    OnlineServiceBase::Register(service_);
    OnlineServiceBase::SetDailyTotalTime(0);
  }
  void TearDown() override {
    OnlineServiceBase::Register(nullptr);
    OnlineServiceBase::SetOffline(false);
    OnlineServiceBase::SetEntryFetchEnabled(true);
    OnlineServiceBase::SetDailyTotalTime(0);
    AccountSettings::Instance = nullptr;
    PlatformBridge::ResetNativeForTests();
    engine::UrlOpener::SetHandler(nullptr);
    rt::Clock::SetSource(nullptr);
    Language::ForcedIndex = -1;
    Config::DebugMode = true;
    Config::LogEnabled = true;
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    HttpRequestPool::ResetForTests();
    StopCore();
  }
  void Point(const std::string& url) {
    service_->serverBase = U(url);
    service_->SetServerRoot(U(url + "/"));
  }
  // The typed listing's lines that start with the prefix.
  static std::vector<std::string> Listed(const std::string& prefix) {
    std::vector<std::string> out;
    const std::string all = server_->Get("/typed/list");
    size_t at = 3;  // after the reply's "OK "
    while (at < all.size()) {
      const size_t end = all.find('\n', at);
      const std::string line = all.substr(at, end - at);
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return out;
  }

  static std::unique_ptr<testing::GameServer> server_;
  rt::Ref<OnlineServiceBase> service_;
};

std::unique_ptr<testing::GameServer> TypedRequestTest::server_;

TEST_F(TypedRequestTest, OfflineAnswersWithoutARequest) {
  const size_t sentBefore = Listed("status ").size();
  OnlineServiceBase::SetOffline(true);
  rt::Clock::SetSource([] { return int64_t{1700000000123}; });
  EXPECT_TRUE(service_->GetText(Bytes("x")).IsNull());
  EXPECT_TRUE(service_->GetBlob(U("hello")).IsNull());
  EXPECT_EQ(-1, service_->GetInt(U("seven")));
  EXPECT_EQ(-1, service_->GetIntB(U("seven")));
  EXPECT_EQ(-1, service_->GetIntC(U("seven")));
  EXPECT_EQ(-1, service_->GetLong(U("big"), 3));
  EXPECT_EQ(0, OnlineServiceBase::GetIntList(U("towns")).Length());
  EXPECT_TRUE(OnlineServiceBase::StaticQueryA(U("a"), U("b"), U("c"), U("d")).IsNull());
  EXPECT_TRUE(OnlineServiceBase::StaticQueryB(U("a")).IsNull());
  EXPECT_TRUE(OnlineServiceBase::StaticQueryC(U("a"), U("b"), U("c")).IsNull());
  EXPECT_FALSE(service_->PostText(U("k"), U("t"), U("v")));
  EXPECT_EQ(1, service_->SendStatus(Bytes("s"), true));
  EXPECT_EQ(0, service_->GetPendingCount());
  EXPECT_EQ("1700000000123", service_->GetServerTimeText().ToUtf8());
  EXPECT_EQ("0", service_->GetAssignedNumberText().ToUtf8());
  // Offline totals send nothing and keep the last-sent time, so they go out once online.
  OnlineServiceBase::SetDailyTotalTime(5);
  service_->SendDailyTotals({{1700000000000, 10}}, false);
  EXPECT_EQ(5, OnlineServiceBase::GetDailyTotalTime());
  EXPECT_EQ(sentBefore, Listed("status ").size());
}

TEST_F(TypedRequestTest, TheIdFamilyAndItsNumberRules) {
  EXPECT_EQ(7, service_->GetInt(U("seven")));
  EXPECT_EQ(17, service_->GetIntB(U("seven")));
  EXPECT_EQ(27, service_->GetIntC(U("seven")));
  EXPECT_THROW(service_->GetInt(U("bad")), rt::FormatException);
  struct Case {
    const char* id;
    int64_t want;
  };
  // GetLong: a value above 32 bits, and -1 for 0, a negative number and a text that is no number.
  for (const Case& c : {Case{"big", 5000000000}, Case{"zero", -1}, Case{"neg", -1}, Case{"bad", -1}})
    EXPECT_EQ(c.want, service_->GetLong(U(c.id), 3)) << c.id;
  EXPECT_NE(std::string::npos, server_->Log().find("act=long id=big n=3"));
  EXPECT_EQ("Hello blob", Text(service_->GetBlob(U("hello"))));
  // A text upload answers a new code, under which the server keeps it.
  const rt::String code = service_->GetText(Bytes("abc"));
  EXPECT_EQ(12, code.Length());
  EXPECT_EQ("abc", Text(service_->GetBlob(code)));
  const rt::Array<int32_t> list = OnlineServiceBase::GetIntList(U("towns"));
  EXPECT_EQ((std::vector<int32_t>{3, 1, 4, 1, 5}), std::vector<int32_t>(list.Data(), list.Data() + list.Length()));
  EXPECT_EQ("1|2|3|4", Text(OnlineServiceBase::StaticQueryA(U("1"), U("2"), U("3"), U("4"))));
  EXPECT_EQ("x|y|z", Text(OnlineServiceBase::StaticQueryC(U("x"), U("y"), U("z"))));
}

TEST_F(TypedRequestTest, EntriesScoresLocalesAndPosts) {
  const auto entry = service_->FetchEntry(U("news"));
  ASSERT_FALSE(entry.IsNull());
  ASSERT_EQ(1, entry.Length());
  EXPECT_EQ("News of the day", Text(entry[0]));
  EXPECT_TRUE(service_->FetchEntry(U("nothing")).IsNull());
  const auto file = service_->FetchEntryUnchecked(U("manifest.txt"));
  ASSERT_EQ(1, file.Length());
  EXPECT_EQ("manifest body", Text(file[0]));
  OnlineServiceBase::SetEntryFetchEnabled(false);
  EXPECT_TRUE(service_->FetchEntry(U("news")).IsNull());
  EXPECT_EQ(1, service_->FetchEntryUnchecked(U("manifest.txt")).Length());

  // A score is wanted (1) until a text came with it; a text whose hash is not its own is refused.
  const int32_t hash = rt::TextHash32(U("note"));
  EXPECT_TRUE(service_->SendScore(U("week"), 5, -2));
  EXPECT_TRUE(service_->SendScore(U("day"), 1, hash));
  EXPECT_THROW(service_->SendScoreWithBlob(U("day"), 1, hash + 1, U("note")), rt::Exception);
  EXPECT_EQ("", Text(service_->SendScoreWithBlob(U("day"), 1, hash, U("note"))));
  EXPECT_FALSE(service_->SendScore(U("day"), 1, hash));
  EXPECT_TRUE(service_->SendScore(U("day"), 1, hash + 1));
  const auto locales = service_->FetchLocaleBlobsFor(U("north"), U("en_GB"));
  ASSERT_EQ(2, locales.Length());
  EXPECT_EQ("locale en_GB", Text(locales[0]));
  EXPECT_EQ("x north", Text(locales[1]));
  EXPECT_TRUE(service_->PostText(U("board"), U("hello there"), U("3")));
  service_->SendDeviceValue(U("dev-9"));
  EXPECT_EQ((std::vector<std::string>{"post post 42 board 3 hello there", "post device 42  dev-9 "}), Listed("post "));
  // Posting switched off in the account settings sends nothing.
  AccountSettings::Instance = rt::New<AccountSettings>();
  AccountSettings::Instance->SetEnabled(false);
  EXPECT_FALSE(service_->PostText(U("board"), U("again"), U("4")));
  EXPECT_EQ(2u, Listed("post ").size());
}

TEST_F(TypedRequestTest, ZipRepliesUnpackAndDamagedDataFailsCleanly) {
  const std::string plain = "a report a report a report a report";
  const rt::ByteArray packed = HuffmanCodec::Compress(Bytes(plain));
  const std::string zipped = "ZIP" + Text(packed);
  EXPECT_EQ(plain, Text(OnlineServiceBase::UnpackZipReply(Bytes(zipped))));
  struct Kept {
    const char* name;
    std::string bytes;
  };
  // Exactly the mark, another third byte, a short reply: returned as they are.
  for (const Kept& k : {Kept{"mark only", "ZIP"}, Kept{"ZIQ", "ZIQ" + Text(packed)}, Kept{"two", "ZI"},
                        Kept{"plain", "hello"}})
    EXPECT_EQ(k.bytes, Text(OnlineServiceBase::UnpackZipReply(Bytes(k.bytes)))) << k.name;
  EXPECT_TRUE(OnlineServiceBase::UnpackZipReply(rt::ByteArray()).IsNull());
  // Huffman data cut short raises; it never reads past the reply.
  EXPECT_THROW(OnlineServiceBase::UnpackZipReply(Bytes(zipped.substr(0, 6))), rt::Exception);

  // Through GetBlob from a peer that answers the packed bytes.
  testing::LoopbackHttpServer peer;
  Point(peer.Url(""));
  peer.Answer(200, "OK " + zipped);
  EXPECT_EQ(plain, Text(service_->GetBlob(U("any"))));
  peer.Answer(200, "OK " + zipped.substr(0, 6));
  EXPECT_THROW(service_->GetBlob(U("any")), rt::Exception);
}

TEST_F(TypedRequestTest, StatusSendsNeedALoginIdAndMayBeQueued) {
  service_->loginId = U("");
  EXPECT_EQ(0, service_->SendStatus(Bytes("s1"), true));
  EXPECT_EQ(0, service_->GetPendingCount());
  service_->loginId = U("u1");
  EXPECT_EQ(1, service_->SendStatus(Bytes("s2"), true));
  ASSERT_EQ(1, service_->GetPendingCount());
  const auto queued = service_->PendingQueueForTests().Snapshot();
  EXPECT_EQ(-1, queued[0]->maxAttempts);
  EXPECT_EQ(-1, queued[0]->maxAgeDays);
  service_->ClearPending();
  EXPECT_EQ(1, service_->SendStatus(Bytes("s3"), false));
  const auto sent = Listed("status ");
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ("status u1 com.vemra.game", sent[0].substr(0, 24));
  EXPECT_EQ(" 0 7333", sent[0].substr(sent[0].size() - 7));  // state 0, then the body in hexadecimal
}

// Body records of the daily totals: seconds, plus, minus.
std::string Record(int64_t ms, int64_t plus, int64_t minus) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08X%08X%08X", static_cast<uint32_t>(ms / 1000), static_cast<uint32_t>(plus),
                static_cast<uint32_t>(minus));
  return buf;
}

TEST_F(TypedRequestTest, DailyTotalsChunkAndSumPerDayOfTheFixedZone) {
  // 2023-11-14 14:00 and 16:00 UTC: one UTC day, but 23:00 and 01:00 of two days in the zone.
  const int64_t t1 = 1699970400000, t2 = t1 + 2 * 3600000, t3 = t2 + 60000;
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> entries;
    int64_t last;
    std::string body;  // empty: nothing sent
    int64_t lastAfter;
  };
  const std::vector<Case> cases = {
      {"sums of one day", {{t2, 5}, {t3, 7}}, 0, Record(t2, 12, 0), t3},
      {"a sum past 999,999,999 opens a record", {{t2, 700000000}, {t3, 400000000}}, 0,
       Record(t2, 700000000, 0) + Record(t3, 400000000, 0), t3},
      {"2.5 billion in three chunks", {{t2, 2500000000}}, 0,
       Record(t2, 1000000000, 0) + Record(t2, 1000000000, 0) + Record(t2, 500000000, 0), t2},
      {"the zone's day changes between t1 and t2", {{t1, 3}, {t2, -4}}, 0, Record(t1, 3, 0) + Record(t2, 0, 4), t2},
      {"not newer than the last send: skipped but counted", {{t1, 3}, {t3, 9}}, t2, Record(t3, 9, 0), t3},
      {"nothing newer: nothing sent, the time stays", {{t1, 3}, {t2, 0}}, t2, "", t2},
  };
  size_t seen = Listed("status ").size();
  for (const Case& c : cases) {
    OnlineServiceBase::SetDailyTotalTime(c.last);
    service_->SendDailyTotals(c.entries, false);
    const auto sent = Listed("status ");
    if (c.body.empty()) {
      EXPECT_EQ(seen, sent.size()) << c.name;
    } else {
      ASSERT_EQ(seen + 1, sent.size()) << c.name;
      const std::string& line = sent.back();
      EXPECT_EQ(c.body, line.substr(line.rfind(' ') + 1)) << c.name;
    }
    seen = sent.size();
    EXPECT_EQ(c.lastAfter, OnlineServiceBase::GetDailyTotalTime()) << c.name;
  }
}

TEST_F(TypedRequestTest, DeviceValueHookSendsOnlyAChangedValue) {
  AccountSettings::Instance = rt::New<AccountSettings>();
  AccountSettings::Instance->SetEnabled(true);
  const size_t before = Listed("post device").size();
  SetDeviceValue("phone-1");
  service_->CheckDeviceValue();
  service_->CheckDeviceValue();  // unchanged: nothing sent
  EXPECT_EQ(before + 1, Listed("post device").size());
  EXPECT_EQ("phone-1", service_->lastDeviceValue.Get().ToUtf8());
  SetDeviceValue("phone-2");
  service_->CheckDeviceValue();
  EXPECT_EQ(before + 2, Listed("post device").size());
  // A failing send keeps the old value and lets nothing escape.
  testing::LoopbackHttpServer peer;
  Point(peer.Url(""));
  peer.Answer(200, "NG 500\tdown");
  SetDeviceValue("phone-3");
  EXPECT_NO_THROW(service_->CheckDeviceValue());
  EXPECT_EQ("phone-2", service_->lastDeviceValue.Get().ToUtf8());
}

TEST_F(TypedRequestTest, MessagesOpenThePageAndAnswerTheOpenResult) {
  std::vector<std::string> opened;
  bool answer = true;
  engine::UrlOpener::SetHandler([&](const std::string& url) {
    opened.push_back(url);
    return answer;
  });
  EXPECT_TRUE(service_->SendMessage(U("hi&there#"), U("me&")));
  answer = false;
  EXPECT_FALSE(service_->SendMessage(U("again"), rt::String()));
  ASSERT_EQ(2u, opened.size());
  // The page link then gets the language as every page the game opens.
  EXPECT_EQ(server_->Url() + "/message.html?m=hithere&n=me&lang=ja", opened[0]);
  EXPECT_EQ(server_->Url() + "/message.html?m=again&lang=ja", opened[1]);
  EXPECT_THROW(service_->SendMessage(rt::String(), rt::String()), rt::Exception);
}

TEST_F(TypedRequestTest, ServerTimeAssignedNumberAndClockSync) {
  const int64_t before = rt::Clock::NowMillis();
  int64_t t = 0;
  ASSERT_TRUE(rt::TryParseInt64(service_->GetServerTimeText(), t));
  EXPECT_GE(t, before - 1000);
  const int32_t n = service_->FetchAssignedNumber();
  EXPECT_GT(n, 4700);
  EXPECT_EQ(n, service_->assignedNumber.load());
  EXPECT_EQ(n, service_->FetchAssignedNumber());  // one number per login id
  service_->SyncClock();
  EXPECT_TRUE(ServerClock::IsSynced());
  ServerClock::ResetForTests();
  // A time text that is no number fails the sync.
  testing::LoopbackHttpServer peer;
  Point(peer.Url(""));
  peer.Answer(200, "OK soon");
  EXPECT_THROW(service_->SyncClock(), rt::FormatException);
  EXPECT_FALSE(ServerClock::IsSynced());
}

}  // namespace
}  // namespace vmf
