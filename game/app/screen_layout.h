// Stand-in of the game's screen layout until the layout, frame panel and touch button layer land:
// the device screen's touch manager with one full-screen layer whose paint hook draws the scenes
// of the game's stack. The layer stands for the touch button layer; there is no frame panel yet.
#pragma once

#include "framework/input/touch_layer.h"
#include "framework/input/touch_manager.h"

namespace game {

class ScreenLayout : public vmf::TouchManager {
  RT_CLASS("game.ScreenLayout")

 public:
  // Makes the layout and hands it to the device screen.
  static void Setup();
  static rt::Ref<ScreenLayout> Instance();
  static rt::Ref<vmf::TouchLayer> ButtonLayer();
  static rt::Ref<vmf::TouchLayer> FramePanel() { return nullptr; }
  static void ResetForTests();
};

}  // namespace game
