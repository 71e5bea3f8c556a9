// The game's scene stack: made once on first use (default frame rate 23) and kept for the run.
// Its hooks keep the framework's behaviour; after pacing it makes sure the application object
// exists.
#pragma once

#include "framework/app/scene_stack.h"

namespace game {

class ScreenManager : public vmf::SceneStack {
  RT_CLASS("game.ScreenManager")

 public:
  static ScreenManager* Instance();
  // Null until the first Instance call.
  static ScreenManager* Peek();
  // Drops the stack, so the next Instance makes a new one (tests).
  static void ResetInstance();

  void AfterPacing() override;
};

}  // namespace game
