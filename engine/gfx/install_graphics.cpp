/*
 * Hooks the renderer into the frame driver: the same size update runs once at start-up and again
 * as the first render hook, and the second render hook draws the cameras, turning a thrown
 * exception into a log entry.
 */
#include "engine/gfx/install_graphics.h"

#include <exception>
#include <string>

#include "engine/core/frame_driver.h"
#include "engine/core/screen.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gui.h"
#include "engine/gfx/screen_presenter.h"
#include "engine/gfx/screen_target.h"
#include "engine/gfx/screenshot.h"
#include "runtime/error_log.h"

namespace engine {

namespace {

void FollowScreenSize() {
  if (Screen::Width() > 0 && Screen::Height() > 0) ScreenTarget::Resize(Screen::Width(), Screen::Height());
}

// A failing render hook loses that frame's picture, not the run, as a failing behaviour does.
void RenderCameras() {
  try {
    Camera::RenderAll();
  } catch (const std::exception& e) {
    rt::ErrorLog(rt::String::FromUtf8(std::string("camera rendering failed: ") + e.what()));
    // The exception may have come while a camera's own render texture was active; clearing it
    // keeps later drawing out of that texture.
    RenderTexture::set_active(nullptr);
  }
}

}  // namespace

void InstallGraphics() {
  FollowScreenSize();
  ScreenPresenter::Install();
  Screenshot::Install();
  FrameDriver::SetGuiPassHooks(Gui::BeginPass, Gui::EndPass);
  FrameDriver::SetRenderHooks(FollowScreenSize, RenderCameras);
}

}  // namespace engine
