// Engine operations whose form depends on the engine version, chosen by comparing the running
// engine's version with fixed thresholds.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace vmf {

class EngineCompat {
 public:
  static constexpr const char* VersionA = "5.6";
  static constexpr const char* VersionB = "2017.1";

  // True when the engine's version is at least `version`, comparing dot-separated numbers from the
  // left; a list that runs out first counts as equal. A part that is not a decimal number raises
  // the format failure.
  static bool VersionAtLeast(const rt::String& version);
  // Memory figures of the engine; this platform reports none.
  static int64_t TotalMemory() { return 0; }
  static int64_t FreeMemory() { return 0; }
};

}  // namespace vmf
