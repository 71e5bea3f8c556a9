// The ledger, the item list, the kind unlock and TableJ card, the rank result, the actor gain, the point allocation and the TableM gallery.
// Not drawn yet.
#include "game/painters/in_game_menu_painter.h"

namespace game {

void InGameMenuPainter::DrawLedger(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawItemList(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawKindUnlock(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawTableJCard(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawRankResult(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawActorGain(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawPointAllocation(PopupWindow&, const Ctx&, const PaintArgs&) {}
void InGameMenuPainter::DrawTableMGallery(PopupWindow&, const Ctx&, const PaintArgs&) {}

}  // namespace game
