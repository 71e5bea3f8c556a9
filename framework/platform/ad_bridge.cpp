#include "framework/platform/ad_bridge.h"

#include "framework/app/app_core.h"
#include "framework/app/banner_ad.h"
#include "framework/app/config.h"
#include "framework/app/interstitial_ad.h"
#include "framework/platform/native_plugin.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/exceptions.h"

namespace vmf {

template <class T, class F>
T AdBridge::OnMain(F f) {
  auto core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return f();
  return rt::Unbox<T>(core->InvokeOnMainThread([f] { return rt::BoxValue(f()); }, true));
}

namespace {
template <class T, class F>
rt::Ref<T> CreateOnMain(F f) {
  auto core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) return f();
  return core->InvokeOnMainThread([f]() -> rt::Ref<rt::Object> { return f(); }, true).template Cast<T>();
}
}  // namespace

rt::Ref<BannerAd> AdBridge::CreateBanner(int32_t /*position*/, const rt::String& unitId) {
  if (disabled_) return nullptr;
  return CreateOnMain<BannerAd>([unitId]() -> rt::Ref<BannerAd> {
    if (Config::OffDevice) return nullptr;
    PlatformBridge::Log("banner: " + unitId);
    return rt::New<BannerAd>();
  });
}

void AdBridge::StartBanner() {
  OnMain<bool>([] {
    if (!Config::OffDevice) NativePlugin::Current()->AdBannerStart();
    return true;
  });
}

void AdBridge::RemoveBanner() {
  OnMain<bool>([] {
    if (!Config::OffDevice) NativePlugin::Current()->AdBannerRemove();
    return true;
  });
}

bool AdBridge::QueryFlagA() {
  return OnMain<bool>([] { return !Config::OffDevice && NativePlugin::Current()->AdQueryFlagA(); });
}

bool AdBridge::QueryFlagB() {
  return OnMain<bool>([] { return !Config::OffDevice && NativePlugin::Current()->AdQueryFlagB(); });
}

int32_t AdBridge::GetBannerSize() {
  return OnMain<int32_t>([] { return Config::OffDevice ? 0 : NativePlugin::Current()->AdQueryInt(); });
}

rt::Ref<InterstitialAd> AdBridge::CreateInterstitial(const rt::String& unitId) {
  if (disabled_ || Config::OffDevice) return nullptr;
  return CreateOnMain<InterstitialAd>([unitId]() -> rt::Ref<InterstitialAd> {
    try {
      NativePlugin::Current()->AdInterstitialCreate(unitId);
      PlatformBridge::Log("interstitial: " + unitId);
      return rt::New<InterstitialAd>();
    } catch (const rt::Exception&) {
      return nullptr;
    }
  });
}

int32_t AdBridge::GetInterstitialState() {
  if (Config::OffDevice) return -1;
  return OnMain<int32_t>([] { return NativePlugin::Current()->AdInterstitialGetState(); });
}

void AdBridge::StartInterstitial() {
  if (Config::OffDevice) return;
  OnMain<bool>([] {
    NativePlugin::Current()->AdInterstitialStart();
    return true;
  });
}

}  // namespace vmf
