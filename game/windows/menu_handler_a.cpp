// Handler A: the common close, then the input its window's row names. Here the quick menu (kNone
// while the input is blocked), the building catalogue (kBuildMenu), the system menu, the options
// (kSettings), the map view and the notice window; the pages over the pools are in
// menu_handler_a_pages.cpp.
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/input/device_screen.h"
#include "framework/text/language.h"
#include "game/app/screen_manager.h"
#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/in_game_menu.h"
#include "game/windows/menu_helpers.h"
#include "game/windows/menu_inputs.h"
#include "game/windows/menu_windows.h"

namespace game {

namespace handler_a {

namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;
using menu::Mod;

// Options row 4 exists for these two languages only.
constexpr const char* kRowFourCodes[2] = {"ja", "en"};

void LogIfEnabled(const rt::String& text) {
  if (vmf::Config::LogEnabled) PopupWindow::Log(text);
}

// Adding 3 before the remainder keeps the result in 0..2 for a step of -1. From tab 0, (0 - 1 + 3)
// % 3 gives 2, while a bare -1 % 3 stays -1 in C++. Steps below -3 would need a larger offset.
void NextTab(int32_t step) { G::MenuField13 = (G::MenuField13 + step + 3) % 3; }

// A null code counts as neither language and is tested first, so the comparisons work only on a
// real string.
bool SkipsRowFour() {
  const rt::String code = vmf::Language::GetCode();
  return code.IsNull() || (code != rt::String(kRowFourCodes[0]) && code != rt::String(kRowFourCodes[1]));
}

// The two clamps differ only when lo exceeds hi, where the last test wins. With v = 7, lo = 10 and
// hi = 5, this one goes 7, 10, 5 and ends on hi.
template <class T>
void ClampLowFirst(T& v, T lo, T hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
}

// With the same inverted range, this order goes 7, 5, 10 and ends on lo.
template <class T>
void ClampHighFirst(T& v, T lo, T hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
}

}  // namespace

// InputBlocked doubles as the switch for this menu: it acts only at 1, and leaving it at 1 when
// another window opens keeps it live for the return to kNone. MenuField16 is the highlighted
// position, not the id of the entry.
void QuickMenu(PopupWindow& window, vmf::DeviceScreen& d) {
  if (G::InputBlocked != 1) return;
  if (d.IsKeyRepeat(Key::kKeyUp)) G::MenuField16 -= 1;
  if (d.IsKeyRepeat(Key::kKeyDown)) G::MenuField16 += 1;
  if (window.App->IsSoftKeyPressed(11)) {
    vmf::DeviceScreen::OpenUrl(vmf::Config::StoreUrl);
    return;
  }
  if (d.IsKeyPressed(Key::kKeyRightSoft)) {
    G::InputBlocked = 0;
    G::NoticeParam = 0;
  } else if (d.IsKeyPressed(Key::kKeySelect) || d.IsKeyPressed(Key::kKeyRight)) {
    G::MenuField17 = 0;
    G::ListCursor = 0;
    // The cases are entry ids looked up through MenuItemIds, so the menu can list entries in
    // another order or leave some out. Cases 0, 2 and 4 clear InputBlocked; cases 1, 3 and 5 leave
    // it at 1.
    switch (G::MenuItemIds[G::MenuField16]) {
      case 0:
        G::InputBlocked = 0;
        G::MenuField13 = 0;
        G::MenuField14 = 1;
        G::ListTop = 0;
        G::MenuField19[1] = 0;
        G::MenuCursor = 0;
        G::ViewField17 = -1;
        G::SetMenu(MenuWindow::kBuildMenu);
        break;
      case 1:
        G::MenuField19[1] = 0;
        G::SetMenu(MenuWindow::kResearchChoice);
        break;
      case 2:
        G::InputBlocked = 0;
        // TableIField03 is both the count and the write index, so it must be zeroed before the
        // loop. A row is listed when its unlock value is 2 or its stage has been reached.
        // RebuildItemList fills the same array by holdings instead, so each opener must rebuild it
        // before showing kItemList.
        G::TableIField03 = 0;
        for (int32_t i = 0; i < G::TableICount; ++i)
          if (G::TableIUnlock[i] == 2 || G::TableIUnlockStage[i] <= G::GameStage)
            G::TableIField04[G::TableIField03++] = i;
        G::MenuField14 = G::ListTop = G::MenuCursor = G::MenuField13 = 0;
        G::SetMenu(MenuWindow::kItemList);
        break;
      case 3:
        G::MenuField19[1] = 0;
        G::SetMenu(MenuWindow::kSubMenu);
        break;
      case 4:
        G::MenuField11 = 0;
        G::InputBlocked = 0;
        G::SetMenu(MenuWindow::kMapView);
        break;
      case 5:
        G::MenuField19[1] = 0;
        G::SetMenu(MenuWindow::kSystemMenu);
        break;
      default:
        break;
    }
  }
  // The ends join here: with five entries, -1 becomes 4 and 5 becomes 0.
  if (G::MenuField16 < 0) G::MenuField16 = G::MenuItemCount - 1;
  if (G::MenuField16 > G::MenuItemCount - 1) G::MenuField16 = 0;
}

// MenuField14 holds the focus: 0 is the tab row, 1 the grid below it, and other values are
// ignored. In the grid, ListTop is the column (0 or 1), ListCursor the visible row (0..2) and
// MenuCursor the first row shown. MenuField13 is the tab.
void Catalogue(PopupWindow& window, vmf::DeviceScreen& d) {
  if (G::MenuField14 == 0) {
    if (d.IsKeyRepeat(Key::kKeyRight)) {
      NextTab(1);
      G::MenuCursor = 0;
    }
    if (d.IsKeyRepeat(Key::kKeyLeft)) {
      NextTab(-1);
      G::MenuCursor = 0;
    }
    if (d.IsKeyPressed(Key::kKeyRightSoft)) G::SetMenu(MenuWindow::kNone);
    // The return that ends this branch keeps the SELECT that enters the grid from also choosing
    // its first entry in the same update.
    if (d.IsKeyPressed(Key::kKeySelect) || d.IsKeyRepeat(Key::kKeyDown)) {
      G::MenuField14 = 1;
      G::ListTop = G::ListCursor = 0;
    }
    return;
  }
  if (G::MenuField14 != 1) return;
  if (d.IsKeyRepeat(Key::kKeyRight)) {
    // Moving past the right column carries on into the next tab, at its top left cell.
    if (++G::ListTop > 1) {
      G::ListTop = G::ListCursor = G::MenuCursor = 0;
      NextTab(1);
    }
  }
  if (d.IsKeyRepeat(Key::kKeyLeft)) {
    // Moving left past column 0 lands in the right column of the previous tab, so the cursor seems
    // to travel on in a straight line.
    if (--G::ListTop < 0) {
      G::ListTop = 1;
      G::ListCursor = G::MenuCursor = 0;
      NextTab(-1);
    }
  }
  if (d.IsKeyRepeat(Key::kKeyUp)) {
    // The cursor moves inside the three visible rows first; the list scrolls only once the cursor
    // is at the edge.
    if (--G::ListCursor < 0) {
      G::ListCursor = 0;
      if (G::MenuCursor > 0) G::MenuCursor -= 1;
    }
  }
  if (d.IsKeyRepeat(Key::kKeyDown)) {
    // MenuField12 is the largest first row that scrolling down can reach. With the cursor held at
    // 2, each further press moves MenuCursor by one until then.
    if (++G::ListCursor > 2) {
      G::ListCursor = 2;
      if (G::MenuCursor < G::MenuField12) G::MenuCursor += 1;
    }
  }
  if (d.IsKeyPressed(Key::kKeyRightSoft)) G::SetMenu(MenuWindow::kNone);
  // Entries run left to right, two to a row. Column 1 with first row 2 and cursor row 1 gives 1 +
  // 2 * (2 + 1) = 7. The grid can have blank cells after the last entry, so both uses below test i
  // against MenuEntryCount.
  const int32_t i = G::ListTop + 2 * (G::MenuCursor + G::ListCursor);
  if (d.IsKeyPressed(Key::kKeyLeftSoft) && G::MenuField13 != 0 && i < G::MenuEntryCount) {
    G::ViewField18 = G::MenuEntries[i];
    G::SetMenu(MenuWindow::kKindDetail);
  }
  if (d.IsKeyPressed(Key::kKeySelect) && i < G::MenuEntryCount) {
    const int32_t entry = G::MenuEntries[i];
    G::ViewField16 = 0;
    G::SimMode = 1;
    // From here CursorMode holds the kind's id, not its row in the kind tables. The class
    // therefore needs two steps below: id to row through BuildingKindRowOfId, then row to class.
    G::CursorMode = G::BuildingKindId[entry];
    G::UpdateCameraCentre();
    const int32_t kindClass = G::BuildingKindClass[G::BuildingKindRowOfId[G::CursorMode]];
    // The conditional operator binds more loosely than ||, so the whole test picks between 0 and
    // -1: id 28 or a class from 1 to 5 gives 0, all other kinds give -1.
    G::ViewField17 = G::CursorMode == 28 || (kindClass >= 1 && kindClass <= 5) ? 0 : -1;
    G::SetMenu(MenuWindow::kNone);
    G::InputBlocked = 0;
    G::NoticeParam = 0;
    const auto& game = window.App->Game;
    // Each hint has its own flag in the game record, set before its notice so that it shows once.
    // One choice gives at most one hint: a class 10 kind gets the first, and on a later choice
    // falls through to the second if that is still unseen.
    if (game->Ints[4] == 0 && kindClass == 10) {
      game->Ints[4] = 1;
      G::ShowNotice(Text(texts::MenuHintA), MenuWindow::kNone);
    } else if (game->Ints[5] == 0 && G::CursorMode != 2) {
      game->Ints[5] = 1;
      G::ShowNotice(Text(texts::MenuHintB), MenuWindow::kNone);
    }
  }
}

// Five rows, 0 to 4, with the ends joined. Opening the store returns early and leaves both the
// menu and the remembered row as they were.
void SystemMenu(PopupWindow& window, vmf::DeviceScreen& d) {
  if (d.IsKeyRepeat(Key::kKeyUp)) G::ListCursor = G::ListCursor - 1 < 0 ? 4 : G::ListCursor - 1;
  if (d.IsKeyRepeat(Key::kKeyDown)) G::ListCursor = G::ListCursor + 1 > 4 ? 0 : G::ListCursor + 1;
  if (window.App->IsSoftKeyPressed(11)) {
    vmf::DeviceScreen::OpenUrl(vmf::Config::StoreUrl);
    return;
  }
  // Keeps the row under the id of the quick menu entry that led here. It has to run before the
  // switch below, because two of the cases reset ListCursor to 0 and the row would be lost.
  auto remember = [] { G::MenuField18[G::MenuItemIds[G::MenuField16]] = G::ListCursor; };
  if (d.IsKeyPressed(Key::kKeyRightSoft) || d.IsKeyRepeat(Key::kKeyLeft)) {
    remember();
    G::SetMenu(MenuWindow::kNone);
    return;
  }
  if (!d.IsKeyPressed(Key::kKeySelect)) return;
  G::InputBlocked = 0;
  remember();
  switch (G::ListCursor) {
    case 0:
      // SelectItem can fail in two ways: by returning false, which closes the menu, or by
      // throwing, which is only logged.
      try {
        // A failed save has shown its message: the menu must not report success over it.
        if (!G::SelectItem(0)) {
          LogIfEnabled(rt::String("menu: save failed"));
          G::SetMenu(MenuWindow::kNone);
          break;
        }
        LogIfEnabled(rt::String("menu: game saved"));
        // Message 51 is below 150, so MessageWindow takes either key as a close and goes to
        // ReturnMenuState. That field must therefore be set whenever kQuestion is opened.
        G::ReturnMenuState = StateNumber(MenuWindow::kNone);
        G::SetMenu(MenuWindow::kQuestion);
        G::MenuField20 = 51;
      } catch (const std::exception& ex) {
        LogIfEnabled(rt::String("menu: save failed: ") + rt::String::FromUtf8(ex.what()));
      }
      break;
    case 1:
      G::ListCursor = 0;
      G::SetMenu(MenuWindow::kSettings);
      // Selection is the row cursor of Options and belongs to the window object, not to the game
      // state, so ListCursor does not reset it.
      window.Selection = 0;
      break;
    case 2:
      G::EventsField07 = 0;
      G::SwapImage(4, 0);
      G::SetMenu(MenuWindow::kPagedText);
      break;
    case 3:
      G::SwapImage(4, 0);
      G::SetMenu(MenuWindow::kTableViewer);
      G::ListTop = G::ListCursor = 0;
      break;
    default:
      G::ReturnMenuState = StateNumber(MenuWindow::kNone);
      G::SetMenu(MenuWindow::kQuestion);
      G::MenuField20 = 150;
      // Presets the answer to no. MessageWindow quits on message 150 only for SELECT with
      // MenuField21 at 0, so a SELECT straight after opening just goes back.
      G::MenuField21 = 1;
      break;
  }
}

// Each update reads the setting of the current row, maps it to a display value, steps that value
// with LEFT or RIGHT and maps it back before storing. EntryValuesA gives the setting id,
// EntryValuesB the number of values and EntryFlags the rows shown inverted.
void Options(PopupWindow& window, vmf::DeviceScreen& d) {
  const int32_t n = PopupWindow::EntryLabels().Length();
  window.AnimPhase = (window.AnimPhase + 1) % 20;
  G::ClearPreviousMenuState();
  int32_t& row = window.Selection;
  if (d.IsKeyRepeat(Key::kKeyUp)) {
    row = Mod(row + n - 1, n);
    // A second step hops over row 4 in the direction of travel: going up from row 5 lands on 3,
    // and going down from 3 lands on 5.
    if (row == 4 && SkipsRowFour()) row = Mod(row + n - 1, n);
  }
  if (d.IsKeyRepeat(Key::kKeyDown)) {
    row = Mod(row + 1, n);
    if (row == 4 && SkipsRowFour()) row = Mod(row + 1, n);
  }
  const int32_t r = row;
  const int32_t id = PopupWindow::EntryValuesA[r];
  int32_t cur = window.GetSetting(id);
  // Flagged rows show the opposite of what is stored: a stored 0 is handled as 1 here and turned
  // back to 0 before SetSetting. Both flips must stay in step.
  if (PopupWindow::EntryFlags[r]) cur = (cur + 1) % 2;
  // Row 1 can be highlighted but not changed until the kFinalSeen slot is non-zero.
  if (!(row == 1 && window.App->Settings->Ints[settings_slot::kFinalSeen] == 0)) {
    // Row 5 shows two values for a wider stored range: -1 is shown as 0, anything else as 1.
    // Switching it on stores the orientation of that moment, switching it off stores -1.
    const int32_t v = row == 5 ? (cur != -1 ? 1 : 0) : cur;
    const int32_t m = PopupWindow::EntryValuesB[r];
    int32_t next = v;
    if (d.IsKeyRepeat(Key::kKeyLeft)) next = Mod(next + m - 1, m);
    if (d.IsKeyRepeat(Key::kKeyRight)) next = Mod(next + 1, m);
    // SetSetting runs only on a real change, not on every update. LEFT and RIGHT in the same
    // update cancel out.
    if (next != v) {
      if (PopupWindow::EntryFlags[r]) next = (next + 1) % 2;
      const int32_t stored = row == 5 ? (next != 0 ? vmf::AppCore::GetOrientation() : -1) : next;
      window.SetSetting(id, stored);
    }
  }
  if (d.IsKeyPressed(Key::kKeyRightSoft)) {
    // The settings are saved once, on leaving, not at each step. A failed save is logged and the
    // window closes all the same.
    try {
      window.App->SaveSettings();
    } catch (const std::exception& ex) {
      LogIfEnabled(rt::String("menu: settings not saved: ") + rt::String::FromUtf8(ex.what()));
    }
    G::SetMenu(MenuWindow::kNone);
  }
}

void MapView(PopupWindow&, vmf::DeviceScreen& d) {
  const bool up = d.IsKeyHeld(Key::kKeyUp), down = d.IsKeyHeld(Key::kKeyDown);
  const bool left = d.IsKeyHeld(Key::kKeyLeft), right = d.IsKeyHeld(Key::kKeyRight);
  int32_t& x = G::CameraCentreX;
  int32_t& y = G::CameraCentreY;
  // The pairs are tested before the single keys, which would otherwise catch them first. A
  // diagonal moves 20 across and 10 down or up; a single key moves 30.
  if (up && right) x += 20, y -= 10;
  else if (down && right) x += 20, y += 10;
  else if (down && left) x -= 20, y += 10;
  else if (up && left) x -= 20, y -= 10;
  else if (up) y -= 30;
  else if (down) y += 30;
  else if (right) x += 30;
  else if (left) x -= 30;
  if (d.IsKeyPressed(Key::kKeyRightSoft) || d.IsKeyPressed(Key::kKeySelect)) {
    G::WorldDirty = 0;
    G::SetMenu(MenuWindow::kNone);
    G::NoticeParam = 0;
  }
  const int32_t R = G::MapRows, C = G::MapCols, W = G::ViewWidth, H = G::ViewHeight;
  // With 20 rows and 20 columns, x stays in -510..568 and y in 0..567. On a map so small that a
  // range inverts, x settles on its upper bound and y on its lower one.
  ClampLowFirst(x, 90 - 30 * C, 30 * R - 32);
  ClampHighFirst(y, 0, (30 * (R + C) - 60) / 2 - 3);
  // The centre must be limited before this call, which scrolls to it. The scroll limits after it
  // are the centre's limits less half the view: for the same map and a view 240 wide, ScrollX
  // stays in -630..448.
  G::ScrollToCameraCentre();
  ClampLowFirst(G::ScrollX, 90 - 30 * C - W / 2, 30 * R - W / 2 - 32);
  ClampHighFirst(G::ScrollY, -H / 2, (30 * (R + C) - 60) / 2 - H / 2 - 3);
}

// The notice window: SELECT (or a tap) reveals the page at once, then turns it; after the last
// page the notice returns to its state or opens its log entry's box or its follow-up text.
void NoticeWindow(PopupWindow&, vmf::DeviceScreen& d) {
  const bool act = d.IsKeyPressed(Key::kKeySelect) || menu::DebugConfirm(d) ||
                   d.IsKeyPressed(PopupWindow::TapMask);
  if (!act) return;
  // Counts the characters on the current page of four lines. The last page may be short, so lines
  // past the end or null add nothing. UiTextField02 is how many characters are revealed so far.
  int32_t total = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t line = G::NoticeScroll * 4 + i;
    if (line >= 0 && line < G::NoticeLines.Length() && !G::NoticeLines[line].IsNull())
      total += G::NoticeLines[line].Length();
  }
  if (G::UiTextField02 < total) {
    G::UiTextField02 = total;
    return;
  }
  G::UiTextField02 = 0;
  // The index of the last page: 8 lines give 7 / 4 = 1, 9 lines give 2. With no lines, -1 / 4
  // truncates to 0, so no further page is turned.
  if (G::NoticeScroll < (G::NoticeLineCount - 1) / 4) {
    G::NoticeScroll += 1;
    return;
  }
  G::TickCount = 0;
  G::NoticeScroll = 0;
  // The return state comes first because the two blocks below may replace it. The later call wins:
  // with both a log entry and a follow-up text pending, the window ends in kEventNotice.
  G::SetMenu(WindowOf(G::UiTextField11));  // the notice's return state
  if (G::NoticeStyle >= 0) {
    G::ShowNoticeBox(G::MessageLogTextB[G::NoticeStyle], MenuWindow::kNone, 0, 13, 6);
    G::SetMenu(MenuWindow::kMessage);
  }
  if (!G::UiTextField03.IsNull() && !G::UiTextField03.IsEmpty()) {
    if (G::EventsField07 == 0) G::PlaySound(1, 2);
    else if (G::EventsField07 == 1) G::PlaySound(1, 5);
    G::ShowNoticeBox(G::UiTextField03, MenuWindow::kNone, 0, 15, 3);
    G::SetMenu(MenuWindow::kEventNotice);
  }
  // Both are cleared only after use, so the next notice does not open the same box or text again.
  G::UiTextField03 = rt::String::Empty();
  G::NoticeStyle = -1;
}

}  // namespace handler_a

void InGameMenu::HandleInputA(PopupWindow& window) {
  using G = GameMain;
  vmf::DeviceScreen& d = window.Keys();
  ScreenManager* stack = &window.CurrentStack();
  // The state is read once, so the row lookup and the close test below agree on the same window.
  const int32_t state = G::MenuState;
  const MenuWindowRow* row = FindMenuWindow(WindowOf(state));
  if (G::InputBlocked == 1) stack->RequestRedraw();
  if (row && RepaintsEveryUpdate(*row)) stack->RequestRedraw();
  // This close comes before the row's own handler and returns, so a window that does work on RIGHT
  // SOFT, as Options does when it saves, runs it only if ClosesOnRightSoftKey is false for its
  // state.
  if (ClosesOnRightSoftKey(state) && d.IsKeyPressed(vmf::DeviceScreen::kKeyRightSoft)) {
    G::SetMenu(MenuWindow::kNone);
    G::InputBlocked = 0;
    return;
  }
  // A state without a row, or a row without an inputA, simply takes no input here.
  if (row && row->inputA) row->inputA(window, d);
}

}  // namespace game
