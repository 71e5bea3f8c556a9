// The building kind list, the buildings of a kind and the character list.
// Not drawn yet.
#include "game/painters/in_game_menu_painter.h"

namespace game {

void InGameMenuPainter::DrawKindList(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawKindBuildings(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawCharacterList(PopupWindow&, const Ctx&, const PaintArgs&) {}

}  // namespace game
