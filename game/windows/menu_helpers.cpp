/*
 * Moves list cursors, opens the message window, picks the building to show and pans the camera,
 * all through GameMain's static fields. Nothing is kept here, so a call works on whatever the menu
 * last left in those fields.
 */
#include "game/windows/menu_helpers.h"

#include "game/state/game_main.h"

namespace game {
namespace menu {

using G = GameMain;

int32_t PageRows(vmf::DeviceScreen& d, int32_t rows, int32_t count) {
  int32_t& cursor = G::ListCursor;
  int32_t& top = G::MenuField14;
  if (d.IsKeyRepeat(vmf::DeviceScreen::kKeyUp) && --cursor < 0) {
    cursor = 0;
    if (--top < 0) {
      cursor = rows - 1;
      top = count - rows < 0 ? 0 : count - rows;
    }
  }
  if (d.IsKeyRepeat(vmf::DeviceScreen::kKeyDown) && ++cursor > rows - 1) {
    cursor = rows - 1;
    if (++top > count - rows) cursor = top = 0;
  }
  return top + cursor;
}

void OpenMessageWindow(int32_t n) {
  // Saved before SetMenu, which replaces the state that the message window has to return to.
  G::ReturnMenuState = G::MenuState;
  G::SetMenu(MenuWindow::kQuestion);
  G::MenuField20 = n;
}

int32_t ShownBuilding() {
  const auto placed = [](int32_t b) { return b >= 0 && b < G::BuildingInUse.Length() && G::BuildingInUse[b] >= 1; };
  if (placed(G::SelectedObjectKind)) G::FreeBuildingSlot = G::SelectedObjectKind;
  else if (!placed(G::FreeBuildingSlot)) return -1;
  return G::FreeBuildingSlot;
}

void JumpToBuilding(int32_t s) {
  const int32_t row = G::BuildingRow[s], col = G::BuildingCol[s];
  const int32_t h = G::HeightGrid[row][col];
  G::SelectedObjectKind = s;
  G::ViewField07 = 1;
  G::ViewField08 = G::CameraCentreX;
  G::CameraPanStartY = G::CameraCentreY;
  // The target is in map picture units. Integer division lifts it in whole steps of 20 height: row
  // 5, column 3, height 39 gives x 90 and y 120 - 15 + 17 = 122.
  G::ViewField09 = (row - col) * 30 + 30;
  G::ViewField10 = (row + col) * 15 - (h / 20) * 15 + 17;
  G::SetMenu(MenuWindow::kNone);
  G::InputBlocked = 0;
  G::CursorVisible = 40;
}

}  // namespace menu
}  // namespace game
