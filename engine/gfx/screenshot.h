// Saving the current frame as a PNG: the screen target (or any render texture) read top row first.
#pragma once

#include <string>

#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"

namespace engine {

class Screenshot {
 public:
  static RgbaImage Capture(const RenderTexture& target);
  static RgbaImage CaptureScreen();  // opaque, as the display shows it
  // Writes the screen to a PNG file; false when it could not be written (an existing file at the
  // path is then left as it was).
  static bool SaveScreen(const std::string& path);
  // Makes FrameOutput::TakeScreenshot (the hosts' "screenshot at frame N") write the screen.
  static void Install();
};

}  // namespace engine
