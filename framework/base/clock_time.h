// A duration or time of day in days, hours, minutes, seconds and milliseconds. The setters
// renormalise and drop whole days.
#pragma once

#include <cstdint>

namespace vmf {

struct ClockTime {
  int16_t days = 0;
  int8_t hours = 0;
  int8_t minutes = 0;
  int8_t seconds = 0;
  int16_t milliseconds = 0;

  int32_t Days() const { return days; }
  int32_t Hours() const { return hours; }
  int32_t Minutes() const { return minutes; }
  int32_t Seconds() const { return seconds; }
  int32_t Milliseconds() const { return milliseconds; }

  void Set(int32_t d, int32_t h, int32_t m, int32_t s, int32_t ms);
  void SetDays(int32_t v) { Set(v, hours, minutes, seconds, milliseconds); }
  void SetHours(int32_t v) { Set(days, v, minutes, seconds, milliseconds); }
  void SetMinutes(int32_t v) { Set(days, hours, v, seconds, milliseconds); }
  void SetSeconds(int32_t v) { Set(days, hours, minutes, v, milliseconds); }
  void SetMilliseconds(int32_t v) { Set(days, hours, minutes, seconds, v); }

  // Parts of a total; a negative total gives parts that are zero or negative.
  void FromMillis(int64_t total);
  // The same with the hours taken modulo 24 and no days.
  void FromMillisTimeOfDay(int64_t total);
  int64_t ToMillis() const;
};

}  // namespace vmf
