// Stand-in of the title scene (scene id 1) until it lands: a scene with nothing of its own.
#pragma once

#include "game/app/game_screen_base.h"

namespace game {

class MainScene : public GameScreenBase {
  RT_CLASS("game.MainScene")

 public:
  MainScene() : GameScreenBase(1) {}
  bool Start() override {
    GameScreenBase::Start();
    return true;
  }
  bool OnFinish() override {
    GameScreenBase::OnFinish();
    return true;
  }
};

}  // namespace game
