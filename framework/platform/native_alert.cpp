#include "engine/core/message_box.h"
#include "engine/core/screen.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/platform/platform_bridge.h"
#include "framework/text/language.h"

namespace vmf {

namespace {

std::vector<engine::MessageBoxButton> ButtonsFor(int32_t type) {
  auto b = [](const char* label, int32_t result) {
    return engine::MessageBoxButton{Language::Translate(label, 1), result};
  };
  if (type >= 0 && type <= 2) return {b("OK", 1)};
  if (type == 3) return {b("No", 8), b("Yes", 4)};
  if (type == 4) return {b("No", 8), b("Cancel", 2), b("Yes", 4)};
  return {};
}

}  // namespace

int32_t PlatformBridge::ShowNativeAlert(int32_t type, const rt::String& title, const rt::String& message,
                                        const rt::String& /*labels*/) {
  if (Config::InGameDialogs) return -1;
  auto show = [=] { return engine::MessageBox::Show(title, message, ButtonsFor(type)); };
  auto core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return show();
  return rt::Unbox<int32_t>(core->InvokeOnMainThread([show] { return rt::BoxValue(show()); }, true));
}

}  // namespace vmf

namespace vmf {

void PlatformBridge::PostAlertClosure(const rt::String& a, const rt::String& b, const rt::String& c) {
  ShowNativeAlert(0, a, b, c);
}

bool PlatformBridge::IsFullScreen() { return FullScreenRequested.load(); }

void PlatformBridge::SetFullScreen(bool on) {
  if (Config::LandscapeLayout) return;
  FullScreenRequested.store(on);
  FullScreenRequests.fetch_add(1);
}

}  // namespace vmf
