// The online buttons' indicator: frame 0 of a system sprite set at half size with its origin at
// the point, at 1.1 times that with a white tint of alpha 128 while its touch button is held; the
// touch region is half the frame's bounds.
#pragma once

#include <cstdint>

#include "runtime/object.h"

namespace vmf {
class DrawContext;
}

namespace game {

class ButtonIndicator {
 public:
  static void Draw(const rt::Ref<vmf::DrawContext>& g, int32_t systemSet, int32_t x, int32_t y, int32_t type,
                   int32_t id);
};

}  // namespace game
