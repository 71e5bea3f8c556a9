// Stand-in of the online client's entry panel until it lands: the touch layer that will carry the
// entry button, empty (no regions, nothing painted).
#pragma once

#include "framework/input/touch_layer.h"

namespace game {

class OnlineEntryPanel : public vmf::TouchLayer {
  RT_CLASS("game.OnlineEntryPanel")

 public:
  static rt::Ref<OnlineEntryPanel> Instance() {
    static const rt::Ref<OnlineEntryPanel> panel = rt::New<OnlineEntryPanel>();
    return panel;
  }
};

}  // namespace game
