// The platform's advert layer. Every step runs on the main thread through the application core
// kept by Initialize (callers elsewhere wait; before Initialize steps run on the caller's
// thread); no advert network is built into the plugin, so its entries only log and give fixed
// answers.
#pragma once

#include <cstdint>
#include <mutex>

#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class AppCore;
class BannerAd;
class InterstitialAd;

class AdBridge {
 public:
  static void Initialize();
  static void SetDisabled(bool on) { disabled_ = on; }

  // Disabled: none, without posting; off the device none.
  static rt::Ref<BannerAd> CreateBanner(int32_t position, const rt::String& unitId);
  static void StartBanner();
  static void RemoveBanner();
  // Off the device false, false and 0.
  static bool QueryFlagA();
  static bool QueryFlagB();
  static int32_t GetBannerSize();

  // Off the device or disabled: none, without posting; a failure of the step also gives none.
  static rt::Ref<InterstitialAd> CreateInterstitial(const rt::String& unitId);
  // 0 loading, 1 ready, 2 showing; -1 off the device.
  static int32_t GetInterstitialState();
  static void StartInterstitial();

 private:
  template <class T, class F>
  static T OnMain(F f);
  static rt::Ref<AppCore> Executor();
  static inline bool disabled_ = false;
};

}  // namespace vmf
