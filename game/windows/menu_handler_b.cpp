// Handler B: notices, messages and lists (13-19), the new game's pages, the period report and the
// contest result (21-25).
#include "game/state/game_main.h"
#include "game/windows/in_game_menu.h"

namespace game {

void InGameMenu::HandleInputB(PopupWindow& /*window*/) {}

}  // namespace game
