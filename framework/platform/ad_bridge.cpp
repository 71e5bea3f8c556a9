/*
 * Turns advert calls into short steps against the native entry table. A method first answers what
 * its flags allow, copies texts to UTF-8 and hands OnMain a lambda; OnMain finds the core through
 * Executor and either runs the lambda at once or posts it and waits for its result. The create
 * methods call the native entry first and only then make the wrapper object.
 */
#include "framework/platform/ad_bridge.h"

#include "framework/app/app_core.h"
#include "framework/app/banner_ad.h"
#include "framework/app/config.h"
#include "framework/app/interstitial_ad.h"
#include "native/native_entries.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {
std::mutex g_mu;
// Weak, so the bridge does not keep the core alive; once the core is gone, steps run on the
// caller's thread.
rt::WeakRef<AppCore> g_executor;

std::string Utf8(const rt::String& s) { return s.IsNull() ? std::string() : s.ToUtf8(); }
}  // namespace

void AdBridge::Initialize() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_executor = AppCore::get_Instance();
}

rt::Ref<AppCore> AdBridge::Executor() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_executor.Lock();
}

// Numbers and bools cross threads boxed; references cross as plain objects and are cast back to
// T's element type. T cannot be void, which is why steps without a result return true.
template <class T, class F>
T AdBridge::OnMain(F f) {
  auto core = Executor();
  if (!core || core->IsMainThread()) return f();
  if constexpr (std::is_arithmetic_v<T>)
    return rt::Unbox<T>(core->InvokeOnMainThread([f] { return rt::BoxValue(f()); }, true));
  else
    return core->InvokeOnMainThread([f]() -> rt::Ref<rt::Object> { return f(); }, true)
        .template Cast<typename T::element_type>();
}

rt::Ref<BannerAd> AdBridge::CreateBanner(int32_t position, const rt::String& unitId) {
  if (disabled_) return nullptr;
  // Captured by value, so the pointer from c_str() stays valid for the whole step.
  const std::string unit = Utf8(unitId);
  return OnMain<rt::Ref<BannerAd>>([position, unit]() -> rt::Ref<BannerAd> {
    if (Config::OffDevice) return nullptr;
    native::Entries().AdBannerCreate(position, unit.c_str());
    return rt::New<BannerAd>();
  });
}

void AdBridge::StartBanner() {
  OnMain<bool>([] {
    if (!Config::OffDevice) native::Entries().AdBannerStart();
    return true;
  });
}

void AdBridge::RemoveBanner() {
  OnMain<bool>([] {
    if (!Config::OffDevice) native::Entries().AdBannerRemove();
    return true;
  });
}

bool AdBridge::QueryFlagA() {
  return OnMain<bool>([] { return !Config::OffDevice && native::Entries().AdQueryFlagA(); });
}

bool AdBridge::QueryFlagB() {
  return OnMain<bool>([] { return !Config::OffDevice && native::Entries().AdQueryFlagB(); });
}

int32_t AdBridge::GetBannerSize() {
  return OnMain<int32_t>([] { return Config::OffDevice ? 0 : native::Entries().AdQueryInt(); });
}

rt::Ref<InterstitialAd> AdBridge::CreateInterstitial(const rt::String& unitId) {
  if (disabled_ || Config::OffDevice) return nullptr;
  const std::string unit = Utf8(unitId);
  return OnMain<rt::Ref<InterstitialAd>>([unit]() -> rt::Ref<InterstitialAd> {
    // Caught inside the step, so a runtime exception becomes null before it reaches OnMain.
    try {
      native::Entries().AdInterstitialCreate(unit.c_str());
      return rt::New<InterstitialAd>();
    } catch (const rt::Exception&) {
      return nullptr;
    }
  });
}

int32_t AdBridge::GetInterstitialState() {
  if (Config::OffDevice) return -1;
  return OnMain<int32_t>([] { return native::Entries().AdInterstitialGetState(); });
}

void AdBridge::StartInterstitial() {
  if (Config::OffDevice) return;
  OnMain<bool>([] {
    native::Entries().AdInterstitialStart();
    return true;
  });
}

}  // namespace vmf
