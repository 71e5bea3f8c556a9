// The view's part of every tick: the camera pan and the following camera, the cursor tile under
// the view centre, the hovered walker, flyer or building, the cursor countdown, the record
// floors, setup step 4 and the soft-key labels.
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "runtime/intmath.h"

namespace game {
namespace {

using G = GameMain;

// The sprite's centre, lifted by its height offset.
int32_t SpriteCentreX(int32_t s) { return G::MapSpriteX[s] + G::MapSpritesField11[s] / 2; }
int32_t SpriteCentreY(int32_t s) { return G::MapSpriteY[s] + G::MapSpritesField12[s] / 2 - G::MapSpritesField15[s]; }

void Pan() {
  if (G::ViewField07 < 1) return;
  if (G::SimMode == 2 && G::SelectedObject >= 0) {
    G::ViewField09 = SpriteCentreX(G::SelectedObject);
    G::ViewField10 = SpriteCentreY(G::SelectedObject);
  }
  const int32_t t = G::ViewField07;
  G::CameraCentreX = rt::AddWrap(G::ViewField09, rt::MulWrap(rt::SubWrap(G::ViewField09, G::ViewField08), t - 10) / 10);
  G::CameraCentreY = rt::AddWrap(G::ViewField10, rt::MulWrap(rt::SubWrap(G::ViewField10, G::ViewField21), t - 10) / 10);
  G::ViewField07 += 1;
  if (G::ViewField07 >= 11) G::ViewField07 = 0;
  G::ScrollToCameraCentre();
}

// (a + b + lift + c) / 30 - half, wrapping in 32 bits as the rest of the game's sums.
int32_t TileOf(int32_t a, int32_t b, int32_t lift, int32_t c, int32_t half) {
  return rt::AddWrap(rt::AddWrap(a, b), rt::AddWrap(lift, c)) / 30 - half;
}

// The offset added before the division is taken off again as whole tiles, so a map with an odd
// number of rows or columns does not pick the tile half a row or column further on (a tile
// below the view centre on the screen).
void FindCursorTile() {
  const int32_t x = G::CameraCentreX, y = G::CameraCentreY, r = G::MapRows, c = G::MapCols;
  G::CursorRow = TileOf(y, (r / 2) * 30, 0, x / 2 - 15, r / 2);
  G::CursorCol = TileOf(y, (c / 2) * 30, 0, 15 - x / 2, c / 2);
  if (!G::InInnerArea(G::CursorRow, G::CursorCol)) return;
  // The row first; the column then reads the height at the new row and the old column, which
  // may lie outside the grids (the tick's guard catches that).
  const int32_t h = G::HeightGrid[G::CursorRow][G::CursorCol];
  G::CursorRow = TileOf(y, (r / 2) * 30, (h / 20) * 15, x / 2 - 15, r / 2);
  const int32_t h2 = G::HeightGrid[G::CursorRow][G::CursorCol];
  G::CursorCol = TileOf(y, (c / 2) * 30, (h2 / 20) * 15, 15 - x / 2, c / 2);
}

void Hover() {
  const int32_t x = G::CameraCentreX, y = G::CameraCentreY;
  const int32_t row = G::CursorRow, col = G::CursorCol;
  int32_t cb = -1;
  if (G::InInnerArea(row, col) && G::ViewField07 == 0 && G::TileGrid[row][col] == 3) cb = G::ObjectGrid[row][col];
  int32_t walker = -1;
  for (int32_t a = 0; a < G::ActorHighWater; ++a) {
    if (G::ActorActive[a] < 1) continue;
    const int32_t m = G::ActorsField27[a];
    if (G::MapSpritesField14[m] != 1) continue;
    const int32_t top = G::MapSpriteY[m] - G::MapSpritesField15[m];
    if (G::MapSpriteX[m] <= x && x <= G::MapSpriteX[m] + 15 && top <= y && y <= top + 27) walker = a;
  }
  int32_t flyer = -1;
  for (int32_t i = 0; i < G::Progress984; ++i) {
    if (G::ProgressField01[i] != 1) continue;
    const int32_t m = G::ProgressField02[i];
    if (G::MapSpritesField14[m] != 1) continue;
    const int32_t top = G::MapSpriteY[m] - G::MapSpritesField15[m];
    if (G::MapSpriteX[m] <= x && x <= G::MapSpriteX[m] + G::MapSpritesField11[m] && top <= y &&
        y <= top + G::MapSpritesField12[m])
      flyer = i;
  }
  if (walker >= 0 && G::ViewField07 == 0) {
    G::ViewField04 = 0;
    G::SelectedObject = G::ActorsField27[walker];
    G::SelectedObjectKind = -1;
  } else if (flyer >= 0 && G::ViewField07 == 0) {
    G::SelectedObject = G::ProgressField02[flyer];
    G::SelectedObjectKind = -1;
  } else {
    G::ViewField04 += 1;
    const bool resting = G::ViewField02 == x && G::ViewField03 == y;
    if (!resting && !(cb < 0 && G::ViewField04 < 8)) G::SelectedObject = -1;
  }
  if (G::SelectedObject == -1) G::SelectedObjectKind = cb;
}

void ValidateSelection() {
  const int32_t s = G::SelectedObject;
  if (s < 0 || G::MapSpritesField04[s] != 0) return;
  const int32_t a = G::MapSpritesField03[s];
  if (a < 0 || G::ActorActive[a] == 0) G::SelectedObject = -1;
}

void Follow() {
  if (G::ViewField07 != 0) return;
  const int32_t s = G::SelectedObject;
  // Nothing selected: nothing to follow (the rest of the section still runs).
  if (s < 0) return;
  if (G::MapSpriteInUse[s] == 0) {
    G::SelectedObject = -1;
    return;
  }
  G::CameraCentreX = SpriteCentreX(s);
  G::CameraCentreY = SpriteCentreY(s);
  G::ScrollToCameraCentre();
}

}  // namespace

void GameMain::UpdateView(GameMain&) {
  PendingSections::Note("UpdateView");
  Pan();
  const bool viewing = (Menu() == MenuWindow::kNone && InputBlocked == 0) || Menu() == MenuWindow::kMapView;
  if (viewing) {
    FindCursorTile();
    if (SimMode == 0 || SimMode == 4) {
      if (CursorVisible >= 1) Hover();
      ValidateSelection();
    } else if (SimMode == 2) {
      Follow();
    }
    ViewField02 = CameraCentreX;
    ViewField03 = CameraCentreY;
  }
  if (CursorVisible >= 1) CursorVisible -= 1;
  for (int32_t i = 0; i <= 3; ++i)
    if (ProgressField41[i] > ProgressField42[i]) ProgressField41[i] = ProgressField42[i];
  if (Menu() == MenuWindow::kNone && GameRunning == 1) RunSetupStep(4, 0);
  UpdateSoftKeyLabels();
}

}  // namespace game
