#include <chrono>
#include <functional>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/main_thread_request.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {

rt::Ref<rt::Object> Box(const rt::String& s) { return s.IsNull() ? nullptr : rt::Ref<rt::Object>(rt::BoxValue(s)); }

std::string Utf8(const rt::String& s) { return s.IsNull() ? std::string() : s.ToUtf8(); }

rt::Array<rt::String> Ask(const rt::Array<rt::Ref<rt::Object>>& values) {
  return PlatformBridge::DesktopRequest ? PlatformBridge::DesktopRequest(values) : MainThreadRequest::Run(values);
}

// Main thread only: a dialog of the plugin shown and not yet answered.
bool g_nativeOpen = false;

// Headless the plugin's dialog is the engine's modal box and answers here; in a window it stays
// open (-1) until the player chooses.
int32_t ShowOnDevice(int32_t type, const rt::String& title, const rt::String& message) {
  const NativeEntries& native = native::Entries();
  native.DialogShow(type, Utf8(title).c_str(), Utf8(message).c_str(), Language::IsPrimary());
  const int32_t result = native.DialogGetResult();
  // A type without buttons shows nothing and never answers.
  g_nativeOpen = result == -1 && type >= 0 && type <= 4;
  return result;
}

// How often a caller off the main thread asks for the answer of an open dialog.
constexpr int32_t kAnswerPollMs = 10;

}  // namespace

bool PlatformBridge::IsNativeAlertOpen() { return g_nativeOpen; }

int32_t PlatformBridge::NativeAlertResult() {
  if (!g_nativeOpen) return -1;
  const int32_t result = native::Entries().DialogGetResult();
  if (result != -1) g_nativeOpen = false;
  return result;
}

int32_t PlatformBridge::ShowNativeAlert(int32_t type, const rt::String& title, const rt::String& message,
                                        const rt::String& labels) {
  auto work = [=]() -> int32_t {
    if (auto core = AppCore::get_Instance()) core->TakeSceneStack();
    if (Config::InGameDialogs) return -1;
    if (Config::OffDevice) {
      rt::Array<rt::String> answer = Ask({Box(kAlertRequest), rt::BoxValue(type), Box(title), Box(message), Box(labels)});
      if (answer.IsNull()) answer = Ask({Box(kAlertRequest), rt::BoxValue(type), Box(title), Box(message)});
      // A desktop without the dialog tool still answers, with the box the device shows.
      if (answer.IsNull() && !DesktopRequest) return ShowOnDevice(type, title, message);
      if (answer.IsNull() || answer.Length() == 0) rt::ThrowNullReference();
      return rt::ParseInt32(answer[0]);
    }
    return ShowOnDevice(type, title, message);
  };
  auto core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return work();
  auto onMain = [&core](const std::function<int32_t()>& f) {
    return rt::Unbox<int32_t>(core->InvokeOnMainThread([f] { return rt::BoxValue(f()); }, true));
  };
  int32_t result = onMain(work);
  // The frames go on meanwhile, drawing the dialog; an ending application answers nothing.
  while (result == -1 && onMain([] { return IsNativeAlertOpen() ? 1 : 0; }) == 1 && !core->get_IsShutDown()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerPollMs));
    result = onMain([] { return NativeAlertResult(); });
  }
  return result;
}

}  // namespace vmf

namespace vmf {

// The phone's notice has no form here: only the dialog prelude runs.
void PlatformBridge::PostAlertClosure(const rt::String& /*a*/, const rt::String& /*b*/, const rt::String& /*c*/) {
  auto core = AppCore::get_Instance();
  if (!core) return;
  if (core->IsMainThread())
    core->TakeSceneStack();
  else
    core->RunOnMainThread([core] { core->TakeSceneStack(); }, true);
}

bool PlatformBridge::IsFullScreen() { return FullScreenRequested.load(); }

void PlatformBridge::SetFullScreen(bool on) {
  if (Config::LandscapeLayout) return;
  FullScreenRequested.store(on);
  FullScreenRequests.fetch_add(1);
}

}  // namespace vmf
