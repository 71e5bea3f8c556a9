// Stand-in until the frame profiler lands: the section calls the scene stack makes.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace vmf {

class FrameProfiler {
 public:
  static inline bool Enabled = false;
  static inline bool ShowTable = false;
  static bool get_Enabled() { return Enabled; }
  static bool get_ShowTable() { return ShowTable; }
  static void Begin(const rt::String& /*section*/) {
    if (Enabled) ++OpenSections;
  }
  // Safe when disabled.
  static void End() {
    if (Enabled && OpenSections > 0) --OpenSections;
  }
  static void Summarize() {}
  static inline int32_t OpenSections = 0;
};

}  // namespace vmf
