// A date and time broken into parts, always normalised through a calendar: months count from 1,
// days of the week from 0 = Sunday.
#pragma once

#include <cstdint>

#include "runtime/object.h"

namespace vmf {

class CalendarFields;

struct DateParts {
  int16_t year = 0;
  int8_t month = 0;
  int8_t day = 0;
  int8_t hour = 0;
  int8_t minute = 0;
  int8_t second = 0;
  int16_t millisecond = 0;
  int8_t dayOfWeek = 0;

  DateParts() = default;
  DateParts(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s, int32_t ms) {
    Set(y, mo, d, h, mi, s, ms);
  }

  // Out-of-range parts carry leniently: month 13 is January of the next year, day 0 the last day
  // of the previous month.
  void Set(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s, int32_t ms);
  void FromCalendar(const rt::Ref<CalendarFields>& c);
  // Moves 0 to 6 days ahead to the given day of the week (0 = Sunday).
  void NextWeekday(int32_t w);

  int32_t Year() const { return year; }
  int32_t Month() const { return month; }
  int32_t Day() const { return day; }
  int32_t Hour() const { return hour; }
  int32_t Minute() const { return minute; }
  int32_t Second() const { return second; }
  int32_t Millisecond() const { return millisecond; }
  int32_t DayOfWeek() const { return dayOfWeek; }
  void SetYear(int32_t v) { Set(v, month, day, hour, minute, second, millisecond); }
  void SetMonth(int32_t v) { Set(year, v, day, hour, minute, second, millisecond); }
  void SetDay(int32_t v) { Set(year, month, v, hour, minute, second, millisecond); }
  void SetHour(int32_t v) { Set(year, month, day, v, minute, second, millisecond); }
  void SetMinute(int32_t v) { Set(year, month, day, hour, v, second, millisecond); }
  void SetSecond(int32_t v) { Set(year, month, day, hour, minute, v, millisecond); }
  void SetMillisecond(int32_t v) { Set(year, month, day, hour, minute, second, v); }

  // The instant of these parts in the shared time zone.
  int64_t ToMillis() const;
};

}  // namespace vmf
