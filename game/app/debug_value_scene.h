// A developer screen (scene 5) listing [label, value] rows: one row, the current game's money,
// changed by 10000 with LEFT and RIGHT; the right soft key closes it. Nothing in the game opens
// it; the developer run pushes it with F4.
#pragma once

#include <cstdint>

#include "game/app/game_screen_base.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {
class DeviceScreen;
}

namespace game {

class DebugValueScene : public GameScreenBase {
  RT_CLASS("game.DebugValueScene")

 public:
  static constexpr int32_t kSceneId = 5;
  static constexpr const char* kLabel = "money";
  static constexpr const char* kValueSuffix = " G";
  static constexpr const char* kCursorMark = ">";

  DebugValueScene() : GameScreenBase(kSceneId), Message(rt::String::Empty()) {}

  // Caches the singletons without the scene base's start, sets the soft keys; Busy 0.
  bool Start() override;
  bool Update() override;
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  bool OnFinish() override { return DefaultTrue(); }
  bool IsTransparent() override { return DefaultFalse(); }
  // Shows the text for the next 20 draws.
  void ShowMessage(const rt::String& text);
  // The rows as [label, value] pairs, built afresh for each update and draw.
  rt::Array<rt::Array<rt::String>> BuildRows() const;

  int32_t Row = 0;
  int32_t Busy = 1;
  int32_t MessageFrames = 0;
  rt::String Message;

 private:
  rt::Ref<vmf::DeviceScreen> device_;
};

}  // namespace game
