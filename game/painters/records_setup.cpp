// The map records, the message log, the new-game setup, the staff summary and the evaluation and opening ceremony.
// Not drawn yet.
#include "game/painters/in_game_menu_painter.h"

namespace game {

void InGameMenuPainter::DrawMapRecords(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawMessageLog(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawNewGameSetup(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawStaffSummary(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawEvaluation(PopupWindow&, const Ctx&, const PaintArgs&) {}

}  // namespace game
