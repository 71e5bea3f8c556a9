// vmf_server_load: N keep-alive clients, each with its own connection, send M echo requests in
// turn to the game server on 127.0.0.1 and time each; prints the count, failures and the latency
// percentiles. Only loopback, a bounded request count and a time limit: it always ends by itself.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: vmf_server_load --port N [--clients N] [--requests N] [--time-limit S]\n"
    "  --port N        the server's port on 127.0.0.1\n"
    "  --clients N     keep-alive clients at once (default 200, at most 1000)\n"
    "  --requests N    requests per client (default 50, at most 10000)\n"
    "  --time-limit S  seconds after which the run ends, finished or not (default 60, at most 300)\n";

bool Number(const char* text, long lo, long hi, long* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

double Percentile(const std::vector<int64_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
  return static_cast<double>(sorted[at]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  long port = -1, clients = 200, requests = 50, limit = 60;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = v != nullptr;
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--port" && ok) {
      ok = Number(v, 1, 65535, &port);
    } else if (a == "--clients" && ok) {
      ok = Number(v, 1, 1000, &clients);
    } else if (a == "--requests" && ok) {
      ok = Number(v, 1, 10000, &requests);
    } else if (a == "--time-limit" && ok) {
      ok = Number(v, 1, 300, &limit);
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "vmf_server_load: bad option " << a << (v ? std::string(" ") + v : "") << '\n' << kUsage;
      return 2;
    }
    ++i;
  }
  if (port < 0) {
    std::cerr << "vmf_server_load: --port is needed\n" << kUsage;
    return 2;
  }

  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(limit);
  std::atomic<int64_t> failures{0};
  std::vector<std::vector<int64_t>> latencies(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  for (long c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", static_cast<int>(port));
      client.set_keep_alive(true);
      client.set_connection_timeout(10, 0);
      client.set_read_timeout(30, 0);
      auto& mine = latencies[static_cast<size_t>(c)];
      mine.reserve(static_cast<size_t>(requests));
      const std::string path = "/echo?client=load" + std::to_string(c) + "&seq=";
      for (long r = 0; r < requests && Clock::now() < end; ++r) {
        const auto sent = Clock::now();
        const auto res = client.Get((path + std::to_string(r)).c_str());
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
        if (!res || res->status != 200 || res->body.rfind("OK", 0) != 0) {
          ++failures;
        } else {
          mine.push_back(took);
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  std::vector<int64_t> all;
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  const int64_t wanted = static_cast<int64_t>(clients) * requests;
  const int64_t answered = static_cast<int64_t>(all.size());
  std::printf("clients %ld, requests %lld of %lld answered, %lld failed, %.1f s\n", clients,
              static_cast<long long>(answered), static_cast<long long>(wanted),
              static_cast<long long>(failures.load()), elapsed);
  std::printf("latency ms: p50 %.1f  p90 %.1f  p99 %.1f  max %.1f\n", Percentile(all, 0.50), Percentile(all, 0.90),
              Percentile(all, 0.99), all.empty() ? 0.0 : static_cast<double>(all.back()) / 1000.0);
  return failures.load() == 0 && answered == wanted ? 0 : 1;
}
