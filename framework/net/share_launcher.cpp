#include "framework/net/share_launcher.h"

#include "engine/core/files.h"
#include "engine/core/object.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/scene_stack.h"
#include "framework/base/worker_thread.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_manager.h"
#include "framework/net/net_protocol.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "runtime/number.h"

namespace vmf {

namespace {
rt::String OrEmpty(const rt::String& s) { return s.IsNull() ? rt::String::Empty() : s; }
}  // namespace

bool ShareRoutine::MoveNext() {
  switch (state) {
    case kStart:
      state = kRunning;
      if (!imagePath.IsNull() && !imagePath.IsEmpty()) {
        current = nullptr;
        state = kWaitingForPicture;
        return true;
      }
      Share();
      return false;
    case kWaitingForPicture:
      state = kRunning;
      // No time-out: the capture writes the file a few frames after it answered.
      current = nullptr;
      state = engine::Files::FileExists(imagePath.ToUtf8()) ? kPicturePresent : kWaitingForPicture;
      return true;
    case kPicturePresent:
      state = kRunning;
      Share();
      return false;
    default:
      return false;
  }
}

void ShareRoutine::Share() {
  PlatformBridge::ShareImageAndText(title, text, imagePath);
  if (host) engine::Object::Destroy(host);
  host = nullptr;
}

rt::String ShareLauncher::PrepareTitle(const rt::String& title) {
  if (title.IsNull() || title.IsEmpty()) return rt::String::Empty();
  return Language::TranslateFormat(title, rt::String::Empty())
      .Replace(rt::String(kTitleMark), rt::String(net_protocol::kFieldSeparator));
}

void ShareLauncher::ShareText(const rt::String& title, const rt::String& text) {
  StartShare(PrepareTitle(title), OrEmpty(text), nullptr);
}

void ShareLauncher::ShareScreen(const rt::String& title, const rt::String& text, std::function<void()> onCaptured) {
  const rt::String t = PrepareTitle(title), x = OrEmpty(text);
  PlatformBridge::ClearCaptureDirectory();
  SceneStack::PostNamedRequest(
      SceneStack::get_Current(), TouchManager::get_CurrentLayer(), CaptureSizeText(),
      SceneStack::TaskDone([t, x, onCaptured](const rt::Array<rt::String>& result) { OnCaptured(t, x, onCaptured, result); }),
      1, 0);
}

void ShareLauncher::OnCaptured(const rt::String& title, const rt::String& text, const std::function<void()>& onCaptured,
                               const rt::Array<rt::String>& result) {
  if (onCaptured) onCaptured();
  if (result.IsNull() || result.Length() == 0) return;
  const rt::String path = result[0];
  if (Config::LogEnabled) Log::PrintNative(rt::String(kCapturedLog) + OrEmpty(path));
  StartShare(title, text, path);
}

void ShareLauncher::RunLater(std::function<void()> action) {
  Log::Print(kRunLaterLog);
  const auto worker = rt::New<WorkerThread>([action = std::move(action)] {
    WorkerThread::Sleep(kRunLaterMillis);
    const rt::Ref<AppCore> core = AppCore::get_Instance();
    if (core && action) core->RunOnMainThread(action, true);
  });
  worker->Start();
}

rt::Ref<ShareRoutine> ShareLauncher::StartShare(const rt::String& title, const rt::String& text,
                                                const rt::String& imagePath) {
  const rt::Ref<engine::GameObject> host = engine::GameObject::Create(kHostName);
  const rt::Ref<ShareRunner> runner = host->AddComponent<ShareRunner>();
  const auto routine = rt::New<ShareRoutine>(imagePath, OrEmpty(title), OrEmpty(text), host);
  runner->StartCoroutine(routine);
  return routine;
}

rt::Array<rt::String> ShareLauncher::CaptureSizeText() {
  const rt::Ref<DeviceScreen> screen = DeviceScreen::get_Instance();
  rt::Array<rt::String> lines(1);
  lines[0] = rt::ToText(screen->GetViewWidth()) + kSizeSeparator + rt::ToText(screen->GetViewHeight()) + kSizeTail;
  return lines;
}

}  // namespace vmf
