#include "engine/gfx/screen_presenter.h"

#include <cstring>

#include "engine/gfx/screen_target.h"

namespace engine {

bool ScreenPresenter::CurrentFrame(FrameImage& out) {
  const RenderTexture& screen = ScreenTarget::Get();
  // Into the kept buffer: a frame's worth of fresh memory each present costs its page faults.
  const Surface& c = screen.Color();
  const size_t rowBytes = size_t(c.width) * 4;
  frame_.resize(rowBytes * size_t(c.height));
  for (int32_t y = 0; y < c.height; ++y)
    std::memcpy(frame_.data() + size_t(c.height - 1 - y) * rowBytes, c.Row(y), rowBytes);
  out.width = screen.width();
  out.height = screen.height();
  out.stride = screen.width() * 4;
  out.rgba = frame_.data();
  return true;
}

void ScreenPresenter::Install() {
  static ScreenPresenter presenter;
  FrameOutput::SetPresenter(&presenter);
}

}  // namespace engine
