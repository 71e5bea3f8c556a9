#include "game/windows/popup_window.h"

#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {

bool PopupWindow::Update() {
  UpdateTick();
  ++Updates;
  if (Kind != 9) return true;
  GameMain::UpdateSoftKeyLabels();
  GameMain::FrameCounter = rt::AddWrap(GameMain::FrameCounter, 1) % 100000;
  if (GameMain::MenuState == 0 && GameMain::InputBlocked == 0) {
    GameMain::SoftKeyLeftText = Text(texts::SeparatorText);
    GameMain::SoftKeyRightText = Text(texts::SeparatorText);
    Finish();
  }
  return true;
}

}  // namespace game
