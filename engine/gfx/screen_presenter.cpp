#include "engine/gfx/screen_presenter.h"

#include "engine/gfx/screen_target.h"

namespace engine {

bool ScreenPresenter::CurrentFrame(FrameImage& out) {
  const RenderTexture& screen = ScreenTarget::Get();
  frame_ = ScreenTarget::ReadTopDown();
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
