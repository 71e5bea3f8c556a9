/*
 * Builds on ServerClock, to which NowMillis adds an offset that any thread may change. Conversions
 * to and from date fields go through the one shared zone, while the duration texts need no zone
 * and work by plain division. Negative times and durations are treated as 0, and the unit texts
 * come from the language tables.
 */
#include "framework/base/time_util.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "framework/base/calendar_fields.h"
#include "framework/base/server_clock.h"
#include "framework/text/language.h"
#include "runtime/clock.h"
#include "runtime/number.h"

namespace vmf {

namespace {

std::atomic<int64_t> g_offset{0};
// Guards g_sharedZone; the offset is atomic and needs no lock.
std::mutex g_zoneMu;
rt::Ref<CalendarZone> g_sharedZone;

rt::String TwoDigits(int64_t v) {
  rt::String s = rt::ToText(v);
  return s.Length() >= 2 ? s : "0" + s;
}

// t must stay the first member: members are initialised in declaration order, and the others
// divide the clamped t. 93784000 ms gives 1 day, 2 hours, 3 minutes and 4 seconds.
struct Parts {
  int64_t t, days, hours, minutes, seconds;
  explicit Parts(int64_t ms)
      : t(std::max<int64_t>(ms, 0)),
        days(t / 86400000),
        hours(t / 3600000 % 24),
        minutes(t / 60000 % 60),
        seconds(t / 1000 % 60) {}
};

rt::String Unit(const TimeUtil::UnitText& unit, int64_t count) {
  return Language::TranslateFormatInt(unit.key, static_cast<int32_t>(count));
}

}  // namespace

int64_t TimeUtil::Offset() { return g_offset.load(); }
void TimeUtil::SetOffset(int64_t ms) { g_offset.store(ms); }
int64_t TimeUtil::NowMillis() { return ServerClock::NowMillis() + g_offset.load(); }

rt::Ref<CalendarZone> TimeUtil::SharedZone() {
  {
    std::lock_guard<std::mutex> lock(g_zoneMu);
    if (g_sharedZone) return g_sharedZone;
  }
  auto made = CalendarZone::Default();  // asks the main thread: not under the lock
  std::lock_guard<std::mutex> lock(g_zoneMu);
  // Two threads may both have made a zone by now. The first one stored wins, as does a zone set in
  // the meantime, so callers share one object. Setting null makes the next call build a new one.
  if (!g_sharedZone) g_sharedZone = made;
  return g_sharedZone;
}

void TimeUtil::SetSharedZone(const rt::Ref<CalendarZone>& zone) {
  std::lock_guard<std::mutex> lock(g_zoneMu);
  g_sharedZone = zone;
}

float TimeUtil::ElapsedMillis() {
  // The watch starts on the first call, so times count from there and not from program start.
  static rt::Stopwatch* watch = [] {
    auto* w = new rt::Stopwatch();
    w->Start();
    return w;
  }();
  return static_cast<float>(watch->ElapsedTicks()) * 1000.0f / static_cast<float>(rt::Stopwatch::Frequency());
}

// The leading unit is not padded unless it is the seconds alone: 5000 gives "05", 65000 gives
// "1:05", or "0:01:05" with forceHours, and 93784000 gives "1d 02:03:04".
rt::String TimeUtil::FormatDuration(int64_t ms, bool forceHours, bool forceMinutes) {
  const Parts p(ms);
  if (p.t > 86399999)
    return rt::ToText(p.days) + kDay + TwoDigits(p.hours) + kSep + TwoDigits(p.minutes) + kSep + TwoDigits(p.seconds);
  if (p.hours > 0 || forceHours) return rt::ToText(p.hours) + kSep + TwoDigits(p.minutes) + kSep + TwoDigits(p.seconds);
  if (p.minutes > 0 || forceMinutes) return rt::ToText(p.minutes) + kSep + TwoDigits(p.seconds);
  return TwoDigits(p.seconds);
}

// The word form shows the largest unit and the one right below it, if that isn't zero; the rest is
// cut off, not rounded. 3725000 ms (1 h 2 min 5 s) gives hours and minutes only.
rt::String TimeUtil::FormatDurationText(int64_t ms, bool clockForm) {
  const Parts p(ms);
  if (clockForm) {
    rt::String clock = TwoDigits(p.hours) + kSep + TwoDigits(p.minutes) + kSep + TwoDigits(p.seconds);
    return p.t > 86399999 ? rt::ToText(p.days) + kDay + clock : clock;
  }
  rt::String out;
  if (p.t > 86399999) {
    out = Unit(kDays, p.days);
    if (p.hours != 0) out += Unit(kHoursSecond, p.hours);
  } else if (p.hours > 0) {
    out = Unit(kHoursFirst, p.hours);
    if (p.minutes != 0) out += Unit(kMinutesSecond, p.minutes);
  } else if (p.minutes > 0) {
    out = Unit(kMinutesFirst, p.minutes);
    if (p.seconds != 0) out += Unit(kSecondsSecond, p.seconds);
  } else {
    out = Unit(kSecondsLone, p.seconds);
  }
  return out;
}

rt::String TimeUtil::FormatRemaining(int64_t ms, bool withDays, int32_t maxUnits, bool padLater, char16_t padChar) {
  // The unit texts are translated once; the other working tables are locals, so calls on
  // several threads share nothing.
  static const std::array<rt::String, 4> units = {Language::TranslateFormat(kDays.key, rt::String::Empty()),
                                                  Language::TranslateFormat(kHoursFirst.key, rt::String::Empty()),
                                                  Language::TranslateFormat(kMinutesFirst.key, rt::String::Empty()),
                                                  Language::TranslateFormat(kSecondsLone.key, rt::String::Empty())};
  // A size of 0 switches days off, and the hours then run past 23.
  int64_t size[4] = {withDays ? 86400 : 0, kUnitSeconds[0], kUnitSeconds[1], kUnitSeconds[2]};
  int64_t count[4] = {0, 0, 0, 0};
  int64_t remainder[4] = {0, 0, 0, 0};
  int64_t v = std::max<int64_t>(ms, 0) / 1000;
  for (int i = 0; i < 4; ++i) {
    if (size[i] == 0) continue;
    count[i] = v / size[i];
    remainder[i] = v;
    v %= size[i];
  }
  // Rounds the last unit to be shown up, so the text doesn't understate the time: 3725 s with two
  // units becomes 1 h 3 min, as 120 s is less than the remaining 125. A carry can move the leading
  // unit, so the search starts again: 3599 s with one unit goes from 59 to 60 min, then to 1 h.
  for (;;) {
    int k = -1;
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
      if (seen == 0 && count[i] < 1) continue;
      if (++seen == maxUnits) {
        k = i;
        break;
      }
    }
    if (k < 0) break;
    if (count[k] * size[k] >= remainder[k]) break;
    count[k] += 1;
    if (k > 0 && size[k - 1] > 0 && count[k] * size[k] >= size[k - 1]) {
      count[k - 1] += 1;
      count[k] = 0;
      remainder[k] = 0;
    }
  }
  rt::String out = rt::String::Empty();
  int written = 0;
  for (int l = 0; l < 4 && written < maxUnits; ++l) {
    // The last condition makes a zero duration show its seconds instead of an empty text.
    const bool show = count[l] != 0 || (padLater && written > 0) || (written == 0 && l == 3);
    if (!show) continue;
    if (written > 0 && !Language::IsPrimary()) out += " ";
    if (written == 0 || !padLater) {
      out += Language::TranslateFormatInt(units[l], static_cast<int32_t>(count[l]));
    } else {
      rt::String n = rt::ToText(count[l]);
      if (n.Length() < 2) n = rt::String::Repeat(padChar, 2 - n.Length()) + n;
      out += Language::TranslateFormat(units[l], n);
    }
    ++written;
  }
  return out;
}

int64_t TimeUtil::MillisAt(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                           int32_t millisecond) {
  auto c = CalendarFields::ForZone(SharedZone());
  c->SetMillis(NowMillis());
  c->Set(1, year);
  // The calendar counts months from 0, so December goes in as 11.
  c->Set(2, month - 1);
  c->Set(5, day);
  c->Set(11, hour);
  c->Set(12, minute);
  c->Set(13, second);
  c->Set(14, millisecond);
  return c->GetMillis();
}

DateParts TimeUtil::DatePartsAt(int64_t ms) {
  auto c = CalendarFields::ForZone(SharedZone());
  c->SetMillis(std::max<int64_t>(ms, 0));
  DateParts parts;
  parts.FromCalendar(c);
  return parts;
}

DateParts TimeUtil::NowDateParts() { return DatePartsAt(NowMillis()); }

ClockTime TimeUtil::ToClockTime(int64_t ms) {
  const int64_t t = std::max<int64_t>(ms, 0);
  ClockTime c;
  // The day count is narrowed to 16 bits, which hold up to 32767 days; the other parts fit by
  // their modulus.
  c.days = static_cast<int16_t>(t / 86400000);
  c.hours = static_cast<int8_t>(t / 3600000 % 24);
  c.minutes = static_cast<int8_t>(t / 60000 % 60);
  c.seconds = static_cast<int8_t>(t / 1000 % 60);
  c.milliseconds = static_cast<int16_t>(t % 1000);
  return c;
}

}  // namespace vmf
