#include "framework/base/calendar_zone.h"

#include "framework/base/device_locale.h"

namespace vmf {

CalendarZone::CalendarZone(const rt::String& id)
    : id_(id), offset_(DeviceLocale::ZoneOffsetMs(id)), platform_(id, offset_ * rt::ticks::kPerMillisecond, id, id) {}

rt::Ref<CalendarZone> CalendarZone::Default() { return rt::New<CalendarZone>(DeviceLocale::ZoneId()); }

rt::Ref<CalendarZone> CalendarZone::Find(const rt::String& id) {
  try {
    return rt::New<CalendarZone>(id);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace vmf
