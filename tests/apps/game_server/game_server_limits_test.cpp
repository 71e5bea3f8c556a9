// The loopback game server against hostile clients, over raw sockets: slow requests cut at their
// deadline while others are served, one address's connections capped, huge headers and bodies and
// bad chunks refused before any route runs; empty bodies kept as empty blobs; database and path
// texts kept out of replies and raw bytes out of the log; option files that are not plain files.
// Deadlines are set short by the server's options; every wait has a generous bound.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_server.h"
#include "tests/support/temp_folder.h"

namespace vmf {
namespace {

using Clock = std::chrono::steady_clock;

// One raw connection to the server, from the given loopback source address.
class Raw {
 public:
  Raw(int port, const char* from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &a.sin_addr);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    connected_ = bound_ && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Raw() { ::close(fd_); }
  bool ok() const { return connected_; }
  int fd() const { return fd_; }

  // False once the server has closed its side.
  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  void EndSending() { ::shutdown(fd_, SHUT_WR); }

  // What arrives until the server closes or ms pass without a byte.
  std::string Receive(int ms = 20000) {
    std::string out;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return out;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return out;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  // Whether the server has closed (or answered) within ms.
  bool Readable(int ms) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }

 private:
  int fd_ = -1;
  bool bound_ = false, connected_ = false;
};

std::string StatusOf(const std::string& reply) { return reply.substr(0, reply.find('\r')); }

// A whole request sent while the reply is read, so a server that answers early is seen to.
std::string Exchange(int port, const std::string& request) {
  Raw c(port);
  if (!c.ok()) return "no connection";
  std::thread sender([&] {
    c.Send(request);
    c.EndSending();
  });
  std::string reply = c.Receive();
  sender.join();
  return reply;
}

std::string Chunked(const std::string& body, size_t piece) {
  std::string out;
  for (size_t at = 0; at < body.size(); at += piece) {
    const size_t n = std::min(piece, body.size() - at);
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    out += size + body.substr(at, n) + "\r\n";
  }
  return out + "0\r\n\r\n";
}

TEST(GameServerLimits, SlowClientsAreCutAtTheirDeadlineAndOneAddressIsCapped) {
  constexpr int kDeadlineMs = 2000, kCap = 3;
  testing::GameServer server("", {"--request-deadline", std::to_string(kDeadlineMs), "--client-connections",
                                  std::to_string(kCap)});
  // One more slow client than the cap, from an address of its own: each sends a request line and
  // then one header byte every 50 ms, for ever.
  std::vector<std::unique_ptr<Raw>> slow;
  const auto start = Clock::now();
  for (int i = 0; i <= kCap; ++i) {
    slow.push_back(std::make_unique<Raw>(server.port(), "127.0.0.2"));
    if (!slow.back()->ok()) GTEST_SKIP() << "no second loopback address here";
    slow.back()->Send("GET /echo HTTP/1.1\r\nX-Slow: ");
  }
  std::atomic<bool> pumping{true};
  std::thread pump([&] {
    while (pumping) {
      for (auto& c : slow) c->Send("x");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  // Meanwhile a client of another address is served at once.
  EXPECT_EQ("OK Hello from the game server", server.Get("/static/hello"));
  int refused = 0, cut = 0;
  for (auto& c : slow) {
    const std::string reply = c->Receive();
    const auto elapsed = Clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(30)) << "a slow client was held too long";
    if (StatusOf(reply) == "HTTP/1.1 503 Service Unavailable") {
      ++refused;
    } else {
      EXPECT_EQ("HTTP/1.1 408 Request Timeout", StatusOf(reply));
      EXPECT_GE(elapsed, std::chrono::milliseconds(kDeadlineMs));
      ++cut;
    }
  }
  pumping = false;
  pump.join();
  EXPECT_EQ(1, refused);
  EXPECT_EQ(kCap, cut);

  // A body sent a byte at a time is cut at the same deadline; its route never runs.
  Raw body(server.port());
  ASSERT_TRUE(body.ok());
  body.Send("POST /echo?client=slow&seq=1 HTTP/1.1\r\nContent-Length: 1000\r\n\r\n");
  const auto bodyStart = Clock::now();
  while (!body.Readable(50) && Clock::now() - bodyStart < std::chrono::seconds(30)) body.Send("y");
  EXPECT_EQ("HTTP/1.1 408 Request Timeout", StatusOf(body.Receive()));
  EXPECT_EQ("OK 0 0", server.Get("/echo/count"));
}

TEST(GameServerLimits, HugeHeadersAndBodiesAndBadChunksAreRefusedBeforeTheRoute) {
  testing::GameServer server;
  const std::string big(9 << 20, 'b');  // over the 8 MiB cap
  std::string manyLines, longLine = "X-Long: " + std::string(40000, 'a') + "\r\n";
  for (int i = 0; i < 200; ++i) manyLines += "X-Line-" + std::to_string(i) + ": v\r\n";
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  };
  auto post = [](const std::string& method, const std::string& head, const std::string& body) {
    return method + " /echo?client=c&seq=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + head + "\r\n" + body;
  };
  const Case cases[] = {
      {"200 header lines", "GET /echo HTTP/1.1\r\n" + manyLines + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
      {"a 40 KB header line", "GET /echo HTTP/1.1\r\n" + longLine + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
      {"a request line without end", "GET /" + std::string(100000, 'p'), "HTTP/1.1 431 Request Header Fields Too Large"},
      {"9 MiB by length", post("POST", "Content-Length: " + std::to_string(big.size()) + "\r\n", big),
       "HTTP/1.1 413 Payload Too Large"},
      {"9 MiB in chunks", post("POST", "Transfer-Encoding: chunked\r\n", Chunked(big, 65536)),
       "HTTP/1.1 413 Payload Too Large"},
      {"9 MiB in chunks to PUT", post("PUT", "Transfer-Encoding: chunked\r\n", Chunked(big, 65536)),
       "HTTP/1.1 413 Payload Too Large"},
      {"chunks to DELETE", post("DELETE", "Transfer-Encoding: chunked\r\n", Chunked(big, 65536)),
       "HTTP/1.1 411 Length Required"},
      {"a chunk size that is no number", post("POST", "Transfer-Encoding: chunked\r\n", "zz\r\nabc\r\n0\r\n\r\n"),
       "HTTP/1.1 400 Bad Request"},
      {"a chunk cut short", post("POST", "Transfer-Encoding: chunked\r\n", "10\r\nabc"), "HTTP/1.1 400 Bad Request"},
      {"a body cut short", post("POST", "Content-Length: 10\r\n", "abc"), "HTTP/1.1 400 Bad Request"},
      {"another transfer coding", post("POST", "Transfer-Encoding: gzip\r\n", "abc"), "HTTP/1.1 400 Bad Request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.status, StatusOf(Exchange(server.port(), c.request)));
  }
  EXPECT_EQ("OK 0 0", server.Get("/echo/count"));
  EXPECT_NE(std::string::npos, server.Log().find("POST /echo refused=413"));

  // Bodies within the caps still arrive whole, chunked or not, and one without length is empty.
  const std::string mid(100000, 'm');
  const std::string chunked = Exchange(server.port(), post("POST", "Transfer-Encoding: chunked\r\n", Chunked(mid, 1000)));
  EXPECT_EQ("HTTP/1.1 200 OK", StatusOf(chunked));
  EXPECT_EQ("OK " + mid, chunked.substr(chunked.find("\r\n\r\n") + 4));
  const std::string bare = Exchange(server.port(), "POST /pending/send HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ("HTTP/1.1 200 OK", StatusOf(bare));
  EXPECT_EQ("OK 1 1", server.Get("/echo/count"));
}

// A request the parser cannot take, or a body framed two ways, is answered once and ends the
// connection: nothing after it is read as a request, and no route runs.
TEST(GameServerLimits, AMalformedRequestOrTwoLengthsEndTheConnectionUnserved) {
  testing::GameServer server;
  const std::string next = "GET /echo?client=after&seq=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string post = "POST /echo?client=two&seq=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  struct Case {
    const char* name;
    std::string request;
  };
  const Case cases[] = {
      {"an unknown version", "GET /x HTTP/9.9\r\nHost: 127.0.0.1\r\n\r\n" + next},
      {"two lengths", post + "Content-Length: 3\r\nContent-Length: 5\r\n\r\nabcde" + next},
      {"one length twice", post + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc" + next},
      {"a length beside chunks", post + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n" + next},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = Exchange(server.port(), c.request);
    EXPECT_EQ("HTTP/1.1 400 Bad Request", StatusOf(reply));
    EXPECT_EQ(reply.find("HTTP/1.1 ", 1), std::string::npos) << reply;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
  }
  EXPECT_EQ("OK 0 0", server.Get("/echo/count"));
}

// Bodies take their announced length from one budget: while one holds it all, another waits a
// moment and is refused 503 before its route runs; once the first is done, bodies are served again.
TEST(GameServerLimits, BodiesOverTheBudgetWaitThenAreRefused) {
  constexpr int64_t kBudget = 8 << 20;
  testing::GameServer server("", {"--body-budget", std::to_string(kBudget), "--request-deadline", "2000"});
  const std::string small = "POST /echo?client=small&seq=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\nabc";
  std::unique_ptr<Raw> big;
  std::string refused;
  for (int attempt = 0; attempt < 20 && refused.empty(); ++attempt) {
    // The whole budget, announced and then never sent (cut at the deadline).
    if (!big || big->Readable(0)) {
      big = std::make_unique<Raw>(server.port());
      big->Send("POST /echo?client=big&seq=1 HTTP/1.1\r\nContent-Length: " + std::to_string(kBudget) + "\r\n\r\nab");
    }
    const std::string reply = Exchange(server.port(), small);
    if (StatusOf(reply) == "HTTP/1.1 503 Service Unavailable") refused = reply;
  }
  ASSERT_FALSE(refused.empty()) << "no request was refused for the budget";
  EXPECT_NE(refused.find("The server is busy"), std::string::npos) << refused;
  EXPECT_EQ("HTTP/1.1 408 Request Timeout", StatusOf(big->Receive()));
  const std::string served = Exchange(server.port(), small);
  EXPECT_EQ("HTTP/1.1 200 OK", StatusOf(served));
  EXPECT_EQ("OK 1 1", server.Get("/echo/count"));
}

// Every client here has the same address: with it at its cap, a client that sends a whole
// request at once is served on a spare worker, and one more slow connection is refused.
TEST(GameServerLimits, AWholeRequestIsServedWhileSlowConnectionsHoldTheAddressesCap) {
  constexpr int kCap = 3;
  testing::GameServer server("", {"--client-connections", std::to_string(kCap)});
  std::vector<std::unique_ptr<Raw>> slow;
  bool full = false;
  for (int i = 0; i < 2 * kCap && !full; ++i) {
    slow.push_back(std::make_unique<Raw>(server.port()));
    ASSERT_TRUE(slow.back()->ok());
    slow.back()->Send("GET /echo HTTP/1.1\r\nX-Slow: ");
    // Over the cap a part of a header is refused once the moment for it has passed.
    if (slow.back()->Readable(2000)) {
      EXPECT_EQ("HTTP/1.1 503 Service Unavailable", StatusOf(slow.back()->Receive()));
      full = true;
    }
  }
  ASSERT_TRUE(full) << "the address's cap was never reached";
  EXPECT_EQ(static_cast<size_t>(kCap + 1), slow.size());
  EXPECT_EQ("OK Hello from the game server", server.Get("/static/hello"));
  const std::string whole = Exchange(server.port(), "GET /echo?client=whole&seq=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ("HTTP/1.1 200 OK", StatusOf(whole));
}

// A reply goes out in more than one write: with Nagle's algorithm on, each would wait for the
// client's delayed acknowledgement. The server's end of a connection is looked at through a copy
// of its descriptor (the server is this test's child).
TEST(GameServerLimits, TheServersEndOfAConnectionSendsWithoutDelay) {
  testing::GameServer server;
  Raw c(server.port());
  ASSERT_TRUE(c.ok());
  ASSERT_TRUE(c.Send("GET /static/hello HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  ASSERT_TRUE(c.Readable(20000));  // answered, and the connection is kept
  sockaddr_in mine{};
  socklen_t length = sizeof mine;
  ASSERT_EQ(0, ::getsockname(c.fd(), reinterpret_cast<sockaddr*>(&mine), &length));
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, server.pid(), 0));
  if (pidfd < 0) GTEST_SKIP() << "no pidfd here";
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(server.pid()) + "/fd")) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, std::stoi(entry.path().filename().string()), 0));
    if (fd < 0) continue;
    sockaddr_in peer{};
    length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
        peer.sin_port == mine.sin_port) {
      int on = 0;
      length = sizeof on;
      EXPECT_EQ(0, ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &length));
      EXPECT_NE(0, on);
      ++found;
    }
    ::close(fd);
  }
  ::close(pidfd);
  if (found == 0) GTEST_SKIP() << "the server's descriptors cannot be copied here";
  EXPECT_EQ(1, found);
}

TEST(GameServerLimits, EmptyBodiesAreStoredAndNoDatabaseTextReachesTheClient) {
  vmf_test::TempFolder folder;
  const std::string seed = (folder.path() / "seed.sql").string();
  std::ofstream(seed) << "CREATE TRIGGER refuse BEFORE INSERT ON report_uploads "
                         "BEGIN SELECT RAISE(ABORT, 'private detail of the store'); END;\n";
  testing::GameServer server("", {"--seed", seed});
  EXPECT_EQ("OK ", server.Post("/pending/send", ""));
  EXPECT_EQ("OK ", server.Get("/pending/send"));
  EXPECT_EQ("OK ", server.Get("/status.do?uid=u1"));
  EXPECT_EQ("OK ", server.Post("/transfer/216/up?label=data&index=0&stamp=1.5", ""));
  EXPECT_EQ("OK \n\n", server.Get("/service/pending"));
  EXPECT_EQ("OK status u1    \n", server.Get("/typed/list"));

  // The store's failure is logged; the client hears only that the server failed.
  const std::string failed = server.Post("/report/upload?act=report&uid=u1", "report");
  EXPECT_EQ("NG 500\tServer failure", failed.substr(0, failed.find('\n')));
  EXPECT_NE(std::string::npos, server.Log().find("private detail of the store"));

  // A path's control bytes reach the log escaped, on the request's one line.
  const size_t lines = server.LogLines();
  server.Get("/a%1B%5B31m%00b%0Afake%20line");
  const std::string log = server.Log();
  EXPECT_EQ(lines + 1, server.LogLines());
  EXPECT_NE(std::string::npos, log.find("GET /a\\x1B[31m\\x00b\\x0Afake line"));
  EXPECT_EQ(std::string::npos, log.find('\x1B'));
}

TEST(GameServerLimits, OptionFilesThatAreNoPlainFilesAreRefusedAtOnce) {
  vmf_test::TempFolder folder;
  const std::string dir = folder.path().string();
  const std::string fifo = dir + "/fifo", sub = dir + "/sub", huge = dir + "/huge.txt", bad = dir + "/bad.sql";
  std::ofstream(bad) << "THIS IS NOT SQL;\n";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  std::filesystem::create_directory(sub);
  std::ofstream(huge) << std::string((1 << 20) + 1, '#');
  const std::string db = " --port 0 --db " + dir + "/state.db ";
  struct Case {
    std::string args;
    const char* says;
  };
  const Case cases[] = {
      {"--faults /dev/zero", "/dev/zero"},   {"--faults " + fifo, fifo.c_str()},
      {"--faults " + sub, sub.c_str()},      {"--faults " + huge, huge.c_str()},
      {"--seed /dev/zero", "/dev/zero"},     {"--seed " + fifo, fifo.c_str()},
      {"--seed " + sub, sub.c_str()},        {"--query-key /dev/zero", "/dev/zero"},
      {"--query-key " + fifo, fifo.c_str()}, {"--query-key " + sub, sub.c_str()},
      {"--log " + sub, sub.c_str()},         {"--request-deadline 0", "bad request deadline"},
      {"--client-connections 999", "bad connection count"},
      // A log that takes nothing, and a seed that fails once the file is made, leave no file.
      {"--log /dev/full", "cannot write the log /dev/full"},
      {"--seed " + bad, "seed: near \"THIS\": syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto before = Clock::now();
    const auto [status, out] = testing::GameServer::Run(db + c.args);
    EXPECT_EQ(c.args.rfind("--request", 0) == 0 || c.args.rfind("--client", 0) == 0 ? 2 : 1, status) << out;
    EXPECT_NE(std::string::npos, out.find(c.says)) << out;
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(30));
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/state.db"));
}

}  // namespace
}  // namespace vmf
