// The map view's keys once a frame: scrolling by the arrows (faster the longer they are held)
// and at the screen edges while the preview is dragged, the fling a drag left, the scroll clamp,
// the debug menu key, and the soft keys and select by interaction mode.
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/base/math_ops.h"
#include "framework/storage/record_table.h"
#include "game/build/map_tick_seam.h"
#include "game/build/map_view.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"

namespace game {
namespace {

using G = GameMain;

constexpr int32_t kLeft = 0x10000, kUp = 0x20000, kRight = 0x40000, kDown = 0x80000, kSelect = 0x100000,
                  kLeftSoft = 0x200000, kRightSoft = 0x400000, kDebugKey = 1;
constexpr int32_t kMapArea = 17;

void ClearListState() {
  G::ListTop = 0;
  G::ListCursor = 0;
  G::TickCount = 0;
  G::MenuPaintCounter = 0;
  G::MenuField14 = 0;
}

int32_t CarriedRow() { return G::BuildingKindRowOfId[G::CursorMode]; }

// Moves the scroll and camera by the held directions; false when nothing moved.
bool Scroll(GameMain& scene, vmf::DeviceScreen& dev) {
  // ScrollLevel counts the frames of unbroken scrolling and is raised at the end of this function,
  // so the first four frames move by 3, the next seventeen by 6 and later ones by 12. Diagonals
  // move d across and half of d down or up, which keeps to the 2 to 1 slope of the tile edges.
  const int32_t L = G::ScrollLevel;
  const int32_t s = L <= 3 ? 3 : (L <= 20 ? 6 : 12);
  const int32_t d = L <= 3 ? 4 : (L <= 20 ? 8 : 10);
  bool up = dev.IsKeyHeld(kUp), down = dev.IsKeyHeld(kDown), left = dev.IsKeyHeld(kLeft),
       right = dev.IsKeyHeld(kRight);
  bool edge = false;
  // The edges count when no arrow is held, in placement or move mode, and while the finger on the
  // map area holds the preview.
  if (!up && !down && !left && !right && (G::SimMode == 1 || G::SimMode == 3) && scene.ButtonLayer &&
      scene.ButtonLayer->IsRegionHit(kMapArea) && scene.CursorGrabbed) {
    const int32_t x = scene.ButtonLayer->PointerX, y = scene.ButtonLayer->PointerY;
    up = y < 47;
    down = y > G::ScreenHeight - 68;
    left = x < 24;
    right = x > G::ScreenWidth - 24;
    edge = up || down || left || right;
  }
  int32_t mx = 0, my = 0;
  // The pairs are tested before the single directions, since a held pair would otherwise be taken
  // as a plain vertical move. With up and down both held and nothing else, up wins.
  if (up && right) mx = d, my = -d / 2;
  else if (down && right) mx = d, my = d / 2;
  else if (down && left) mx = -d, my = d / 2;
  else if (up && left) mx = -d, my = -d / 2;
  else if (up) my = -s;
  else if (down) my = s;
  else if (right) mx = s;
  else if (left) mx = -s;
  else return false;
  // At an edge the scroll and the camera centre shift by the same amount, so the centre keeps its
  // place on the screen, under the finger that drags the preview. The arrows move the centre
  // instead and let the scroll follow it.
  if (edge) {
    G::ScrollX += mx;
    G::ScrollY += my;
  } else {
    G::UpdateCameraCentre();
  }
  G::CameraCentreX += mx;
  G::CameraCentreY += my;
  // An arrow takes the map back from a running pan.
  if (G::SimMode == 2) {
    G::MessageTimer = 0;
    G::SimMode = 0;
  }
  G::ScrollLevel += 1;
  G::CursorVisible = 40;
  if (!edge) G::ScrollToCameraCentre();
  // Scrolling by hand ends a fling, which would otherwise go on once the keys are released.
  scene.FlingVelocity->Set(0, 0, 0);
  return true;
}

// One frame of the fling: single precision, the whole pixels moved and the fractions carried.
void FlingStep(GameMain& scene) {
  vmf::Float3& v = *scene.FlingVelocity;
  vmf::Float3& rem = *scene.FlingRemainder;
  // The velocity is added before it is divided, so the first frame moves by the full release
  // speed. From 10 pixels the frames move 10, then 5 (5.71 with 0.71 carried), then 3 (0.71 + 3.27
  // = 3.98). X holds the horizontal and Z the vertical part.
  rem.AddTo(scene.FlingVelocity);
  v.Set(v.GetX() / 1.75f, v.GetY() / 1.75f, v.GetZ() / 1.75f);
  // Division alone would take very long to reach zero, and HandleInput goes on flinging while
  // either part is not zero.
  if (vmf::MathOps::AbsFloat(v.GetX()) < 0.5f) v.SetX(0);
  if (vmf::MathOps::AbsFloat(v.GetZ()) < 0.5f) v.SetZ(0);
  const int32_t tx = static_cast<int32_t>(rem.GetX()), tz = static_cast<int32_t>(rem.GetZ());
  G::CameraCentreX += tx;
  G::CameraCentreY += tz;
  ClampCameraCentre();
  G::ScrollToCameraCentre();
  rem.SetX(rem.GetX() - static_cast<float>(tx));
  rem.SetZ(rem.GetZ() - static_cast<float>(tz));
}

// The limits of ClampCameraCentre moved by half the view, since the scroll is the view's top-left
// corner. With 40 rows, 40 columns and a 400 x 300 view, x runs from -1310 to 968 and y from -150
// to 1017. The top limit is applied last and wins on a map too small for both.
void ClampScroll() {
  G::DrawTraceMarker = 20300;
  const int32_t h = G::ViewWidth / 2, v = G::ViewHeight / 2;
  if (G::ScrollX < -30 * G::MapCols - h + 90) G::ScrollX = -30 * G::MapCols - h + 90;
  if (G::ScrollX > 30 * G::MapRows - h - 32) G::ScrollX = 30 * G::MapRows - h - 32;
  const int32_t bottom = ((G::MapRows + G::MapCols) * 30 - 60) / 2 - v - 3;
  if (G::ScrollY > bottom) G::ScrollY = bottom;
  if (G::ScrollY < -v) G::ScrollY = -v;
}

// False when the preparation failed; the menu stays closed.
bool OpenMainMenu() {
  try {
    G::SelectItem(0);
    if (vmf::Config::LogEnabled) vmf::Log::Print(Text(texts::MainMenuLogLine));
  } catch (const rt::Exception& e) {
    if (vmf::Config::LogEnabled) vmf::Log::Print(rt::String("main menu: ") + e.ToString());
    return false;
  }
  G::MainMenuReturnState = G::MenuState;
  // The message window goes back to ReturnMenuState: left from an earlier window, it would reopen
  // that window over the map (a building window for no building).
  G::ReturnMenuState = G::MenuState;
  G::SetMenu(MenuWindow::kQuestion);
  G::MenuField20 = 51;
  return true;
}

// Switches ViewField17 between 0 and 1, the value PlaceSingle hands to PlaceBuilding. A negative
// value means there is nothing to turn, and footprint shapes 1 and 2 are refused with a message.
void TurnPreview() {
  if (G::ViewField17 < 0) return;
  const int32_t shape = G::BuildingKindFootprint[CarriedRow()];
  if (shape == 1 || shape == 2) {
    G::OpenMessage(1, -1, Text(texts::CannotTurnText), 0);
    return;
  }
  G::PlaySound(1, 8);
  G::ViewField17 += 1;
  G::FrameCounter = 0;
  if (G::ViewField17 == 2) G::ViewField17 = 0;
}

// The character menu works on FreeActorSlot, so the sprite's actor is stored before the menu
// opens. When called during a pan, fromMap is false: the cursor and frame counter stay as they are
// and the hint is not considered.
void OpenWalkerMenu(int32_t sprite, bool fromMap) {
  G::FreeActorSlot = G::MapSpritesField03[sprite];
  if (fromMap) G::FrameCounter = 0;
  ClearListState();
  if (fromMap) G::CursorVisible = 0;
  G::SetMenu(MenuWindow::kCharacter);
  if (!fromMap) return;
  const rt::Ref<vmf::RecordTable>& record = AppManager::Instance()->Game;
  // The record keeps a flag so that the hint is shown once; without a record it is not shown.
  if (record && record->Ints[6] == 0) {
    record->Ints[6] = 1;
    G::ShowNotice(Text(texts::WalkerMenuHint), MenuWindow::kCharacter);
  }
}

// A selected sprite goes before a selected building, which is looked at when SelectedObject is
// negative.
void Select() {
  const int32_t s = G::SelectedObject;
  if (s < 0) {
    const int32_t b = G::SelectedObjectKind;
    if (b < 0) return;
    // The building may have gone since it was picked; its slot is then dropped and no menu opens.
    if (G::BuildingInUse[b] < 1) {
      G::SelectedObjectKind = -1;
      return;
    }
    // Buildings of class 1 open the menu of the actor stored with them, the others their own
    // detail window.
    if (G::BuildingKindClass[G::BuildingKind[b]] == 1) {
      G::FreeActorSlot = G::BuildingsField07[b];
      ClearListState();
      G::CursorVisible = 0;
      G::SetMenu(MenuWindow::kCharacter);
    } else {
      G::MenuField14 = 0;
      G::ListCursor = 0;
      G::CursorVisible = 0;
      G::SetMenu(MenuWindow::kBuildingDetail);
    }
    return;
  }
  const int32_t kind = G::MapSpritesField04[s];
  if (kind == 0) {
    OpenWalkerMenu(s, true);
  } else if (kind == 7) {
    StartPanToSprite(s, G::CameraCentreX, G::CameraCentreY);
    G::OpenMessage(0, -1, Text(texts::CameraPanText), 0);
  }
}

}  // namespace

void GameMain::HandleInput(GameMain& scene) {
  // The run program's and the tests' script plays first, as if it were the player.
  ++MapTickSeam::Calls;
  // The step runs before the state checks below, so it is also called while a menu is open, and
  // what it changes already counts in this frame.
  if (MapTickSeam::Step) MapTickSeam::Step(scene);
  if (GameRunning != 1 || InputBlocked != 0 || Menu() != MenuWindow::kNone) return;
  rt::Ref<vmf::DeviceScreen> device = scene.Screen ? scene.Screen : vmf::DeviceScreen::get_Instance();
  vmf::DeviceScreen& dev = *device;
  if (vmf::Config::DebugKeys && dev.IsKeyPressed(kDebugKey)) {
    SavedMenuState = MenuState;
    SetMenu(MenuWindow::kDebugMenu);
  }
  if (!Scroll(scene, dev)) {
    ScrollLevel = 0;
    // While a fling runs the frame ends here and the keys below are not read. A new touch sets the
    // velocity to zero, which lets its tap through.
    if (scene.FlingVelocity->GetX() != 0 || scene.FlingVelocity->GetZ() != 0) {
      FlingStep(scene);
      return;
    }
  }
  ClampScroll();
  int32_t key = 0;
  // One key is handled per frame: the left soft key goes before the right one, and both before
  // select.
  if (dev.IsKeyPressed(kLeftSoft)) key = kLeftSoft;
  else if (dev.IsKeyPressed(kRightSoft)) key = kRightSoft;
  else if (dev.IsKeyPressed(kSelect)) key = kSelect;
  else return;
  switch (SimMode) {
    case 0:
      if (key == kLeftSoft) {
        OpenMainMenu();
      } else if (key == kRightSoft) {
        MenuField19[0] = 0;
        // From the next frame on this function returns early until InputBlocked is 0 again.
        InputBlocked = 1;
      } else {
        Select();
      }
      break;
    case 1:
      if (key == kLeftSoft) {
        TurnPreview();
      } else if (key == kRightSoft) {
        // With a line begun, the first press drops its start and stays in placement mode; a second
        // press leaves the mode.
        if (BuildingKindClass[CarriedRow()] == 10 && ViewField16 == 1) ViewField16 = 0;
        else SimMode = 0;
      } else {
        RunPlacementAction(scene);
      }
      break;
    case 2:
      if (key == kRightSoft) {
        SimMode = 0;
      } else if (key == kSelect && SelectedObject >= 0 && MapSpritesField04[SelectedObject] == 0) {
        OpenWalkerMenu(SelectedObject, false);
      }
      break;
    case 3:
      if (key == kRightSoft) {
        // Giving up a move is counted in the active row before the mode ends.
        TableIField01[TableIActiveRow] = static_cast<int8_t>(TableIField01[TableIActiveRow] + 1);
        SimMode = 0;
      } else if (key == kSelect) {
        RunMoveAction(scene);
      }
      break;
    default:
      break;
  }
}

}  // namespace game
