// The advert banner: start, remove, two platform queries and its size at the user's display
// scale. It keeps no instance state, so its operations are static.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/object.h"

namespace vmf {

class BannerAd : public rt::Object {
  RT_CLASS("vmf.BannerAd")

 public:
  static constexpr const char* kCreatedText = "banner advert ready";

  BannerAd();

  static void Start();
  static void Remove();
  static bool QueryFlagA();
  static bool QueryFlagB();
  // The platform's size scaled by the user scale: trunc(scale * size / 100 + 0.01) in float32.
  // Asked once, or on every call with banner mode 4.
  static int32_t GetScaledSize();
  static int32_t ScaleSize(float userScalePercent, int32_t size);

  static inline std::atomic<int32_t> CachedSize{-1};
};

}  // namespace vmf
