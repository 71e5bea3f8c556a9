// Facts of the machine: the processor count (at least 1). Tests may set their own.
#pragma once

#include <functional>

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

  // The battery: status 2 while charging (0 unknown, 1 discharging), level 0 to 100. Headless runs
  // report a full battery that is not charging; the window host reads the machine's power info.
  struct Battery {
    int32_t status = 0;
    int32_t level = 100;
  };
  static Battery battery();
  // Null goes back to the fixed full battery.
  static void SetBatterySource(std::function<Battery()> source);
};

}  // namespace engine
