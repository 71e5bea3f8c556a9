#include "engine/gfx/screenshot.h"

#include <cstring>

#include "engine/core/frame_output.h"
#include "engine/gfx/screen_target.h"
#include "runtime/exceptions.h"

namespace engine {

RgbaImage Screenshot::Capture(const RenderTexture& target) {
  const Surface& c = target.Color();
  RgbaImage out(c.width, c.height);
  // Surfaces keep the bottom row first, packed R, G, B, A from the low byte: the byte order of RGBA8.
  for (int32_t y = 0; y < c.height; ++y)
    for (int32_t x = 0; x < c.width; ++x) {
      uint32_t p = c.Row(c.height - 1 - y)[x];
      uint8_t* d = out.At(x, y);
      d[0] = uint8_t(p), d[1] = uint8_t(p >> 8), d[2] = uint8_t(p >> 16), d[3] = uint8_t(p >> 24);
    }
  return out;
}

RgbaImage Screenshot::CaptureScreen() { return Capture(ScreenTarget::Get()); }

bool Screenshot::SaveScreen(const std::string& path) {
  try {
    WritePngFile(path, CaptureScreen());
    return true;
  } catch (const rt::Exception&) {
    return false;
  }
}

void Screenshot::Install() {
  FrameOutput::SetScreenshotHook([](const std::string& path) { return SaveScreen(path); });
}

}  // namespace engine
