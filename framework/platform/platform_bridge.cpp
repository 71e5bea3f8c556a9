#include "framework/platform/platform_bridge.h"

#include "framework/app/app_core.h"
#include "framework/base/device_locale.h"
#include "runtime/clock.h"

namespace vmf {

void PlatformBridge::Initialize() { DeviceLocale::MarkReady(); }

bool PlatformBridge::QueryFlagSlot17() {
  auto answer = AppCore::get_Instance()->InvokeOnMainThread([] { return rt::BoxValue(false); }, true);
  return rt::Unbox<bool>(answer);
}

int64_t PlatformBridge::GetTimeMillis() {
  auto core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return rt::Clock::NowMillis();
  return rt::Unbox<int64_t>(core->InvokeOnMainThread([] { return rt::BoxValue(rt::Clock::NowMillis()); }, true));
}

}  // namespace vmf
