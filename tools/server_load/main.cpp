// vmf_server_load: one keep-alive client alone, then N at once, each with its own connection, send
// M echo requests in turn to the game server on 127.0.0.1 (GETs, or POSTs of a body of --body
// bytes) and time each; prints the counts, failures and the latency percentiles of both runs. Only
// loopback, bounded request counts and a time limit: it always ends by itself.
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
    "usage: vmf_server_load --port N [--clients N] [--requests N] [--body BYTES] [--time-limit S]\n"
    "  --port N        the server's port on 127.0.0.1\n"
    "  --clients N     keep-alive clients at once (default 200, at most 1000)\n"
    "  --requests N    requests per client (default 50, at most 10000)\n"
    "  --body BYTES    POST bodies of this size (default 0: GETs; at most 8388608, the server's cap)\n"
    "  --time-limit S  seconds after which the run ends, finished or not (default 60, at most 300)\n";

// Takes the whole text or nothing: "" fails on the first test, "50x" on the second. strtol clamps
// a number too big for long to the type's limit, which the range test then refuses. *out changes
// only on success, so defaults survive a failure.
bool Number(const char* text, long lo, long hi, long* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Needs ascending microseconds and returns milliseconds. The index is p times the size, cut down:
// 200 values at 0.90 give index 180, the 181st value. The min keeps a p of 1.0 inside the vector,
// and an empty one gives 0.
double Percentile(const std::vector<int64_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
  return static_cast<double>(sorted[at]) / 1000.0;
}

// Only answered requests have a latency, so the vector's size is the number answered. A request
// never sent because time ran out is in neither latencies nor failures.
struct Outcome {
  std::vector<int64_t> latencies;  // microseconds, sorted
  int64_t failures = 0;
  double seconds = 0;
};

// `clients` clients at once, each sending `requests` in turn until the end time.
Outcome Load(long port, long clients, long requests, const std::string& body, const std::string& tag,
             Clock::time_point end) {
  const auto start = Clock::now();
  std::atomic<int64_t> failures{0};
  // One vector per client, and the outer one keeps its size while threads run, so each thread
  // writes its own without a lock. The failure count is shared and therefore atomic.
  std::vector<std::vector<int64_t>> latencies(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  for (long c = 0; c < clients; ++c) {
    // c is captured by value because the loop changes it while the threads run. The captured
    // references stay valid because the threads are joined before Load returns.
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", static_cast<int>(port));
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);  // as the game's client (libcurl) sends
      client.set_connection_timeout(10, 0);
      client.set_read_timeout(30, 0);
      auto& mine = latencies[static_cast<size_t>(c)];
      // Room for every answer up front, so no reallocation delays a later request.
      mine.reserve(static_cast<size_t>(requests));
      const std::string path = "/echo?client=" + tag + std::to_string(c) + "&seq=";
      // The end time is checked only between requests; one under way goes on to its answer or to
      // its timeouts.
      for (long r = 0; r < requests && Clock::now() < end; ++r) {
        const auto sent = Clock::now();
        const std::string at = path + std::to_string(r);
        const auto res = body.empty() ? client.Get(at.c_str())
                                      : client.Post(at.c_str(), body, "application/octet-stream");
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
        // An answer counts only if it arrived, has status 200 and a body starting with "OK" (rfind
        // at position 0 is a prefix test). Anything else is one failure, without a retry.
        if (!res || res->status != 200 || res->body.rfind("OK", 0) != 0) {
          ++failures;
        } else {
          mine.push_back(took);
        }
      }
    });
  }
  // The vectors may be read only after every join.
  for (auto& t : threads) t.join();
  Outcome out;
  out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (const auto& l : latencies) out.latencies.insert(out.latencies.end(), l.begin(), l.end());
  std::sort(out.latencies.begin(), out.latencies.end());
  out.failures = failures.load();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  long port = -1, clients = 200, requests = 50, limit = 60, bodyBytes = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    // Every option but --help takes a value. With none left ok starts false, so the option's
    // branch is skipped and the last else reports it.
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
    } else if (a == "--body" && ok) {
      ok = Number(v, 0, 8 << 20, &bodyBytes);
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
  // -1 can only mean that no port was given, as Number accepts 1 to 65535.
  if (port < 0) {
    std::cerr << "vmf_server_load: --port is needed\n" << kUsage;
    return 2;
  }

  // Both runs share this end time, so what the lone client uses is taken from the second run.
  const auto end = Clock::now() + std::chrono::seconds(limit);
  const std::string body(static_cast<size_t>(bodyBytes), 'b');
  // A lone client first: its latency is the server's own, with no other client to wait for.
  const Outcome alone = Load(port, 1, std::min(requests, 200L), body, "alone", end);
  std::printf("single client: %zu answered, %lld failed, latency ms: p50 %.2f  p90 %.2f\n", alone.latencies.size(),
              static_cast<long long>(alone.failures), Percentile(alone.latencies, 0.50),
              Percentile(alone.latencies, 0.90));
  const Outcome all = Load(port, clients, requests, body, "load", end);
  const int64_t wanted = static_cast<int64_t>(clients) * requests;
  const int64_t answered = static_cast<int64_t>(all.latencies.size());
  std::printf("clients %ld, requests %lld of %lld answered, %lld failed, %.1f s\n", clients,
              static_cast<long long>(answered), static_cast<long long>(wanted),
              static_cast<long long>(all.failures), all.seconds);
  std::printf("latency ms: p50 %.1f  p90 %.1f  p99 %.1f  max %.1f\n", Percentile(all.latencies, 0.50),
              Percentile(all.latencies, 0.90), Percentile(all.latencies, 0.99),
              all.latencies.empty() ? 0.0 : static_cast<double>(all.latencies.back()) / 1000.0);
  // Running out of time is not a failure, so the answered count is compared as well: 9990 of 10000
  // answered with 0 failed still gives 1. If the lone client is cut short, the second run has no
  // time left and falls short too.
  return all.failures == 0 && alone.failures == 0 && answered == wanted ? 0 : 1;
}
