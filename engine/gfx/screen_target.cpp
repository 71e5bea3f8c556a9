/*
 * Keeps the one render target that stands for the screen, made at the first request; resizing and
 * read-back both reach it through the same accessor.
 */
#include "engine/gfx/screen_target.h"

#include <cstring>

namespace engine {

RenderTexture& ScreenTarget::Get() {
  static RenderTexture screen(kDefaultWidth, kDefaultHeight, 24);
  return screen;
}

void ScreenTarget::Resize(int32_t width, int32_t height) {
  RenderTexture& s = Get();
  if (s.width() != width || s.height() != height) s.ResizeBuffers(width, height);
}

std::vector<uint8_t> ScreenTarget::ReadTopDown() {
  const Surface& c = Get().Color();
  std::vector<uint8_t> out(size_t(c.width) * size_t(c.height) * 4);
  // At height 840, row 0 goes to output row 839.
  for (int32_t y = 0; y < c.height; ++y)
    std::memcpy(out.data() + size_t(c.height - 1 - y) * size_t(c.width) * 4, c.Row(y), size_t(c.width) * 4);
  return out;
}

}  // namespace engine
