// Stand-in of the game's scene stack until the application flow lands.
#pragma once

#include "framework/app/scene_stack.h"

namespace game {

class ScreenManager : public vmf::SceneStack {
 public:
  // Created on first use; lives to the end of the process.
  static ScreenManager* Instance();
};

}  // namespace game
