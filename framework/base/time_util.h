// Time functions over the server clock: an offset, a shared zone, a stopwatch, duration texts and
// conversions between milliseconds and date or clock parts.
#pragma once

#include <cstdint>

#include "framework/base/calendar_zone.h"
#include "framework/base/clock_time.h"
#include "framework/base/date_parts.h"

namespace vmf {

class TimeUtil {
 public:
  static constexpr const char* kSep = ":";
  static constexpr const char* kDay = "d ";
  // Unit templates ("{0}" takes the count) as text keys of the language tables: the day text, the
  // hour and minute texts first and second in place, and the seconds alone or second in place.
  struct UnitText {
    const char* key;      // the primary (Japanese) text
    const char* english;  // its entry in the English table
  };
  static constexpr UnitText kDays = {"{0}日", "{0}d"};
  static constexpr UnitText kHoursFirst = {"{0}時間", "{0}h"};
  static constexpr UnitText kHoursSecond = {"{0}時間", "{0}h"};
  static constexpr UnitText kMinutesFirst = {"{0}分", "{0}min"};
  static constexpr UnitText kMinutesSecond = {"{0}分", "{0}min"};
  static constexpr UnitText kSecondsLone = {"{0}秒", "{0}s"};
  static constexpr UnitText kSecondsSecond = {"{0}秒", "{0}s"};
  // Sizes in seconds of the hour, minute and second units of FormatRemaining.
  static constexpr int64_t kUnitSeconds[3] = {3600, 60, 1};

  static int64_t Offset();
  static void SetOffset(int64_t ms);
  static int64_t NowMillis();

  // Made on first use from the device's zone; workers should find it already made.
  static rt::Ref<CalendarZone> SharedZone();
  static void SetSharedZone(const rt::Ref<CalendarZone>& zone);

  static float ElapsedMillis();

  static rt::String FormatDuration(int64_t ms, bool forceHours, bool forceMinutes);
  static rt::String FormatDurationText(int64_t ms, bool clockForm);
  static rt::String FormatDurationWords(int64_t ms) { return FormatDurationText(ms, false); }
  static rt::String FormatRemaining(int64_t ms, bool withDays, int32_t maxUnits, bool padLater, char16_t padChar);

  static int64_t MillisAt(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                          int32_t millisecond);
  static DateParts DatePartsAt(int64_t ms);
  static DateParts NowDateParts();
  static ClockTime ToClockTime(int64_t ms);
};

}  // namespace vmf
