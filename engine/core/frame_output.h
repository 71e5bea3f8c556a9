// How a finished frame leaves the engine. The renderer registers a presenter that hands the host
// the frame's pixels after the repaint; a screenshot hook writes the current frame to a file. Both
// are optional: without a presenter the window host shows a plain colour, and without a hook a
// screenshot request is only written to the run log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// RGBA8 pixels, rows from top to bottom, `stride` bytes apart (negative for a store kept bottom-up).
struct FrameImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  const uint8_t* rgba = nullptr;
};

class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // The pixels of the frame just repainted; false when there is none. The memory stays valid until
  // the next repaint.
  virtual bool CurrentFrame(FrameImage& out) = 0;
};

class FrameOutput {
 public:
  static void SetPresenter(FramePresenter* presenter);  // not owned; null removes it
  static FramePresenter* Presenter();
  // Writes the current frame to `path`; returns false when it could not.
  using ScreenshotHook = std::function<bool(const std::string& path)>;
  static void SetScreenshotHook(ScreenshotHook hook);
  // Runs the hook, or records the request in the run log when no hook is set. False when nothing
  // was written.
  static bool TakeScreenshot(const std::string& path, int32_t frame);
  // While set, every drawing context adds its call-log lines to DrawLog (a run's "drawlog").
  static inline bool CaptureDrawLog = false;
  static inline std::vector<std::string> DrawLog;
};

}  // namespace engine
