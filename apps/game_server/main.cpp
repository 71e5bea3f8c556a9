// vmf_game_server: the loopback game server. It speaks the client's protocol on 127.0.0.1 only,
// keeps its state in one SQLite file, logs every request with its decoded fields and plays the
// faults it is told to, so every online feature runs end to end on one machine.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "apps/game_server/address.h"
#include "apps/game_server/dispatch.h"
#include "apps/game_server/faults.h"
#include "apps/game_server/guarded_server.h"
#include "apps/game_server/routes.h"
#include "apps/game_server/store.h"
#include "apps/game_server/text_parse.h"
#include "engine/core/files.h"

#ifndef VMF_QUERY_KEY_FILE
#define VMF_QUERY_KEY_FILE "request_query_key.txt"
#endif
#ifndef VMF_VERSION
#define VMF_VERSION "0"
#endif

namespace game_server {
namespace {

constexpr const char* kUsage =
    "usage: vmf_game_server [--port N] [--db FILE] [--faults FILE] [--log FILE]\n"
    "  --port N      port on 127.0.0.1 (0 picks a free one; default 8086)\n"
    "  --db FILE     the state file, created with its schema when missing (default vmf_server.db)\n"
    "  --faults FILE fault rules, one per line: PATTERN COUNT KIND [ARG]\n"
    "  --log FILE    the request log (default: standard error)\n"
    "  --seed FILE   SQL statements run once the schema is made (fixtures of visible runs)\n"
    "  --query-key FILE  the key of the requests' protected query (default: the data folder's)\n"
    "  --request-deadline MS  time for a request's line, headers and body (default 10000)\n"
    "  --client-connections N  connections one client address may hold (default and most 224)\n"
    "  --body-budget BYTES  the bodies of all requests at once (default 64 MiB, at least the 8 MiB cap)\n"
    "  --help, --version\n";

// Every line is flushed and checked: the first that cannot be written is said once on standard
// error, and the server stops (onFailure), rather than run on with a log that keeps nothing.
class RequestLog {
 public:
  explicit RequestLog(const std::string& path) : path_(path) {
    if (!path.empty()) file_.open(path, std::ios::app);
  }
  bool ok() const { return path_.empty() || (file_.is_open() && file_.good()); }
  bool failed() const { return failed_.load(); }
  std::function<void()> onFailure;
  bool Write(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    if (failed_) return false;
    std::ostream& out = file_.is_open() ? static_cast<std::ostream&>(file_) : std::cerr;
    out << line << '\n';
    out.flush();
    if (out.good()) return true;
    failed_ = true;
    const int error = errno;
    std::cerr << "vmf_game_server: cannot write the log " << (path_.empty() ? "(standard error)" : path_) << ": "
              << std::strerror(error) << '\n';
    if (onFailure) onFailure();
    return false;
  }

 private:
  std::string path_;
  std::mutex lock_;
  std::ofstream file_;
  std::atomic<bool> failed_{false};
};

// An option's file, read whole: a regular file of at most maxBytes, or the reason it is refused.
bool ReadOptionFile(const std::string& path, int64_t maxBytes, std::string* text, std::string* error) {
  try {
    const auto bytes = engine::Files::ReadWhole(path, maxBytes);
    if (!bytes) {
      *error = "cannot read " + path;
      return false;
    }
    text->assign(bytes->begin(), bytes->end());
    return true;
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}

// Caps of the option files, far above any real one.
constexpr int64_t kMaxFaultsBytes = 1 << 20;
constexpr int64_t kMaxSeedBytes = 64 << 20;

struct Options {
  int port = 8086;
  std::string db = "vmf_server.db";
  std::string faults;
  std::string log;
  std::string seed;
  std::string queryKey = VMF_QUERY_KEY_FILE;
  ServerLimits limits;
};

int Run(const Options& o) {
  // The option files are read before the stop signals are blocked, each through the bounded
  // reader: a FIFO or a device named by mistake is refused, and a start stuck anyway still ends
  // on SIGTERM.
  FaultTable faults;
  std::string text, error;
  if (!o.faults.empty() &&
      (!ReadOptionFile(o.faults, kMaxFaultsBytes, &text, &error) || !faults.Add(text, &error))) {
    std::cerr << "vmf_game_server: " << error << '\n';
    return 1;
  }
  std::string seed;
  if (!o.seed.empty() && !ReadOptionFile(o.seed, kMaxSeedBytes, &seed, &error)) {
    std::cerr << "vmf_game_server: " << error << '\n';
    return 1;
  }
  const std::vector<uint8_t> queryKey = ReadQueryKey(o.queryKey, &error);
  if (queryKey.empty()) {
    std::cerr << "vmf_game_server: " << error << '\n';
    return 1;
  }
  std::error_code ec;
  if (!o.log.empty() && std::filesystem::is_directory(o.log, ec)) {
    std::cerr << "vmf_game_server: the log " << o.log << " is a folder\n";
    return 1;
  }
  RequestLog log(o.log);
  if (!log.ok()) {
    std::cerr << "vmf_game_server: cannot write " << o.log << '\n';
    return 1;
  }
  // The first line, before anything is made: a log that takes nothing (a full disk, /dev/full)
  // refuses the start.
  if (!log.Write("started")) return 1;

  // SIGTERM and SIGINT go to one waiting thread, which stops the server; the other threads never
  // see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // The state file last: a start refused for its options leaves no file behind, nor one this
  // start made and could not fill (a seed that fails).
  std::unique_ptr<Store> store;
  const bool existed = std::filesystem::exists(o.db, ec);
  try {
    store = std::make_unique<Store>(o.db);
    SeedRankingPictures(*store);
    if (!o.seed.empty()) store->RunScript(seed);
  } catch (const std::exception& e) {
    std::cerr << "vmf_game_server: " << e.what() << '\n';
    store.reset();
    if (!existed)
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(o.db + suffix, ec);
    return 1;
  }
  Dispatcher dispatcher(*store, faults, queryKey);

  GuardedServer server(o.limits);
  auto plain = [&](const httplib::Request& hreq, httplib::Response& res) {
    log.Write(dispatcher.Answer(hreq, std::string(), res));
  };
  // Every body is read here, capped: the library's own reading caps neither chunked nor
  // compressed bodies. A body that cannot be read whole is refused before any route runs.
  auto withBody = [&](const httplib::Request& hreq, httplib::Response& res, const httplib::ContentReader& reader) {
    std::string body;
    if (!server.ReadBody(hreq, reader, res, &body)) {
      log.Write(hreq.method + " " + Printable(hreq.path) + " refused=" + std::to_string(res.status));
      return;
    }
    log.Write(dispatcher.Answer(hreq, std::move(body), res));
  };
  // Any path, a decoded line break in it too ('.' would not match one).
  const std::string anyPath = "[\\s\\S]*";
  server.Get(anyPath, plain);
  server.Post(anyPath, withBody);
  server.Put(anyPath, withBody);
  server.Patch(anyPath, withBody);
  server.Delete(anyPath, withBody);

  const int port = server.Bind(o.port);
  if (port < 0) {
    std::cerr << "vmf_game_server: cannot listen on 127.0.0.1:" << o.port << '\n';
    return 1;
  }
  std::cout << "listening on 127.0.0.1:" << port << std::endl;

  // A stop signal may come before the server listens: stop() is repeated until listen returns.
  std::atomic<bool> listenEnded{false};
  std::atomic<bool> stopping{false};
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    stopping = true;
    StopHolds();
    while (!listenEnded.load()) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  log.onFailure = [] { kill(getpid(), SIGTERM); };
  const bool clean = server.listen_after_bind();
  listenEnded.store(true);
  if (!stopping.load()) {
    // The server ended by itself: wake the stopper so the thread can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
  }
  stopper.join();
  log.Write("stopped");
  if (log.failed()) return 1;
  return clean || stopping ? 0 : 1;
}

}  // namespace
}  // namespace game_server

int main(int argc, char** argv) {
  game_server::Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that takes a value but ends the line is named as such, not as unknown.
    const bool takesValue = a == "--port" || a == "--db" || a == "--faults" || a == "--log" || a == "--seed" ||
                            a == "--query-key" || a == "--request-deadline" || a == "--client-connections" ||
                            a == "--body-budget";
    if (takesValue && i + 1 >= argc) {
      std::cerr << "vmf_game_server: option " << a << " needs a value\n" << game_server::kUsage;
      return 2;
    }
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help") {
      std::cout << game_server::kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "vmf_game_server " << VMF_VERSION << '\n';
      return 0;
    } else if (a == "--port" && value(&v)) {
      int64_t p = 0;
      if (!game_server::ParseInt(v, &p) || p < 0 || p > 65535) {
        std::cerr << "vmf_game_server: bad port " << v << '\n';
        return 2;
      }
      o.port = static_cast<int>(p);
    } else if (a == "--request-deadline" && value(&v)) {
      if (!game_server::ParseInt(v, &o.limits.requestDeadlineMs) || o.limits.requestDeadlineMs < 1 ||
          o.limits.requestDeadlineMs > 600000) {
        std::cerr << "vmf_game_server: bad request deadline " << v << " (1 to 600000 ms)\n";
        return 2;
      }
    } else if (a == "--client-connections" && value(&v)) {
      int64_t n = 0;
      if (!game_server::ParseInt(v, &n) || n < 1 || n > game_server::ServerLimits::kMaxClientConnections) {
        std::cerr << "vmf_game_server: bad connection count " << v << " (1 to "
                  << game_server::ServerLimits::kMaxClientConnections << ")\n";
        return 2;
      }
      o.limits.clientConnections = static_cast<int>(n);
    } else if (a == "--body-budget" && value(&v)) {
      int64_t n = 0;
      const int64_t least = static_cast<int64_t>(o.limits.bodyBytes);
      if (!game_server::ParseInt(v, &n) || n < least || n > (int64_t{4} << 30)) {
        std::cerr << "vmf_game_server: bad body budget " << v << " (" << least << " to 4 GiB)\n";
        return 2;
      }
      o.limits.bodyBudget = static_cast<size_t>(n);
    } else if (a == "--db" && value(&o.db)) {
    } else if (a == "--faults" && value(&o.faults)) {
    } else if (a == "--query-key" && value(&o.queryKey)) {
    } else if (a == "--log" && value(&o.log)) {
    } else if (a == "--seed" && value(&o.seed)) {
    } else {
      std::cerr << "vmf_game_server: unknown option " << a << '\n' << game_server::kUsage;
      return 2;
    }
  }
  return game_server::Run(o);
}
