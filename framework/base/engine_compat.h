// Engine operations whose form depends on the engine version, chosen by comparing the running
// engine's version with fixed thresholds.
#pragma once

#include <cstdint>

#include "runtime/object.h"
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
  // The engine calls below had a static form from VersionB on and an instance form before; this
  // engine has one form of each, called directly.
  // Writes the screen to the file named by a boxed text.
  static void InvokeVersioned(const rt::Ref<rt::Object>& fileName);
  // A texture's encoded PNG bytes, boxed.
  static rt::Ref<rt::Object> GetVersioned(const rt::Ref<rt::Object>& texture);
  // Decodes boxed encoded bytes into a texture; false when they do not decode.
  static bool TestVersioned(const rt::Ref<rt::Object>& texture, const rt::Ref<rt::Object>& bytes);
  // Memory figures of the engine; this platform reports none.
  static int64_t TotalMemory() { return 0; }
  static int64_t FreeMemory() { return 0; }
};

}  // namespace vmf
