#include "framework/base/calendar_fields.h"

#include "framework/base/string_util.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

// Each token is replaced in this order, so a token that contains a shorter one comes first, and
// no later token occurs in the texts that earlier tokens insert.
const char* const CalendarFields::kTokens[23] = {"yyyy", "yy",  "MM", "M",   "dd", "d",  "HH", "H",
                                                 "hh",   "h",   "tt", "mm",  "m",  "ss", "s",  "fff",
                                                 "EEEE", "JJJ", "E",  "ZZZ", "ZZ", "Z",  "X"};
const char* const CalendarFields::kAm = "AM";
const char* const CalendarFields::kPm = "PM";
const char* const CalendarFields::kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
const char* const CalendarFields::kDayNamesAlt[7] = {"日", "月", "火", "水", "木", "金", "土"};

namespace {

rt::String Padded(int64_t v, int32_t width) { return StringUtil::PadLeft(rt::ToText(v), width, u'0'); }

[[noreturn]] void Unsupported() { throw rt::NotSupportedException(); }

}  // namespace

CalendarFields::CalendarFields() : date_(rt::New<MillisDate>()), zone_(CalendarZone::Default()) {}

CalendarFields::CalendarFields(const rt::Ref<CalendarZone>& zone) : date_(rt::New<MillisDate>()), zone_(zone) {}

rt::Ref<CalendarFields> CalendarFields::Now() { return rt::New<CalendarFields>(); }

rt::Ref<CalendarFields> CalendarFields::ForZone(const rt::Ref<CalendarZone>& zone) {
  return rt::New<CalendarFields>(zone);
}

int64_t CalendarFields::ZoneTicks() const {
  return rt::AddTicksChecked(date_->Ticks(), zone_->OffsetMs() * rt::ticks::kPerMillisecond);
}

int32_t CalendarFields::Get(int32_t field) const {
  switch (field) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
      break;
    default:
      Unsupported();
  }
  const rt::CivilParts p = rt::BreakDown(ZoneTicks());
  switch (field) {
    case 1:
      return p.year;
    case 2:
      return p.month - 1;
    case 5:
      return p.day;
    case 6:
      return p.dayOfYear;
    case 7:
      return p.dayOfWeek + 1;
    case 9:
      return p.hour >= 12 ? 1 : 0;
    case 10:
      return p.hour % 12;
    case 11:
      return p.hour;
    case 12:
      return p.minute;
    case 13:
      return p.second;
    default:
      return p.millisecond;
  }
}

void CalendarFields::Set(int32_t field, int32_t value) {
  const int32_t current = Get(field);
  const int64_t delta = static_cast<int32_t>(static_cast<uint32_t>(value) - static_cast<uint32_t>(current));
  const int64_t w = ZoneTicks();
  int64_t moved;
  switch (field) {
    case 1:
      moved = rt::AddYears(w, static_cast<int32_t>(delta));
      break;
    case 2:
      moved = rt::AddMonths(w, static_cast<int32_t>(delta));
      break;
    case 5:
    case 6:
    case 7:
      moved = rt::AddMillisChecked(w, delta * 86400000);
      break;
    case 9:
      moved = rt::AddMillisChecked(w, delta * 12 * 3600000);
      break;
    case 10:
    case 11:
      moved = rt::AddMillisChecked(w, delta * 3600000);
      break;
    case 12:
      moved = rt::AddMillisChecked(w, delta * 60000);
      break;
    case 13:
      moved = rt::AddMillisChecked(w, delta * 1000);
      break;
    default:
      moved = rt::AddMillisChecked(w, delta);
      break;
  }
  const int64_t instant = rt::AddTicksChecked(moved, -zone_->OffsetMs() * rt::ticks::kPerMillisecond);
  date_->SetMillis(static_cast<double>(instant - MillisDate::Epoch.ticks) / 10000.0);
}

void CalendarFields::Increment(int32_t field) { Set(field, Get(field) + 1); }

void CalendarFields::SetYmd(int32_t y, int32_t m0, int32_t d) {
  Set(1, y);
  Set(2, m0);
  Set(5, d);
}

void CalendarFields::SetYmdHm(int32_t y, int32_t m0, int32_t d, int32_t h, int32_t mi) {
  SetYmd(y, m0, d);
  Set(11, h);
  Set(12, mi);
}

void CalendarFields::SetAll(int32_t y, int32_t m0, int32_t d, int32_t h, int32_t mi, int32_t s) {
  SetYmdHm(y, m0, d, h, mi);
  Set(13, s);
}

int64_t CalendarFields::GetMillis() const { return date_->GetMillis(); }

void CalendarFields::SetMillis(int64_t ms) { date_->SetMillis(static_cast<double>(ms)); }

rt::Ref<MillisDate> CalendarFields::GetDate() const { return date_->Clone(); }

void CalendarFields::SetDate(const rt::Ref<MillisDate>& d) { date_ = d; }

rt::Ref<CalendarZone> CalendarFields::GetZone() const { return rt::New<CalendarZone>(zone_->Id()); }

void CalendarFields::SetZone(const rt::Ref<CalendarZone>& z) { zone_ = z; }

bool CalendarFields::After(const rt::Ref<rt::Object>& other) const {
  auto* o = dynamic_cast<const CalendarFields*>(other.Get());
  return o && o->GetMillis() < GetMillis();
}

bool CalendarFields::Before(const rt::Ref<rt::Object>& other) const {
  auto* o = dynamic_cast<const CalendarFields*>(other.Get());
  return o && GetMillis() < o->GetMillis();
}

bool CalendarFields::Equals(const rt::Ref<rt::Object>& other) const {
  auto* o = dynamic_cast<const CalendarFields*>(other.Get());
  return o && o->GetMillis() == GetMillis();
}

rt::String CalendarFields::Format(const rt::String& pattern) const {
  if (pattern.IsNull()) return nullptr;
  const rt::CivilParts p = rt::BreakDown(ZoneTicks());
  const int32_t h12 = p.hour % 12;
  const rt::String zoneId = zone_->Id();
  const rt::String values[23] = {Padded(p.year, 4),
                                 Padded(p.year % 100, 4),
                                 Padded(p.month, 2),
                                 rt::ToText(p.month),
                                 Padded(p.day, 2),
                                 rt::ToText(p.day),
                                 Padded(p.hour, 2),
                                 rt::ToText(p.hour),
                                 Padded(h12, 2),
                                 rt::ToText(h12),
                                 p.hour < 12 ? kAm : kPm,
                                 Padded(p.minute, 2),
                                 rt::ToText(p.minute),
                                 Padded(p.second, 2),
                                 rt::ToText(p.second),
                                 Padded(p.millisecond, 3),
                                 kDayNames[p.dayOfWeek],
                                 kDayNamesAlt[p.dayOfWeek],
                                 kDayNames[p.dayOfWeek],
                                 zoneId,
                                 zoneId,
                                 zoneId,
                                 rt::ToText(GetMillis())};
  rt::String out = pattern;
  for (int i = 0; i < 23; ++i) out = StringUtil::ReplaceAll(out, kTokens[i], values[i]);
  return out;
}

}  // namespace vmf
