// Entry points of the native plugin that the base layer calls. On the desktop they answer from
// the desktop's own settings: the language from LANGUAGE, LC_ALL, LC_MESSAGES or LANG, the zone
// from TZ, /etc/timezone or /etc/localtime, and zone offsets from the system's zone files.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace vmf {

// The first preferred language; "ja..." and "en..." identifiers are reported as "ja" and "en".
rt::String NativeGetPreferredLanguage();
rt::String NativeGetCountryCode();
rt::String NativeGetTimeZoneName();
// The named zone's present offset from UTC in milliseconds; 0 for a zone the system does not know.
int32_t NativeGetTimeZoneOffsetMs(const rt::String& zoneName);

}  // namespace vmf
