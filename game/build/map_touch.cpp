// The map area's gestures: drag scrolling with a fling for the map input, pinch zoom with a dead
// zone at 100 %, picking a walker or an entry sprite under the finger, grabbing the placement
// cursor, and taps that become the select key.
#include <algorithm>
#include <cstdlib>

#include "framework/containers/geometry2d.h"
#include "framework/input/touch_region.h"
#include "game/app/item_pool.h"
#include "game/app/touch_button_layer.h"
#include "game/build/map_view.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {
namespace {

using G = GameMain;

constexpr int32_t kSelect = 0x100000;
constexpr int32_t kMapArea = 17;

// The building slot under the cursor, -1 for none or while a pan runs.
int32_t CursorBuilding() {
  const int32_t r = G::CursorRow, c = G::CursorCol;
  // The area test comes first because it guards the grid lookups after it.
  if (G::InInnerArea(r, c) && G::ViewField07 == 0 && G::TileGrid[r][c] == 3) return G::ObjectGrid[r][c];
  return -1;
}

// Tests the camera centre, which PickUnderFinger has just set to the touched point, against the
// sprite's box raised by its lift. The borders count as hits, so a width of 15 covers 16 pixels.
bool SpriteHit(int32_t s, int32_t w, int32_t h) {
  const int32_t x = G::CameraCentreX, y = G::CameraCentreY;
  const int32_t top = G::MapSpriteY[s] - G::MapSpritesField15[s];
  return G::MapSpriteX[s] <= x && x <= G::MapSpriteX[s] + w && top <= y && y <= top + h;
}

// Puts an effect at the sprite's place on the screen and hands it the sprite index in Data[2].
// Without a layer or a free item nothing is shown, and the selection stands.
void SpawnMarker(GameMain& scene, int32_t s) {
  auto layer = scene.ButtonLayer.As<TouchButtonLayer>();
  if (!layer) return;
  const float x = static_cast<float>(G::MapSpriteX[s] - G::ScrollX);
  const float y = static_cast<float>(G::MapSpriteY[s] - G::ScrollY - G::MapSpritesField15[s]);
  rt::Ref<PoolItem> item = TouchButtonLayer::SpawnEffect(layer, PoolItem::kMapObject, x, y, -1, nullptr);
  if (!item) return;
  rt::Array<int32_t> data(3);
  data[2] = s;
  item->Data = rt::New<IntData>(data);
}

void PickUnderFinger(GameMain& scene, int32_t wx, int32_t wy) {
  // The centre is about to become the touched point, so the old one is kept as the place a pan to
  // an entry sprite starts from.
  const int32_t oldX = G::CameraCentreX, oldY = G::CameraCentreY;
  G::CameraCentreX = wx;
  G::CameraCentreY = wy;
  ClampCameraCentre();
  G::CursorVisible = 40;
  const int32_t b = CursorBuilding();
  int32_t walkerSprite = -1;
  // The loop does not stop at a hit: where walkers overlap, the one in the highest slot is taken.
  for (int32_t i = 0; i < G::ActorHighWater; ++i) {
    if (G::ActorActive[i] < 1) continue;
    const int32_t s = G::ActorsField27[i];
    if (G::MapSpritesField14[s] == 1 && SpriteHit(s, 15, 27)) walkerSprite = s;
  }
  int32_t entrySprite = -1;
  for (int32_t j = 0; j < G::Progress984; ++j) {
    if (G::ProgressField01[j] != 1) continue;
    const int32_t s = G::ProgressField02[j];
    if (G::MapSpritesField14[s] == 1 && SpriteHit(s, G::MapSpritesField11[s], G::MapSpritesField12[s]))
      entrySprite = s;
  }
  // A walker goes before an entry sprite, and neither is picked while a pan runs.
  if (walkerSprite >= 0 && G::ViewField07 == 0) {
    G::ViewField04 = 0;
    G::SelectedObject = walkerSprite;
    G::SelectedObjectKind = -1;
    SpawnMarker(scene, walkerSprite);
  } else if (entrySprite >= 0 && G::ViewField07 == 0) {
    const int32_t s = entrySprite;
    G::SelectedObject = s;
    G::SelectedObjectKind = -1;
    SpawnMarker(scene, s);
    StartPanToSprite(s, oldX, oldY);
    G::OpenMessage(0, -1, Text(texts::EntryPickText), 0);
  } else {
    G::ViewField04 += 1;
    // A touch on the very point held in ViewField02 and ViewField03 keeps the selected sprite.
    const bool resting = G::ViewField02 == G::CameraCentreX && G::ViewField03 == G::CameraCentreY;
    if (!resting && !(b < 0 && G::ViewField04 < 1)) G::SelectedObject = -1;
  }
  // A building is looked up when no sprite is selected, so at most one of the two selections is
  // set after a pick.
  if (G::SelectedObject == -1) {
    G::SelectedObjectKind = -1;
    G::SelectedObjectKind = CursorBuilding();
  }
  const int32_t s = G::SelectedObject;
  // A selected walker whose actor is gone is dropped, since Select would open the character menu
  // for an empty slot.
  if (s >= 0 && G::MapSpritesField04[s] == 0) {
    const int32_t a = G::MapSpritesField03[s];
    if (a < 0 || G::ActorActive[a] == 0) G::SelectedObject = -1;
  }
}

// Presses select on the same screen object HandleInput reads, so a tap and the key run through the
// same code there.
void TapSelect(GameMain& scene) {
  rt::Ref<vmf::DeviceScreen> device = scene.Screen ? scene.Screen : vmf::DeviceScreen::get_Instance();
  device->TapKey(kSelect);
}

}  // namespace

void ClampCameraCentre() {
  // With 40 rows and 40 columns, x runs from -1110 to 1168 and y from 0 to 1167.
  if (G::CameraCentreX < 90 - 30 * G::MapCols) G::CameraCentreX = 90 - 30 * G::MapCols;
  if (G::CameraCentreX > 30 * G::MapRows - 32) G::CameraCentreX = 30 * G::MapRows - 32;
  const int32_t bottom = ((G::MapRows + G::MapCols) * 30 - 60) / 2 - 3;
  if (G::CameraCentreY > bottom) G::CameraCentreY = bottom;
  if (G::CameraCentreY < 0) G::CameraCentreY = 0;
}

void StartPanToSprite(int32_t s, int32_t fromX, int32_t fromY) {
  // While this flag is set, PickUnderFinger picks no sprite and CursorBuilding reports no
  // building.
  G::ViewField07 = 1;
  G::ViewField08 = fromX;
  G::CameraPanStartY = fromY;
  G::ViewField09 = G::MapSpriteX[s] + G::MapSpritesField11[s] / 2;
  G::ViewField10 = G::MapSpriteY[s] + G::MapSpritesField12[s] / 2 - G::MapSpritesField15[s];
  G::SimMode = 2;
  G::CursorVisible = 0;
  G::SetMenu(MenuWindow::kNone);
}

// Returns false once an event of the map area has been handled and true for anything else.
bool GameMain::OnTouchEvent(const rt::Ref<rt::Object>& touchEvent) {
  auto e = touchEvent.As<vmf::TouchRegionEvent>();
  if (!e || !e->Region || e->Region->Type != kMapArea) return true;
  HandleTouch(e->Type, e);
  return false;
}

void GameMain::HandleTouch(int32_t kind, const rt::Ref<vmf::TouchRegionEvent>& e) {
  const int32_t z = ZoomPercent;
  const int32_t x = e->X, y = e->Y;
  // Screen pixels become world pixels: at 200 % a touch at x = 100 lies 50 right of ScrollX. The
  // deltas below are scaled too but take no scroll offset.
  const int32_t wx = x * 100 / z + ScrollX, wy = y * 100 / z + ScrollY;
  const int32_t sx = e->DX * 100 / z, sy = e->DY * 100 / z;
  switch (kind) {
    case 0: {
      PressX = x;
      PressY = y;
      Dragged = 0;
      TouchDown = 1;
      // Dropping the old steps and the velocity makes a touch stop a running fling.
      DragHistory->Release();
      FlingVelocity->Set(0, 0, 0);
      DragScrollEnabled = 1;
      CursorGrabbed = 0;
      InTapSlop = 1;
      CursorFade = 0;
      if (Menu() != MenuWindow::kNone) return;
      // A press during a pan returns to mode 0 and goes straight on to picking.
      if (SimMode == 2) SimMode = 0;
      if (SimMode == 0) {
        PickUnderFinger(*this, wx, wy);
      } else if (SimMode == 1 || SimMode == 3) {
        // A press on the cursor tile takes hold of the preview; anywhere else it leaves the drag
        // to scroll the map.
        if (TileContainsPoint(CursorRow, CursorCol, wx, wy)) {
          DragScrollEnabled = 0;
          CursorGrabbed = 1;
          if (BuildingKindClass[BuildingKindRowOfId[CursorMode]] == 10 && ViewField16 == 0) {
            // For a line without a start the press itself sends select, which sets the start at
            // this tile. TapConsumed keeps the tap event of the same touch from sending it again,
            // which would finish the line at once. The release clears it.
            TapConsumed = 1;
            TapSelect(*this);
          }
        }
      }
      return;
    }
    case 8: {
      // Up to 3 screen pixels on either axis still count as a tap. Once the finger has left that
      // square the flag stays 0 until the next press, so moving back does not freeze the drag.
      if (InTapSlop && std::abs(PressX - x) <= 3 && std::abs(PressY - y) <= 3) return;
      InTapSlop = 0;
      if (DragScrollEnabled) {
        const float fx = static_cast<float>(sx), fy = static_cast<float>(sy);
        // 625 is 25 squared: a step of (20, 15) is exactly 25 long and not yet fast.
        if (fx * fx + fy * fy > 625.0f) FastDrag = true;
        Dragged = 1;
        if (InputBlocked == 0 && (sx != 0 || sy != 0) && Menu() == MenuWindow::kNone) {
          UpdateCameraCentre();
          // The camera goes against the finger so that the ground follows it.
          CameraCentreX -= sx;
          CameraCentreY -= sy;
          ClampCameraCentre();
          ScrollToCameraCentre();
          CursorVisible = 0;
        }
      }
      if (CursorGrabbed) {
        CameraCentreX = wx;
        CameraCentreY = wy;
      }
      rt::Ref<IntData> step;
      // The last five steps are kept, newest first; when full, the oldest entry is taken out and
      // reused for the new step.
      if (DragHistory->Count() >= 5) {
        step = DragHistory->Last().As<IntData>();
        DragHistory->RemoveAt(DragHistory->Count() - 1);
      } else {
        step = rt::New<IntData>(rt::Array<int32_t>(2));
      }
      step->Values[0] = sx;
      step->Values[1] = sy;
      DragHistory->InsertAt(step, 0);
      return;
    }
    case 5: {
      // Dragged is not set while the preview is held, so five recorded steps also rule out a tap.
      if (DragHistory->Count() > 4 || Dragged != 0) return;
      if (CursorGrabbed || SimMode == 0) {
        if (!TapConsumed) TapSelect(*this);
      } else if (SimMode == 1 || SimMode == 3) {
        // A tap away from the preview does not act on the map: it starts a pan from the present
        // centre to the tapped point.
        UpdateCameraCentre();
        ViewField07 = 1;
        ViewField08 = CameraCentreX;
        CameraPanStartY = CameraCentreY;
        ViewField09 = wx;
        ViewField10 = wy;
      } else {
        CameraCentreX = wx;
        CameraCentreY = wy;
        ClampCameraCentre();
        CursorVisible = 40;
      }
      return;
    }
    case 1: {
      TouchDown = 0;
      TapConsumed = 0;
      if (DragHistory->Count() > 0 && DragScrollEnabled && Dragged == 1) {
        rt::Ref<IntData> newest = DragHistory->First().As<IntData>();
        // The speed is the release's own delta less the newest recorded step; FlingStep uses it up
        // frame by frame.
        FlingVelocity->Set(static_cast<float>(sx - newest->Values[0]), 0, static_cast<float>(sy - newest->Values[1]));
        FlingRemainder->Set(0, 0, 0);
      }
      Dragged = 0;
      return;
    }
    case 12: {
      WorldDirty = 0;
      RequestRedraw();
      CursorGrabbed = 0;
      PinchZoom = std::clamp(PinchZoom + e->Value, GetMinZoom(), 240);
      // PinchZoom runs on while the shown zoom rests: 90 shows 90, anything from 100 to 140 shows
      // 100, and 240 shows 200.
      const int32_t zoom = PinchZoom <= 100 ? PinchZoom : std::max(PinchZoom - 40, 100);
      SetZoom(zoom);
      // After a pinch the remaining finger does not scroll the map until a new press.
      DragScrollEnabled = 0;
      return;
    }
    default:
      return;
  }
}

// Compares in zoomed screen pixels. The margins around the diamond are added after the zoom, so
// they stay equally wide for a finger at any zoom. TileCorners is overwritten by each call that
// passes the area test.
bool GameMain::TileContainsPoint(int32_t row, int32_t col, int32_t px, int32_t py) {
  if (!InInnerArea(row, col)) return false;
  const int32_t lift = (HeightGrid[row][col] / 20) * 15;
  int32_t f = 0;
  if (CursorMode >= 0 && BuildingKindRowOfId[CursorMode] >= 0 &&
      BuildingKindFootprint[BuildingKindRowOfId[CursorMode]] == 3)
    f = 3;
  const int32_t X = (row - col) * 30 - ScrollX;
  const int32_t Y = (row + col) * 15 - ScrollY - lift + 15;
  const int32_t z = ZoomPercent;
  rt::Array<int32_t>& xs = TileCorners[0];
  rt::Array<int32_t>& ys = TileCorners[1];
  // The corners go left, top, right, bottom. The side margin is 16 pixels and the top one 11;
  // footprint 3 (f = 3) widens them to 22 and 17, while the bottom stays at 5.
  xs[0] = z * X / 100 - 16 - 2 * f;
  ys[0] = z * Y / 100 - 3 - f;
  xs[1] = z * (X + 30) / 100;
  ys[1] = z * (Y - 15) / 100 - 11 - 2 * f;
  xs[2] = z * (X + 60) / 100 + 16 + 2 * f;
  ys[2] = z * Y / 100 - 3 - f;
  xs[3] = z * (X + 30) / 100;
  ys[3] = z * (Y + 15) / 100 + 5;
  rt::Array<rt::Ref<vmf::Float3>> corners(4);
  for (int32_t i = 0; i < 4; ++i)
    corners[i] = rt::New<vmf::Float3>(static_cast<float>(xs[i]), 0.0f, static_cast<float>(ys[i]));
  // The caller passes world pixels, so scroll and zoom are applied again to match the corners.
  const int32_t qx = z * (px - ScrollX) / 100, qy = z * (py - ScrollY) / 100;
  return vmf::Geometry2D::PointInConvexPolygon(corners, static_cast<float>(qx), static_cast<float>(qy));
}

}  // namespace game
