// The framework's facade over the native plugin: only the calls the base layer needs so far.
#pragma once

#include <cstdint>

namespace vmf {

class PlatformBridge {
 public:
  // The bridge's start-up; marks the device locale ready.
  static void Initialize();
  // Whether the platform keeps the server time itself (asked on the main thread); never here.
  static bool QueryFlagSlot17();
  // The platform's current time in milliseconds since 1970.
  static int64_t GetTimeMillis();
};

}  // namespace vmf
