// Stand-in of the pool of short-lived screen items until it lands: there are no items to remove.
#pragma once

#include "framework/input/touch_layer.h"

namespace game {

class ItemPool {
 public:
  // Removes the items the layer owns.
  static void RemoveOwner(const rt::Ref<vmf::TouchLayer>& /*owner*/) {}
  static void Clear() {}
};

}  // namespace game
