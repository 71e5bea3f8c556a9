// A calendar view of a MillisDate in a CalendarZone: fields are read and written by number in the
// zone's time (UTC plus the zone's raw offset), leniently, in the proleptic Gregorian calendar.
#pragma once

#include <cstdint>

#include "framework/base/calendar_zone.h"
#include "framework/base/millis_date.h"

namespace vmf {

class CalendarFields : public rt::Object {
  RT_CLASS("vmf.CalendarFields")

 public:
  static constexpr int32_t kYear = 1;
  static constexpr int32_t kMonth = 2;  // counted from 0
  static constexpr int32_t kDayOfMonth = 5;
  static constexpr int32_t kDayOfYear = 6;
  static constexpr int32_t kDayOfWeek = 7;  // 1 = Sunday
  static constexpr int32_t kAmPm = 9;
  static constexpr int32_t kHour = 10;  // of the half day
  static constexpr int32_t kHourOfDay = 11;
  static constexpr int32_t kMinute = 12;
  static constexpr int32_t kSecond = 13;
  static constexpr int32_t kMillisecond = 14;

  CalendarFields();  // now, in the device's zone
  explicit CalendarFields(const rt::Ref<CalendarZone>& zone);
  static rt::Ref<CalendarFields> Now();
  static rt::Ref<CalendarFields> ForZone(const rt::Ref<CalendarZone>& zone);

  // An unsupported field raises the unsupported-operation failure; Set fails before any change.
  int32_t Get(int32_t field) const;
  void Set(int32_t field, int32_t value);
  void Increment(int32_t field);
  void SetYmd(int32_t y, int32_t m0, int32_t d);
  void SetYmdHm(int32_t y, int32_t m0, int32_t d, int32_t h, int32_t mi);
  void SetAll(int32_t y, int32_t m0, int32_t d, int32_t h, int32_t mi, int32_t s);

  int64_t GetMillis() const;
  void SetMillis(int64_t ms);
  rt::Ref<MillisDate> GetDate() const;         // a copy
  void SetDate(const rt::Ref<MillisDate>& d);  // shared, not copied
  rt::Ref<CalendarZone> GetZone() const;       // rebuilt from the id
  void SetZone(const rt::Ref<CalendarZone>& z);

  bool After(const rt::Ref<rt::Object>& other) const;
  bool Before(const rt::Ref<rt::Object>& other) const;
  bool Equals(const rt::Ref<rt::Object>& other) const override;

  // Replaces the date tokens of the pattern; a null pattern gives null.
  rt::String Format(const rt::String& pattern) const;

  // The tokens in replacement order, and the texts they insert.
  static const char* const kTokens[23];
  static const char* const kAm;
  static const char* const kPm;
  static const char* const kDayNames[7];
  static const char* const kDayNamesAlt[7];

 private:
  int64_t ZoneTicks() const;
  rt::Ref<MillisDate> date_;
  rt::Ref<CalendarZone> zone_;
};

}  // namespace vmf
