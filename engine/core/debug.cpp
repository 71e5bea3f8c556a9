/*
 * Writes console lines to the sink when one is set, otherwise to the log file.
 */
#include "engine/core/debug.h"

#include <mutex>

#include "engine/core/log_file.h"

namespace engine {

namespace {

std::mutex g_mu;
std::function<void(const rt::String&)>& Sink() {
  // Built on first use, so logging during another file's static initialisation finds it ready.
  static std::function<void(const rt::String&)> sink;
  return sink;
}

}  // namespace

void Debug::Log(const rt::Ref<rt::Object>& message) { Log(message ? message->ToString() : rt::String("Null")); }

void Debug::Log(const rt::String& message) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (Sink()) {
    // Runs with the lock held, so a sink must not call Debug itself.
    Sink()(message);
    return;
  }
  LogFile::Write("[console] " + (message.IsNull() ? std::string("Null") : message.ToUtf8()));
}

void Debug::SetSink(std::function<void(const rt::String&)> sink) {
  std::lock_guard<std::mutex> lock(g_mu);
  Sink() = std::move(sink);
}

}  // namespace engine
