// The entries of the in-game menu's later windows: each reads what its windows share once per
// paint and draws the window of the menu state it owns.
#include "game/painters/in_game_menu_painter.h"
#include "game/painters/painter_kit.h"

namespace game {

using namespace painters;

namespace {

InGameMenuPainter::PaintArgs ReadArgs(const InGameMenuPainter::Ctx& g) {
  InGameMenuPainter::PaintArgs a;
  auto app = AppManager::Instance();
  a.moneyMode = app ? app->MoneyDisplayMode() : 0;
  a.style = g->GetStyle(nullptr);
  return a;
}

}  // namespace

// One paint draws at most one of these: none of their windows changes the menu state.
void InGameMenuPainter::DrawStates10To13(PopupWindow& w, const Ctx& g) {
  if (OnPainter) OnPainter("10-13");
  // The money display mode, read once: mode 1 is the rating flag of the windows' money boxes.
  const PaintArgs a = ReadArgs(g);
  const int32_t state = G::MenuState;
  if (state == 10) DrawBuildingDetail(w, g, a);
  else if (state == 35) DrawKindDetail(w, g, a);
  else if (state == 11) DrawStatusWindow(w, g, a);
  else if (state == 12) DrawBuildList(w, g, a);
  else if (state == 13) DrawMessageWindow(w, g, a);
}

// State 20 has no window; the style copy is for the set-up window's measures.
void InGameMenuPainter::DrawStates14To24(PopupWindow& w, const Ctx& g) {
  if (OnPainter) OnPainter("14-24");
  const PaintArgs a = ReadArgs(g);
  switch (G::MenuState) {
    case 14: DrawItemResult(w, g, a); break;
    case 15: DrawMessageQuestion(w, g, a); break;
    case 16: DrawFiveEntryMenu(w, g, a); break;
    case 17: DrawKindList(w, g, a); break;
    case 18: DrawKindBuildings(w, g, a); break;
    case 19: DrawCharacterList(w, g, a); break;
    case 21: DrawMapRecords(w, g, a); break;
    case 22: DrawMessageLog(w, g, a); break;
    case 23: DrawNewGameSetup(w, g, a); break;
    case 24: DrawStaffSummary(w, g, a); break;
    default: break;
  }
}

// The state is read again before each test: a window may change it while it draws.
void InGameMenuPainter::DrawStates25To34(PopupWindow& w, const Ctx& g) {
  if (OnPainter) OnPainter("25-34");
  const PaintArgs a = ReadArgs(g);
  if (G::MenuState == 25) DrawEvaluation(w, g, a);
  if (G::MenuState == 26) DrawRoleExam(w, g, a);
  if (G::MenuState == 27) DrawHistoryGraph(w, g, a);
  if (G::MenuState == 28) DrawTableCEntries(w, g, a);
  if (G::MenuState == 29) DrawEventNotice(w, g, a);
  if (G::MenuState == 30) DrawBuildingFinder(w, g, a);
  if (G::MenuState == 32) DrawRoleList(w, g, a);
  if (G::MenuState == 34) DrawTwoEntryMenu(w, g, a);
}

void InGameMenuPainter::DrawStates36To46(PopupWindow& w, const Ctx& g) {
  if (OnPainter) OnPainter("36-46");
  const PaintArgs a = ReadArgs(g);
  if (G::MenuState == 36) DrawLedger(w, g, a);
  if (G::MenuState == 37) DrawItemList(w, g, a);
  if (G::MenuState == 39) DrawKindUnlock(w, g, a);
  if (G::MenuState == 40) DrawTableJCard(w, g, a);
  if (G::MenuState == 43) DrawRankResult(w, g, a);
  if (G::MenuState == 45) DrawActorGain(w, g, a);
  if (G::MenuState == 46) DrawPointAllocation(w, g, a);
  if (G::MenuState == 91) DrawTableMGallery(w, g, a);
}

void InGameMenuPainter::DrawStates95To99(PopupWindow& w, const Ctx& g) {
  if (OnPainter) OnPainter("95-99");
  const PaintArgs a = ReadArgs(g);
  // The viewer is a mode of the running game, not a menu state: it lies under the menu's windows.
  if (G::GameRunning == 99) DrawSpriteGridViewer(w, g, a);
  if (G::MenuState == 99) DrawDebugMenu(w, g, a);
  if (G::MenuState == 95) DrawGridInspector(w, g, a);
  if (G::MenuState == 96) DrawKindInspector(w, g, a);
  if (G::MenuState == 97) DrawCharacterInspector(w, g, a);
  if (G::MenuState == 98) DrawObjectGallery(w, g, a);
}

}  // namespace game
