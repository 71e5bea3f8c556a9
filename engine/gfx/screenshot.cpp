#include "engine/gfx/screenshot.h"

#include "engine/core/frame_output.h"
#include "engine/gfx/image_codec_texture.h"
#include "engine/gfx/screen_target.h"
#include "runtime/exceptions.h"

namespace engine {

RgbaImage Screenshot::Capture(const RenderTexture& target) { return FromTexturePixels(target.Color()); }

RgbaImage Screenshot::CaptureScreen() {
  // A display shows no alpha: what a clear or a blend left in it would make the file see-through.
  RgbaImage img = Capture(ScreenTarget::Get());
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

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
