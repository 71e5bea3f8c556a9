// The background task of SceneStack::RunTask: drives the screen through a list of sizes, captures
// each, post-processes the capture on the main thread and hands the PNG to the platform layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/scene_stack.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class AppCore;
class DeviceScreen;
class PixelImage;
class TouchLayer;

class ScreenshotTask : public rt::Object {
  RT_CLASS("vmf.ScreenshotTask")

 public:
  static constexpr const char* kCapturePrefix = "vmf_capture_";
  static constexpr const char* kExtension = ".png";
  static constexpr const char* kOutputPrefix = "shot_";
  static constexpr const char* kOutputText = "vmf_";
  static constexpr int32_t kFramesBetweenSteps = 10;
  // Limits of the capture wait and of the retries of one line.
  static constexpr int32_t kFileWaitMs = 10000;
  static constexpr int32_t kFilePollMs = 10;
  static constexpr int32_t kMaxRetriesPerLine = 5;
  static constexpr int32_t kMinCaptureSide = 100;
  static constexpr const char* kCancelledText = "the capture was cancelled";

  static const std::vector<rt::String>& DefaultLines(bool variant);
  // The fixed version format: "v" and the code with at least three digits.
  static rt::String FormatVersion(int32_t code);
  // Writes the screen to the file; false when it could not. Replaceable for tests.
  static inline std::function<bool(const std::string&)> Capture;

  // Target size of a capture with a line's size: truncate(width * H / W + 0.1).
  static int32_t TargetHeight(int32_t imageWidth, int32_t w, int32_t h);
  // Logical size of an area at a drawing scale in percent.
  static void LogicalSize(int32_t width, int32_t height, float scalePercent, int32_t& outW, int32_t& outH);

  // Body of the task's worker thread.
  void Run();

  rt::Array<rt::String> lines;
  SceneStack* stack = nullptr;
  rt::Ref<AppCore> app;
  int32_t frameStamp = 0;
  rt::Ref<DeviceScreen> screen;
  rt::Ref<TouchLayer> cropLayer;
  int32_t mode = 0;
  SceneStack::TaskDone onDone;
  bool previousTaskState = false;
  bool wasFullScreen = false;
  bool savedHostFlag = false;

 private:
  struct Step {
    int32_t w = 0, h = 0;
    rt::String fileName;
    rt::Array<rt::String> parts;
    rt::String extension;
  };
  bool WaitFramesThen(const std::function<void()>& then);
  void RunUntilTrue(const std::function<bool()>& step);
  // A cancel of the stack's task ends the run before its next step.
  void ThrowIfCancelled() const;
  bool PostProcess(const Step& step, std::vector<rt::String>& results);
  void Restore();
};

}  // namespace vmf
