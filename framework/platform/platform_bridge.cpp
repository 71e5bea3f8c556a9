#include "framework/platform/platform_bridge.h"

#include <cstdio>

namespace vmf {

void PlatformBridge::Log(const rt::String& text) {
  if (LogSink)
    LogSink(text);
  else
    std::fprintf(stderr, "[native] %s\n", text.Debug().c_str());
}

bool PlatformBridge::QueryRectA(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer) {
  answer = ImageHandler ? ImageHandler(0, name, bytes) : rt::String();
  return true;
}

bool PlatformBridge::QueryRectB(const rt::String& name, const rt::Array<uint8_t>& bytes, rt::String& answer) {
  answer = ImageHandler ? ImageHandler(1, name, bytes) : rt::String();
  return true;
}

}  // namespace vmf
