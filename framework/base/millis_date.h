// One instant, held as UTC ticks and read and written as milliseconds since 1970.
#pragma once

#include <cstdint>

#include "runtime/date_time.h"
#include "runtime/object.h"

namespace vmf {

class MillisDate : public rt::Object {
  RT_CLASS("vmf.MillisDate")

 public:
  static constexpr rt::DateTimeValue Epoch{rt::ticks::kUnixEpoch, rt::DateKind::Utc};

  MillisDate();                              // the device clock's current time
  explicit MillisDate(int64_t ms);           // Epoch + ms
  explicit MillisDate(rt::DateTimeValue v);  // local or unmarked values go through the host zone

  int64_t GetMillis() const;
  // Every caller passes whole milliseconds; a result outside the years 1-9999 fails unchanged.
  void SetMillis(double ms);
  void SetPlatform(rt::DateTimeValue v);
  rt::DateTimeValue GetPlatform() const { return {ticks_, rt::DateKind::Utc}; }
  rt::Ref<MillisDate> Clone() const;

  int64_t Ticks() const { return ticks_; }
  void SetTicks(int64_t t) { ticks_ = t; }

  // Equal when the other is a MillisDate of the same instant.
  bool Equals(const rt::Ref<rt::Object>& other) const override;

 private:
  static int64_t ToUtcTicks(rt::DateTimeValue v);
  int64_t ticks_;
};

}  // namespace vmf
