// The in-game menu's painters: the shared choice box and event stage, the side bar with the map
// view's summary, and the windows of the menu states. Each runs once per repaint of the menu
// window from PopupWindow::DrawContent, draws relative to the origin it is given and registers its
// touch buttons anew; painting advances the pop-in and reveal counters it owns. Which window
// draws is its row's painter (game/windows/menu_windows.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {
class DrawContext;
class TextStyle;
}

namespace game {

class PopupWindow;

class InGameMenuPainter {
 public:
  using Ctx = rt::Ref<vmf::DrawContext>;

  // Tiles of the labels (texts, drawn translated) from (x - 3, y) down, revealed over three
  // paints; mode 0 centres a 240 x 240 area in the host panel, other modes draw from its origin.
  static void DrawChoiceBox(PopupWindow& w, const Ctx& g, const rt::Array<rt::String>& labels, int32_t x, int32_t y,
                            int32_t cursor, int32_t mode);
  // The 180 x 80 event stage at (x, y); its frame counter advances on every call.
  static void DrawEventStage(PopupWindow& w, const Ctx& g, int32_t x, int32_t y);

  // The side bar and, in menu state 0, the summary panels, in host panel units; sets the anchor.
  static void DrawSideBar(PopupWindow& w, const Ctx& g);

  // The window of the menu state: its row's painter, and while the game runs the sprite-grid
  // viewer over it (under a developer's window).
  static void DrawWindow(PopupWindow& w, const Ctx& g);

  // What DrawWindow reads once per paint and hands to the window's painter.
  struct PaintArgs {
    int32_t moneyMode = 0;
    rt::Ref<vmf::TextStyle> style;  // a copy of the paint's style, for measuring
  };
  // The windows of the menu states, one each (the state in the comment), named by their rows.
  static void DrawNothing(PopupWindow&, const Ctx&, const PaintArgs&) {}             // a window drawn by none
  static void DrawBuildMenu(PopupWindow& w, const Ctx& g, const PaintArgs& a);       // 1
  static void DrawOptionsMenu(PopupWindow& w, const Ctx& g, const PaintArgs& a);     // 2
  static void DrawSettings(PopupWindow& w, const Ctx& g, const PaintArgs& a);        // 3
  static void DrawOverview(PopupWindow& w, const Ctx& g, const PaintArgs& a);        // 4
  static void DrawCharacter(PopupWindow& w, const Ctx& g, const PaintArgs& a);       // 6
  static void DrawPagedText(PopupWindow& w, const Ctx& g, const PaintArgs& a);       // 7
  static void DrawNotice(PopupWindow& w, const Ctx& g, const PaintArgs& a);          // 8
  static void DrawBuildingDetail(PopupWindow& w, const Ctx& g, const PaintArgs& a);  // 10
  static void DrawKindDetail(PopupWindow& w, const Ctx& g, const PaintArgs& a);      // 35
  static void DrawStatusWindow(PopupWindow& w, const Ctx& g, const PaintArgs& a);    // 11
  static void DrawBuildList(PopupWindow& w, const Ctx& g, const PaintArgs& a);       // 12
  static void DrawMessageWindow(PopupWindow& w, const Ctx& g, const PaintArgs& a);   // 13
  static void DrawItemResult(PopupWindow& w, const Ctx& g, const PaintArgs& a);      // 14
  static void DrawMessageQuestion(PopupWindow& w, const Ctx& g, const PaintArgs& a); // 15
  static void DrawFiveEntryMenu(PopupWindow& w, const Ctx& g, const PaintArgs& a);   // 16
  static void DrawKindList(PopupWindow& w, const Ctx& g, const PaintArgs& a);        // 17
  static void DrawKindBuildings(PopupWindow& w, const Ctx& g, const PaintArgs& a);   // 18
  static void DrawCharacterList(PopupWindow& w, const Ctx& g, const PaintArgs& a);   // 19
  static void DrawMapRecords(PopupWindow& w, const Ctx& g, const PaintArgs& a);      // 21
  static void DrawMessageLog(PopupWindow& w, const Ctx& g, const PaintArgs& a);      // 22
  static void DrawNewGameSetup(PopupWindow& w, const Ctx& g, const PaintArgs& a);    // 23
  static void DrawStaffSummary(PopupWindow& w, const Ctx& g, const PaintArgs& a);    // 24
  static void DrawEvaluation(PopupWindow& w, const Ctx& g, const PaintArgs& a);      // 25
  static void DrawRoleExam(PopupWindow& w, const Ctx& g, const PaintArgs& a);        // 26
  static void DrawHistoryGraph(PopupWindow& w, const Ctx& g, const PaintArgs& a);    // 27
  static void DrawTableCEntries(PopupWindow& w, const Ctx& g, const PaintArgs& a);   // 28
  static void DrawEventNotice(PopupWindow& w, const Ctx& g, const PaintArgs& a);     // 29
  static void DrawBuildingFinder(PopupWindow& w, const Ctx& g, const PaintArgs& a);  // 30
  static void DrawRoleList(PopupWindow& w, const Ctx& g, const PaintArgs& a);        // 32
  static void DrawTwoEntryMenu(PopupWindow& w, const Ctx& g, const PaintArgs& a);    // 34
  static void DrawLedger(PopupWindow& w, const Ctx& g, const PaintArgs& a);          // 36
  static void DrawItemList(PopupWindow& w, const Ctx& g, const PaintArgs& a);        // 37
  static void DrawKindUnlock(PopupWindow& w, const Ctx& g, const PaintArgs& a);      // 39
  static void DrawTableJCard(PopupWindow& w, const Ctx& g, const PaintArgs& a);      // 40
  static void DrawRankResult(PopupWindow& w, const Ctx& g, const PaintArgs& a);      // 43
  static void DrawActorGain(PopupWindow& w, const Ctx& g, const PaintArgs& a);       // 45
  static void DrawPointAllocation(PopupWindow& w, const Ctx& g, const PaintArgs& a); // 46
  static void DrawTableMGallery(PopupWindow& w, const Ctx& g, const PaintArgs& a);   // 91
  static void DrawSpriteGridViewer(PopupWindow& w, const Ctx& g, const PaintArgs& a);  // on its own trigger
  static void DrawDebugMenu(PopupWindow& w, const Ctx& g, const PaintArgs& a);         // 99
  static void DrawGridInspector(PopupWindow& w, const Ctx& g, const PaintArgs& a);     // 95
  static void DrawKindInspector(PopupWindow& w, const Ctx& g, const PaintArgs& a);     // 96
  static void DrawCharacterInspector(PopupWindow& w, const Ctx& g, const PaintArgs& a);  // 97
  static void DrawObjectGallery(PopupWindow& w, const Ctx& g, const PaintArgs& a);     // 98

  // The staff summary's counts: the working characters of all kinds, and a kind row's wage sum.
  static int32_t StaffWorkingCount();
  static int32_t StaffKindSum(int32_t kindRow);
  // What the evaluation counts on every paint.
  struct EvaluationTally {
    int32_t walkers = 0, walkerTotal = 0, seniors = 0, class2 = 0, tableC = 0, levels = 0;
  };
  static EvaluationTally TallyEvaluation();

  // The text of an actor's best rating on the character window: the game's cap of 999 reads as the maximum.
  static rt::String BestRatingText(int32_t actor);

  // The building window's price: the base alone while it is the present price, else the two joined.
  static rt::String BuildingPriceText(int32_t base, int32_t now);
  // Its regulars count in a language without the counter word: the number with the unit for one or many.
  static rt::String RegularsText(int32_t count);

  // The characters shown of each of the notice page's four lines when `revealed` of them are.
  static std::array<int32_t, 4> NoticeCounts(const std::array<int32_t, 4>& lengths, int32_t revealed);

  // Sees the texts the ledger and result windows draw with an adjustment, as "text anchor x y colour"
  // (the drawing log does not hold them).
  static inline void (*OnAdjustedText)(const std::string& line) = nullptr;

  // Sees the window painter's call by its row's name (tests of the dispatch).
  static inline void (*OnPainter)(const char* name) = nullptr;
};

}  // namespace game
