// Request addresses: golden addresses worked out by hand (the protected queries with the key of
// the data folder's settings), and the real loopback server decoding what the composer builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/media/library_exception.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/online_service_base.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "tests/support/game_server.h"
#include "tests/support/service_core.h"

namespace vmf {
namespace {

std::string Text(const rt::ByteArray& b) { return b.IsNull() ? "<null>" : std::string(b.Data(), b.Data() + b.Length()); }
rt::ByteArray Bytes(const std::string& s) { return rt::ByteArray::FromVector(std::vector<uint8_t>(s.begin(), s.end())); }
rt::String U(const std::string& s) { return rt::String::FromUtf8(s); }

class AddressTest : public test_support::ServiceCoreTest {
 protected:
  void SetUp() override {
    StartCore();
    UseAddressSettings();
    service_ = rt::New<OnlineServiceBase>();
    service_->serviceNumber = 7;
    service_->loginId = U("u1");
    service_->serverBase = U("http://h");
  }
  void TearDown() override {
    Language::ForcedIndex = -1;
    Config::PlatformCode = 3;
    Config::DebugMode = true;
    Config::NetworkEnabled = false;
    Config::SerialisedRequests = true;
    HttpRequestPool::ResetForTests();
    StopCore();
  }
  std::string Compose(const std::string& path, const std::string* body = nullptr) {
    return service_->RequestWithUser(U(path), body ? Bytes(*body) : rt::ByteArray()).ToUtf8();
  }
  rt::Ref<OnlineServiceBase> service_;
};

// The plain queries behind the goldens (values percent-encoded letter by letter), e.g. for
// "echo?a=1": a=1&v=%32%35&sn=%37&uid=%75%31&bid=%63%6F%6D.%76%65%6D%72%61.%67%61%6D%65, XOR-ed
// with a7 3c 5e, Base64, percent-encoded; qd is the MD5 of the Base64 text.
const char* kTail = "&lang=ja&ep=222&bid=com.vemra.game";

TEST_F(AddressTest, GoldenAddresses) {
  struct Case {
    const char* path;
    std::string want;
  };
  const std::vector<Case> cases = {
      // Relative with a query: platform suffix, version segment, the query protected.
      {"echo?a=1",
       std::string("http://h/mobile/v25/echo?pq=%78%67%46%76%67%55%70%6A%67%67%39%73%67%67%39%72%67%55%38%77%6D%68%6"
                   "C%74%6B%42%6F%72%7A%6C%68%6A%67%67%74%72%67%67%39%76%67%56%34%33%77%77%46%37%6B%51%39%37%6B%58%7"
                   "0%37%6B%58%68%77%67%67%74%6F%67%67%70%72%67%67%6F%61%67%67%74%73%67%67%70%76%69%52%6C%6F%6B%42%6"
                   "C%6F%6C%68%6C%6F%34%78%6C%6F%6B%67%3D%3D&qd=cd6d23befb5283f54f97ecbb9d6b077e") + kTail},
      // A query mark missing: the first separator starts the query; the doubled separator is folded.
      {"echo&a=1&&b=2",
       std::string("http://h/mobile/v25/echo?pq=%78%67%46%76%67%56%35%6A%6C%52%6F%6F%6D%68%6C%74%6C%52%6C%74%6B%68%6"
                   "F%74%79%51%46%37%6C%41%74%34%30%6C%55%36%6D%68%6C%70%6B%68%6C%74%6C%68%6F%38%7A%6C%68%6A%67%67%7"
                   "0%74%67%67%6F%59%67%67%6F%61%69%52%6C%70%6B%52%6C%6F%6B%68%6C%6F%34%78%6C%70%6C%52%6C%6F%6C%68%4"
                   "A%37%6B%51%74%37%6B%51%31%37%6B%58%68%37%6B%51%6B%3D&qd=5b4f95d093d17cf1f68f9241188f3356") + kTail},
      // Parameters already present are not given a second copy.
      {"echo?v=9&uid=x",
       std::string("http://h/mobile/v25/echo?pq=%30%51%46%6E%67%55%6B%33%77%77%45%6D%67%55%38%77%6D%68%6C%74%6B%42%6"
                   "F%38%7A%6C%68%6A%67%67%70%74%67%67%6F%59%67%67%6F%61%69%52%6C%70%6B%52%6C%6F%6B%68%6C%6F%34%78%6"
                   "C%70%6C%52%6C%6F%6C%68%4A%37%6B%51%74%37%6B%51%31%37%6B%58%68%37%6B%51%6B%3D&qd=b764a7727ab7eb0e"
                   "e33b2c0da7a61f0d") + kTail},
      // The queued-flag parameter adds the flag after the bundle.
      {"lines?queued=1",
       std::string("http://h/mobile/v25/lines?pq=%31%6B%6B%37%30%6C%6B%36%6D%67%31%34%30%51%46%37%6C%41%35%37%6C%41%"
                   "6C%34%31%46%4A%6A%67%67%39%70%67%55%6B%33%77%77%46%37%6B%41%6C%37%6C%41%31%34%78%56%55%36%6D%68%"
                   "6C%6F%6C%42%6C%6F%34%52%6C%6F%34%78%4A%37%6B%41%70%37%6B%51%6C%37%6B%58%68%37%6B%41%35%37%6B%51%"
                   "31%77%67%67%70%70%67%67%70%76%67%67%6F%61%67%67%70%72&qd=3101d2587d556374a53f99e278ea04c1") + kTail + "&q=1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, Compose(c.path)) << c.path;
  }
  // Absolute: its own prefix, no segments; the endpoint's stored code.
  service_->SetEndpointCode(U("x"), 1, 2, -1);
  EXPECT_EQ("https://other.example/api/x.do?pq=%7A%41%46%76%67%55%70%6A%67%67%39%73%67%67%39%72%67%55%38%77%6"
                   "D%68%6C%74%6B%42%6F%72%7A%6C%68%6A%67%67%74%72%67%67%39%76%67%56%34%33%77%77%46%37%6B%51%39%37%6"
                   "B%58%70%37%6B%58%68%77%67%67%74%6F%67%67%70%72%67%67%6F%61%67%67%74%73%67%67%70%76%69%52%6C%6F%6"
                   "B%42%6C%6F%6C%68%6C%6F%34%78%6C%6F%6B%67%3D%3D&qd=899ddfb221470f68df5274c5fec97ffb"
            "&lang=ja&ep=123&bid=com.vemra.game",
            Compose("https://other.example/api/x.do?k=1"));
}

TEST_F(AddressTest, LoginBodyPatternItemsPlatformAndLanguage) {
  const std::string plainNoLogin =
      "pq=%30%51%46%37%6C%41%35%37%6C%41%6C%34%31%46%4A%6A%67%67%39%70%67%56%34%33%77%77%46%37%6B%51%39"
                   "%37%6B%58%70%37%6B%58%68%77%67%67%74%6F%67%67%70%72%67%67%6F%61%67%67%74%73%67%67%70%76%69%52%6C"
                   "%6F%6B%42%6C%6F%6C%68%6C%6F%34%78%6C%6F%6B%67%3D%3D&qd=7fc8aae80eb93852e7c419441b049401";
  service_->loginId = U("");
  EXPECT_EQ("http://h/mobile/v25/ping?" + plainNoLogin + kTail, Compose("ping"));
  // The pattern's paths (written with their leading '/') go straight under the base.
  EXPECT_EQ("http://h/static/logo?" + plainNoLogin + kTail, Compose("/static/logo"));
  Config::PlatformCode = 1;
  EXPECT_EQ("http://h/v25/ping?" + plainNoLogin + kTail, Compose("ping"));
  const std::string body = "abc";
  EXPECT_EQ("http://h/v25/ping?" + plainNoLogin + "&bd=900150983cd24fb0d6963f7d28e17f72" + kTail,
            Compose("ping", &body));
  service_->serverChoice = 1;
  EXPECT_EQ("http://items.vmf.invalid/items/sword?" + plainNoLogin + kTail, Compose("items/sword"));
  Config::DebugMode = true;
  EXPECT_EQ("http://items-test.vmf.invalid/items/sword?" + plainNoLogin + kTail, Compose("items/sword"));
  Language::ForcedIndex = 1;
  EXPECT_EQ("http://h/v25/ping?" + plainNoLogin + "&lang=en&ep=222&bid=com.vemra.game", Compose("ping"));
  // No base: the empty text; no path: a failure; a blank: a failure.
  service_->serverBase = rt::String();
  EXPECT_EQ("", Compose("ping"));
  EXPECT_THROW(service_->RequestWithUser(rt::String(), rt::ByteArray()), rt::ArgumentNullException);
  service_->serverBase = U("http://h");
  EXPECT_THROW(Compose("ping me"), rt::ArgumentException);
}

TEST_F(AddressTest, QueryParameters) {
  struct Case {
    rt::String name, value;
    const char* want;
  };
  const std::vector<Case> cases = {
      {U("k"), U(""), ""},
      {U("k"), rt::String(), ""},
      {U("k"), U("a b"), "&k=%61+%62"},
      {U("&k="), U("1"), "&k=%31"},
      {U("&k"), U("x\r"), "&k=%78"},
      {U("k"), U("\r"), "&k="},
      {U("k"), U("\xC3\xA9"), "&k=%C3%A9"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, OnlineServiceBase::BuildUrl(c.name, c.value).ToUtf8()) << c.want;
  EXPECT_EQ("&n=-%34%32", OnlineServiceBase::IntParam(U("n"), -42).ToUtf8());
}

TEST_F(AddressTest, EndpointCodes) {
  EXPECT_EQ(222, service_->GetEndpointCode(U("never")));
  service_->SetEndpointCode(U("e"), -1, -1, -1);
  EXPECT_EQ(223, service_->GetEndpointCode(U("e")));
  service_->SetEndpointCode(U("e"), 4, 0, 9);
  EXPECT_EQ(409, service_->GetEndpointCode(U("e")));
  // The name is the part before the marker, after its last '/'.
  service_->SetEndpointCode(U("save"), 3, 1, 2);
  EXPECT_NE(std::string::npos, Compose("user/save.do?x=1").find("&ep=312&"));
  EXPECT_NE(std::string::npos, Compose("user/save?x=1").find("&ep=312&"));
  // Without a service, always 222.
  const std::string none =
      OnlineServiceBase::ComposeUrlFor(nullptr, 100, rt::String(), U("http://h"), U("save.do"), rt::ByteArray()).ToUtf8();
  EXPECT_NE(std::string::npos, none.find("&ep=222&"));
}

TEST_F(AddressTest, TheServerDecodesComposedAddresses) {
  testing::GameServer server;
  Config::NetworkEnabled = true;
  Config::SerialisedRequests = false;
  service_->serverBase = U(server.Url());
  // The echo answers the plain query the server recovered.
  EXPECT_EQ("a=1&v=%32%35&sn=%37&uid=%75%31&bid=%63%6F%6D.%76%65%6D%72%61.%67%61%6D%65",
            Text(HttpRequestPool::RequestFirst(U(Compose("echo?a=1")), true)));
  const std::string body = "abc";
  EXPECT_EQ("abc", Text(HttpRequestPool::RequestFirst(U(Compose("echo", &body)), Bytes(body), true)));
  // The pool's end mark after the digested body is taken off: the route sees the body alone.
  Config::SerialisedRequests = true;
  EXPECT_EQ("abc",
            Text(HttpRequestPool::RequestFirst(U(Compose("echo", &body)), Bytes(body), true)));
  Config::SerialisedRequests = false;
  const std::string log = server.Log();
  EXPECT_NE(std::string::npos, log.find("GET /echo platform=mobile segment=25 query=a=1&v=%32%35&sn=%37&uid=%75%31&bid=%63%6F%6D.%76%65%6D%72%61.%67%61%6D%65 "
                                        "v=25 sn=7 uid=u1 bid=com.vemra.game lang=ja ep=222"))
      << log;

  // Damaged addresses get an error reply, never the route.
  struct Bad {
    std::string url;
    std::string error;
  };
  std::string digestBroken = Compose("echo?a=1");
  digestBroken[digestBroken.find("&qd=") + 4] ^= 1;
  const std::string plainNoDigest = server.Url() + "/echo?pq=xyz";
  const std::string bodyBroken = Compose("echo", &body);
  const std::vector<Bad> bad = {
      {digestBroken, "Query digest mismatch"},
      {plainNoDigest, "Protected query without its digest"},
      {server.Url() + "/echo?pq=%21%21&qd=" + std::string("ef9fcdb53e4e10b12bfcd5e9e78135dc"), "Protected query is not Base64"},
  };
  for (const Bad& b : bad) {
    EXPECT_THROW(HttpRequestPool::RequestFirst(U(b.url), true), LibraryException) << b.url;
    EXPECT_EQ(b.error, HttpRequestPool::GetLastErrorText().ToUtf8()) << b.url;
  }
  EXPECT_THROW(HttpRequestPool::RequestFirst(U(bodyBroken), Bytes("abd"), true), LibraryException);
  EXPECT_EQ("Body digest mismatch", HttpRequestPool::GetLastErrorText().ToUtf8());
}

// A thread with a session has its requests run on it; after Dispose the pool takes them again.
TEST_F(AddressTest, SessionsServeTheirThreadUntilDisposed) {
  testing::GameServer server;
  Config::NetworkEnabled = true;
  Config::SerialisedRequests = false;
  auto session = service_->NewSession();
  EXPECT_EQ(session.Get(), service_->SessionOfThisThread().Get());
  EXPECT_THROW(service_->SendFirst(U(server.Url() + "/nope"), rt::ByteArray(), true), LibraryException);
  EXPECT_EQ("Unknown request /nope", session->ErrorText().ToUtf8());
  EXPECT_EQ("ok", Text(service_->SendBlobs(U(server.Url() + "/echo?ok"), rt::ByteArray(), true, false)[0]));
  session->Dispose();
  EXPECT_EQ(nullptr, service_->SessionOfThisThread().Get());
  EXPECT_THROW(service_->SendFirst(U(server.Url() + "/other"), rt::ByteArray(), true), LibraryException);
  EXPECT_EQ("Unknown request /other", HttpRequestPool::GetLastErrorText().ToUtf8());
  EXPECT_NE("Unknown request /other", session->ErrorText().ToUtf8());
}

}  // namespace
}  // namespace vmf
