// vmf_game_server: the loopback game server. It speaks the client's protocol on 127.0.0.1 only,
// keeps its state in one SQLite file, logs every request with its decoded fields and plays the
// faults it is told to, so every online feature runs end to end on one machine.
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "apps/game_server/address.h"
#include "apps/game_server/faults.h"
#include "apps/game_server/routes.h"
#include "apps/game_server/store.h"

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
    "  --help, --version\n";

std::mutex g_stopLock;
std::condition_variable g_stopSignal;
std::atomic<bool> g_stopping{false};  // written under g_stopLock, read by the waits' predicate

// Waits up to ms, or until the server stops.
void HoldFor(int64_t ms) {
  std::unique_lock<std::mutex> hold(g_stopLock);
  g_stopSignal.wait_for(hold, std::chrono::milliseconds(ms), [] { return g_stopping.load(); });
}

class RequestLog {
 public:
  explicit RequestLog(const std::string& path) {
    if (!path.empty()) file_.open(path, std::ios::app);
  }
  bool ok() const { return !file_.is_open() || file_.good(); }
  void Write(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    std::ostream& out = file_.is_open() ? static_cast<std::ostream&>(file_) : std::cerr;
    out << line << '\n';
    out.flush();
  }

 private:
  std::mutex lock_;
  std::ofstream file_;
};

// Control characters in logged values are shown escaped, so a line stays one line.
std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text.substr(0, 400)) {
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return text.size() > 400 ? out + "..." : out;
}

void SendPlain(httplib::Response& res, const Reply& reply) {
  res.status = reply.status;
  for (const auto& [k, v] : reply.headers) res.set_header(k, v);
  res.set_content(reply.body, reply.contentType.c_str());
}

// Sends the reply as the fault says; faults that replace the reply never run the route.
void SendWithFault(httplib::Response& res, const FaultRule& f, const std::function<Reply()>& normal) {
  switch (f.kind) {
    case FaultKind::Hold: {
      const Reply r = normal();
      HoldFor(f.arg >= 0 ? f.arg : 90000);
      SendPlain(res, r);
      return;
    }
    case FaultKind::CloseBefore:
      res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink&) { return false; });
      return;
    case FaultKind::CloseDuring:
    case FaultKind::LongBody: {
      const auto body = std::make_shared<std::string>(normal().body);
      const bool during = f.kind == FaultKind::CloseDuring;
      const size_t announced = during ? body->size() : body->size() + 64;
      const size_t sent = during ? body->size() / 2 : body->size();
      res.set_content_provider(announced, "application/octet-stream",
                               [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < sent) sink.write(body->data() + offset, sent - offset);
                                 return offset < sent;
                               });
      return;
    }
    case FaultKind::Http500:
      res.status = 500;
      res.set_content("internal error", "text/plain");
      return;
    case FaultKind::Http404:
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    case FaultKind::Redirect:
      res.set_redirect("ftp://127.0.0.1/elsewhere", 302);
      return;
    case FaultKind::WrongStatus:
      res.set_content(std::string("XY ") + "payload", "application/octet-stream");
      return;
    case FaultKind::BlobMinusOne: {
      std::string body = "OK ";
      AppendInt32(body, -1);
      res.set_content(body, "application/octet-stream");
      return;
    }
    case FaultKind::BlobPastEnd: {
      std::string body = "OK ";
      AppendInt32(body, 1 << 30);
      body += "abc";
      res.set_content(body, "application/octet-stream");
      return;
    }
    case FaultKind::RandomBytes: {
      std::mt19937 gen(static_cast<uint32_t>(std::random_device{}()));
      std::string body(static_cast<size_t>(f.arg > 0 ? std::min<int64_t>(f.arg, 1 << 20) : 64), '\0');
      for (char& c : body) c = static_cast<char>(gen() & 0xFF);
      res.set_content(body, "application/octet-stream");
      return;
    }
    case FaultKind::ErrorReply:
      SendPlain(res, ErrorReply(static_cast<int32_t>(f.arg >= 0 ? f.arg : 503), "The server is busy|Try again later"));
      return;
    case FaultKind::Slow: {
      const auto body = std::make_shared<std::string>(normal().body);
      const int64_t pause = f.arg >= 0 ? f.arg : 20;
      res.set_content_provider(body->size(), "application/octet-stream",
                               [body, pause](size_t offset, size_t, httplib::DataSink& sink) {
                                 HoldFor(pause);
                                 sink.write(body->data() + offset, 1);
                                 return true;
                               });
      return;
    }
  }
}

struct Options {
  int port = 8086;
  std::string db = "vmf_server.db";
  std::string faults;
  std::string log;
  std::string seed;
  std::string queryKey = VMF_QUERY_KEY_FILE;
};

int Run(const Options& o) {
  // SIGTERM and SIGINT go to one waiting thread, which stops the server; the other threads never
  // see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  FaultTable faults;
  if (!o.faults.empty()) {
    std::ifstream in(o.faults);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !faults.Add(text.str(), &error)) {
      std::cerr << "vmf_game_server: " << (in ? error : "cannot read " + o.faults) << '\n';
      return 1;
    }
  }
  RequestLog log(o.log);
  if (!log.ok()) {
    std::cerr << "vmf_game_server: cannot write " << o.log << '\n';
    return 1;
  }
  std::string keyError;
  const std::vector<uint8_t> queryKey = ReadQueryKey(o.queryKey, &keyError);
  if (queryKey.empty()) {
    std::cerr << "vmf_game_server: " << keyError << '\n';
    return 1;
  }
  // The state file last: a start refused for its options leaves no file behind.
  std::unique_ptr<Store> store;
  try {
    store = std::make_unique<Store>(o.db);
    SeedRankingPictures(*store);
    if (!o.seed.empty()) {
      std::ifstream in(o.seed);
      std::stringstream sql;
      sql << in.rdbuf();
      if (!in) throw std::runtime_error("cannot read " + o.seed);
      store->RunScript(sql.str());
    }
  } catch (const std::exception& e) {
    std::cerr << "vmf_game_server: " << e.what() << '\n';
    return 1;
  }
  RouteTable routes;
  RegisterRoutes(routes);
  RegisterPrefetchRoutes(routes, queryKey);
  Services services{*store, faults};

  httplib::Server server;
  server.set_payload_max_length(8 << 20);
  server.set_read_timeout(30, 0);
  server.set_write_timeout(30, 0);
  auto dispatch = [&](const httplib::Request& hreq, httplib::Response& res, std::string body) {
    Request req;
    req.method = hreq.method;
    req.path = hreq.path;
    const size_t q = hreq.target.find('?');
    req.rawQuery = q == std::string::npos ? std::string() : hreq.target.substr(q + 1);
    req.query = ParseQuery(req.rawQuery);
    req.body = std::move(body);
    req.host = hreq.get_header_value("Host");
    std::string addressError;
    const bool addressOk = DecodeAddress(req, queryKey, &addressError);
    const Route* route = routes.Find(req.method, req.path);
    auto normal = [&]() -> Reply {
      if (!addressOk) return ErrorReply(400, addressError);
      if (!route) return ErrorReply(404, "Unknown request " + req.path);
      try {
        return route->handler(services, req);
      } catch (const std::exception& e) {
        return ErrorReply(500, std::string("Server failure: ") + e.what());
      }
    };
    std::string line = req.method + " " + req.path;
    const auto fault = req.path.rfind("/control/", 0) == 0 ? std::nullopt : faults.Take(req.path);
    if (fault) {
      line += std::string(" fault=") + FaultTable::NameOf(fault->kind);
      SendWithFault(res, *fault, normal);
    } else {
      SendPlain(res, normal());
    }
    for (const auto& [k, v] : req.logged) line += " " + k + "=" + Printable(v);
    if (!req.body.empty()) line += " body=" + std::to_string(req.body.size());
    log.Write(line);
  };
  auto plain = [&](const httplib::Request& hreq, httplib::Response& res) { dispatch(hreq, res, hreq.body); };
  server.Get(".*", plain);
  // The client's pool posts its bodies as forms, which the library caps at 8 KiB when it reads
  // them itself; a transfer item is a 50 KiB chunk, so the body is read here, up to the payload cap.
  server.Post(".*", [&](const httplib::Request& hreq, httplib::Response& res, const httplib::ContentReader& reader) {
    std::string body;
    reader([&](const char* data, size_t length) {
      body.append(data, length);
      return true;
    });
    dispatch(hreq, res, std::move(body));
  });
  server.Delete(".*", plain);

  int port = o.port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port < 0) {
    std::cerr << "vmf_game_server: cannot listen on 127.0.0.1:" << o.port << '\n';
    return 1;
  }
  std::cout << "listening on 127.0.0.1:" << port << std::endl;

  // A stop signal may come before the server listens: stop() is repeated until listen returns.
  std::atomic<bool> listenEnded{false};
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    {
      std::lock_guard<std::mutex> hold(g_stopLock);
      g_stopping = true;
    }
    g_stopSignal.notify_all();
    while (!listenEnded.load()) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const bool clean = server.listen_after_bind();
  listenEnded.store(true);
  if (!g_stopping.load()) {
    // The server ended by itself: wake the stopper so the thread can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
  }
  stopper.join();
  log.Write("stopped");
  return clean || g_stopping ? 0 : 1;
}

}  // namespace
}  // namespace game_server

int main(int argc, char** argv) {
  game_server::Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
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
      char* end = nullptr;
      const long p = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || p < 0 || p > 65535) {
        std::cerr << "vmf_game_server: bad port " << v << '\n';
        return 2;
      }
      o.port = static_cast<int>(p);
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
