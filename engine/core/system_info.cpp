/*
 * Reports machine facts, each of which can be overridden. For the two numbers zero means no
 * override, and negative values are stored as zero; for the battery an empty source does.
 */
#include "engine/core/system_info.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace engine {

namespace {
std::atomic<int32_t> forced{0};
std::atomic<int32_t> forcedTextureSize{0};
std::mutex batteryMu;
std::function<SystemInfo::Battery()> batterySource;
}

int32_t SystemInfo::ProcessorCount() {
  if (const int32_t n = forced.load()) return n;
  // The standard library may return 0 when the count is unknown, hence the fallback to 1.
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int32_t>(n);
}

void SystemInfo::SetProcessorCountForTests(int32_t n) { forced.store(n < 0 ? 0 : n); }

int32_t SystemInfo::maxTextureSize() {
  const int32_t n = forcedTextureSize.load();
  return n > 0 ? n : kDefaultMaxTextureSize;
}

void SystemInfo::SetMaxTextureSizeForTests(int32_t n) { forcedTextureSize.store(n < 0 ? 0 : n); }

SystemInfo::Battery SystemInfo::battery() {
  // Copied out so the source runs without the lock and may itself call SetBatterySource.
  std::function<Battery()> source;
  {
    std::lock_guard<std::mutex> l(batteryMu);
    source = batterySource;
  }
  return source ? source() : Battery{};
}

void SystemInfo::SetBatterySource(std::function<Battery()> source) {
  std::lock_guard<std::mutex> l(batteryMu);
  batterySource = std::move(source);
}

}  // namespace engine
