// Facts of the machine: the processor count (at least 1). Tests may set their own.
#pragma once

#include <cstdint>

namespace engine {

class SystemInfo {
 public:
  static int32_t ProcessorCount();
  // 0 goes back to the machine's count.
  static void SetProcessorCountForTests(int32_t n);
  // The largest render-texture side the renderer makes; a larger one is made at this side.
  static int32_t maxTextureSize();
  // 0 goes back to the renderer's own limit.
  static void SetMaxTextureSizeForTests(int32_t n);
  static constexpr int32_t kDefaultMaxTextureSize = 2048;
};

}  // namespace engine
