#include "engine/core/system_info.h"

#include <atomic>
#include <thread>

namespace engine {

namespace {
std::atomic<int32_t> forced{0};
}

int32_t SystemInfo::ProcessorCount() {
  if (const int32_t n = forced.load()) return n;
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int32_t>(n);
}

void SystemInfo::SetProcessorCountForTests(int32_t n) { forced.store(n < 0 ? 0 : n); }

}  // namespace engine
