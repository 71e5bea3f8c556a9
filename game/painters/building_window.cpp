// The building detail window and the kind detail window.
// Not drawn yet.
#include "game/painters/in_game_menu_painter.h"

namespace game {

void InGameMenuPainter::DrawBuildingDetail(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawKindDetail(PopupWindow&, const Ctx&, const PaintArgs&) {}

}  // namespace game
