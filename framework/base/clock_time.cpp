#include "framework/base/clock_time.h"

namespace vmf {

void ClockTime::Set(int32_t d, int32_t h, int32_t m, int32_t s, int32_t ms) {
  // Formed in 64 bits: 25 days of milliseconds no longer fit in 32.
  const int64_t total = (int64_t{d} * 86400 + int64_t{h} * 3600 + int64_t{m} * 60 + s) * 1000 + ms;
  days = 0;
  hours = static_cast<int8_t>(total / 3600000 % 24);
  minutes = static_cast<int8_t>(total / 60000 % 60);
  seconds = static_cast<int8_t>(total / 1000 - total / 60000 * 60);
  milliseconds = static_cast<int16_t>(total % 1000);
}

void ClockTime::FromMillis(int64_t t) {
  const int64_t d = t / 86400000;
  days = static_cast<int16_t>(d);
  hours = static_cast<int8_t>(t / 3600000 - d * 24);
  minutes = static_cast<int8_t>(t / 60000 - t / 3600000 * 60);
  seconds = static_cast<int8_t>(t / 1000 - t / 60000 * 60);
  milliseconds = static_cast<int16_t>(t % 1000);
}

void ClockTime::FromMillisTimeOfDay(int64_t t) {
  days = 0;
  hours = static_cast<int8_t>(t / 3600000 - t / 86400000 * 24);
  minutes = static_cast<int8_t>(t / 60000 - t / 3600000 * 60);
  seconds = static_cast<int8_t>(t / 1000 - t / 60000 * 60);
  milliseconds = static_cast<int16_t>(t % 1000);
}

int64_t ClockTime::ToMillis() const {
  return int64_t{days} * 86400000 + int64_t{hours} * 3600000 + int64_t{minutes} * 60000 + int64_t{seconds} * 1000 +
         milliseconds;
}

}  // namespace vmf
