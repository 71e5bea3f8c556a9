// The device's language, country and time zone, always asked on the main thread. Off the device
// fixed answers stand in: the Japanese locale and the Japan zone at +9 hours.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class DeviceLocale {
 public:
  static constexpr const char* kOffDeviceZoneId = "Asia/Tokyo";
  static constexpr int32_t kOffDeviceZoneOffsetMs = 32400000;
  // Script markers of device language identifiers: simplified and traditional Chinese.
  static constexpr const char* kSimplifiedMarker = "Hans";
  static constexpr const char* kTraditionalMarker = "Hant";

  // [language, country]
  static rt::Array<rt::String> LanguageAndCountry();
  static rt::String ZoneId();
  static int32_t ZoneOffsetMs(const rt::String& id);

  static void MarkReady();
  static bool Ready();
};

}  // namespace vmf
