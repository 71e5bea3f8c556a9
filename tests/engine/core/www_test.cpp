/*
 * Sends HTTP requests through Www to loopback servers and checks the status, headers, body and
 * kind of failure that come back. Constructing a Www starts its request, which runs on while the
 * test polls, so WaitDone has to come before any result is read. Routes are set before the request
 * that uses them, and the servers record the heads and bodies they receive for the test to
 * inspect. The default body cap and time-out are static, shared by all requests, so the test that
 * changes them puts them back.
 */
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
  // A steady clock, so that a change of the system time neither shortens nor stretches the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!w->isDone() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A fatal assertion in a helper leaves only the helper; the calling test goes on to its own
  // checks.
  ASSERT_TRUE(w->isDone());
}

// A loopback port nothing listens on.
int ClosedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind picks a free one; getsockname then tells which.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  // The socket never listened and is closed by now, so a connection to this port is refused. The
  // number comes in network byte order.
  return ntohs(addr.sin_port);
}

// Headers must be empty or whole lines each ending in CR LF, because Content-Length is joined
// straight on. The length is the body's byte count, NULs included: "made" gives 4.
std::string Reply(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TEST(Www, GetGivesStatusHeadersAndRawBytes) {
  LoopbackHttpServer server;
  // The explicit 7 is needed: the body holds a NUL after four bytes, where a plain C string would
  // end.
  const std::string body("\x89PNG\0\x01\xff", 7);
  server.Route("/time", Reply("200 OK", "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\nX-Kind: blob\r\n", body));
  auto w = rt::New<Www>(rt::String::FromUtf8(server.Url("/time")), rt::Array<uint8_t>());
  WaitDone(w);
  EXPECT_EQ(w->failure(), WwwFailure::None);
  EXPECT_TRUE(w->error().IsEmpty());
  EXPECT_EQ(w->responseCode(), 200);
  // Sent as "Date" and asked for as "date": names match whatever their case.
  EXPECT_EQ(w->ResponseHeader("date").ToUtf8(), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(w->ResponseHeader("X-KIND").ToUtf8(), "blob");
  // An absent header is null, which tells it from one with an empty value.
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
  // A NUL and a byte that is not valid UTF-8: handled as text, the body would be cut short or
  // altered.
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
  // With an Expect: 100-continue header the client would wait for an interim reply before sending
  // the body.
  EXPECT_EQ(head.find("Expect:"), std::string::npos);
}

TEST(Www, RedirectsAreFollowedWithinHttpOnly) {
  LoopbackHttpServer server;
  // A relative location, resolved against the address of the request.
  server.Route("/old", Reply("302 Found", "Location: /new\r\n", ""));
  server.Route("/new", Reply("200 OK", "X-Final: yes\r\n", "moved here"));
  server.Route("/away", Reply("302 Found", "Location: file:///etc/passwd\r\n", ""));
  auto ok = rt::New<Www>(rt::String::FromUtf8(server.Url("/old")), rt::Array<uint8_t>());
  WaitDone(ok);
  EXPECT_EQ(ok->responseCode(), 200);
  EXPECT_EQ(ok->text().ToUtf8(), "moved here");
  EXPECT_EQ(ok->ResponseHeader("X-Final").ToUtf8(), "yes");
  EXPECT_TRUE(ok->ResponseHeader("Location").IsNull());  // headers of the final response only

  // One address leaves HTTP by a redirect, the other two never were HTTP. All are reported through
  // failure() rather than thrown, with no bytes.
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
  // Announces 100 bytes, sends 10 and closes, so the end of the connection must not pass for the
  // end of the body.
  server.Route("/cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly ten..");
  struct Case {
    std::string url;
    WwwFailure failure;
    const char* words;
  };
  // Dropping the 4 characters of "http" leaves "://" and the rest, so the scheme becomes https
  // with the same host and port.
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
    // A 404 arrives whole yet counts as a failure, so both error and body are set.
    if (c.failure == WwwFailure::HttpStatus) {
      EXPECT_EQ(w->text().ToUtf8(), "no such page");  // the error body stays readable
    }
  }

  // A server that does not answer within the request's time-out.
  server.Hold();
  // The last value is the request's own time-out in milliseconds.
  auto slow = rt::New<Www>(WwwRequest{rt::String::FromUtf8(server.Url("/slow")), false, {}, {}, 200});
  WaitDone(slow);
  EXPECT_EQ(slow->failure(), WwwFailure::TimedOut);
  EXPECT_NE(slow->error().ToUtf8().find("timed out"), std::string::npos);
  // Released only once the time-out has been seen; earlier, the reply could still arrive and the
  // request succeed.
  server.Release();
}

TEST(Www, HeadersThatWouldSplitTheRequestAreRefused) {
  // A line break in a value or name, an empty name and a name with a colon: each would change how
  // the header block is read.
  for (const auto& h : std::vector<std::pair<std::string, std::string>>{
           {"X-A", "1\r\nX-Injected: 2"}, {"X-B\nX", "1"}, {"", "1"}, {"X-C:", "1"}}) {
    SCOPED_TRACE(h.first);
    // The constructor throws, so nothing is sent and the address needs no listener.
    EXPECT_THROW(rt::New<Www>(WwwRequest{"http://127.0.0.1:1/", false, {}, {h}, 0}), rt::ArgumentException);
  }
}

// Replies that never end, that come too slowly, or that are larger than the request allows.
TEST(Www, EveryRequestHasABodyCapAndATimeOut) {
  LoopbackHttpServer server;
  // No Content-Length, so the cap can only act on the bytes counted as they arrive. The bound on
  // bytes sent at the end adds the three caps, 64 + 2 + 1 MiB, and 16 MiB of allowance: 83 MiB.
  server.RouteEndless("/endless", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
  // Announces 5000000 bytes but sends 3. Under a cap of 4096 this is TooLarge, not Truncated.
  server.Route("/announced", "HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\nConnection: close\r\n\r\nabc");
  server.Route("/fits", Reply("200 OK", "", std::string(1000, 'b')));
  server.RouteSlow("/slow", Reply("200 OK", "", std::string(200, 's')), 20);
  struct Case {
    const char* path;
    int32_t timeoutMillis;  // 0: the setting
    int64_t maxBodyBytes;   // 0: the setting
    WwwFailure failure;
    const char* words;
    // Rows that leave out the last two values run under the real defaults.
    int64_t defaultMaxBody = Www::kDefaultMaxBodyBytes;
    int32_t defaultTimeout = Www::kDefaultTimeoutMillis;
  };
  // The cap is inclusive: the 1000-byte body passes at 1000 and fails at 999. 1 << 20 is the
  // 1048576 of the message, 2 << 20 the 2097152.
  const Case cases[] = {
      {"/endless", 0, 1 << 20, WwwFailure::TooLarge, "cap of 1048576 bytes"},
      {"/endless", 0, 0, WwwFailure::TooLarge, "cap of 2097152 bytes", 2 << 20},
      // The endless reply under the real default ends too (64 MiB), with nothing kept.
      {"/endless", 0, 0, WwwFailure::TooLarge, "too large"},
      {"/announced", 0, 4096, WwwFailure::TooLarge, "too large"},
      {"/fits", 0, 1000, WwwFailure::None, ""},
      {"/fits", 0, 999, WwwFailure::TooLarge, "too large"},
      {"/slow", 300, 0, WwwFailure::TimedOut, "timed out"},
      {"/slow", 0, 0, WwwFailure::TimedOut, "timed out", Www::kDefaultMaxBodyBytes, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.maxBodyBytes) + " " + std::to_string(c.timeoutMillis));
    // Set for every row, before the request is made, or the previous row's defaults would carry
    // over.
    Www::SetDefaultMaxBodyBytes(c.defaultMaxBody);
    Www::SetDefaultTimeoutMillis(c.defaultTimeout);
    WwwRequest r;
    r.url = rt::String::FromUtf8(server.Url(c.path));
    r.timeoutMillis = c.timeoutMillis;
    r.maxBodyBytes = c.maxBodyBytes;
    auto w = rt::New<Www>(r);
    WaitDone(w);
    EXPECT_EQ(w->failure(), c.failure);
    EXPECT_NE(w->error().ToUtf8().find(c.words), std::string::npos) << w->error().ToUtf8();
    // What arrived before the cap was hit is dropped, not handed out as a partial body.
    if (c.failure == WwwFailure::TooLarge) EXPECT_EQ(w->bytes().Length(), 0);
    if (c.failure == WwwFailure::None) EXPECT_EQ(w->bytes().Length(), 1000);
  }
  Www::SetDefaultMaxBodyBytes(Www::kDefaultMaxBodyBytes);
  Www::SetDefaultTimeoutMillis(Www::kDefaultTimeoutMillis);
  // The endless server was stopped by the client, not by memory: what it sent stays near the caps.
  EXPECT_LT(server.EndlessBytesSent(), (int64_t{64} + 2 + 1 + 16) << 20);
}

// libcurl drops only its own credentials on a redirect; the request's headers (a token) must not
// reach another host either.
TEST(Www, TheRequestsHeadersStayWithItsFirstOrigin) {
  LoopbackHttpServer server, other;
  const std::string port = std::to_string(std::stoi(server.Url("").substr(17)));
  server.Route("/same", Reply("302 Found", "Location: /here\r\n", ""));
  server.Route("/here", Reply("200 OK", "", "here"));
  // The same server and port under another host name, which already counts as another origin.
  server.Route("/to-host", Reply("302 Found", "Location: http://localhost:" + port + "/there\r\n", ""));
  server.Route("/to-port", Reply("307 Temporary Redirect", "Location: " + other.Url("/there") + "\r\n", ""));
  // Sends the request home again, so /to-port makes three requests: server, other, server.
  other.Route("/there", Reply("302 Found", "Location: " + server.Url("/back") + "\r\n", ""));
  server.Route("/there", Reply("200 OK", "", "there"));
  server.Route("/back", Reply("200 OK", "", "back"));
  struct Case {
    const char* path;
    bool post;
    size_t requests;  // both servers together
    int withToken;
    const char* body;
  };
  const Case cases[] = {
      {"/same", false, 2, 2, "here"},
      {"/to-host", false, 2, 1, "there"},
      // A 307 keeps the post, not the token; nor does the token come back on the way home.
      {"/to-port", true, 3, 1, "back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The servers' records grow over all rows, so the counts before the request mark where this
    // row's heads begin.
    const size_t mineBefore = server.Heads().size(), theirsBefore = other.Heads().size();
    WwwRequest r;
    r.url = rt::String::FromUtf8(server.Url(c.path));
    r.post = c.post;
    r.body = {'p'};
    r.headers = {{"X-Token", "secret"}};
    auto w = rt::New<Www>(r);
    WaitDone(w);
    EXPECT_EQ(w->failure(), WwwFailure::None) << w->error().ToUtf8();
    EXPECT_EQ(w->text().ToUtf8(), c.body);
    std::vector<std::string> heads;
    const auto mine = server.Heads(), theirs = other.Heads();
    // This server's heads go in first, which makes heads[0] the row's first request; the rest are
    // grouped by server, not by time.
    heads.insert(heads.end(), mine.begin() + static_cast<long>(mineBefore), mine.end());
    heads.insert(heads.end(), theirs.begin() + static_cast<long>(theirsBefore), theirs.end());
    ASSERT_EQ(heads.size(), c.requests);
    EXPECT_NE(heads[0].find("X-Token: secret"), std::string::npos) << heads[0];  // the first origin has it
    int withToken = 0;
    // Looks for the name alone, so a header passed on with another value would count too.
    for (const std::string& h : heads) withToken += h.find("X-Token") != std::string::npos;
    EXPECT_EQ(withToken, c.withToken);
    if (c.post) EXPECT_NE(theirs.back().find("POST /there "), std::string::npos) << theirs.back();
  }
}
