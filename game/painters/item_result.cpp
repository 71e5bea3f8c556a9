// The kind confirmation, arrival and item-result window, the message and question window and the five-entry sub-menu.
// Not drawn yet.
#include "game/painters/in_game_menu_painter.h"

namespace game {

void InGameMenuPainter::DrawItemResult(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawMessageQuestion(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawFiveEntryMenu(PopupWindow&, const Ctx&, const PaintArgs&) {}

}  // namespace game
