// The repainted frame into a window's own pixels: the frame's R G B A bytes to the window's 32-bit
// layout, scaled by the nearest texel to the place it is shown at (at a whole scale every texel
// becomes a square), in one pass over the window's rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/frame_output.h"

namespace engine {

// The window's 32-bit pixel layouts: bytes R G B A in memory (no channel moves), or the word
// 0xAARRGGBB (the X server's usual one, red and blue swapped).
enum class WindowPixels { Rgba, Argb };

struct PixelPlace {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

// Writes the frame into `place` of the window's pixels (`to`, rows `pitch` bytes apart), which
// must lie inside them; nothing outside it is touched.
void BlitFrame(const FrameImage& frame, uint8_t* to, ptrdiff_t pitch, WindowPixels layout, PixelPlace place);

}  // namespace engine
