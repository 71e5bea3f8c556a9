// Stand-in until the platform bridge lands: the calls the scene stack makes.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class PlatformBridge {
 public:
  // Writes the text to the native log; the sink (tests, harnesses) sees every line.
  static void Log(const rt::String& text);
  static inline std::function<void(const rt::String&)> LogSink;
  // The engine version's digits as a number.
  static int32_t GetEngineVersionNumber() { return EngineVersionNumber; }
  static inline int32_t EngineVersionNumber = 20213;
  // Hand an encoded image and its name to the platform; the out text is its answer (null: none).
  static bool QueryRectA(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer);
  static bool QueryRectB(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer);
  static inline std::function<rt::String(int32_t mode, const rt::String&, const rt::Array<uint8_t>&)> ImageHandler;
};

}  // namespace vmf
