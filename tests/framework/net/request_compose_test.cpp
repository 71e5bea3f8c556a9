// Request composition: field modes and the record value codec, the request core's hooks, the line
// fetch, the roots, and the static request against the loopback server. Expected addresses and
// queries are written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/huffman_codec.h"
#include "framework/text/language.h"
#include "tests/support/game_server.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

std::string Text(const rt::ByteArray& b) { return b.IsNull() ? "<null>" : std::string(b.Data(), b.Data() + b.Length()); }
rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end())); }
rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }

// Records the order of the hooks around a request.
class HookedService : public OnlineServiceBase {
  RT_CLASS("vmf.tests.HookedService")

 public:
  bool Login(bool strict, bool showBusy) override {
    events.push_back(std::string("login ") + (strict ? "1" : "0") + (showBusy ? "1" : "0"));
    return false;
  }
  rt::String RewriteRequestUrl(const rt::String& url, const rt::String& path) override {
    const std::string p = path.ToUtf8();
    events.push_back("compose " + p.substr(0, p.find('?')));
    return url;
  }
  void OnRequestDone(const rt::String& path, const rt::ByteArray& body, bool multiBlob) override {
    std::string seen = server ? (server->Log().find("GET /echo") != std::string::npos ? " sent" : " unsent") : "";
    events.push_back("done " + (path.IsNull() ? std::string("<null>") : path.ToUtf8()) + " " + Text(body) +
                     (multiBlob ? " multi" : " single") + seen);
  }
  std::vector<std::string> events;
  testing::GameServer* server = nullptr;
};

class ComposeTest : public test_support::ServiceCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    UseAddressSettings();
    Config::LogEnabled = false;
    Config::SerialisedRequests = false;
    service_ = rt::New<HookedService>();
    service_->serviceNumber = 7;
    service_->loginId = U("u1");
    service_->serverBase = U("http://h");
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
  rt::Ref<HookedService> service_;
};

TEST_F(ComposeTest, FieldModes) {
  struct Case {
    const char* path;
    const char* name;
    int32_t mode;
  };
  const Case cases[] = {
      {"record.do", "name", 1},     {"record.do", " comment ", 1}, {"record.do", "title", 1},
      {"record.do", "message", 1},  {"record.do", "text.note", 1}, {"record.do", "label", 1},
      {"record.do", "t12", 1},      {"record.do", "t12.x", 1},     {"record.do", "t", 0},
      {"record.do", "tx", 0},       {"record.do", "data", 2},      {"record.do", "image.small", 2},
      {"record.do", "b3", 2},       {"record.do", "b-1", 2},       {"record.do", "b", 0},
      {"record.do", "score", 0},    {"record.do", "names", 0},     {"rows.do", "condition", 1},
      {"rows.do", "name", -1},      {"other.do", "name", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mode, OnlineServiceBase::GetFieldMode(c.path, c.name)) << c.path << " " << c.name;
  EXPECT_EQ(-1, OnlineServiceBase::GetFieldMode(rt::String(), "name"));
  EXPECT_EQ(-1, OnlineServiceBase::GetFieldMode("record.do", rt::String()));
}

TEST_F(ComposeTest, FieldCodec) {
  // Mode 2: flag byte 1 and the Huffman block when it is shorter, else flag 0 and the value.
  const std::string small = "abc";
  EXPECT_EQ(std::string("\0abc", 4), Text(OnlineServiceBase::EncodeField("record.do", "data", Bytes(small))));
  const std::string repeated(400, 'z');
  const rt::ByteArray packed = OnlineServiceBase::EncodeField("record.do", "b1", Bytes(repeated));
  ASSERT_GT(packed.Length(), 1);
  EXPECT_EQ(1, packed[0]);
  EXPECT_LT(packed.Length(), 400);
  EXPECT_EQ(Text(HuffmanCodec::Compress(Bytes(repeated))), Text(packed).substr(1));
  EXPECT_EQ(repeated, Text(OnlineServiceBase::DecodeBody("record.do", "b1", packed)));
  EXPECT_EQ(small, Text(OnlineServiceBase::DecodeBody("record.do", "data", Bytes(std::string("\0abc", 4)))));
  EXPECT_EQ(small, Text(OnlineServiceBase::DecodeBody("record.do", "data", Bytes(std::string("\x07" "abc")))));
  EXPECT_EQ(0, OnlineServiceBase::DecodeBody("record.do", "data", Bytes("")).Length());
  // Mode 1: trimmed, quoted, apostrophes doubled; the null word as it came; a byte-order mark skipped.
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> texts = {
      {"it's", "'it''s'"},
      {"  two words ", "'two words'"},
      {" NULL ", " NULL "},
      {"\xEF\xBB\xBFhi", "'hi'"},
      {"", "''"},
      {"\xC3\xA9t\xC3\xA9", "'\xC3\xA9t\xC3\xA9'"},
  };
  for (const Case& c : texts) EXPECT_EQ(c.out, Text(OnlineServiceBase::EncodeField("record.do", "name", Bytes(c.in)))) << c.in;
  EXPECT_EQ("it's", Text(OnlineServiceBase::DecodeBody("record.do", "name", Bytes("it's"))));
  // Plain fields and other paths go unchanged; null stays null.
  EXPECT_EQ("12", Text(OnlineServiceBase::EncodeField("record.do", "score", Bytes("12"))));
  EXPECT_EQ("it's", Text(OnlineServiceBase::EncodeField("other.do", "name", Bytes("it's"))));
  EXPECT_TRUE(OnlineServiceBase::EncodeField("record.do", "name", rt::ByteArray()).IsNull());
  EXPECT_TRUE(OnlineServiceBase::DecodeBody("record.do", "data", rt::ByteArray()).IsNull());
}

TEST_F(ComposeTest, TheCoreLogsInBeforeAndRunsTheHookAfter) {
  testing::GameServer server;
  Config::NetworkEnabled = true;
  service_->serverBase = U(server.Url());
  service_->server = &server;
  EXPECT_EQ("a=1&v=%32%35&sn=%37&uid=%75%31&bid=%63%6F%6D.%76%65%6D%72%61.%67%61%6D%65",
            Text(OnlineServiceBase::Request("echo?a=1", rt::ByteArray())));
  EXPECT_EQ((std::vector<std::string>{"login 00", "compose echo", "done echo?a=1 <null> single sent"}), service_->events);

  // Logged in: no login. Without hooks: neither.
  service_->events.clear();
  service_->loggedIn = true;
  EXPECT_EQ("xyz", Text(OnlineServiceBase::Request("echo", Bytes("xyz"))));
  OnlineServiceBase::RequestCore("echo", rt::ByteArray(), false, false);
  EXPECT_EQ((std::vector<std::string>{"compose echo", "done echo xyz single sent", "compose echo"}), service_->events);

  // Offline the request itself still goes (its callers test the switch), without login or hook.
  service_->events.clear();
  service_->loggedIn = false;
  OnlineServiceBase::SetOffline(true);
  EXPECT_EQ(1, OnlineServiceBase::RequestBlobs("echo?blobs=1&b=p", true).Length());
  EXPECT_EQ((std::vector<std::string>{"compose echo"}), service_->events);
  OnlineServiceBase::SetOffline(false);

  // No path: nothing is composed or sent, the hook still runs.
  service_->events.clear();
  service_->loggedIn = true;
  EXPECT_TRUE(OnlineServiceBase::RequestCore(rt::String(), rt::ByteArray(), true, true).IsNull());
  EXPECT_TRUE(OnlineServiceBase::RequestNoBody(rt::String()).IsNull());
  EXPECT_EQ((std::vector<std::string>{"done <null> <null> multi sent", "done <null> <null> single sent"}),
            service_->events);
}

TEST_F(ComposeTest, CallPathComposesWithoutSending) {
  EXPECT_EQ("http://h/mobile/v25/echo?pq=%78%67%46%76%67%55%70%6A%67%67%39%73%67%67%39%72%67%55%38%77%6D%68%6C%74%6B%4"
            "2%6F%72%7A%6C%68%6A%67%67%74%72%67%67%39%76%67%56%34%33%77%77%46%37%6B%51%39%37%6B%58%70%37%6B%58%68%77%67"
            "%67%74%6F%67%67%70%72%67%67%6F%61%67%67%74%73%67%67%70%76%69%52%6C%6F%6B%42%6C%6F%6C%68%6C%6F%34%78%6C%6F%"
            "6B%67%3D%3D&qd=cd6d23befb5283f54f97ecbb9d6b077e&lang=ja&ep=222&bid=com.vemra.game",
            service_->CallPath("echo?a=1").ToUtf8());
  EXPECT_TRUE(service_->events.size() == 1 && service_->events[0] == "compose echo");
}

TEST_F(ComposeTest, Lines) {
  testing::LoopbackHttpServer peer;
  Config::NetworkEnabled = true;
  service_->loggedIn = true;
  service_->serverBase = U(peer.Url(""));
  peer.Answer(200, "OK  first\n\n second \n");
  const rt::Array<rt::String> lines = service_->GetLines("help");
  ASSERT_EQ(2, lines.Length());
  EXPECT_EQ("first", lines[0].ToUtf8());
  EXPECT_EQ("second", lines[1].ToUtf8());
  ASSERT_EQ(1u, peer.Heads().size());
  EXPECT_EQ(0u, peer.Heads()[0].find("GET /mobile/v25/lines.do?pq=")) << peer.Heads()[0];
  peer.Answer(200, "OK ");
  EXPECT_EQ(0, service_->GetLines("help").Length());
  OnlineServiceBase::SetOffline(true);
  EXPECT_EQ(0, service_->GetLines("help").Length());
  EXPECT_EQ(2, peer.Requests());
}

TEST_F(ComposeTest, Roots) {
  // The server root is chosen once: the test root in debug mode, kept when the mode changes.
  Config::DebugMode = true;
  EXPECT_EQ("http://127.0.0.1:8080/dev/online/", service_->GetServerRoot().ToUtf8());
  Config::DebugMode = false;
  EXPECT_EQ("http://127.0.0.1:8080/dev/online/", service_->GetServerRoot().ToUtf8());
  auto other = rt::New<OnlineServiceBase>();
  EXPECT_EQ("http://127.0.0.1:8080/online/", other->GetServerRoot().ToUtf8());
  // The bulk prefix follows the mode at every call.
  EXPECT_EQ("https://bulk.vmf.invalid/release/v25", OnlineServiceBase::GetUrlPrefix().ToUtf8());
  Config::DebugMode = true;
  EXPECT_EQ("https://bulk.vmf.invalid/test/v25", OnlineServiceBase::GetUrlPrefix().ToUtf8());
  // The item root: the first only for the release server outside debug mode.
  other->serverChoice = 1;
  EXPECT_EQ("http://items-test.vmf.invalid", other->GetItemRoot().ToUtf8());
  Config::DebugMode = false;
  EXPECT_EQ("http://items.vmf.invalid", other->GetItemRoot().ToUtf8());
  other->serverChoice = 0;
  EXPECT_EQ("http://items-test.vmf.invalid", other->GetItemRoot().ToUtf8());
}

// The static request: no service state, service number 100, no login id; a base without a scheme
// gets the plain one.
TEST_F(ComposeTest, StaticRequest) {
  testing::GameServer server;
  Config::NetworkEnabled = true;
  const std::string host = server.Url().substr(std::string("http://").size());
  EXPECT_EQ("a=1&v=%32%35&sn=%31%30%30&bid=%63%6F%6D.%76%65%6D%72%61.%67%61%6D%65",
            Text(OnlineServiceBase::StaticRequest(U(host), "echo?a=1", rt::ByteArray())));
  EXPECT_EQ("abc", Text(OnlineServiceBase::StaticRequest(U(server.Url()), "echo", Bytes("abc"))));
  EXPECT_TRUE(OnlineServiceBase::StaticRequest(U(server.Url()), rt::String(), rt::ByteArray()).IsNull());
  EXPECT_TRUE(service_->events.empty());  // no hook of the service runs
  const std::string log = server.Log();
  EXPECT_NE(std::string::npos, log.find("v=25 sn=100 bid=com.vemra.game lang=ja ep=222")) << log;
  EXPECT_EQ(std::string::npos, log.find("uid=")) << log;
}

}  // namespace
}  // namespace vmf
