// Where the engine's frame sits in a window and how it gets there: centred in the drawing area
// (shrunk, keeping its shape, when the area is smaller), window points to screen pixels, and the
// present, which writes the frame into the window's own surface (no renderer: the frame is drawn
// on the processor, so one converting, scaling pass into the surface is the whole copy) and hands
// that surface to the display as it is.
#pragma once

#include <cstdint>

#include "engine/core/frame_output.h"

struct SDL_Window;
struct SDL_Surface;

namespace engine {

class WindowPicture {
 public:
  // Before the first window: its surface is then the display's own shared memory where it has
  // it, not the texture of a 3D renderer.
  static void UseWindowSurface();

  WindowPicture() = default;
  ~WindowPicture();
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;

  // The drawing area in output pixels.
  static void OutputSize(SDL_Window* window, int& w, int& h);
  // Places a picture of that size in the window's drawing area as it is now.
  void Layout(SDL_Window* window, int32_t picW, int32_t picH);
  // Window units to the engine's screen pixels (origin top left), kept inside the picture.
  void ToScreen(float wx, float wy, float& x, float& y) const;
  // The frame at the picture's place, or a plain colour while there is none (null); the bars
  // beside the picture black.
  void Present(SDL_Window* window, const FrameImage* frame);

 private:
  int32_t x_ = 0, y_ = 0, w_ = 0, h_ = 0;  // the picture's place in output pixels
  float outPerWindow_ = 1.0f;  // output pixels per window unit (above 1 on high-density displays)
  SDL_Surface* staging_ = nullptr;  // the frame's layout, for a window surface of another
};

}  // namespace engine
