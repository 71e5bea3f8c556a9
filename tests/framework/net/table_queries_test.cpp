// Table queries and item lines: the centre rule and the order parameters as the server reads
// them, rows and ranks from the server's table, condition quoting and the server's whitelist,
// short replies with a third list, item replies by length, queued items, the kind-3 form.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/net/request_params.h"
#include "framework/storage/account_record.h"
#include "framework/storage/service_exception.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }
std::string Text(const rt::ByteArray& b) { return b.IsNull() ? "<null>" : std::string(b.Data(), b.Data() + b.Length()); }
std::string Int32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u >> 24), static_cast<char>((u >> 16) & 255), static_cast<char>((u >> 8) & 255),
          static_cast<char>(u & 255)};
}
std::string Blobs(const std::vector<std::string>& blobs) {
  std::string out = "OK ";
  for (const auto& b : blobs) out += Int32(static_cast<int32_t>(b.size())) + b;
  return out;
}

// Counts the settings saves the single items ask for.
class CountingService : public OnlineServiceBase {
 public:
  void SaveSettings() override { ++saves; }
  std::atomic<int> saves{0};  // a worker's queued send saves too
};

class TableQueryTest : public test_support::ServiceCoreTest {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<testing::GameServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    StartCore();
    UseAddressSettings();
    UseServerSettings();
    service_ = rt::New<CountingService>();
    SignIn(*service_);
    service_->serverBase = U(server_->Url());
    OnlineServiceBase::SetItemRootBase(U(server_->Url()));
    OnlineServiceBase::SetUploadAllowed(0);  // no report marked due by the item sends
    OnlineServiceBase::Register(service_);
    rt::SetSleepHook([](int32_t) {});
  }
  void TearDown() override {
    rt::SetSleepHook(nullptr);
    OnlineServiceBase::Register(nullptr);
    OnlineServiceBase::SetOffline(false);
    OnlineServiceBase::SetItemRootBase(rt::String());
    OnlineServiceBase::SetUploadAllowed(1);
    Language::ForcedIndex = -1;
    Config::DebugMode = true;
    Config::LogEnabled = true;
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    HttpRequestPool::ResetForTests();
    StopCore();
  }
  // The fields the server logged for the last query.
  static std::string LastQueryLine() {
    const std::string log = server_->Log();
    const size_t at = log.rfind("GET /query.do");
    return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
  }
  static std::vector<std::string> ItemLines() {
    std::vector<std::string> out;
    const std::string all = server_->Get("/items/list").substr(3);
    size_t at = 0;
    while (at < all.size()) {
      const size_t end = all.find('\n', at);
      out.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  static std::string Name(const rt::Ref<RequestParams>& r) { return Text(r->GetBytes(U("name"))); }

  static std::unique_ptr<testing::GameServer> server_;
  rt::Ref<CountingService> service_;
};

std::unique_ptr<testing::GameServer> TableQueryTest::server_;

TEST_F(TableQueryTest, TheCentreRuleAndTheOrderParameters) {
  struct Case {
    const char* name;
    const char* order;
    int64_t center, low, high;
    int32_t mode;
    std::vector<std::string> logged;  // present in the server's line
    std::vector<std::string> absent;
  };
  const std::vector<Case> cases = {
      {"middle of 10 and 20", "score", INT64_MIN, 10, 20, 2, {"order=score,15 low=10 high=20", "mode=2"}, {}},
      {"mode 1 too", "score", INT64_MIN, 1, 4, 1, {"order=score,2 low=1 high=4"}, {}},
      {"high equal to low: no centre", "score", INT64_MIN, 3, 3, 2, {"order=score low=3 high=3"}, {}},
      {"mode 0 takes no centre", "score", INT64_MIN, 1, 9, 0, {"order=score low=1 high=9", "mode=0"}, {}},
      {"a given centre", "score", 6, 1, 9, 0, {"order=score,6 low=1"}, {}},
      {"no order text: no bounds", "", INT64_MIN, 10, 20, 2, {"order= low= high="}, {}},
      {"a negative mode is the false text", "", INT64_MIN, 0, 0, -3, {"mode=0"}, {}},
  };
  for (const Case& c : cases) {
    service_->QueryMany(U("name"), rt::String(), rt::String(), U(c.order), c.center, c.low, c.high, U("desc"), c.mode);
    const std::string line = LastQueryLine();
    for (const auto& want : c.logged) EXPECT_NE(std::string::npos, line.find(want)) << c.name << ": " << line;
  }
}

TEST_F(TableQueryTest, RowsRanksAndTheVersionCondition) {
  // The default condition keeps version 25 and state 0: Fir (24) and Holly (state 1) stay out.
  const auto all = service_->QueryMany(U(" name , level "), rt::String(), rt::String(), U(""), 0);
  ASSERT_EQ(6, all.Length());
  EXPECT_EQ(101, all[0]->GetUserNumber());
  EXPECT_EQ(1, all[0]->GetRecordNo());
  EXPECT_EQ("Ash", Name(all[0]));
  EXPECT_EQ("9", Text(all[0]->GetBytes(U("level"))));
  EXPECT_EQ("<null>", Text(all[5]->GetBytes(U("level"))));  // Gorse has no level
  EXPECT_NE(std::string::npos, LastQueryLine().find("cond=version=25,state=0 "));
  // Ranks 2 to 4 by score.
  const auto ranked = service_->QueryMany(U("name,score"), rt::String(), rt::String(), U("score"), INT64_MIN, 2, 4,
                                          U("desc"), 1);
  ASSERT_EQ(3, ranked.Length());
  EXPECT_EQ("Birch", Name(ranked[0]));
  EXPECT_EQ("Daisy's", Name(ranked[2]));
  // The short form: the top two, then the asking user's own record with its rank.
  const auto lists = service_->QueryManyShort(U("103"), U("name"), rt::String(), U("ranking"), U("score"), 1, U("2"));
  ASSERT_EQ(2, lists.Length());
  ASSERT_EQ(2, lists[0].Length());
  EXPECT_EQ(1, lists[0][0]->GetLong(U("rank")));
  EXPECT_EQ("Birch", Name(lists[0][1]));
  ASSERT_EQ(1, lists[1].Length());
  EXPECT_EQ("Cedar", Name(lists[1][0]));
  EXPECT_EQ(3, lists[1][0]->GetLong(U("rank")));
  EXPECT_NE(std::string::npos, LastQueryLine().find("cond=version=25,state=0,score>=0"));
}

TEST_F(TableQueryTest, ConditionsAreQuotedAndTheServerKeepsToItsWhitelist) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only text fields of the record path are quoted; an item whose marker starts or ends it stays.
  for (const Case& c : {Case{"name=Daisy's", "name='Daisy''s'"}, Case{"score>=500", "score>=500"},
                        Case{"name<>Ash,level<=5", "name<>'Ash',level<=5"}, Case{"=Ash", "=Ash"},
                        Case{"name=", "name="}, Case{"plain", "plain"}, Case{"comment>=a=b", "comment>='a=b'"}})
    EXPECT_EQ(c.out, service_->EncodeConditions(U(c.in)).ToUtf8()) << c.in;
  EXPECT_TRUE(service_->EncodeConditions(rt::String()).IsNull());
  EXPECT_EQ("a,b", OnlineServiceBase::JoinTrimmed(U(" a , b ")).ToUtf8());

  const auto daisy = service_->QueryMany(U("name"), U("name=Daisy's"), rt::String(), U(""), 0);
  ASSERT_EQ(1, daisy.Length());
  EXPECT_EQ("Daisy's", Name(daisy[0]));
  // A column outside the table, the row id, an unquoted text, SQL in a value, an unknown table.
  for (const char* cond : {"password=1", "record_id>=0", "version=1 OR 1", "score=1;DROP TABLE ranking"})
    EXPECT_THROW(service_->QueryMany(U("name"), U(cond), rt::String(), U(""), 0), rt::Exception) << cond;
  EXPECT_THROW(service_->QueryMany(U("sqlite_master"), U("name"), rt::String(), rt::String(), U(""), 0),
               rt::Exception);
  EXPECT_THROW(service_->QueryMany(U("name,secret"), rt::String(), rt::String(), U(""), 0), rt::Exception);
  EXPECT_EQ(6, service_->QueryMany(U("name"), rt::String(), rt::String(), U(""), 0).Length());
}

TEST_F(TableQueryTest, RepliesThatDoNotReadFail) {
  testing::LoopbackHttpServer peer;
  service_->serverBase = U(peer.Url(""));
  const std::string list = Int32(0);
  peer.Answer(200, Blobs({list, list, list}));
  EXPECT_THROW(service_->QueryManyShort(U("1"), U("name"), rt::String(), U("ranking"), U(""), 0, U("")),
               rt::IOException);
  peer.Answer(200, Blobs({Int32(1000000) + Int32(1)}));  // a count the blob cannot hold
  EXPECT_THROW(service_->QueryManyShort(U("1"), U("name"), rt::String(), U("ranking"), U(""), 0, U("")),
               rt::IOException);
  peer.Answer(200, Blobs({Int32(5) + Int32(1) + Int32(20) + "abc"}));  // a column cut short
  EXPECT_THROW(service_->QueryMany(U("name"), rt::String(), rt::String(), U(""), 0), rt::Exception);
  OnlineServiceBase::SetOffline(true);
  EXPECT_EQ(0, service_->QueryMany(U("name"), rt::String(), rt::String(), U(""), 0).Length());
  const auto lists = service_->QueryManyShort(U("1"), U("name"), rt::String(), U("ranking"), U(""), 0, U(""));
  EXPECT_EQ(0, lists[0].Length() + lists[1].Length());
  EXPECT_EQ(0, peer.Requests() - 3);
}

rt::Ref<AccountRecord> Item(const std::string& data, const std::string& name, bool state) {
  auto r = rt::New<AccountRecord>(U(data), U(name), 3, 4);
  r->SetTime(1700000000000)->SetState(state)->SetText(U("note"));
  return r;
}

TEST_F(TableQueryTest, ItemRepliesByLength) {
  testing::LoopbackHttpServer peer;
  OnlineServiceBase::SetItemRootBase(U(peer.Url("")));
  struct Case {
    const char* name;
    std::string reply;
    int32_t kind;
    int32_t want;
    int sent;  // attempts made
  };
  const std::vector<Case> cases = {
      {"a text reply is kept", "OK thanks", 1, 1, 1},
      {"four bytes are an int", "OK " + Int32(7), 1, 7, 1},
      {"an empty reply on the first attempt", "OK", 1, 0, 1},
      {"one byte fails", "OK x", 1, -1, 1},
      {"three bytes fail each attempt", "OK xyz", 2, -1, 3},
      {"a server error fails each attempt", "NG 500\tdown", 3, -1, 3},
  };
  for (const Case& c : cases) {
    peer.Answer(200, c.reply);
    const int before = peer.Requests();
    EXPECT_EQ(c.want, service_->SendItems(c.kind, {Item("d", "n", true)}, false)) << c.name;
    EXPECT_EQ(c.sent, peer.Requests() - before) << c.name;
  }
  EXPECT_EQ((std::vector<rt::String>{U("thanks")}), service_->ItemReplies());
  // Nothing to send: records all of state 0, no login id, a kind out of range.
  const int before = peer.Requests();
  EXPECT_EQ(-1, service_->SendItems(1, {Item("d", "n", false), Item("e", "m", false)}, false));
  EXPECT_EQ(-1, service_->SendItems(4, {Item("d", "n", true)}, false));
  EXPECT_EQ(-1, service_->SendItems(1, {}, false));
  service_->loginId = U("");
  EXPECT_EQ(-1, service_->SendItems(1, {Item("d", "n", true)}, false));
  EXPECT_EQ(before, peer.Requests());
}

TEST_F(TableQueryTest, ItemLinesReachTheServerDirectOrQueued) {
  const size_t before = ItemLines().size();
  EXPECT_EQ(1, service_->SendItems(3, {Item("coins", "pack", true), Item("skip", "me", false)}, false));
  EXPECT_EQ(1, service_->SendItems(2, {Item("gem", "box", true)}, false));
  // Queued: one pending record with 15 attempts and no age limit, sent by the next flush.
  EXPECT_EQ(0, service_->SendItems(1, {Item("q", "r", true)}, true));
  ASSERT_EQ(1, service_->GetPendingCount());
  const auto pending = service_->PendingQueueForTests().Snapshot();
  EXPECT_EQ(15, pending[0]->maxAttempts);
  EXPECT_EQ(-1, pending[0]->maxAgeDays);
  service_->FlushPending();
  EXPECT_EQ(0, service_->GetPendingCount());
  const auto lines = ItemLines();
  ASSERT_EQ(before + 3, lines.size());
  // The kind-3 form the desktop reports: the login id joined to the second text.
  EXPECT_EQ("0 3,pack@u1,coins,com.vemra.game,3,4,1700000000000,note", lines[before]);
  EXPECT_EQ("0 2,box,gem,com.vemra.game,3,4,1700000000000,note,paid", lines[before + 1]);
  EXPECT_EQ("1 1,r,q,com.vemra.game,3,4,1700000000000,note", lines[before + 2]);
  EXPECT_EQ("line of p1", OnlineServiceBase::SendRecordLine(U("k1"), U("p1"), U("t1"), true).ToUtf8());
  EXPECT_EQ(1, service_->SendKind1Item());
}

TEST_F(TableQueryTest, ASingleItemFromAWorkerRaisesOnTheServersRefusal) {
  testing::LoopbackHttpServer peer;
  OnlineServiceBase::SetItemRootBase(U(peer.Url("")));
  struct Case {
    std::string reply;
    int32_t want;  // -2: the service failure reaches the caller
  };
  for (const Case& c : {Case{"OK done!", 1}, Case{"OK " + Int32(2), -2}, Case{"OK " + Int32(3), -2},
                        Case{"OK " + Int32(9), 0}}) {
    peer.Answer(200, c.reply);
    std::atomic<int32_t> got{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
      try {
        got = service_->SendItem(U("sword"), U("shop"), U("t"), 5, 6, false);
      } catch (const ServiceException&) {
        got = -2;
      }
      done = true;
    });
    // The pool's transfer steps run on the main thread.
    while (!done) {
      core_->DrainTasks();
      std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(c.want, got) << c.reply;
  }
  // A refused or unanswered direct send is queued instead (the last case).
  EXPECT_EQ(1, service_->GetPendingCount());
}

TEST_F(TableQueryTest, SingleItemsAreOnlyQueuedOnTheMainThread) {
  // The test's thread is the core's main thread: nothing is sent, the item is queued and saved.
  const size_t before = ItemLines().size();
  EXPECT_EQ(0, service_->SendItem(U("sword"), U("shop"), U("t"), 5, 6, false));
  EXPECT_EQ(1, service_->GetPendingCount());
  EXPECT_EQ(1, service_->saves);
  EXPECT_EQ(before, ItemLines().size());
  // The values queued too (0); queued on purpose: 1. Each queued send saves the settings.
  EXPECT_EQ(0, service_->SendKind3Values(0, 0));
  EXPECT_EQ(1, service_->SendKind3Item(1, 2, nullptr, true));
  EXPECT_EQ(3, service_->GetPendingCount());
  EXPECT_EQ(3, service_->saves);
}

}  // namespace
}  // namespace vmf
