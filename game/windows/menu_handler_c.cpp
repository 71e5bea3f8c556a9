// Handler C's dispatch, the rules its states share and the small pickers.
#include "game/windows/menu_handler_c.h"

#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/in_game_menu.h"
#include "game/windows/menu_helpers.h"
#include "game/windows/menu_windows.h"

namespace game {
namespace handler_c {

using G = GameMain;
using K = Keys;

bool Keys::DebugConfirm() { return menu::DebugConfirm(screen_); }

bool Keys::Confirm() {
  if (Pressed(kSelect)) return true;
  if (Pressed(kTap)) return true;
  return DebugConfirm();
}

rt::String Args(std::initializer_list<rt::String> parts) {
  rt::String out = rt::String::Empty();
  // A flag is used instead of testing out for emptiness, so an empty first part keeps its place:
  // "" and "b" give "|b".
  bool first = true;
  for (const rt::String& part : parts) {
    if (!first) out = out + "|";
    out = out + part;
    first = false;
  }
  return out;
}

rt::String Number(int64_t value) { return rt::String(std::to_string(value).c_str()); }

void Log(const rt::String& line) {
  if (vmf::Config::LogEnabled) vmf::Log::Print(line);
}

void OpenMessageWindow(int32_t n) { menu::OpenMessageWindow(n); }

void OpenMessageWindow(int32_t n, int32_t second) {
  OpenMessageWindow(n);
  // Set after the other overload has run, so this value stands whatever that call leaves in the
  // field.
  G::MenuField21 = second;
}

// ListTop moves in a ring: with n = 3, RIGHT goes from 2 to 0 and LEFT from 0 to 2. Both keys in
// one frame cancel out, yet the result is still true.
bool Cycle(Keys& keys, int32_t n) {
  bool stepped = false;
  if (keys.Repeat(K::kRight)) {
    G::ListTop = G::ListTop + 1 > n - 1 ? 0 : G::ListTop + 1;
    stepped = true;
  }
  if (keys.Repeat(K::kLeft)) {
    G::ListTop = G::ListTop - 1 < 0 ? n - 1 : G::ListTop - 1;
    stepped = true;
  }
  return stepped;
}

// ListCursor is the row within the page and MenuField14 the entry at its top. The cursor moves
// first, at the page's edge the page scrolls by one, and past the end both wrap. With 8 entries
// and 6 rows, UP from the very top gives row 5 and top 2, which is entry 7.
bool PagedList(Keys& keys, int32_t n, int32_t pageSize) {
  const int32_t last = pageSize - 1;
  bool moved = false;
  if (keys.Repeat(K::kUp)) {
    moved = true;
    G::ListCursor = G::ListCursor - 1;
    if (G::ListCursor < 0) {
      G::ListCursor = 0;
      G::MenuField14 = G::MenuField14 - 1;
      if (G::MenuField14 < 0) {
        // In a list shorter than a page this can land on an empty row, which PagedChoice then
        // reports as -1.
        G::ListCursor = last;
        G::MenuField14 = n - pageSize < 0 ? 0 : n - pageSize;
      }
    }
  }
  if (keys.Repeat(K::kDown)) {
    moved = true;
    G::ListCursor = G::ListCursor + 1;
    if (G::ListCursor > last) {
      G::ListCursor = last;
      G::MenuField14 = G::MenuField14 + 1;
      // For a list shorter than a page the right side is negative, so stepping past the last row
      // returns to the top at once.
      if (G::MenuField14 > n - pageSize) {
        G::ListCursor = 0;
        G::MenuField14 = 0;
      }
    }
  }
  return moved;
}

int32_t PagedChoice(int32_t n) {
  const int32_t i = G::MenuField14 + G::ListCursor;
  return i < n && i >= 0 ? i : -1;
}

// GameRunning is set to 99 by the debug menu's Page0 when the position tweak starts, and
// PositionTweak puts the earlier value back.
void LastCheck(Keys& keys) {
  if (G::Menu() == MenuWindow::kObjectGallery)
    SpriteViewer(keys);
  else if (G::GameRunning == 99)
    PositionTweak(keys);
}

void Picker15ThenLastCheck(Keys& keys) {
  Picker15(keys);
  LastCheck(keys);
}

void DebugMenuThenLastCheck(Keys& keys) {
  // The state is read again here, so a gallery opened by DebugMenu handles its first input in the
  // same frame.
  DebugMenu(keys);
  LastCheck(keys);
}

void Run(vmf::DeviceScreen& screen) {
  Keys keys(screen);
  // The row is looked up once, before any input runs. A state change made by that input therefore
  // takes effect in the next frame, except where LastCheck follows.
  const MenuWindowRow* row = FindMenuWindow(G::Menu());
  if (row && row->inputC)
    row->inputC(keys);
  else
    LastCheck(keys);
}

void Picker15(Keys& keys) {
  // RIGHT steps down, LEFT up.
  if (keys.Repeat(K::kRight)) G::ListTop = G::ListTop - 1 < 0 ? 14 : G::ListTop - 1;
  if (keys.Repeat(K::kLeft)) G::ListTop = G::ListTop + 1 > 14 ? 0 : G::ListTop + 1;
  // Keys::Confirm is not used here because it would let a tap close the window too.
  if (keys.Pressed(K::kSelect) || keys.DebugConfirm()) {
    G::NoticeParam = 0;
    G::SetMenu(MenuWindow::kNone);
  }
}

void EntryBrowser(Keys& keys) {
  // FrameCounter restarts with each newly shown entry, as it does when OverviewDirectory opens the
  // window.
  if (Cycle(keys, G::MenuEntryCount)) G::FrameCounter = 0;
}

void JumpList(Keys& keys) {
  const int32_t n = G::TableIField05;
  PagedList(keys, n);
  if (keys.Pressed(K::kRightSoft)) {
    G::SetMenu(MenuWindow::kStatus);
    G::ListCursor = G::MenuField13 + 1;
    G::NoticeParam = 0;
    return;
  }
  if (!keys.Pressed(K::kSelect)) return;
  // PagedChoice gives -1 on an empty row or an empty list, and the jump is then skipped.
  const int32_t i = PagedChoice(n);
  if (i < 0) return;
  menu::JumpToBuilding(G::TableIField06[i]);
}

void Acknowledge(Keys& keys) {
  if (keys.Pressed(K::kRightSoft) || keys.Pressed(K::kSelect)) {
    G::SetMenu(MenuWindow::kBuildMenu);
    G::NoticeParam = 0;
  }
}

void Picker3(Keys& keys) {
  // SELECT steps forward just as RIGHT does; sharing one condition, the two together still make a
  // single step.
  if (keys.Repeat(K::kRight) || keys.Pressed(K::kSelect)) G::ListTop = G::ListTop + 1 > 2 ? 0 : G::ListTop + 1;
  if (keys.Repeat(K::kLeft)) G::ListTop = G::ListTop - 1 < 0 ? 2 : G::ListTop - 1;
  if (keys.Pressed(K::kRightSoft)) {
    G::SetMenu(MenuWindow::kStatus);
    G::RestoreListPosition(MenuWindow::kStatus);
  }
}

// MenuCursor holds the mode. In mode 0 SELECT asks through message 153 before changing to another
// row with a count above 0, and otherwise calls SelectItem directly. In mode 1 it sets
// SelectedItem, or shows message 4 when the row's count is 0.
void TwoWayOption(Keys& keys) {
  const bool wraps = G::MenuCursor == 0 || G::MenuCursor == 1;
  if (keys.Repeat(K::kUp)) {
    G::ListCursor = G::ListCursor - 1;
    if (wraps && G::ListCursor < 0) G::ListCursor = 1;
  }
  if (keys.Repeat(K::kDown)) {
    G::ListCursor = G::ListCursor + 1;
    if (wraps && G::ListCursor > 1) G::ListCursor = 0;
  }
  if (keys.Pressed(K::kRightSoft)) {
    G::SetMenu(MenuWindow::kNone);
    if (G::MenuCursor == 1) G::ListCursor = 1;
    return;
  }
  if (!keys.Pressed(K::kSelect)) return;
  if (G::MenuCursor == 0 && (G::ListCursor == 0 || G::ListCursor == 1)) {
    const int32_t row = G::ListCursor;
    if (row != G::SelectedItem && G::SelectableCounts[row] > 0)
      OpenMessageWindow(153, 1);
    else
      G::SelectItem(row);
  } else if (G::MenuCursor == 1) {
    if (G::SelectableCounts[G::ListCursor] == 0)
      OpenMessageWindow(4);
    else
      G::SelectedItem = G::ListCursor;
  }
}

void TableViewer(Keys& keys) {
  Cycle(keys, G::TableMCount);
  if (keys.Pressed(K::kRightSoft)) {
    G::SetMenu(MenuWindow::kNone);
    G::ListCursor = 2;
  }
}

void NoticeReader(Keys& keys) {
  // Pages hold three lines here: 7 lines make page 2 the last, and 6 lines page 1.
  const bool lastPage = G::NoticeScroll >= (G::NoticeLineCount - 1) / 3;
  // A negative EventsField06 means there is no choice to make. Otherwise LEFT and RIGHT both flip
  // it between 0 and 1, on the last page alone.
  if (lastPage && G::EventsField06 >= 0 && (keys.Repeat(K::kRight) || keys.Repeat(K::kLeft)))
    G::EventsField06 = (G::EventsField06 + 1) % 2;
  if (!keys.Confirm() || G::MenuField15 != 1) return;
  // Cleared on every accepted confirm, including a page turn, so the next one waits until the
  // field is 1 again.
  G::MenuField15 = 0;
  G::EventsField01 = 0;
  if (!lastPage) {
    G::NoticeScroll = G::NoticeScroll + 1;
    return;
  }
  G::NoticeScroll = 0;
  G::SetMenu(MenuWindow::kNone);
  // Negative amounts are booked as well, unlike in Acknowledgement, which pays positive ones
  // alone.
  if (G::EventsField02 != 0) {
    G::AddMoney(G::EventsField02, G::EventsField03);
    G::EventsField02 = 0;
  }
  // A log row in NoticeStyle takes precedence: the full message opens and the follow-up chosen by
  // EventsField05 is dropped.
  if (G::NoticeStyle >= 0) {
    G::ShowNoticeBox(G::MessageLogTextB[G::NoticeStyle], MenuWindow::kNone, 0, 13, 6);
    G::SetMenu(MenuWindow::kMessage);
  } else {
    switch (G::EventsField05) {
      case 0:
        if (G::PendingBgm > 0) {
          // Copied before PendingBgm is cleared, because the value is still needed for the
          // PlaySound call.
          const int32_t id = G::PendingBgm;
          G::CurrentBgm = id;
          G::PendingBgm = 0;
          G::PlaySound(0, id);
        }
        break;
      case 2: {
        G::PlaySound(0, -1);
        const texts::Key notices[] = {texts::MenuCStageNoticeA, texts::MenuCStageNoticeB, texts::MenuCStageNoticeC,
                                      texts::MenuCStageNoticeD};
        // Stages count from 1 and the array from 0. The range test guards the index, and stages
        // outside 1 to 4 show no notice and leave ProgressField53 alone.
        if (G::GameStage >= 1 && G::GameStage <= 4) {
          G::ShowNotice(Text(notices[G::GameStage - 1]), MenuWindow::kNone);
          G::ProgressField53 = G::ProgressField53 + (G::GameStage == 1 ? 1 : 2);
        }
        break;
      }
      case 3: {
        const int32_t a = G::FreeActorSlot;
        const int32_t r = G::CharacterFlag[G::ActorCharacter[a]];
        G::OpenObjectMenu(a, G::RoleQuadB[r][0], G::RoleQuadB[r][1], G::RoleQuadB[r][2], G::RoleQuadB[r][3]);
        break;
      }
      default:
        break;
    }
  }
  // Reset once the last page is done, so a later notice without a follow-up or a choice does not
  // inherit these.
  G::EventsField05 = 0;
  G::EventsField06 = -1;
}

}  // namespace handler_c
}  // namespace game

namespace game {

void InGameMenu::HandleInputC(PopupWindow& window) { handler_c::Run(*window.Device); }

}  // namespace game
