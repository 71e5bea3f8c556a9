#include "framework/base/app_link.h"

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"

namespace vmf::app_link {

bool OffDevice() { return Config::OffDevice; }
bool CheckStreamTexts() { return Config::CheckStreamTexts; }
bool LogEnabled() { return Config::LogEnabled; }
int32_t PlatformCode() { return Config::PlatformCode; }

void Print(const rt::String& text) { Log::Print(text, nullptr); }

rt::Ref<rt::Object> InvokeOnMainThread(const MainThreadBody& body) {
  return AppCore::get_Instance()->InvokeOnMainThread(body, true);
}

rt::Ref<rt::Object> InvokeOnMainThreadOrHere(const MainThreadBody& body) {
  auto core = AppCore::get_Instance();
  return core ? core->InvokeOnMainThread(body, true) : body();
}

}  // namespace vmf::app_link
