// The status window with its tabs, the build list and the message window.
// Not drawn yet.
#include "game/painters/in_game_menu_painter.h"

namespace game {

void InGameMenuPainter::DrawStatusWindow(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawBuildList(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawMessageWindow(PopupWindow&, const Ctx&, const PaintArgs&) {}

}  // namespace game
