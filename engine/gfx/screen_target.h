// The screen's frame buffer: colour, depth and stencil at the device size. Hosts resize it with the
// window and read it to show or save a frame.
#pragma once

#include "engine/gfx/render_texture.h"

namespace engine {

class ScreenTarget {
 public:
  // The desktop device size until a host sets another.
  static constexpr int32_t kDefaultWidth = 720;
  static constexpr int32_t kDefaultHeight = 840;

  static RenderTexture& Get();
  static void Resize(int32_t width, int32_t height);
  // The frame as RGBA8 bytes, top row first (what windows and image files expect).
  static std::vector<uint8_t> ReadTopDown();
};

}  // namespace engine
