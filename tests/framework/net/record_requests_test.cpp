// Record requests: the three sections and their address (body and address written out by hand),
// the 64-bit stable order, replies that fill only asked entries, offline answers, and the loopback
// server's record tables, which keep what they hold across a restart and take no client text as SQL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/io_failure.h"
#include "framework/media/library_exception.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/net/record_requests.h"
#include "framework/net/request_params.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

std::string Text(const rt::ByteArray& b) { return b.IsNull() ? "<null>" : std::string(b.Data(), b.Data() + b.Length()); }
rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end())); }
rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}
std::string Int32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u >> 24), static_cast<char>((u >> 16) & 255), static_cast<char>((u >> 8) & 255),
          static_cast<char>(u & 255)};
}
std::string Block(const std::string& s) { return Int32(static_cast<int32_t>(s.size())) + s; }

using Records = RecordRequests::Records;

Records List(std::initializer_list<rt::Ref<RequestParams>> items) {
  Records out(static_cast<int32_t>(items.size()));
  int32_t i = 0;
  for (const auto& r : items) out[i++] = r;
  return out;
}

class RecordTest : public test_support::ServiceCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    UseAddressSettings();
    UseServerSettings();
    service_ = rt::New<OnlineServiceBase>();
    SignIn(*service_);
    OnlineServiceBase::Register(service_);
  }
  void TearDown() override {
    OnlineServiceBase::Register(nullptr);
    OnlineServiceBase::SetOffline(false);
    Language::ForcedIndex = -1;
    Config::DebugMode = true;
    Config::LogEnabled = true;
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    HttpRequestPool::ResetForTests();
    StopCore();
  }
  // R1: user 5 record 2, flagged, score=10 and asks level; R2: user 5 record 1, name=it's;
  // R3: user 2147484 record 0, flagged, asks score only.
  Records Sample() {
    auto r1 = rt::New<RequestParams>(5, 2, true);
    r1->SetLong("score", 10);
    r1->AddName("level");
    auto r2 = rt::New<RequestParams>(5, 1, false);
    r2->SetString("name", "it's");
    auto r3 = rt::New<RequestParams>(2147484, 0, true);
    r3->AddName("score");
    return List({r1, r2, r3});
  }
  rt::Ref<OnlineServiceBase> service_;
};

TEST_F(RecordTest, OrderIsBy64BitKeyAndStable) {
  // 2147484 * 1000 overflows 32 bits; equal keys (0/1000 and 1/0) keep the caller's order.
  const Records records = List({rt::New<RequestParams>(2147484, 0, true), rt::New<RequestParams>(1, 0, true),
                                rt::New<RequestParams>(0, 1000, true), rt::New<RequestParams>(0, 7, true),
                                rt::New<RequestParams>(-1, 5, true)});
  EXPECT_EQ((std::vector<int32_t>{4, 3, 1, 2, 0}), RecordRequests::SortedOrder(records));
}

TEST_F(RecordTest, SectionsBodyAndAddress) {
  testing::LoopbackHttpServer peer;
  service_->serverBase = U(peer.Url(""));
  peer.Answer(200, "OK ");
  const Records records = Sample();
  const Records result = service_->SendTableRecords("towns", records);
  ASSERT_EQ(1u, peer.Bodies().size());
  // Section set: R1's value; update: R2's quoted text; ask: R1 then R3, values none.
  EXPECT_EQ(FromHex("00000001ffffffff0000000500000002000000010000000573636f726500000002313000000001ffffffff0000000500"
                    "00000100000001000000046e616d65000000072769742727732700000002ffffffff0000000500000002000000010000"
                    "00056c6576656cffffffffffffffff0020c49c00000000000000010000000573636f7265ffffffff"),
            peer.Bodies()[0]);
  const std::string head = peer.Heads()[0];
  const std::string want =
      "POST /mobile/v25/record.do?pq=%31%46%6B%39%6D%68%6C%70%6C%42%6C%6F%6B%68%6C%70%6B%78%6C%73%35%42%6C%70%6B%68%6C"
      "%70%6C%78%6C%6F%6B%78%6C%6F%6C%68%6C%70%6B%78%6C%6F%6B%68%6C%73%35%42%6C%6F%6C%68%6C%70%6C%42%6C%6F%35%52%6F%71"
      "%78%56%42%6A%67%67%74%71%67%67%6F%59%67%67%74%70%67%67%6F%62%67%67%74%74%67%55%70%6A%67%67%39%73%67%67%39%72%67"
      "%55%38%77%6D%68%6C%74%6B%42%6F%72%7A%6C%68%6A%67%67%74%72%67%67%39%76%67%56%34%33%77%77%46%37%6B%51%39%37%6B%58"
      "%70%37%6B%58%68%77%67%67%74%6F%67%67%70%72%67%67%6F%61%67%67%74%73%67%67%70%76%69%52%6C%6F%6B%42%6C%6F%6C%68%6C"
      "%6F%34%78%6C%6F%6B%67%3D%3D&qd=981aa3910af16cdc899552bb18c22199&bd=9005d7440c51319919368df631ad1a3d&lang=ja"
      "&ep=222&bid=com.vemra.game&";
  EXPECT_EQ(want, head.substr(0, want.size())) << head;
  // A reply of no blobs: copies, none complete, in the caller's order.
  ASSERT_EQ(3, result.Length());
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NE(records[i].Get(), result[i].Get());
    EXPECT_EQ(records[i]->recordNo, result[i]->recordNo);
    EXPECT_FALSE(result[i]->IsComplete());
  }

  // Only asked entries: the address names that section alone.
  auto asking = rt::New<RequestParams>(5, 1, true);
  asking->AddName("score");
  service_->SendRecords(List({asking}));
  ASSERT_EQ(2u, peer.Heads().size());
  // sec=%61%73%6B&v=%32%35&sn=%37&uid=%75%31&bid=%63%6F%6D.%76%65%6D%72%61.%67%61%6D%65, no table.
  EXPECT_NE(std::string::npos, peer.Heads()[1].find("&qd=17ed7c7a679341b9458c1f8e7a962530&")) << peer.Heads()[1];
}

TEST_F(RecordTest, RepliesFillOnlyAskedEntries) {
  testing::LoopbackHttpServer peer;
  service_->serverBase = U(peer.Url(""));
  // R1 by user number: level answered, the valued score not touched; R3 by user number: score
  // with no value; an empty blob; a blob of no sent record; a compressed binary answer.
  const std::string packed = Text(OnlineServiceBase::EncodeField("record.do", "b1", Bytes(std::string(300, 'q'))));
  peer.Answer(200, "OK " + Block(Int32(77) + Int32(5) + Int32(2) + Int32(3) + Block("level") + Block("3") +
                                 Block("score") + Block("99") + Block("b1") + Block(packed)) +
                       Block(Int32(-5) + Int32(2147484) + Int32(0) + Int32(1) + Block("score") + Int32(-1)) +
                       Block("") + Block(Int32(1) + Int32(1) + Int32(1) + Int32(1) + Block("name") + Block("x")));
  Records records = Sample();
  records[0]->AddName("b1");
  const Records result = service_->SendRecords(records);
  ASSERT_EQ(3, result.Length());
  EXPECT_TRUE(result[0]->IsComplete());
  EXPECT_EQ("3", result[0]->GetString("level").ToUtf8());
  EXPECT_EQ("10", result[0]->GetString("score").ToUtf8());
  EXPECT_EQ(std::string(300, 'q'), Text(result[0]->GetBytes("b1")));
  EXPECT_EQ(records[0]->Entries().size(), result[0]->Entries().size());
  EXPECT_FALSE(result[1]->IsComplete());
  EXPECT_EQ("it's", result[1]->GetString("name").ToUtf8());
  EXPECT_TRUE(result[2]->IsComplete());
  EXPECT_TRUE(result[2]->Has("score"));
  EXPECT_TRUE(result[2]->GetBytes("score").IsNull());
  // The caller's records are not filled.
  EXPECT_FALSE(records[0]->Has("level"));

  // A block cut short fails with the read failure.
  peer.Answer(200, "OK " + Block(Int32(1) + Int32(5)));
  EXPECT_THROW(service_->SendRecords(Sample()), IOFailure);
}

TEST_F(RecordTest, NothingToSendAnswersTheCallersRecords) {
  testing::LoopbackHttpServer peer;
  service_->serverBase = U(peer.Url(""));
  peer.Answer(200, "OK ");
  const Records records = Sample();
  OnlineServiceBase::SetOffline(true);
  EXPECT_TRUE(records == service_->SendRecords(records));
  EXPECT_EQ(records[1].Get(), service_->SendRecord(records[1]).Get());
  OnlineServiceBase::SetOffline(false);
  EXPECT_EQ(0, service_->SendRecords(Records(0)).Length());
  const Records empty = List({rt::New<RequestParams>(1, 1, true)});
  EXPECT_TRUE(empty == service_->SendRecords(empty));
  // A valued entry with a dotted name is no value of the sent sections.
  auto dotted = rt::New<RequestParams>(1, 1, false);
  dotted->SetString("a.b", "x");
  EXPECT_EQ(dotted.Get(), service_->SendRecord(dotted).Get());
  EXPECT_EQ(0, peer.Requests());
}

TEST_F(RecordTest, TheServersTablesKeepTheirRecordsAcrossARestart) {
  testing::GameServer server;
  service_->serverBase = U(server.Url());
  auto write = rt::New<RequestParams>(42, 3, true);
  write->SetString("name", "O'Brien's");
  write->SetLong("score", 1234567890123LL);
  write->SetBytes("data", Bytes(std::string(200, 'd')));
  write->AddName("level");
  rt::Ref<RequestParams> got = service_->SendRecord(write);
  EXPECT_TRUE(got->IsComplete());
  EXPECT_TRUE(got->Has("level"));
  EXPECT_TRUE(got->GetBytes("level").IsNull());
  // An update of a record that does not exist writes nothing.
  auto ghost = rt::New<RequestParams>(43, 3, false);
  ghost->SetLong("score", 5);
  service_->SendRecord(ghost);

  server.Restart();
  service_->serverBase = U(server.Url());
  auto ask = rt::New<RequestParams>(42, 3, false);
  for (const char* n : {"name", "score", "data", "nosuch"}) ask->AddName(n);
  auto seed = rt::New<RequestParams>(900, 1, false);
  seed->AddName("population");
  auto missing = rt::New<RequestParams>(43, 3, false);
  missing->AddName("score");
  const Records back = service_->SendRecords(List({ask, missing}));
  EXPECT_TRUE(back[0]->IsComplete());
  EXPECT_EQ("O'Brien's", back[0]->GetString("name").ToUtf8());
  EXPECT_EQ(1234567890123LL, back[0]->GetLong("score"));
  EXPECT_EQ(std::string(200, 'd'), Text(back[0]->GetBytes("data")));
  EXPECT_FALSE(back[0]->Has("nosuch"));
  EXPECT_FALSE(back[1]->IsComplete());
  EXPECT_EQ(1520, service_->SendRecord("towns", seed)->GetInt("population"));

  // Update of an existing record; the others stay.
  auto update = rt::New<RequestParams>(42, 3, false);
  update->SetLong("score", 7);
  ask = rt::New<RequestParams>(42, 3, false);
  ask->AddName("score");
  ask->AddName("name");
  // Both in one request: the reply goes to the first copy of that owner and number, the update.
  const Records both = service_->SendRecords(List({update, ask}));
  EXPECT_TRUE(both[0]->IsComplete());
  EXPECT_FALSE(both[1]->IsComplete());
  EXPECT_FALSE(both[1]->Has("name"));
  const rt::Ref<RequestParams> after = service_->SendRecord(ask);
  EXPECT_EQ(7, after->GetInt("score"));
  EXPECT_EQ("O'Brien's", after->GetString("name").ToUtf8());

  const std::string log = server.Log();
  EXPECT_NE(std::string::npos, log.find("POST /record.do platform=mobile segment=25")) << log;
  EXPECT_NE(std::string::npos, log.find("table= sections=update,ask")) << log;
  EXPECT_NE(std::string::npos, log.find("table=towns sections=ask")) << log;
}

// Table and field names are looked up, never pasted: hostile ones get an error reply and nothing
// of the store changes.
TEST_F(RecordTest, TheServerRefusesUnknownTablesAndFields) {
  testing::GameServer server;
  service_->serverBase = U(server.Url());
  struct Case {
    const char* table;
    const char* field;
    const char* error;
  };
  const Case cases[] = {
      {"x\"; DROP TABLE records; --", "score", "No such record table"},
      {"towns", "score\" = 1; DROP TABLE records; --", "Unknown field"},
      {"towns", "record_id", "Unknown field"},
      {"nosuch", "score", "No such record table"},
      {"usage_records", "kind", "No such record table"},
  };
  for (const Case& c : cases) {
    auto r = rt::New<RequestParams>(900, 1, true);
    r->SetLong(c.field, 1);
    EXPECT_THROW(service_->SendRecord(c.table, r), LibraryException) << c.table << " " << c.field;
    EXPECT_EQ(0u, HttpRequestPool::GetLastErrorText().ToUtf8().find(c.error)) << HttpRequestPool::GetLastErrorText().ToUtf8();
  }
  // The seed rows are all still there.
  auto seed = rt::New<RequestParams>(900, 1, false);
  seed->AddName("name");
  seed->AddName("score");
  const rt::Ref<RequestParams> back = service_->SendRecord(seed);
  EXPECT_EQ("Seed player", back->GetString("name").ToUtf8());
  EXPECT_EQ(4200, back->GetInt("score"));
}

// Bodies and batches the client would never send get error replies, each in bounded work.
TEST_F(RecordTest, TheServerRefusesMalformedBodies) {
  testing::GameServer server;
  const std::string one = Int32(-1) + Int32(900) + Int32(1);
  struct Case {
    std::string query, body, error;
  };
  const std::vector<Case> cases = {
      {"", Int32(1) + one + Int32(0), "Bad section list"},
      {"sec=ask,ask", Int32(1) + one + Int32(0), "Bad section list"},
      {"sec=bogus", Int32(1) + one + Int32(0), "Bad section list"},
      {"sec=ask", "", "Malformed record body"},
      {"sec=ask", Int32(1000000) + one + Int32(0), "Malformed record body"},
      {"sec=ask", Int32(1) + one + Int32(1 << 30), "Malformed record body"},
      {"sec=ask", Int32(1) + one + Int32(1) + Int32(1 << 30) + "score", "Malformed record body"},
      {"sec=ask", Int32(1) + one + Int32(0) + "x", "Malformed record body"},
      {"sec=set", Int32(1) + one + Int32(1) + Block("name") + Block("abc"), "Malformed text value"},
      {"sec=set", Int32(1) + one + Int32(1) + Block("name") + Block("'it's'"), "Malformed text value"},
      {"sec=set", Int32(1) + one + Int32(1) + Int32(-1) + Block("1"), "Unknown field"},
      {"sec=ask&tbl=x", Int32(1) + one + Int32(0), "No such record table"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(HttpRequestPool::RequestFirst(U(server.Url() + "/record.do?" + c.query), Bytes(c.body), true),
                 LibraryException)
        << c.query;
    EXPECT_EQ(0u, HttpRequestPool::GetLastErrorText().ToUtf8().find(c.error))
        << c.query << ": " << HttpRequestPool::GetLastErrorText().ToUtf8();
  }
  EXPECT_THROW(HttpRequestPool::RequestFirst(U(server.Url() + "/prefetch.do"), Bytes(Int32(50) + "ab"), true),
               LibraryException);
  EXPECT_EQ("Malformed prefetch batch", HttpRequestPool::GetLastErrorText().ToUtf8());
  // A batch does not reach the control routes.
  const std::string address = server.Url() + "/control/faults/clear";
  const rt::ByteArray reply = HttpRequestPool::RequestFirst(
      U(server.Url() + "/prefetch.do"), Bytes(Int32(1) + Block(address) + Block("")), true);
  EXPECT_EQ(Block("NG 404\tNot served in a batch /control/faults/clear"), Text(reply));
}

}  // namespace
}  // namespace vmf
