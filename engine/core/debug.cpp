#include "engine/core/debug.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

std::mutex g_mu;
std::function<void(const rt::String&)>& Sink() {
  static std::function<void(const rt::String&)> sink;
  return sink;
}

}  // namespace

void Debug::Log(const rt::Ref<rt::Object>& message) { Log(message ? message->ToString() : rt::String("Null")); }

void Debug::Log(const rt::String& message) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (Sink()) {
    Sink()(message);
    return;
  }
  std::fprintf(stderr, "[console] %s\n", message.IsNull() ? "Null" : message.ToUtf8().c_str());
}

void Debug::SetSink(std::function<void(const rt::String&)> sink) {
  std::lock_guard<std::mutex> lock(g_mu);
  Sink() = std::move(sink);
}

}  // namespace engine
