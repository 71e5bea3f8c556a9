// The loopback game server as a program: its options, a clean end on SIGTERM, state that
// survives a restart, refused fault rules, hostile texts stored as values; and the load run of
// 200 clients through the request pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/worker_thread.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/usage_log.h"
#include "tests/support/game_server.h"
#include "tests/support/temp_folder.h"

namespace vmf {
namespace {

std::pair<int, std::string> RunProgram(const std::string& args, const std::string& folder = std::string()) {
  return testing::GameServer::Run(args, folder);
}

TEST(GameServerProgram, Options) {
  struct Case {
    const char* args;
    int status;
    const char* output;
  };
  const Case cases[] = {
      {"--help", 0, "usage: vmf_game_server"},
      {"--version", 0, "vmf_game_server "},
      {"--port 70000", 2, "bad port"},
      {"--port", 2, "option --port needs a value"},
      {"--bogus", 2, "unknown option --bogus"},
      {"--port 0 --faults /nonexistent/faults.txt", 1, "cannot read"},
  };
  vmf_test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto [status, out] = RunProgram(c.args, folder.path().string());
    EXPECT_EQ(c.status, status);
    EXPECT_NE(std::string::npos, out.find(c.output)) << out;
  }
  // A refused start leaves no state file behind in the folder it ran in.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(GameServerProgram, BadFaultRulesAreRefused) {
  vmf_test::TempFolder folder;
  const std::string file = (folder.path() / "f.txt").string();
  std::ofstream(file) << "# a comment\n/echo 1 http-500\n/echo x slow\n";
  const auto [status, out] = RunProgram("--port 0 --db " + (folder.path() / "d.db").string() + " --faults " + file);
  EXPECT_EQ(1, status);
  EXPECT_NE(std::string::npos, out.find("line 3")) << out;
  testing::GameServer server;
  EXPECT_FALSE(server.AddFaults("/echo 1 no-such-fault"));
  EXPECT_FALSE(server.AddFaults("echo 1 http-500"));
  EXPECT_TRUE(server.AddFaults("/echo 1 http-500"));
}

TEST(GameServerProgram, EndsCleanlyAndKeepsItsStateAcrossARestart) {
  testing::GameServer server("/static/* 1 error-reply 418\n");
  EXPECT_EQ(std::string("NG 418\tThe server is busy|Try again later"), server.Get("/static/hello"));
  EXPECT_EQ("OK Hello from the game server", server.Get("/static/hello"));
  // A hostile text is a value like any other.
  const std::string hostile = "x'); DROP TABLE usage_records; --";
  std::string escaped;
  for (unsigned char c : hostile) {
    char b[4];
    std::snprintf(b, sizeof b, "%%%02X", c);
    escaped += b;
  }
  EXPECT_EQ("OK ", server.Get("/usage/record?v=1&kind=k&text=" + escaped));
  EXPECT_EQ("OK ", server.Get("/usage/record?v=1&kind=k&text=" + escaped + "&ts=later"));  // held once
  EXPECT_EQ("OK 1", server.Get("/usage/count"));
  EXPECT_EQ(0u, server.Get("/usage/record?v=2").rfind("NG 400", 0));
  EXPECT_EQ(0u, server.Get("/no/such/route").rfind("NG 404", 0));
  server.Restart();
  EXPECT_EQ(0, server.exitStatus());
  EXPECT_EQ("OK 1", server.Get("/usage/count"));
  EXPECT_NE(std::string::npos, server.Log().find("text=" + hostile));
  server.Stop();
  EXPECT_EQ(0, server.exitStatus());
  EXPECT_NE(std::string::npos, server.Log().find("stopped"));
}

// The echo's write counter takes only a plain decimal sequence number; the static route and the
// game's query answer the same item alike.
TEST(GameServerRoutes, SequenceNumbersAndStaticItems) {
  testing::GameServer server;
  for (const char* seq : {"", "x1", "-1", "1234567890123"}) {
    SCOPED_TRACE(seq);
    EXPECT_EQ(0u, server.Get(std::string("/echo?client=c&seq=") + seq).rfind("NG 400", 0));
  }
  EXPECT_EQ("OK ", server.Get("/echo?client=c&seq=7").substr(0, 3));
  EXPECT_EQ("OK 1 1", server.Get("/echo/count"));
  EXPECT_EQ("OK data\n216", server.Get("/static/data/version"));
  EXPECT_EQ("OK data\n216", server.Get("/game/1?a=data&b=version"));
  EXPECT_EQ(0u, server.Get("/game/1?a=data&b=none").rfind("NG 404", 0));
}

// A stop signal at any moment of the start, even before the server listens, ends it.
TEST(GameServerProgram, EndsOnSigtermAtAnyMomentOfItsStart) {
  vmf_test::TempFolder folder;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const std::string db = (folder.path() / ("s" + std::to_string(i) + ".db")).string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      const std::string program = testing::GameServer::Program();
      ::execl(program.c_str(), program.c_str(), "--port", "0", "--db", db.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(i * 4));
    ::kill(pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    for (int wait = 0; wait < 500 && done == 0; ++wait) {
      done = ::waitpid(pid, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "the server did not end on SIGTERM";
    }
  }
}

// 200 clients through the pool: every write arrives exactly once. Only the behaviour is judged;
// the sanitizer builds send fewer requests per client so the run stays short.
TEST(GameServerLoad, TwoHundredClientsLoseAndDoubleNothing) {
  testing::GameServer server;
  auto core = rt::New<AppCore>();
  core->Awake();
  AppCore::SetInstance(core.Get());
  Config::NetworkEnabled = true;
  Config::LogEnabled = false;
  Config::LogTransfers = false;
  HttpRequestPool::ResetForTests();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr int kClients = 200, kRequests = 5;
#else
  constexpr int kClients = 200, kRequests = 50;
#endif
  std::atomic<int> finished{0}, failures{0};
  std::vector<rt::Ref<WorkerThread>> threads;
  for (int c = 0; c < kClients; ++c) {
    threads.push_back(rt::New<WorkerThread>([&, c] {
      for (int r = 0; r < kRequests; ++r) {
        try {
          HttpRequestPool::RequestFirst(rt::String::FromUtf8(server.Url() + "/echo?client=c" + std::to_string(c) +
                                                             "&seq=" + std::to_string(r)),
                                        true);
        } catch (...) {
          ++failures;
        }
      }
      ++finished;
    }));
    threads.back()->Start();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  while (finished.load() < kClients && std::chrono::steady_clock::now() < deadline) {
    core->DrainTasks();
    std::this_thread::yield();
  }
  ASSERT_EQ(kClients, finished.load()) << "the load run did not end in time";
  for (auto& t : threads) t->Join();
  EXPECT_EQ(0, failures.load());
  const std::string writes = std::to_string(kClients * kRequests);
  EXPECT_EQ("OK " + writes + " " + writes, server.Get("/echo/count"));
  Config::NetworkEnabled = false;
  Config::LogTransfers = true;
  HttpRequestPool::ResetForTests();
  AppCore::SetInstance(nullptr);
}

}  // namespace
}  // namespace vmf
