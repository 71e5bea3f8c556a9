#include "framework/app/screenshot_task.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/gfx/screenshot.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/engine_compat.h"
#include "framework/base/worker_thread.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/media/pixel_image.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {

rt::Array<uint8_t> ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rt::IOException(rt::String("cannot read the capture ") + rt::String::FromUtf8(path));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return rt::Array<uint8_t>::FromVector(bytes);
}

}  // namespace

const std::vector<rt::String>& ScreenshotTask::DefaultLines(bool variant) {
  static const std::vector<rt::String> portrait = {"640:960", "750:1334,_tall", "1536:2048,_tablet"};
  static const std::vector<rt::String> landscape = {"960:640", "1334:750,_wide", "2048:1536,_tablet_wide"};
  return variant ? landscape : portrait;
}

rt::String ScreenshotTask::FormatVersion(int32_t code) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "v%03d", code);
  return buf;
}

int32_t ScreenshotTask::TargetHeight(int32_t imageWidth, int32_t w, int32_t h) {
  return static_cast<int32_t>(static_cast<double>(imageWidth) * h / w + 0.1);
}

void ScreenshotTask::LogicalSize(int32_t width, int32_t height, float scale, int32_t& outW, int32_t& outH) {
  outW = static_cast<int32_t>(static_cast<double>(width) * 100 / scale + 0.1);
  outH = static_cast<int32_t>(static_cast<double>(height) * 100 / scale - 1 + 0.1);
}

void ScreenshotTask::ThrowIfCancelled() const {
  if (stack->get_TaskCancelled()) throw rt::InvalidOperationException(rt::String(kCancelledText));
}

void ScreenshotTask::RunUntilTrue(const std::function<bool()>& step) {
  for (;;) {
    ThrowIfCancelled();
    rt::Ref<rt::Object> answer =
        app->InvokeOnMainThread([&]() -> rt::Ref<rt::Object> { return rt::BoxValue(step()); }, true);
    if (rt::Unbox<bool>(answer)) return;
    WorkerThread::Sleep(1);
  }
}

bool ScreenshotTask::WaitFramesThen(const std::function<void()>& then) {
  if (app->get_FrameCount() - frameStamp <= kFramesBetweenSteps - 1) return false;
  frameStamp = app->get_FrameCount();
  then();
  return true;
}

void ScreenshotTask::Run() {
  try {
    std::vector<rt::String> results;
    int32_t retries = 0;
    for (int32_t index = 0; index < lines.Length();) {
      ThrowIfCancelled();
      Step step;
      rt::String line = lines[index].Trim();
      auto raw = line.Split(u',');
      step.parts = rt::Array<rt::String>(raw.Length());
      for (int32_t i = 0; i < raw.Length(); ++i) step.parts[i] = raw[i].Trim();
      step.extension = kExtension;
      step.fileName = rt::String(kCapturePrefix) + rt::BoxText(stack->NextCaptureNumber()) + step.extension;
      if (Config::OffDevice) step.fileName = app->get_StoragePath() + "/" + step.fileName;
      if (!step.parts[0].IsEmpty()) {
        auto size = step.parts[0].Split(u':');
        step.w = rt::ParseInt32(size[0]);
        step.h = rt::ParseInt32(size[1]);
      }
      RunUntilTrue([&] {
        return WaitFramesThen([&] {
          if (step.w != 0) screen->SetAspect(step.w, step.h);
        });
      });
      const std::string path = step.fileName.ToUtf8();
      RunUntilTrue([&] {
        return WaitFramesThen([&] {
          auto capture = Capture ? Capture : [](const std::string& p) { return engine::Screenshot::SaveScreen(p); };
          capture(path);
        });
      });
      // The capture may land a little later; it is given a bounded time.
      int32_t waited = 0;
      while (!std::filesystem::exists(path)) {
        if (waited >= kFileWaitMs) throw rt::IOException(rt::String("no capture file after 10 s: ") + step.fileName);
        WorkerThread::Sleep(kFilePollMs);
        waited += kFilePollMs;
      }
      rt::Ref<rt::Object> ok = app->InvokeOnMainThread(
          [&]() -> rt::Ref<rt::Object> { return rt::BoxValue(PostProcess(step, results)); }, true);
      if (rt::Unbox<bool>(ok)) {
        ++index;
        retries = 0;
      } else if (++retries > kMaxRetriesPerLine) {
        throw rt::IOException(rt::String("capture stayed below 100 x 100 pixels: ") + line);
      }
      frameStamp = app->get_FrameCount();
    }
    if (onDone) onDone(rt::Array<rt::String>::FromVector(results));
    Restore();
  } catch (...) {
    Restore();
    PlatformBridge::Log(rt::DescribeException(std::current_exception()));
  }
}

void ScreenshotTask::Restore() {
  // The screen belongs to the main thread, like every other engine call of the task. The flags
  // are cleared there first: full screen is refused while the stack is busy.
  auto restore = [this] {
    if (!previousTaskState) stack->taskState.store(false);
    stack->busy.store(false);
    screen->SetFullScreen(wasFullScreen);
    screen->ClearAspect();
    if (Config::OffDevice) Config::HostFlagB = savedHostFlag;
  };
  try {
    app->RunOnMainThread(restore, true);
  } catch (...) {
    // Without a main thread to run it the stack must still not stay busy for ever.
    if (!previousTaskState) stack->taskState.store(false);
    stack->busy.store(false);
    PlatformBridge::Log(rt::DescribeException(std::current_exception()));
  }
}

bool ScreenshotTask::PostProcess(const Step& step, std::vector<rt::String>& results) {
  const std::string path = step.fileName.ToUtf8();
  rt::Array<uint8_t> bytes = ReadAllBytes(path);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  const float scale = app->GetScalePercent(false);
  rt::Ref<PixelImage> image;
  try {
    image = PixelImage::Load(bytes, 5, 2);
  } catch (const rt::Exception&) {
    return false;  // not a decodable capture
  }
  if (!image || image->get_Width() < kMinCaptureSide || image->get_Height() < kMinCaptureSide) return false;
  try {
    const int32_t width = image->get_Width();
    if (step.w != 0) {
      const int32_t targetH = TargetHeight(width, step.w, step.h);
      if (image->get_Height() < targetH) {
        auto padded = PixelImage::CreateSized(width, targetH, 5, 2);
        padded->Fill(static_cast<int32_t>(0xFF000000u));
        rt::Array<int32_t> pixels(width * image->get_Height());
        image->GetPixels(0, 0, width, image->get_Height(), pixels);
        padded->SetPixels(0, 0, width, image->get_Height(), pixels);
        image->Release();
        image = padded;
      }
      image->ResampleRegion(step.w, step.h, 0, 0, width, targetH);
    } else {
      int32_t w, h;
      LogicalSize(cropLayer->get_Width(), cropLayer->get_Height(), scale, w, h);
      image->ResampleRegion(w, h, cropLayer->get_OffsetX(), cropLayer->get_OffsetY(), cropLayer->get_Width(),
                            cropLayer->get_Height() - 1);
    }
    rt::String name = rt::String(kOutputPrefix) + kOutputText + FormatVersion(Config::VersionCode);
    if (step.parts.Length() > 1 && !step.parts[1].IsEmpty()) name += step.parts[1];
    name += step.extension;
    rt::Array<uint8_t> png = rt::Unbox<rt::ByteArray>(EngineCompat::GetVersioned(image->GetTexture()));
    rt::String answer;
    if (mode == 0)
      PlatformBridge::QueryRectA(name, png, answer);
    else
      PlatformBridge::QueryRectB(name, png, answer);
    if (!answer.IsNull()) results.push_back(answer);
  } catch (...) {
    if (Config::LogEnabled)
      Log::Print("capture post-processing failed: " + rt::DescribeException(std::current_exception()));
  }
  image->Release();
  return true;
}

void SceneStack::SetTaskState(bool on) {
  taskState.store(on);
  if (on) rememberedTop = nullptr;
}

void SceneStack::CancelTaskWait() {
  if (!taskState.load()) return;
  taskCancelled.store(true);
  taskState.store(false);
}

void SceneStack::SuspendTaskState() {
  if (!taskState.load()) return;
  restoreTaskState = true;
  taskState.store(false);
}

void SceneStack::RunTask(const rt::Ref<TouchLayer>& cropLayer, const rt::Array<rt::String>& lines,
                         const TaskDone& onDone, int32_t mode, bool fullScreen) {
  auto task = rt::New<ScreenshotTask>();
  task->stack = this;
  task->app = AppCore::get_Instance();
  if (!task->app) rt::ThrowNullReference();  // every step runs on the core's main thread
  task->screen = DeviceScreen::get_Instance();
  task->cropLayer = cropLayer;
  task->mode = mode;
  task->onDone = onDone;
  taskCancelled.store(false);
  task->previousTaskState = taskState.load();
  if (!task->previousTaskState) SetTaskState(true);
  if (lines.IsNull())
    task->lines = rt::Array<rt::String>::FromVector(ScreenshotTask::DefaultLines(Config::TaskTextVariant));
  else
    task->lines = lines;
  task->savedHostFlag = Config::HostFlagB;
  if (Config::OffDevice) Config::HostFlagB = false;
  task->wasFullScreen = task->screen->IsFullScreen();
  if (fullScreen) task->screen->SetFullScreen(true);
  busy.store(true);
  task->frameStamp = task->app->get_FrameCount();
  if (taskWorker_ && !taskWorker_->IsCurrent()) taskWorker_->Join();
  taskWorker_ = rt::New<WorkerThread>([task] { task->Run(); });
  taskWorker_->Start();
}

void SceneStack::PostNamedRequest(SceneStack* stack, const rt::Ref<TouchLayer>& cropLayer,
                                  const rt::Array<rt::String>& lines, const TaskDone& onDone, int32_t mode,
                                  int32_t fullScreen) {
  rt::Ref<AppCore> core = AppCore::get_Instance();
  if (!core || !stack) return;
  core->RequestNamed(false, rt::String(), false, [=](bool open) {
    if (open) stack->RunTask(cropLayer, lines, onDone, mode != 0 ? 1 : 0, fullScreen != 0);
    return false;  // a refusal ends the request quietly
  });
}

}  // namespace vmf
