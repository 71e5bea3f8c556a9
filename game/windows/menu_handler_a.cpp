// Handler A: the common close, then the quick menu (state 0 while the input is blocked) and the
// states 1-4, 6-8, 10-12.
#include "framework/input/device_screen.h"
#include "game/state/game_main.h"
#include "game/windows/in_game_menu.h"

namespace game {

namespace {
using G = GameMain;
}  // namespace

void InGameMenu::HandleInputA(PopupWindow& window) {
  vmf::DeviceScreen& d = window.Device ? *window.Device : *vmf::DeviceScreen::get_Instance();
  if (ClosesOnRightSoftKey(G::MenuState) && d.IsKeyPressed(vmf::DeviceScreen::kKeyRightSoft)) {
    G::MenuState = 0;
    G::InputBlocked = 0;
    return;
  }
}

}  // namespace game
