#include "framework/base/millis_date.h"

#include "runtime/clock.h"

namespace vmf {

MillisDate::MillisDate() : ticks_(rt::AddMillisChecked(Epoch.ticks, rt::Clock::NowMillis())) {}

MillisDate::MillisDate(int64_t ms) : ticks_(rt::AddMillisChecked(Epoch.ticks, ms)) {}

MillisDate::MillisDate(rt::DateTimeValue v) : ticks_(ToUtcTicks(v)) {}

int64_t MillisDate::ToUtcTicks(rt::DateTimeValue v) {
  return v.kind == rt::DateKind::Utc ? v.ticks : rt::HostLocalToUtc(v.ticks);
}

int64_t MillisDate::GetMillis() const {
  const double ms = static_cast<double>(ticks_ - Epoch.ticks) / 10000.0;
  return static_cast<int64_t>(ms);
}

void MillisDate::SetMillis(double ms) { ticks_ = rt::AddMillisDouble(Epoch.ticks, ms); }

void MillisDate::SetPlatform(rt::DateTimeValue v) { ticks_ = ToUtcTicks(v); }

rt::Ref<MillisDate> MillisDate::Clone() const {
  auto copy = rt::New<MillisDate>(int64_t{0});
  copy->ticks_ = ticks_;
  return copy;
}

bool MillisDate::Equals(const rt::Ref<rt::Object>& other) const {
  auto* o = dynamic_cast<const MillisDate*>(other.Get());
  return o && o->ticks_ == ticks_;
}

}  // namespace vmf
