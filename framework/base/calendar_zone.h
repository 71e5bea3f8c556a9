// A named zone with one fixed raw offset, as the device reports it.
#pragma once

#include <cstdint>

#include "runtime/date_time.h"
#include "runtime/object.h"

namespace vmf {

class CalendarZone : public rt::Object {
  RT_CLASS("vmf.CalendarZone")

 public:
  // Asks the device for the id's offset; a null or empty id or a refused offset fails.
  explicit CalendarZone(const rt::String& id);

  // A new zone for the device's zone id, asking the device each time.
  static rt::Ref<CalendarZone> Default();
  // Null when the zone cannot be built for any reason.
  static rt::Ref<CalendarZone> Find(const rt::String& id);

  const rt::String& Id() const { return id_; }
  int64_t OffsetMs() const { return offset_; }
  const rt::FixedOffsetZone& PlatformZone() const { return platform_; }

 private:
  rt::String id_;
  int64_t offset_;
  rt::FixedOffsetZone platform_;
};

}  // namespace vmf
