// A debug host for module D's hooks and its button (`--open transfer`): the game names no host of
// its own. Mode 1 starts with an open transfer (status 0 and a code), mode 2 opens the transfer
// page at once.
#pragma once

#include <cstdint>

#include "game/app/game_screen_base.h"

namespace game {

class TransferHostScene : public GameScreenBase {
  RT_CLASS("game.TransferHostScene")

 public:
  static constexpr int32_t SceneId = 916;
  static constexpr const char* kSampleCode = "K7QX2M9PLB4T";
  explicit TransferHostScene(int32_t mode) : GameScreenBase(SceneId), mode_(mode) {}

  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  bool OnTouchEvent(const rt::Ref<rt::Object>& touchEvent) override;
  bool OnFinish() override { return true; }

 private:
  int32_t mode_;
  bool opened_ = false;
};

}  // namespace game
