// The developer's windows: the sprite-grid viewer, the debug menu, the inspectors and the map-object gallery.
// Not drawn yet.
#include "game/painters/in_game_menu_painter.h"

namespace game {

void InGameMenuPainter::DrawSpriteGridViewer(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawDebugMenu(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawGridInspector(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawKindInspector(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawCharacterInspector(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawObjectGallery(PopupWindow&, const Ctx&, const PaintArgs&) {}

}  // namespace game
