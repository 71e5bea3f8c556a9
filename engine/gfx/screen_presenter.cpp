#include "engine/gfx/screen_presenter.h"

#include "engine/gfx/screen_target.h"

namespace engine {

bool ScreenPresenter::CurrentFrame(FrameImage& out) {
  // The target's own rows, kept bottom-up, handed top row first by a negative stride: the host
  // reads the frame once, as it writes it out, with no copy in between.
  const Surface& c = ScreenTarget::Get().Color();
  if (c.Empty()) return false;
  out.width = c.width;
  out.height = c.height;
  out.stride = -c.width * 4;
  out.rgba = reinterpret_cast<const uint8_t*>(c.Row(c.height - 1));
  return true;
}

void ScreenPresenter::Install() {
  static ScreenPresenter presenter;
  FrameOutput::SetPresenter(&presenter);
}

}  // namespace engine
