#include "engine/core/www.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "runtime/exceptions.h"
#include "tests/support/loopback_http_server.h"

using namespace engine;
using vmf::testing::LoopbackHttpServer;

namespace {

// Waits for the request itself; the bound only keeps a lost reply from hanging the suite.
void WaitDone(const rt::Ref<Www>& w) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!w->isDone() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(w->isDone());
}

// A loopback port nothing listens on.
int ClosedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

std::string Reply(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TEST(Www, GetGivesStatusHeadersAndRawBytes) {
  LoopbackHttpServer server;
  const std::string body("\x89PNG\0\x01\xff", 7);
  server.Route("/time", Reply("200 OK", "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\nX-Kind: blob\r\n", body));
  auto w = rt::New<Www>(rt::String::FromUtf8(server.Url("/time")), rt::Array<uint8_t>());
  WaitDone(w);
  EXPECT_EQ(w->failure(), WwwFailure::None);
  EXPECT_TRUE(w->error().IsEmpty());
  EXPECT_EQ(w->responseCode(), 200);
  EXPECT_EQ(w->ResponseHeader("date").ToUtf8(), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(w->ResponseHeader("X-KIND").ToUtf8(), "blob");
  EXPECT_TRUE(w->ResponseHeader("Missing").IsNull());
  auto bytes = w->bytes();
  ASSERT_EQ(bytes.Length(), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), 7), body);
  EXPECT_NE(server.Heads()[0].find("GET /time "), std::string::npos);
}

TEST(Www, PostSendsTheRawBodyAndTheRequestHeaders) {
  LoopbackHttpServer server;
  server.Answer(201, "made");
  WwwRequest r;
  r.url = rt::String::FromUtf8(server.Url("/put"));
  r.post = true;
  r.body = {'a', 0, 0xFE, 'z'};
  r.headers = {{"X-Token", "abc"}, {"Content-Type", "application/octet-stream"}};
  auto w = rt::New<Www>(r);
  WaitDone(w);
  EXPECT_EQ(w->responseCode(), 201);
  EXPECT_EQ(w->text().ToUtf8(), "made");
  EXPECT_EQ(server.Bodies(), std::vector<std::string>{std::string("a\0\xFEz", 4)});
  const std::string head = server.Heads()[0];
  EXPECT_NE(head.find("POST /put "), std::string::npos);
  EXPECT_NE(head.find("X-Token: abc\r\n"), std::string::npos);
  EXPECT_NE(head.find("Content-Type: application/octet-stream\r\n"), std::string::npos);
  EXPECT_EQ(head.find("Expect:"), std::string::npos);
}

TEST(Www, RedirectsAreFollowedWithinHttpOnly) {
  LoopbackHttpServer server;
  server.Route("/old", Reply("302 Found", "Location: /new\r\n", ""));
  server.Route("/new", Reply("200 OK", "X-Final: yes\r\n", "moved here"));
  server.Route("/away", Reply("302 Found", "Location: file:///etc/passwd\r\n", ""));
  auto ok = rt::New<Www>(rt::String::FromUtf8(server.Url("/old")), rt::Array<uint8_t>());
  WaitDone(ok);
  EXPECT_EQ(ok->responseCode(), 200);
  EXPECT_EQ(ok->text().ToUtf8(), "moved here");
  EXPECT_EQ(ok->ResponseHeader("X-Final").ToUtf8(), "yes");
  EXPECT_TRUE(ok->ResponseHeader("Location").IsNull());  // headers of the final response only

  for (const std::string& url : {server.Url("/away"), std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/")}) {
    SCOPED_TRACE(url);
    auto w = rt::New<Www>(rt::String::FromUtf8(url), rt::Array<uint8_t>());
    WaitDone(w);
    EXPECT_EQ(w->failure(), WwwFailure::Refused);
    EXPECT_EQ(w->bytes().Length(), 0);
  }
}

TEST(Www, EveryFailureIsReportedAsSuch) {
  LoopbackHttpServer server;
  server.Route("/missing", Reply("404 Not Found", "", "no such page"));
  server.Route("/cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly ten..");
  struct Case {
    std::string url;
    WwwFailure failure;
    const char* words;
  };
  const std::string https = "https" + server.Url("/").substr(4);  // TLS to a server that speaks plain HTTP
  for (const Case& c : {Case{"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", WwwFailure::CannotConnect,
                             "cannot connect"},
                        Case{https, WwwFailure::Tls, "TLS failure"},
                        Case{server.Url("/missing"), WwwFailure::HttpStatus, "404 error"},
                        Case{server.Url("/cut"), WwwFailure::Truncated, "truncated body"}}) {
    SCOPED_TRACE(c.url);
    auto w = rt::New<Www>(rt::String::FromUtf8(c.url), rt::Array<uint8_t>());
    WaitDone(w);
    EXPECT_EQ(w->failure(), c.failure);
    EXPECT_NE(w->error().ToUtf8().find(c.words), std::string::npos) << w->error().ToUtf8();
    if (c.failure == WwwFailure::HttpStatus) {
      EXPECT_EQ(w->text().ToUtf8(), "no such page");  // the error body stays readable
    }
  }

  // A server that does not answer within the request's time-out.
  server.Hold();
  auto slow = rt::New<Www>(WwwRequest{rt::String::FromUtf8(server.Url("/slow")), false, {}, {}, 200});
  WaitDone(slow);
  EXPECT_EQ(slow->failure(), WwwFailure::TimedOut);
  EXPECT_NE(slow->error().ToUtf8().find("timed out"), std::string::npos);
  server.Release();
}

TEST(Www, HeadersThatWouldSplitTheRequestAreRefused) {
  for (const auto& h : std::vector<std::pair<std::string, std::string>>{
           {"X-A", "1\r\nX-Injected: 2"}, {"X-B\nX", "1"}, {"", "1"}, {"X-C:", "1"}}) {
    SCOPED_TRACE(h.first);
    EXPECT_THROW(rt::New<Www>(WwwRequest{"http://127.0.0.1:1/", false, {}, {h}, 0}), rt::ArgumentException);
  }
}
