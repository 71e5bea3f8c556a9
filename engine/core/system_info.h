// Facts of the machine: the processor count (at least 1). Tests may set their own.
#pragma once

#include <cstdint>

namespace engine {

class SystemInfo {
 public:
  static int32_t ProcessorCount();
  // 0 goes back to the machine's count.
  static void SetProcessorCountForTests(int32_t n);
};

}  // namespace engine
