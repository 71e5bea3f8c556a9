#include "framework/net/usage_log.h"

namespace vmf {

std::mutex& UsageLog::Mutex() {
  static std::mutex mutex;
  return mutex;
}

void UsageLog::Record(int32_t kind, const rt::String& event, const rt::Array<rt::String>& values) {
  if (!Enabled) return;
  std::lock_guard<std::mutex> lock(Mutex());
  queue_.push_back({kind, event, values});
}

void UsageLog::Flush() {
  std::lock_guard<std::mutex> lock(Mutex());
  ++flushes_;
}

std::vector<UsageLog::Entry> UsageLog::Queued() {
  std::lock_guard<std::mutex> lock(Mutex());
  return queue_;
}

int32_t UsageLog::FlushCount() {
  std::lock_guard<std::mutex> lock(Mutex());
  return flushes_;
}

void UsageLog::ResetForTests() {
  std::lock_guard<std::mutex> lock(Mutex());
  queue_.clear();
  flushes_ = 0;
}

}  // namespace vmf
