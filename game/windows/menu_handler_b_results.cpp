// Handler B's period report (kStaffSummary) and contest result (kEvaluation).
#include "framework/app/config.h"
#include "game/app/game_screen_base.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_helpers.h"
#include "game/windows/menu_inputs.h"
#include "game/windows/popup_window.h"

namespace game {

namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;

// The closing page counts the active actors into a list of this size.
constexpr int32_t kActorListSize = 256;

// Every period takes the one before it and the current period starts at zero. The periods may be
// of different shapes: only what both periods hold is copied.
void ShiftHistory() {
  auto& grid = G::ValueGrid;
  // Runs from the oldest period down so that each one reads its neighbour before that is
  // overwritten. Periods A, B, C become A, A, B here and 0, A, B after the clearing; counting
  // upwards would spread A over them all.
  for (int32_t p = grid.Length() - 1; p >= 1; --p) {
    auto& to = grid[p];
    const auto& from = grid[p - 1];
    const int32_t rows = to.Length() < from.Length() ? to.Length() : from.Length();
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t n = to[r].Length() < from[r].Length() ? to[r].Length() : from[r].Length();
      for (int32_t v = 0; v < n; ++v) to[r][v] = from[r][v];
    }
  }
  if (grid.Length() == 0) return;
  for (int32_t r = 0; r < grid[0].Length(); ++r)
    for (int32_t v = 0; v < grid[0][r].Length(); ++v) grid[0][r][v] = 0;
}

// Compares the score with the map's record, where 0 stands for no record yet. With a best of 500,
// a score of 501 is stored and 500 is not. The fields set at the end move ContestResult on to its
// closing page.
void StoreRecord() {
  const int32_t m = G::CurrentMapId;
  const int64_t s = G::ProgressField44;
  const int64_t best = G::SystemArray800[m];
  const bool stored = best == 0 || best < s;
  const texts::Key verdict = best == 0 ? texts::ContestFirstRecord : best < s ? texts::ContestNewRecord
                                                                              : texts::ContestNoRecord;
  if (stored) {
    G::SystemTexts[m] = G::ProgressField30;
    G::SystemArray800[m] = s;
    G::SystemBytes[m] = 0;
  }
  const rt::String text =
      G::GetTextWith(Text(texts::ContestScoreText), G::FormatInt(s)) + Text(verdict) + Text(texts::ContestClosingText);
  G::MenuField04[0] = 0;
  G::MenuField01 = 1;
  G::MenuField02 = 0;
  G::MenuField13 = 0;
  G::ListTop = 0;
  G::ShowNotice(text, MenuWindow::kEvaluation);
}

}  // namespace

namespace handler_b {

// MenuField14 is the first of three visible rows and wraps between 0 and n - 3: five entries allow
// 0 to 2, and fewer than three keep it at 0. Confirming shifts the history and then leaves the
// state, so one report shifts it once.
void PeriodReport(PopupWindow&, vmf::DeviceScreen& d) {
  const int32_t n = G::MenuEntryCount;
  if (d.IsKeyRepeat(Key::kKeyUp) && --G::MenuField14 < 0) G::MenuField14 = n - 3 < 0 ? 0 : n - 3;
  if (d.IsKeyRepeat(Key::kKeyDown) && ++G::MenuField14 > n - 3) G::MenuField14 = 0;
  if (!(d.IsKeyPressed(Key::kKeyRightSoft) || d.IsKeyPressed(Key::kKeySelect) || menu::DebugConfirm(d))) return;
  ShiftHistory();
  G::AddMoney(G::ProgressField48, 4);
  // Read after AddMoney has run, so the order of these two lines matters.
  G::ProgressField45[0] = static_cast<int32_t>(G::Money);
  G::ListTop = G::MenuField14 = G::MenuCursor = G::MenuField13 = 0;
  G::SetMenu(MenuWindow::kHistoryGraph);
  // G::Menu() is asked after SetMenu, so the notice is given the graph's state and not the
  // report's.
  G::ShowNotice(G::GetTextWith(Text(texts::ReportPaidNotice),
                               GameScreenBase::FormatMoney(Text(texts::MoneyUnit), G::ProgressField48)),
                G::Menu());
}

// MenuField01 separates the stages. In stage 0 the first confirm sets MenuField13 to 1 and the
// second calls StoreRecord, which starts stage 1, the closing page.
void ContestResult(PopupWindow&, vmf::DeviceScreen& d) {
  if (G::MenuField01 == 0) {
    if (!(d.IsKeyPressed(Key::kKeySelect) || d.IsKeyPressed(PopupWindow::TapMask)) || G::MenuField15 != 1) return;
    G::MenuField15 = 0;
    if (G::MenuField13 == 0) {
      G::MenuField02 = 0;
      G::MenuField13 = 1;
    } else if (G::MenuField13 == 1) {
      StoreRecord();
    }
    return;
  }
  if (G::MenuField01 != 1) return;
  rt::Array<int32_t> actors(kActorListSize);
  int32_t a = 0;
  for (int32_t j = 0; j < G::ActorHighWater; ++j)
    if (G::ActorActive[j] == 1) actors[a++] = j;
  // Input waits until MenuField02, restarted at 0 by StoreRecord, reaches 56 + 2 * a; with 10
  // active actors that is 76.
  if (G::MenuField02 - 2 * a - 24 < 32) return;
  if (d.IsKeyRepeat(Key::kKeyRight) || d.IsKeyRepeat(Key::kKeyLeft)) G::ListTop = 1 - G::ListTop;
  if (d.IsKeyPressed(Key::kKeySelect) || d.IsKeyPressed(PopupWindow::TapMask)) {
    G::PlaySound(0, -1);
    G::ShowNotice(Text(texts::ContestFarewell), MenuWindow::kNone);
  }
}

}  // namespace handler_b
}  // namespace game
