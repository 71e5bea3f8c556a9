/*
 * Sends each log line to the installed sink, or to standard error without one, under a single
 * lock.
 */
#include "native/log/native_log.h"

#include <cstdio>
#include <mutex>

namespace vmf {

namespace {

std::mutex g_mu;
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

}  // namespace

void NativeLog(const char* utf8) {
  if (!utf8) return;
  std::lock_guard<std::mutex> lock(g_mu);
  if (Sink()) {
    // Runs with g_mu held, so a sink must not call NativeLog itself.
    Sink()(utf8);
    return;
  }
  std::fprintf(stderr, "[native] %s\n", utf8);
}

void SetNativeLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_mu);
  Sink() = std::move(sink);
}

}  // namespace vmf
