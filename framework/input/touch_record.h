// Stand-in of the input layer's touch record: the event code and the region it hit.
#pragma once

#include <cstdint>

#include "framework/input/touch_region.h"
#include "runtime/object.h"

namespace vmf {

class TouchRecord : public rt::Object {
  RT_CLASS("vmf.TouchRecord")

 public:
  // 2 while the pointer goes down on the region, 1 when it is released on it, 5 a repeat.
  int32_t Code = 0;
  rt::Ref<TouchRegion> Region;
};

}  // namespace vmf
