/*
 * Keeps the presenter and screenshot hook the renderer registers, and logs each screenshot request
 * with its frame and outcome.
 */
#include "engine/core/frame_output.h"

#include "engine/core/run_log.h"

namespace engine {

namespace {
// Whoever registers the presenter must set null before destroying it, as Presenter() hands the
// pointer out unchecked.
FramePresenter* g_presenter = nullptr;
FrameOutput::ScreenshotHook& Hook() {
  static FrameOutput::ScreenshotHook hook;
  return hook;
}
}  // namespace

void FrameOutput::SetPresenter(FramePresenter* presenter) { g_presenter = presenter; }
FramePresenter* FrameOutput::Presenter() { return g_presenter; }
void FrameOutput::SetScreenshotHook(ScreenshotHook hook) { Hook() = std::move(hook); }

bool FrameOutput::TakeScreenshot(const std::string& path, int32_t frame) {
  if (!Hook()) {
    RunLog::Add("screenshot requested at frame " + std::to_string(frame) + ": " + path + " (no renderer)");
    return false;
  }
  bool ok = Hook()(path);
  RunLog::Add("screenshot at frame " + std::to_string(frame) + ": " + path + (ok ? "" : " (failed)"));
  return ok;
}

}  // namespace engine
