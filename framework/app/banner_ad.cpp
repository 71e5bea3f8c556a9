#include "framework/app/banner_ad.h"

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/platform/ad_bridge.h"

namespace vmf {

BannerAd::BannerAd() { Log::Print(kCreatedText, nullptr); }

void BannerAd::Start() { AdBridge::StartBanner(); }
void BannerAd::Remove() { AdBridge::RemoveBanner(); }
bool BannerAd::QueryFlagA() { return AdBridge::QueryFlagA(); }
bool BannerAd::QueryFlagB() { return AdBridge::QueryFlagB(); }

int32_t BannerAd::ScaleSize(float userScalePercent, int32_t size) {
  return static_cast<int32_t>(userScalePercent * static_cast<float>(size) / 100.0f + 0.01f);
}

int32_t BannerAd::GetScaledSize() {
  if (Config::BannerMode == 4 || CachedSize == -1) CachedSize = AdBridge::GetBannerSize();
  auto core = AppCore::get_Instance();
  return ScaleSize(core ? core->get_UserScalePercent() : 100.0f, CachedSize);
}

}  // namespace vmf
