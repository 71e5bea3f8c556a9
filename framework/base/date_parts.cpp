/*
 * Each change of parts goes through a calendar and is read back whole, so that overflow carries
 * and the day of the week stays in step with the date.
 */
#include "framework/base/date_parts.h"

#include "framework/base/calendar_fields.h"
#include "framework/base/time_util.h"

namespace vmf {

void DateParts::Set(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s, int32_t ms) {
  auto c = CalendarFields::Now();
  c->Set(1, y);
  // The calendar's field 2 counts months from 0.
  c->Set(2, mo - 1);
  c->Set(5, d);
  c->Set(11, h);
  c->Set(12, mi);
  c->Set(13, s);
  c->Set(14, ms);
  FromCalendar(c);
}

void DateParts::FromCalendar(const rt::Ref<CalendarFields>& c) {
  year = static_cast<int16_t>(c->Get(1));
  month = static_cast<int8_t>(c->Get(2) + 1);
  day = static_cast<int8_t>(c->Get(5));
  dayOfWeek = static_cast<int8_t>(c->Get(7) - 1);
  hour = static_cast<int8_t>(c->Get(11));
  minute = static_cast<int8_t>(c->Get(12));
  second = static_cast<int8_t>(c->Get(13));
  millisecond = static_cast<int16_t>(c->Get(14));
}

void DateParts::NextWeekday(int32_t w) {
  // Adding 7 keeps the remainder from going negative for w from 0 to 6: from Friday (5) to Monday
  // (1) it gives (1 - 5 + 7) % 7 = 3 days.
  const int32_t d = day + (w - dayOfWeek + 7) % 7;
  Set(year, month, d, hour, minute, second, millisecond);
}

int64_t DateParts::ToMillis() const { return TimeUtil::MillisAt(year, month, day, hour, minute, second, millisecond); }

}  // namespace vmf
