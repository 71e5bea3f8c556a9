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

// The whole scale at which `place` shows the frame (texel (x, y) as the square of that side at
// place + (x, y) x scale), or 0 when it shows it at another.
int32_t WholeScale(const FrameImage& frame, PixelPlace place);

// Rectangles of the frame (in its pixels, top row 0) into the window at `place`, a whole scale
// of it: each pixel as BlitFrame writes it there, nothing else touched.
void BlitFrameParts(const FrameImage& frame, const std::vector<PixelPlace>& parts, uint8_t* to, ptrdiff_t pitch,
                    WindowPixels layout, PixelPlace place);

// A copy of the frame last shown, or the window's own pixels, to find where the next one differs.
class FrameChanges {
 public:
  // Rows are compared in bands of this many: each band's rectangle spans its changed rows and
  // the columns between its first and last changed pixel.
  static constexpr int32_t kBandRows = 8;

  // Rectangles of frame pixels that hold every pixel where `frame` differs from the kept one,
  // which `frame` then replaces: none when nothing changed, the whole frame when nothing is kept
  // or the size differs. A band whose columns are the band's above extends that one's rectangle.
  const std::vector<PixelPlace>& Find(const FrameImage& frame);
  // The same rectangles where the window's pixels `to` still show the last frame at `place`, at
  // scale 1: the pixels that differ are written into them, nothing is kept (the next Find reports
  // the whole frame). At any other scale the whole frame is written and reported.
  const std::vector<PixelPlace>& FindInWindow(const FrameImage& frame, uint8_t* to, ptrdiff_t pitch,
                                              WindowPixels layout, PixelPlace place);
  // Nothing kept: the next Find reports the whole frame.
  void Forget() { width_ = height_ = 0; }
  // Off: rows are compared in 16-byte words even where the processor has 32-byte ones.
  static void UseWideCompareForTests(bool on);

 private:
  std::vector<uint8_t> kept_;  // top row first, rows packed
  int32_t width_ = 0, height_ = 0;
  std::vector<PixelPlace> parts_;
};

}  // namespace engine
