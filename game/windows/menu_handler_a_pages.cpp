// Handler A's pages over the pools: the actor page (kCharacter), the 36-step selector (kPagedText),
// the building page (kBuildingDetail), the information tabs (kStatus) and the development list
// (kBuildList).
#include "framework/base/string_util.h"
#include "game/app/name_input_dialog.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "game/windows/menu_helpers.h"
#include "game/windows/menu_inputs.h"

namespace game {

namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;

constexpr int32_t kRenameLength = 12;
constexpr int32_t kRankedKeep = 10;

// The item rows the player holds at least one of; false when there are none.
bool RebuildItemList() {
  // The count is also the write index, so it restarts at 0. Callers open kItemList only on true
  // and show message 57 otherwise.
  G::TableIField03 = 0;
  for (int32_t i = 0; i < G::TableICount; ++i)
    if (G::TableIField01[i] >= 1) G::TableIField04[G::TableIField03++] = i;
  return G::TableIField03 > 0;
}

// Opens the role list for the actor in FreeActorSlot, with the cursor on that actor's present
// role. If the role is not among those listed, the cursor stays on the first row.
void RoleList() {
  const int32_t n = G::RoleCountLength;
  // A new array on each opening, since the loop below only adds. Each active actor leads to its
  // character, that character's flag and then the role id that is counted.
  G::RoleActorCounts = rt::Array<int32_t>(n);
  for (int32_t i = 0; i < G::ActorHighWater; ++i)
    if (G::ActorActive[i] == 1) G::RoleActorCounts[G::RoleId[G::CharacterFlag[G::ActorCharacter[i]]]] += 1;
  G::ListTop = G::ListCursor = 0;
  G::MenuField14 = 0;
  const int32_t actorRole = G::CharacterFlag[G::ActorCharacter[G::FreeActorSlot]];
  G::MenuEntryCount = 0;
  for (int32_t i = 0; i < G::RoleCount; ++i) {
    if (G::RoleTableField06[i] != 1) continue;
    if (i == actorRole) G::ListCursor = G::MenuEntryCount;
    G::MenuEntries[G::MenuEntryCount++] = i;
  }
  // Six rows fit. The chosen row is first put at the top, then pulled back so that the page ends
  // with the last entry. With 10 entries and the role at 8, the shortfall is 8 + 6 - 10 = 4, so
  // top and cursor both become 4 and still point at entry 8.
  if (G::ListCursor > 5) {
    int32_t top = G::ListCursor, cursor = 0;
    const int32_t shortfall = top + 6 - G::MenuEntryCount;
    if (shortfall > 0) {
      const int32_t back = shortfall > top ? top : shortfall;
      top -= back;
      cursor += back;
    }
    G::MenuField14 = top;
    G::ListCursor = cursor;
  }
  G::MenuCursor = 1;
  G::SetMenu(MenuWindow::kRoleList);
}

// Names the building the window shows; the map's selection may have moved off it meanwhile.
void Rename(PopupWindow& window, int32_t slot) {
  // The callback keeps a plain pointer to the window and a copy of the slot, so the window has to
  // outlive the dialog.
  PopupWindow* target = &window;
  auto dialog = rt::New<NameInputDialog>(Text(texts::BuildingRenameTitle), G::BuildingName[slot], kRenameLength);
  dialog->Show(window.Device,
               vmf::TextInputCallback([target, slot](const rt::String& text) { target->OnRenameEntered(slot, text); }));
}

// Entry 1 ranks the buildings of class 2 and entry 2 those of class 1. Information passes its
// cursor row, which is 1 or 2 by then because row 0 opens the ledger.
void RankedBuildings(int32_t entry) {
  const int32_t wanted = entry == 1 ? 2 : 1;
  G::TableIField05 = 0;
  for (int32_t i = 0; i < G::BuildingSlots; ++i)
    if (G::BuildingInUse[i] == 1 && G::BuildingState[i] == 0 && G::BuildingKindClass[G::BuildingKind[i]] == wanted)
      G::TableIField06[G::TableIField05++] = i;
  auto value = [](int32_t b) { return G::GetTileBuildingInfo(G::BuildingRow[b], G::BuildingCol[b]); };
  const int32_t n = G::TableIField05;
  // Sorts from the highest value to the lowest by exchange. The value is looked up again for each
  // comparison, so the cost grows with the square of the number of buildings.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      if (value(G::TableIField06[j]) > value(G::TableIField06[i])) {
        const int32_t t = G::TableIField06[i];
        G::TableIField06[i] = G::TableIField06[j];
        G::TableIField06[j] = t;
      }
  // The cut must follow the sort: before it, the list would keep the ten lowest slots, not the ten
  // highest values.
  if (G::TableIField05 > kRankedKeep) G::TableIField05 = kRankedKeep;
  G::MenuField13 = entry - 1;
  G::ListCursor = 0;
  G::MenuField14 = 0;
  G::SetMenu(MenuWindow::kBuildingFinder);
}

// Either refuses, by setting RefusalReason and its timer, or opens kKindUnlock for kind k. Reason
// 0 stands for money and 1 to 4 for the four ProgressField41 amounts. No amount is deducted in
// this function.
void StartDevelopment(int32_t k) {
  int32_t missing = 0;
  // There is no early exit, so the last short amount is the one reported: short of amounts 1 and
  // 3, missing ends at 4.
  for (int32_t j = 0; j < 4; ++j)
    if (G::ProgressField41[j] < G::GetLevelledValue(k, j)) missing = j + 1;
  // Money is checked first: a player short of both hears about the money.
  if (G::Money < G::GetLevelledValue(k, 4)) {
    G::RefusalTimer = 25;
    G::RefusalReason = 0;
  } else if (missing > 0) {
    G::RefusalReason = missing;
    G::RefusalTimer = 25;
  } else {
    // The position is saved before ListTop and ListCursor are reset below; afterwards there would
    // be only zeros to save.
    G::SaveListPosition(G::Menu());
    G::EventsField07 = 0;
    G::SwapImage(4, 0);
    G::EventsField10 = k;
    G::EventsField13 = 3;
    G::TickCount = 0;
    G::MenuField21 = 0;
    G::MenuField13 = 0;
    G::ListTop = G::ListCursor = 0;
    G::SetMenu(MenuWindow::kKindUnlock);
  }
}

}  // namespace

namespace handler_a {

void ActorPage(PopupWindow& window, vmf::DeviceScreen& d) {
  (void)window;
  const int32_t a = G::FreeActorSlot;
  // MenuField14 is the focus, from 0 at the top to 2 at the bottom. Inside focus 0 the cursor has
  // rows 0 and 1, and going down from row 1 moves the focus on while the cursor stays at 1, so
  // coming back up lands on the same row.
  if (G::MenuField14 == 0) {
    if (d.IsKeyRepeat(Key::kKeyUp) && G::ListCursor > 0) G::ListCursor -= 1;
    if (d.IsKeyRepeat(Key::kKeyDown) && ++G::ListCursor > 1) {
      G::ListCursor = 1;
      G::MenuField14 = 1;
    }
  } else if (G::MenuField14 == 1) {
    if (d.IsKeyRepeat(Key::kKeyUp)) G::MenuField14 = 0;
    else if (d.IsKeyRepeat(Key::kKeyDown)) G::MenuField14 = 2;
  } else if (G::MenuField14 == 2) {
    if (d.IsKeyRepeat(Key::kKeyUp)) G::MenuField14 = 1;
  }
  if (d.IsKeyPressed(Key::kKeyRightSoft)) {
    G::MenuField14 = 0;
    G::SetMenu(MenuWindow::kNone);
  }
  if (d.IsKeyPressed(Key::kKeyLeftSoft)) {
    const int32_t s = G::ActorsField27[a];
    // Sets up a pan of the camera: the present centre is stored as its start, and the sprite's
    // position plus half of its two extents as its end. The menu then closes to show the map.
    G::ViewField07 = 1;
    G::ViewField08 = G::CameraCentreX;
    G::ViewField21 = G::CameraCentreY;  // the pan's start y
    G::ViewField09 = G::MapSpriteX[s] + G::MapSpritesField11[s] / 2;
    G::ViewField10 = G::MapSpriteY[s] + G::MapSpritesField12[s] / 2;
    G::SelectedObject = s;
    G::SimMode = 2;
    G::CursorVisible = 0;
    G::SetMenu(MenuWindow::kNone);
  }
  if (d.IsKeyPressed(Key::kKeySelect) && G::ListTop == 0) {
    if (G::ListCursor == 1) {
      if (!RebuildItemList()) {
        menu::OpenMessageWindow(57);
      } else {
        G::SaveListPosition(G::Menu());
        // Notes the building and the character the item list is opened for, before that window
        // takes over.
        G::FreeBuildingSlot = G::ActorsField13[a];
        G::RenameRow = G::ActorCharacter[a];
        G::MenuField14 = 0;
        G::ListTop = G::ListCursor = 0;
        // MenuCursor differs by the opener of kItemList: 0 from the quick menu, 1 from here and 2
        // from the building page.
        G::MenuCursor = 1;
        G::MenuField13 = 0;
        G::SetMenu(MenuWindow::kItemList);
      }
    } else if (G::ListCursor == 0) {
      RoleList();
    }
  }
  G::NoticeParam = 0;
}

// Steps through 0..35 with the ends joined; SELECT counts as a step to the right.
void Selector(PopupWindow&, vmf::DeviceScreen& d) {
  if (d.IsKeyRepeat(Key::kKeyRight) || d.IsKeyPressed(Key::kKeySelect)) G::ProgressField21 += 1;
  if (d.IsKeyRepeat(Key::kKeyLeft)) G::ProgressField21 -= 1;
  if (G::ProgressField21 > 35) G::ProgressField21 = 0;
  if (G::ProgressField21 < 0) G::ProgressField21 = 35;
}

void BuildingPage(PopupWindow& window, vmf::DeviceScreen& d) {
  // Before the window's first paint, or once its building has gone, only the way back is open.
  const int32_t slot = menu::ShownBuilding();
  // Without a building the class becomes 0, which matches none of the tests below. That also keeps
  // a negative slot away from Rename and the building arrays.
  const int32_t kindClass = slot < 0 ? 0 : G::BuildingKindClass[G::BuildingKind[slot]];
  if (kindClass == 2 || kindClass == 3) {
    // MenuField14 stays within 0..MenuField30 - 1; with no rows at all it cannot move down.
    if (d.IsKeyRepeat(Key::kKeyUp) && G::MenuField14 > 0) G::MenuField14 -= 1;
    if (d.IsKeyRepeat(Key::kKeyDown) && G::MenuField14 < G::MenuField30 - 1) G::MenuField14 += 1;
  }
  if (kindClass == 2 && d.IsKeyPressed(Key::kKeySelect) && G::MenuField14 <= 1) {
    if (!RebuildItemList()) {
      menu::OpenMessageWindow(57);
    } else {
      G::SaveListPosition(G::Menu());
      G::MenuField14 = 0;
      G::ListTop = G::ListCursor = 0;
      G::MenuCursor = 2;
      G::MenuField13 = 0;
      G::SetMenu(MenuWindow::kItemList);
    }
  }
  if (d.IsKeyPressed(Key::kKeyLeftSoft)) {
    if (kindClass == 2 || kindClass == 3) Rename(window, slot);
  }
  if (d.IsKeyPressed(Key::kKeyRightSoft)) {
    G::SelectedObject = -1;
    G::SetMenu(MenuWindow::kNone);
  }
}

// ListTop is the tab, 0 to 2, and a change of tab starts its rows from the top. Tab 1 takes no
// keys of its own.
void Information(PopupWindow&, vmf::DeviceScreen& d) {
  if (d.IsKeyRepeat(Key::kKeyRight)) {
    G::ListTop = G::ListTop >= 2 ? 0 : G::ListTop + 1;
    G::MenuField14 = G::ListCursor = 0;
  }
  if (d.IsKeyRepeat(Key::kKeyLeft)) {
    G::ListTop = G::ListTop <= 0 ? 2 : G::ListTop - 1;
    G::MenuField14 = G::ListCursor = 0;
  }
  if (G::ListTop == 0) {
    if (d.IsKeyRepeat(Key::kKeyUp)) G::ListCursor = G::ListCursor <= 0 ? 2 : G::ListCursor - 1;
    if (d.IsKeyRepeat(Key::kKeyDown)) G::ListCursor = G::ListCursor >= 2 ? 0 : G::ListCursor + 1;
    if (!d.IsKeyPressed(Key::kKeySelect)) return;
    if (G::ListCursor == 0) {
      // Saved before the reset below, so that the stored position is that of this page and not of
      // the ledger about to open.
      G::SaveListPosition(G::Menu());
      G::MenuField13 = 0;
      G::ListTop = G::ListCursor = 0;
      G::SetMenu(MenuWindow::kLedger);
    } else {
      RankedBuildings(G::ListCursor);
    }
  } else if (G::ListTop == 2) {
    menu::PageRows(d, 6, G::MessageLogCount);
    const int32_t i = G::MenuField14 + G::ListCursor;
    // The bound also covers an empty log, where i is 0 and there is no entry to show.
    if (d.IsKeyPressed(Key::kKeySelect) && i < G::MessageLogCount) {
      G::ShowNoticeBox(G::MessageLogTextB[i], MenuWindow::kNone, 0, 13, 6);
      G::NoticeStyle = i;
      G::SetMenu(MenuWindow::kMessage);
    }
  }
}

void DevelopmentList(PopupWindow&, vmf::DeviceScreen& d) {
  menu::PageRows(d, 5, G::MenuEntryCount);
  if (d.IsKeyRepeat(Key::kKeyRight) || d.IsKeyRepeat(Key::kKeyLeft)) G::MenuField13 = G::MenuField13 == 0 ? 1 : 0;
  if (d.IsKeyPressed(Key::kKeyRightSoft)) {
    G::SetMenu(MenuWindow::kNone);
    // The quick menu acts only while InputBlocked is 1, so setting it here brings the player back
    // to that menu and not to the bare map.
    G::InputBlocked = 1;
    return;
  }
  const int32_t i = G::MenuField14 + G::ListCursor;
  if (!d.IsKeyPressed(Key::kKeySelect) || i >= G::MenuEntryCount) return;
  const int32_t k = G::MenuEntries[i];
  G::ViewField18 = k;
  G::ViewField11 = k;
  // Finds a kind with work under way, taking the highest row if there are several. While p is -1
  // nothing is in progress and a new development may start; otherwise the player gets a notice
  // with the progress.
  int32_t p = -1;
  for (int32_t r = 0; r < G::BuildingKindCount; ++r)
    if (G::BuildingKindTableField03[r] >= 1) p = r;
  if (p < 0) return StartDevelopment(k);
  // Whole percent, rounded down: 30 out of 80 gives 37. The test for 0 avoids a division by zero.
  const int32_t percent = G::ViewField13 == 0 ? 0 : G::BuildingKindTableField03[p] * 100 / G::ViewField13;
  // GetTextWith takes its arguments as one string, so the kind's name and the percentage are
  // joined with the separator, in that order.
  const rt::String args = G::GetText(G::BuildingKindTextKey[p]) + vmf::StringUtil::kArgumentSeparator +
                          rt::String::FromUtf8(std::to_string(percent).c_str());
  G::ShowNotice(G::GetTextWith(Text(texts::DevelopmentInProgress), args), MenuWindow::kBuildList);
}

}  // namespace handler_a
}  // namespace game
