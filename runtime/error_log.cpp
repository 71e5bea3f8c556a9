/*
 * Sends messages to the installed sink or else to standard error; one mutex guards the sink and
 * stays locked while it runs, so a sink must not call back into these functions.
 */
#include "runtime/error_log.h"

#include <cstdio>
#include <mutex>

namespace rt {

namespace {
std::mutex g_mu;
std::function<void(const String&)> g_sink;
}  // namespace

void ErrorLog(const String& text) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_sink) {
    g_sink(text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
}

void SetErrorLogSink(std::function<void(const String&)> sink) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_sink = std::move(sink);
}

}  // namespace rt
