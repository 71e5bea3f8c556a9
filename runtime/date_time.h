// Civil dates over 100-nanosecond ticks counted from 0001-01-01 00:00:00 in the proleptic
// Gregorian calendar, and fixed-offset zones. Pure arithmetic: the host's time zone is only
// consulted by the explicit local conversions.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace rt {

namespace ticks {
constexpr int64_t kPerMillisecond = 10000;
constexpr int64_t kPerSecond = kPerMillisecond * 1000;
constexpr int64_t kPerMinute = kPerSecond * 60;
constexpr int64_t kPerHour = kPerMinute * 60;
constexpr int64_t kPerDay = kPerHour * 24;
constexpr int64_t kMin = 0;                         // 0001-01-01 00:00:00
constexpr int64_t kMax = 3155378975999999999;       // 9999-12-31 23:59:59.9999999
constexpr int64_t kUnixEpoch = 621355968000000000;  // 1970-01-01 00:00:00
constexpr int64_t kMaxMillis = 315537897600000;     // the span of the range in whole milliseconds
}  // namespace ticks

// The fields of one tick value.
struct CivilParts {
  int32_t year;         // 1-9999
  int32_t month;        // 1-12
  int32_t day;          // 1-31
  int32_t hour;         // 0-23
  int32_t minute;       // 0-59
  int32_t second;       // 0-59
  int32_t millisecond;  // 0-999
  int32_t dayOfWeek;    // 0 = Sunday
  int32_t dayOfYear;    // 1-366
};

bool IsLeapYear(int32_t year);
int32_t DaysInMonth(int32_t year, int32_t month);
// Days from 0001-01-01 to the given date (no range check).
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day);
CivilParts BreakDown(int64_t ticks);  // ticks in range

// Checked moves; a result outside the range raises the argument-out-of-range failure.
int64_t AddTicksChecked(int64_t ticks, int64_t delta);
// Adds whole milliseconds, refusing a span larger than the whole range before multiplying.
int64_t AddMillisChecked(int64_t ticks, int64_t millis);
// Rounds the double to whole milliseconds, half away from zero, then AddMillisChecked.
int64_t AddMillisDouble(int64_t ticks, double millis);
// Calendar months and years: the day is clamped to the target month's length.
int64_t AddMonths(int64_t ticks, int32_t months);
int64_t AddYears(int64_t ticks, int32_t years);

// Local time of the host's zone for a UTC tick value and back (host zone rules apply).
int64_t UtcToHostLocal(int64_t utcTicks);
int64_t HostLocalToUtc(int64_t localTicks);

// How a platform date-time value is marked.
enum class DateKind { Unspecified, Utc, Local };

struct DateTimeValue {
  int64_t ticks = 0;
  DateKind kind = DateKind::Unspecified;
};

// A zone with one fixed offset and no daylight-saving rules. Construction refuses a null or empty
// id, an offset that is not whole minutes and an offset beyond +-14 hours.
class FixedOffsetZone {
 public:
  FixedOffsetZone(const String& id, int64_t offsetTicks, const String& displayName, const String& standardName);

  const String& Id() const { return id_; }
  const String& DisplayName() const { return displayName_; }
  const String& StandardName() const { return standardName_; }
  int64_t BaseUtcOffsetTicks() const { return offset_; }
  bool SupportsDaylightSavingTime() const { return false; }

 private:
  String id_;
  String displayName_;
  String standardName_;
  int64_t offset_;
};

}  // namespace rt
