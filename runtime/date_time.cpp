/*
 * Splits tick values into calendar fields and moves them by ticks, milliseconds, months or years,
 * throwing when a result leaves the range. The calendar work rests on two inverse helpers,
 * DaysFromUnix and CivilFromUnix, which count days from 1970; kDaysTo1970 shifts between that base
 * and the year 1 base of the ticks. The host local conversions take their offset from the C
 * library.
 */
#include "runtime/date_time.h"

#include <cmath>
#include <ctime>

#include "runtime/throw.h"

namespace rt {

namespace {

constexpr int64_t kDaysTo1970 = 719162;

// Days since 1970-01-01 of a proleptic Gregorian date (valid for any year).
int64_t DaysFromUnix(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2 ? 1 : 0;
  // Subtracting 399 first makes the division round down for negative years: -1 falls in era -1,
  // not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The fraction yields the days before a month, with March as 0: April gives (153 + 2) / 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era is 4, yoe 369 and doy 306, so doe is 135080; 584388 + 135080 - 719468 =
  // 0.
  return era * 146097 + doe - 719468;
}

void CivilFromUnix(int64_t z, int32_t& year, int32_t& month, int32_t& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. Day 1460, the leap day closing year 3 of the
  // era, gives 1459 / 365 = 3, where a plain division would give 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp 0 is March, so 10 and 11 are January and February, and the next line moves those into the
  // following year.
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  month = static_cast<int32_t>(m);
  day = static_cast<int32_t>(d);
}

int64_t CheckRange(int64_t t) {
  if (t < ticks::kMin || t > ticks::kMax) ThrowArgumentOutOfRange("ticks");
  return t;
}

}  // namespace

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) ThrowArgumentOutOfRange("month");
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day) { return DaysFromUnix(year, month, day) + kDaysTo1970; }

CivilParts BreakDown(int64_t t) {
  CheckRange(t);
  const int64_t days = t / ticks::kPerDay;
  const int64_t inDay = t % ticks::kPerDay;
  CivilParts p{};
  CivilFromUnix(days - kDaysTo1970, p.year, p.month, p.day);
  p.hour = static_cast<int32_t>(inDay / ticks::kPerHour);
  p.minute = static_cast<int32_t>(inDay / ticks::kPerMinute % 60);
  p.second = static_cast<int32_t>(inDay / ticks::kPerSecond % 60);
  p.millisecond = static_cast<int32_t>(inDay / ticks::kPerMillisecond % 1000);
  p.dayOfWeek = static_cast<int32_t>((days + 1) % 7);  // 0001-01-01 was a Monday
  p.dayOfYear = static_cast<int32_t>(days - DaysFromCivil(p.year, 1, 1) + 1);
  return p;
}

int64_t AddTicksChecked(int64_t t, int64_t delta) {
  // Comparing with the limit less the move avoids forming a sum past kMax. CheckRange then catches
  // the other side, such as a small positive move from a value still below kMin.
  if (delta > 0 ? t > ticks::kMax - delta : t < ticks::kMin - delta) ThrowArgumentOutOfRange("value");
  return CheckRange(t + delta);
}

int64_t AddMillisChecked(int64_t t, int64_t millis) {
  if (millis <= -ticks::kMaxMillis || millis >= ticks::kMaxMillis) ThrowArgumentOutOfRange("value");
  return AddTicksChecked(t, millis * ticks::kPerMillisecond);
}

int64_t AddMillisDouble(int64_t t, double millis) {
  // The later cast truncates toward zero, so 2.5 becomes 3 and -2.5 becomes -3.
  const double rounded = millis + (millis >= 0 ? 0.5 : -0.5);
  // Negating the comparison also refuses NaN, which compares false, before the cast to an integer.
  if (!(std::fabs(rounded) < static_cast<double>(ticks::kMaxMillis))) ThrowArgumentOutOfRange("value");
  return AddMillisChecked(t, static_cast<int64_t>(rounded));
}

int64_t AddMonths(int64_t t, int32_t months) {
  if (months < -120000 || months > 120000) ThrowArgumentOutOfRange("months");
  const CivilParts p = BreakDown(t);
  // Months become one running count: January 2024 less one month is 24288 - 1 = 24287, which
  // splits into year 2023 and month 12.
  const int64_t index = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + months;
  const int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  const int32_t month = static_cast<int32_t>(index - year * 12) + 1;
  if (year < 1 || year > 9999) ThrowArgumentOutOfRange("months");
  int32_t day = p.day;
  const int32_t last = DaysInMonth(static_cast<int32_t>(year), month);
  // January 31 plus one month becomes February 29 in 2024 and February 28 in 2023; the time of day
  // is kept.
  if (day > last) day = last;
  return DaysFromCivil(static_cast<int32_t>(year), month, day) * ticks::kPerDay + t % ticks::kPerDay;
}

int64_t AddYears(int64_t t, int32_t years) {
  if (years < -10000 || years > 10000) ThrowArgumentOutOfRange("years");
  return AddMonths(t, years * 12);
}

int64_t UtcToHostLocal(int64_t utcTicks) {
  const int64_t rel = utcTicks - ticks::kUnixEpoch;
  // Rounds down before 1970 as well: half a second before the epoch is second -1, not 0.
  const int64_t sec = rel >= 0 ? rel / ticks::kPerSecond : -((-rel + ticks::kPerSecond - 1) / ticks::kPerSecond);
  std::time_t tt = static_cast<std::time_t>(sec);
  std::tm tm{};
  if (!localtime_r(&tt, &tm)) return utcTicks;
  return AddTicksChecked(utcTicks, static_cast<int64_t>(tm.tm_gmtoff) * ticks::kPerSecond);
}

int64_t HostLocalToUtc(int64_t localTicks) {
  const CivilParts p = BreakDown(localTicks);
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  // A negative value asks mktime to work out whether daylight saving applies.
  tm.tm_isdst = -1;
  const std::time_t tt = std::mktime(&tm);
  if (tt == static_cast<std::time_t>(-1)) return localTicks;
  const int64_t wholeSeconds = localTicks - localTicks % ticks::kPerSecond;
  // Local time less the matching UTC time is the offset: 13:00 local for 12:00 UTC gives one hour,
  // subtracted below from the full tick value so fractions of a second survive.
  const int64_t offset = wholeSeconds - (ticks::kUnixEpoch + static_cast<int64_t>(tt) * ticks::kPerSecond);
  return AddTicksChecked(localTicks, -offset);
}

FixedOffsetZone::FixedOffsetZone(const String& id, int64_t offsetTicks, const String& displayName,
                                 const String& standardName)
    : id_(id), displayName_(displayName), standardName_(standardName), offset_(offsetTicks) {
  if (id.IsNull()) ThrowArgumentNull("id");
  if (id.IsEmpty()) ThrowArgument("The Id parameter must be a non-empty string.");
  // Checked before the limit, so 14 hours and 30 seconds fails here; exactly 14 hours passes both
  // tests.
  if (offsetTicks % ticks::kPerMinute != 0)
    ThrowArgument("The TimeSpan parameter cannot be specified more precisely than whole minutes.");
  if (offsetTicks > 14 * ticks::kPerHour || offsetTicks < -14 * ticks::kPerHour)
    ThrowArgumentOutOfRange("baseUtcOffset");
}

}  // namespace rt
