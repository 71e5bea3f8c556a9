#include "game/windows/in_game_menu.h"

namespace game {

// The states 26-30, 32-40, 43, 45, 46, 91 and 95-99 have no handling yet.
void InGameMenu::HandleInputC(PopupWindow& /*window*/) {}

}  // namespace game
