// Handler B's notice pager (kMessage), acknowledgements (kItemResult), overview directory
// (kSubMenu) and the six-row lists of building kinds (kKindList), buildings (kKindBuildings),
// characters (kCharacterList) and the message log (kMessageLog).
#include <string>

#include "framework/app/config.h"
#include "game/app/name_input_dialog.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/in_game_menu.h"
#include "game/windows/menu_helpers.h"
#include "game/windows/menu_inputs.h"

namespace game {

namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;

constexpr int32_t kNameLength = 12;

// Stores GetTileBuildingInfo for the tile of each slot marked 1 in BuildingsField05, narrowed to
// 16 bits; other slots keep their old value. OverviewDirectory runs it just before opening the
// character list and the status window, so both start from fresh figures.
void RefreshBuildingScores() {
  for (int32_t k = 0; k < G::BuildingSlots; ++k)
    if (G::BuildingInUse[k] == 1)
      G::BuildingsField05[k] = static_cast<int16_t>(G::GetTileBuildingInfo(G::BuildingRow[k], G::BuildingCol[k]));
}

// Files the cursor under the id of the menu item at MenuField16. It has to run before ListCursor
// is reset, or the wrong row is remembered.
void RememberCursor() { G::MenuField18[G::MenuItemIds[G::MenuField16]] = G::ListCursor; }

}  // namespace

namespace handler_b {

// SELECT reads forward and closes after the last page, RIGHT and LEFT turn the pages in a ring,
// and the right soft key closes from whichever page is showing. Closing leads to no window, or to
// a follow-up notice if EventsField16 holds a text.
void NoticePager(PopupWindow&, vmf::DeviceScreen& d) {
  // Index of the last six-line page: 12 lines give 1, 13 lines give 2, and 0 lines give 0 because
  // -1 / 6 truncates toward zero.
  const int32_t last = (G::NoticeLineCount - 1) / 6;
  bool close = false;
  if (d.IsKeyRepeat(Key::kKeyRight)) {
    if (++G::NoticeScroll > last) G::NoticeScroll = 0;
  } else if (d.IsKeyPressed(Key::kKeySelect) || menu::DebugConfirm(d)) {
    if (++G::NoticeScroll > last) {
      G::NoticeScroll = 0;
      close = true;
    }
  }
  if (d.IsKeyRepeat(Key::kKeyLeft) && --G::NoticeScroll < 0) G::NoticeScroll = last;
  if (!close && !d.IsKeyPressed(Key::kKeyRightSoft)) return;
  if (G::EventsField16.IsNull() || G::EventsField16.IsEmpty()) {
    G::SetMenu(MenuWindow::kNone);
  } else {
    G::EventsField07 = G::EventsField15;
    G::SwapImage(4, G::EventsField15);
    G::EventsField12 = 1;
    G::ShowNoticeBox(G::EventsField16, MenuWindow::kNone, 0, 15, 3);
    G::SetMenu(MenuWindow::kEventNotice);
    G::PlaySound(1, G::EventsField07 == 1 ? 5 : 2);
  }
  // Cleared after ShowNoticeBox has been given the text; left in place, it would open the same
  // follow-up again at the next close. The scroll is zeroed too because NoticeReader, which serves
  // kEventNotice, pages with the same counter.
  G::EventsField16 = rt::String::Empty();
  G::NoticeScroll = 0;
}

// MenuField13 selects the case: 1 and 2 close on a confirm or a tap, 3 and 4 finish the use of an
// item, and other values ignore the input.
void Acknowledgement(PopupWindow& window, vmf::DeviceScreen& d) {
  const int32_t step = G::MenuField13;
  if (step == 1 || step == 2) {
    if (!(d.IsKeyPressed(Key::kKeySelect) || menu::DebugConfirm(d) || d.IsKeyPressed(PopupWindow::TapMask))) return;
    G::SetMenu(MenuWindow::kNone);
    if (step == 1) {
      G::CompanyLevel += 1;
      return;
    }
    if (G::EventsField02 > 0) G::AddMoney(G::EventsField02, G::EventsField03);
    // Zeroed after the payment so that the amount is not paid twice; NoticeReader pays from the
    // same pair of fields.
    G::EventsField02 = 0;
    // A one-time flag: the payment hint appears when step 2 is first closed and is skipped once
    // the flag is 1.
    if (G::EventShorts30[4] == 0) {
      G::EventShorts30[4] = 1;
      G::ShowNotice(Text(texts::PaymentHint), G::Menu());
    }
    return;
  }
  if (step != 3 && step != 4) return;
  const int32_t c = G::TableIId[G::ItemRow];
  if (c == 8) {
    if (!d.IsKeyPressed(Key::kKeySelect)) return;
    PopupWindow::Log(rt::String::FromUtf8("menu: item " + std::to_string(c) + " used"));
    if (G::MenuField15 != 1) return;
    // Taking the 1 away at once means a further SELECT cannot open a second dialog until the field
    // is set again.
    G::MenuField15 = 0;
    auto closure = rt::New<PopupWindowClosure>(&window);
    auto dialog = rt::New<NameInputDialog>(Text(texts::CharacterRenameTitle), G::CharacterTextKey[G::RenameRow],
                                           kNameLength);
    // The lambda holds closure by value, so it does not depend on this function's locals when the
    // name arrives.
    dialog->Show(window.Device,
                 vmf::TextInputCallback([closure](const rt::String& text) { closure->OnNameEntered(text); }));
    return;
  }
  if (!(d.IsKeyPressed(Key::kKeySelect) || d.IsKeyPressed(PopupWindow::TapMask)) || G::MenuField15 != 1) return;
  G::MenuField15 = 0;
  G::SetMenu(MenuWindow::kNone);
  if (c == 12) return;
  if (c == 15) {
    // Goes from the actor to its building slot, and from there to the id of that building's kind,
    // which becomes the cursor mode.
    G::FreeBuildingSlot = G::ActorsField13[G::FreeActorSlot];
    G::CursorMode = G::BuildingKindId[G::BuildingKind[G::FreeBuildingSlot]];
    G::SimMode = 3;
    return;
  }
  G::SetMenu(MenuWindow::kItemList);
  G::RestoreListPosition(MenuWindow::kItemList);
}

void OverviewDirectory(PopupWindow&, vmf::DeviceScreen& d) {
  if (d.IsKeyRepeat(Key::kKeyUp)) G::ListCursor = G::ListCursor - 1 < 0 ? 4 : G::ListCursor - 1;
  if (d.IsKeyRepeat(Key::kKeyDown)) G::ListCursor = G::ListCursor + 1 > 4 ? 0 : G::ListCursor + 1;
  if (d.IsKeyPressed(Key::kKeyRightSoft) || d.IsKeyRepeat(Key::kKeyLeft)) {
    RememberCursor();
    G::SetMenu(MenuWindow::kNone);
    return;
  }
  if (!(d.IsKeyPressed(Key::kKeySelect) || d.IsKeyPressed(Key::kKeyRight))) return;
  G::InputBlocked = 0;
  // Has to precede the switch, since several cases overwrite ListCursor.
  RememberCursor();
  switch (G::ListCursor) {
    case 0:
      G::UiTextField04 = 0;
      // The first pass takes active actors whose character is 0, the second the others, each in
      // slot order. Characters 3, 0, 5 in slots 0, 1, 2 are listed as slots 1, 0, 2.
      for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < G::ActorHighWater; ++i)
          if (G::ActorActive[i] == 1 && (G::ActorCharacter[i] == 0) == (pass == 0))
            G::UiTextField05[G::UiTextField04++] = i;
      RefreshBuildingScores();
      G::ListTop = G::ListCursor = G::MenuField14 = G::MenuCursor = 0;
      G::ReturnMenuState = StateNumber(MenuWindow::kNone);
      G::SetMenu(MenuWindow::kCharacterList);
      break;
    case 1:
      G::BuildItemList();
      G::RoleTableField11 = 0;  // the role list's count
      for (int32_t i = 0; i < G::RoleCount; ++i)
        if (G::RoleTableField06[i] == 1) G::ProfileField15[G::RoleTableField11++] = i;
      RefreshBuildingScores();
      G::ListTop = 0;
      G::ListCursor = 1;
      G::MenuField14 = G::MenuCursor = G::MenuField13 = 0;
      G::SetMenu(MenuWindow::kStatus);
      break;
    case 2:
      G::UiTextField10 = 0;  // the kind list's count
      // The list stores the kind's index, while BuildingKindCounts is looked up by the kind's id;
      // KindList and BuildingList rely on this difference.
      for (int32_t i = 0; i < G::BuildingKindCount; ++i)
        if (G::BuildingKindClass[i] == 2 && G::BuildingKindCounts[G::BuildingKindId[i]] > 0)
          G::UiTextField08[G::UiTextField10++] = static_cast<int16_t>(i);
      G::ListTop = G::ListCursor = G::MenuField14 = 0;
      G::SetMenu(MenuWindow::kKindList);
      break;
    case 3:
      G::RunSetupStepFromTop(2);
      break;
    default:
      G::MenuEntryCount = 0;
      for (int32_t i = 0; i < G::TableCCount; ++i)
        if (G::MapFlagsA[i] == 1) G::MenuEntries[G::MenuEntryCount++] = i;
      G::FrameCounter = G::ListTop = G::TickCount = 0;
      G::SetMenu(MenuWindow::kTableCEntries);
      break;
  }
}

void KindList(PopupWindow&, vmf::DeviceScreen& d) {
  const int32_t n = G::UiTextField10;
  const int32_t i = menu::PageRows(d, 6, n);
  if (d.IsKeyRepeat(Key::kKeyRight)) G::ListTop = G::ListTop + 1 > 1 ? 0 : G::ListTop + 1;
  if (d.IsKeyRepeat(Key::kKeyLeft)) G::ListTop = G::ListTop - 1 < 0 ? 1 : G::ListTop - 1;
  // The test against n covers rows past the end of a short page and the empty list.
  if (!d.IsKeyPressed(Key::kKeySelect) || i >= n) return;
  G::ViewField18 = G::UiTextField08[i];
  // Saved before the positions are zeroed below, so that BuildingList can restore this row when
  // the right soft key leads back here.
  G::SaveListPosition(MenuWindow::kKindList);
  G::SetMenu(MenuWindow::kKindBuildings);
  G::MenuField13 = G::MenuField14 = G::ListTop = G::ListCursor = 0;
}

void BuildingList(PopupWindow&, vmf::DeviceScreen& d) {
  const int32_t id = G::BuildingKindId[G::ViewField18];
  const int32_t n = G::BuildingKindCounts[id];
  const int32_t i = menu::PageRows(d, 6, n);
  if (d.IsKeyPressed(Key::kKeyRightSoft)) {
    G::SetMenu(MenuWindow::kKindList);
    G::RestoreListPosition(MenuWindow::kKindList);
    return;
  }
  if (d.IsKeyPressed(Key::kKeySelect) && i < n) menu::JumpToBuilding(G::BuildingsField17[id][i]);
}

void CharacterList(PopupWindow&, vmf::DeviceScreen& d) {
  const int32_t n = G::UiTextField04;
  const int32_t i = menu::PageRows(d, 6, n);
  if (d.IsKeyRepeat(Key::kKeyRight)) G::ListTop = G::ListTop + 1 > 2 ? 0 : G::ListTop + 1;
  if (d.IsKeyRepeat(Key::kKeyLeft)) G::ListTop = G::ListTop - 1 < 0 ? 2 : G::ListTop - 1;
  if (d.IsKeyPressed(Key::kKeyRightSoft)) {
    // A nonzero MenuCursor makes this a plain list: the right soft key closes it and SELECT does
    // not jump. With 0, the key goes back to the state kept in ReturnMenuState.
    if (G::MenuCursor != 0) {
      G::SetMenu(MenuWindow::kNone);
    } else {
      G::MenuState = G::ReturnMenuState;
      G::RestoreListPosition(WindowOf(G::ReturnMenuState));
    }
    return;
  }
  if (d.IsKeyPressed(Key::kKeySelect) && i < n && G::MenuCursor == 0) menu::JumpToBuilding(G::ActorsField13[G::UiTextField05[i]]);
}

void MessageLogList(PopupWindow&, vmf::DeviceScreen& d) {
  const int32_t n = G::MessageLogCount;
  const int32_t i = menu::PageRows(d, 6, n);
  if (!d.IsKeyPressed(Key::kKeySelect) || i >= n) return;
  G::ShowNoticeBox(G::MessageLogTextB[i], MenuWindow::kNone, 0, 13, 6);
  // The log row is kept here because NoticeReader takes a NoticeStyle of 0 or more as an index
  // into the same MessageLogTextB.
  G::NoticeStyle = i;
  G::SetMenu(MenuWindow::kMessage);
}

}  // namespace handler_b
}  // namespace game
