// The per-frame map input fed through the device screen: scroll steps and precedence, the fling,
// the clamps, the soft keys and select by interaction mode.
#include <gtest/gtest.h>

#include "game/build/map_tick_seam.h"
#include "game/build/map_view.h"
#include "game/state/state_text.h"
#include "tests/game/build/map_edit_record.h"

namespace game_test {
namespace {

constexpr int32_t kLeft = 0x10000, kUp = 0x20000, kRight = 0x40000, kDown = 0x80000, kSelect = 0x100000,
                  kLeftSoft = 0x200000, kRightSoft = 0x400000;

class MapInput : public MapEditRecord {
 protected:
  void SetUp() override {
    MapEditRecord::SetUp();
    G::CameraCentreX = 0;
    G::CameraCentreY = 150;
    G::ScrollToCameraCentre();
    scene = rt::New<game::GameMain>();
  }
  // One frame: the held keys advance, then the input runs.
  void Frame() {
    Keys().PollInput();
    G::HandleInput(*scene);
  }
  void Tap(int32_t mask) {
    Keys().PressKey(mask, true);
    Frame();
    Keys().ReleaseKey(mask);
    Keys().PollInput();
  }
  rt::Ref<game::GameMain> scene;
};

TEST_F(MapInput, ScrollStepsAccelerate) {
  Keys().PressKey(kUp | kRight, true);
  std::vector<std::pair<int32_t, int32_t>> steps;
  for (int32_t i = 0; i < 23; ++i) {
    const int32_t x = G::CameraCentreX, y = G::CameraCentreY;
    Frame();
    steps.emplace_back(G::CameraCentreX - x, G::CameraCentreY - y);
    EXPECT_EQ(G::ScrollX, G::CameraCentreX - 120);
  }
  EXPECT_EQ(steps[0], std::make_pair(4, -2));
  EXPECT_EQ(steps[3], std::make_pair(4, -2));
  EXPECT_EQ(steps[4], std::make_pair(8, -4));
  EXPECT_EQ(steps[20], std::make_pair(8, -4));
  EXPECT_EQ(steps[21], std::make_pair(10, -5));
  EXPECT_EQ(G::ScrollLevel, 23);
  EXPECT_EQ(G::CursorVisible, 40);
  Keys().ReleaseKey(kUp | kRight);
  Frame();
  EXPECT_EQ(G::ScrollLevel, 0);
}

TEST_F(MapInput, DirectionPrecedence) {
  struct Case {
    int32_t keys, dx, dy;
  };
  for (const Case& c : {Case{kLeft | kRight, 3, 0}, Case{kUp | kDown, 0, -3}, Case{kDown | kLeft, -4, 2},
                        Case{kUp | kLeft | kRight, 4, -2}, Case{kLeft, -3, 0}, Case{kDown, 0, 3}}) {
    G::ScrollLevel = 0;
    const int32_t x = G::CameraCentreX, y = G::CameraCentreY;
    Keys().PressKey(c.keys, true);
    Frame();
    Keys().ReleaseKey(c.keys);
    EXPECT_EQ(G::CameraCentreX - x, c.dx) << c.keys;
    EXPECT_EQ(G::CameraCentreY - y, c.dy) << c.keys;
  }
  // A scroll ends a camera pan.
  G::SimMode = 2;
  G::MessageTimer = 30;
  Keys().PressKey(kDown, true);
  Frame();
  EXPECT_EQ(G::SimMode, 0);
  EXPECT_EQ(G::MessageTimer, 0);
}

TEST_F(MapInput, FlingDecaysWithCarriedFractions) {
  scene->FlingVelocity->Set(10, 0, 0);
  G::SelectedObjectKind = -1;
  std::vector<int32_t> moves;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t x = G::CameraCentreX;
    if (i == 1) Keys().PressKey(kRightSoft, true);  // ignored on a fling frame
    Frame();
    if (i == 1) Keys().ReleaseKey(kRightSoft);
    moves.push_back(G::CameraCentreX - x);
  }
  EXPECT_EQ(moves, (std::vector<int32_t>{10, 5, 3, 2, 1, 1, 0, 0}));
  EXPECT_EQ(G::InputBlocked, 0);
  EXPECT_EQ(scene->FlingVelocity->GetX(), 0.0f);
  // A key scroll stops a fling at once.
  scene->FlingVelocity->Set(-6, 0, 4);
  Keys().PressKey(kUp, true);
  Frame();
  EXPECT_EQ(scene->FlingVelocity->GetX(), 0.0f);
  EXPECT_EQ(scene->FlingVelocity->GetZ(), 0.0f);
}

TEST_F(MapInput, CameraAndScrollClamps) {
  // The fling's camera limits, also on a map too small for both y bounds.
  struct Case {
    int32_t rows, cols, x, y, wantX, wantY;
  };
  for (const Case& c : {Case{12, 12, -1000, 1000, -270, 327}, Case{12, 12, 1000, -5, 328, 0},
                        Case{1, 1, 0, 50, -2, 0}}) {
    G::MapRows = c.rows;
    G::MapCols = c.cols;
    G::CameraCentreX = c.x;
    G::CameraCentreY = c.y;
    game::ClampCameraCentre();
    EXPECT_EQ(G::CameraCentreX, c.wantX);
    EXPECT_EQ(G::CameraCentreY, c.wantY);
  }
  G::MapRows = G::MapCols = 12;
  // The scroll clamp runs every frame and leaves the camera alone; ScrollY may reach -V.
  G::CameraCentreX = 5;
  G::ScrollX = 900;
  G::ScrollY = -500;
  Frame();
  EXPECT_EQ(G::ScrollX, 208);
  EXPECT_EQ(G::ScrollY, -120);
  EXPECT_EQ(G::CameraCentreX, 5);
  EXPECT_EQ(G::DrawTraceMarker, 20300);
}

TEST_F(MapInput, SoftKeysByMode) {
  Tap(kRightSoft);
  EXPECT_EQ(G::InputBlocked, 1);
  Frame();  // blocked: nothing more, though the script step still runs
  EXPECT_EQ(game::MapTickSeam::Calls, 2);
  G::InputBlocked = 0;
  Tap(kLeftSoft);
  EXPECT_EQ(G::MenuState, 15);
  EXPECT_EQ(G::MainMenuReturnState, 0);
  EXPECT_EQ(G::MenuField20, 51);
  G::MenuState = 0;
  // Placement mode: turning by footprint, the line start dropped first.
  G::SimMode = 1;
  G::CursorMode = 3;  // shape 1
  G::ViewField17 = 0;
  Tap(kLeftSoft);
  EXPECT_EQ(G::MessageText, game::Text(game::texts::CannotTurnText));
  EXPECT_EQ(G::ViewField17, 0);
  G::CursorMode = 6;
  G::FrameCounter = 33;
  Tap(kLeftSoft);
  EXPECT_EQ(G::ViewField17, 1);
  EXPECT_EQ(G::FrameCounter, 0);
  Tap(kLeftSoft);
  EXPECT_EQ(G::ViewField17, 0);
  G::ViewField17 = -1;
  Tap(kLeftSoft);
  EXPECT_EQ(G::ViewField17, -1);
  G::CursorMode = 121;
  G::ViewField16 = 1;
  Tap(kRightSoft);
  EXPECT_EQ(G::ViewField16, 0);
  EXPECT_EQ(G::SimMode, 1);
  Tap(kRightSoft);
  EXPECT_EQ(G::SimMode, 0);
  // Move mode hands the item back; a pan just ends.
  G::SimMode = 3;
  G::TableIActiveRow = 4;
  G::TableIField01[4] = 2;
  Tap(kRightSoft);
  EXPECT_EQ(G::TableIField01[4], 3);
  EXPECT_EQ(G::SimMode, 0);
  G::SimMode = 2;
  Tap(kRightSoft);
  EXPECT_EQ(G::SimMode, 0);
  // Only the first key found acts: left soft before select.
  G::SimMode = 1;
  G::CursorMode = 6;
  G::ViewField17 = 0;
  Cursor(5, 5);
  Keys().PressKey(kLeftSoft | kSelect, true);
  Frame();
  Keys().ReleaseKey(kLeftSoft | kSelect);
  EXPECT_EQ(G::TileGrid[5][5], 0);
  EXPECT_EQ(G::ViewField17, 1);
}

TEST_F(MapInput, SelectionInMapView) {
  // A freed building slot only clears the selection.
  G::SelectedObject = -1;
  G::SelectedObjectKind = 9;
  Tap(kSelect);
  EXPECT_EQ(G::SelectedObjectKind, -1);
  EXPECT_EQ(G::MenuState, 0);
  // A home opens its resident's menu; another building its own menu.
  const int32_t home = G::PlaceBuilding(1, 5, 5, 0, 0, 0);
  ASSERT_GE(home, 0);
  G::SelectedObjectKind = home;
  Tap(kSelect);
  EXPECT_EQ(G::MenuState, 6);
  EXPECT_EQ(G::FreeActorSlot, G::BuildingsField07[home]);
  G::MenuState = 0;
  const int32_t shop = G::PlaceBuilding(6, 7, 7, 0, 0, 0);
  G::SelectedObjectKind = shop;
  Tap(kSelect);
  EXPECT_EQ(G::MenuState, 10);
  // A walker: its menu, with the hint the first time only.
  G::MenuState = 0;
  const int32_t walker = 3;
  G::ActorActive[walker] = 1;
  G::SelectedObject = G::AddMapSprite(90, 90, 0, 0, 15, 27, 0, 0, 0, 0, 0, 1);
  G::MapSpritesField03[G::SelectedObject] = static_cast<int16_t>(walker);
  Tap(kSelect);
  EXPECT_EQ(G::FreeActorSlot, walker);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::AppRef->Game->Ints[6], 1);
  G::MenuState = 0;
  Tap(kSelect);
  EXPECT_EQ(G::MenuState, 6);
  // A kind-7 sprite starts a camera pan.
  G::MenuState = 0;
  const int32_t s = G::AddMapSprite(100, 60, 0, 0, 20, 10, 0, 0, 7, 0, 0, 1);
  G::MapSpritesField15[s] = 4;
  G::SelectedObject = s;
  Tap(kSelect);
  EXPECT_EQ(G::SimMode, 2);
  EXPECT_EQ(G::ViewField07, 1);
  EXPECT_EQ(G::ViewField09, 110);
  EXPECT_EQ(G::ViewField10, 61);
  EXPECT_EQ(G::MessageText, game::Text(game::texts::CameraPanText));
}

TEST_F(MapInput, DebugKeyOpensTheDebugMenu) {
  Tap(1);
  EXPECT_EQ(G::MenuState, 99);
  EXPECT_EQ(G::SavedMenuState, 0);
  Tap(1);  // the guard: only the state-99 handler leaves it
  EXPECT_EQ(G::MenuState, 99);
}

}  // namespace
}  // namespace game_test
