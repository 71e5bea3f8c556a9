// The role exam, the history graph and TableC entries, the event notice and building finder, the role list and the two-entry sub-menu.
// Not drawn yet.
#include "game/painters/in_game_menu_painter.h"

namespace game {

void InGameMenuPainter::DrawRoleExam(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawHistoryGraph(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawTableCEntries(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawEventNotice(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawBuildingFinder(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawRoleList(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawTwoEntryMenu(PopupWindow&, const Ctx&, const PaintArgs&) {}

}  // namespace game
