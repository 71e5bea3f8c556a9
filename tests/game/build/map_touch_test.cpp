// The map area's gestures and the tile hit test.
#include <gtest/gtest.h>

#include "framework/input/touch_region.h"
#include "game/app/item_pool.h"
#include "game/build/map_cells.h"
#include "game/state/state_text.h"
#include "tests/game/build/map_edit_record.h"

namespace game_test {
namespace {

class MapTouch : public MapEditRecord {
 protected:
  void SetUp() override {
    MapEditRecord::SetUp();
    G::ScrollX = 0;
    G::ScrollY = 0;
    G::CameraCentreX = 120;
    G::CameraCentreY = 120;
    scene = rt::New<game::GameMain>();
    scene->PinchZoom = 120;  // as the scene's start leaves it
  }
  void Event(int32_t kind, int32_t x, int32_t y, int32_t dx = 0, int32_t dy = 0, int32_t value = 0) {
    auto e = rt::New<vmf::TouchRegionEvent>();
    e->Type = kind;
    e->X = x;
    e->Y = y;
    e->DX = dx;
    e->DY = dy;
    e->Value = value;
    scene->HandleTouch(kind, e);
  }
  bool SelectTapped() {
    Keys().PollInput();
    return Keys().IsKeyPressed(0x100000);
  }
  std::vector<int32_t> History() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < scene->DragHistory->Count(); ++i) {
      auto d = scene->DragHistory->ElementAt(i).As<game::IntData>();
      out.push_back(d->Values[0]);
    }
    return out;
  }
  rt::Ref<game::GameMain> scene;
};

TEST_F(MapTouch, TileHitTestDiamond) {
  G::CursorMode = 6;  // footprint 0
  // Tile (5, 5) at scroll 0: left (-16, 162), top (30, 139), right (76, 162), bottom (30, 185).
  struct Case {
    int32_t row, col, x, y;
    bool inside;
  };
  for (const Case& c : {Case{5, 5, 30, 165, true}, Case{5, 5, -15, 162, true}, Case{5, 5, 75, 162, true},
                        Case{5, 5, 30, 140, true}, Case{5, 5, 30, 184, true}, Case{5, 5, -17, 162, false},
                        Case{5, 5, 30, 137, false}, Case{5, 5, 30, 187, false},
                        // On the line of the first edge, left to top: outside, as the polygon test answers.
                        Case{5, 5, -14, 161, false}, Case{1, 5, 30, 165, false}, Case{5, 10, 30, 165, false},
                        Case{10, 5, 30, 165, false}}) {
    EXPECT_EQ(scene->TileContainsPoint(c.row, c.col, c.x, c.y), c.inside) << c.row << "," << c.col << " " << c.x
                                                                          << "," << c.y;
  }
  EXPECT_EQ(scene->TileCorners[0][0], -16);
  EXPECT_EQ(scene->TileCorners[1][1], 139);
  // Footprint 3 widens the diamond; a raised tile lifts it by 15 per level.
  EXPECT_FALSE(scene->TileContainsPoint(5, 5, -19, 160));
  G::CursorMode = 10;
  EXPECT_TRUE(scene->TileContainsPoint(5, 5, -19, 160));
  G::CursorMode = 6;
  G::HeightGrid[5][5] = 20;
  EXPECT_TRUE(scene->TileContainsPoint(5, 5, 30, 135));
  EXPECT_FALSE(scene->TileContainsPoint(5, 5, 30, 184));
  // At 200 % the corners are screen pixels of the zoomed view.
  G::HeightGrid[5][5] = 0;
  G::ZoomPercent = 200;
  EXPECT_TRUE(scene->TileContainsPoint(5, 5, 30, 165));
  EXPECT_EQ(scene->TileCorners[0][0], -16);
  EXPECT_EQ(scene->TileCorners[1][3], 365);
}

TEST_F(MapTouch, DragSlopHistoryAndFling) {
  Event(0, 100, 100);
  Event(8, 102, 103, 2, 3);  // inside the slop: nothing
  EXPECT_EQ(scene->DragHistory->Count(), 0);
  EXPECT_EQ(G::CameraCentreX, 100);  // the press put the camera under the finger
  Event(5, 102, 103);
  EXPECT_TRUE(SelectTapped());  // map view: a tap is the select key
  // Steps outside the slop scroll and are kept newest first, five at most.
  Event(0, 100, 100);
  for (int32_t i = 1; i <= 7; ++i) Event(8, 100 + 5 * i, 100, i, 0);
  EXPECT_EQ(History(), (std::vector<int32_t>{7, 6, 5, 4, 3}));
  // The first step re-centres the camera on the unchanged scroll, then every step scrolls.
  EXPECT_EQ(G::CameraCentreX, 120 - 28);
  EXPECT_EQ(G::ScrollX, -28);
  EXPECT_FALSE(scene->FastDrag);
  Event(5, 135, 100);  // no tap after a drag
  EXPECT_FALSE(SelectTapped());
  // The release carries the newest step on (the release's own step is zero).
  Event(1, 135, 100);
  EXPECT_EQ(scene->FlingVelocity->GetX(), -7.0f);
  EXPECT_EQ(scene->FlingVelocity->GetZ(), 0.0f);
  EXPECT_EQ(scene->TouchDown, 0);
  // A long step sets the fast-drag flag (its square above 625 world px).
  Event(0, 100, 100);
  Event(8, 120, 115, 20, 15);
  EXPECT_FALSE(scene->FastDrag);
  Event(8, 141, 115, 21, 15);
  EXPECT_TRUE(scene->FastDrag);
  // A release without a step leaves the fling as the press set it.
  Event(0, 50, 50);
  Event(1, 50, 50);
  EXPECT_EQ(scene->FlingVelocity->GetX(), 0.0f);
}

TEST_F(MapTouch, PinchDeadZoneAndClamps) {
  struct Step {
    int32_t amount, pinch, zoom;
  };
  for (const Step& s : {Step{20, 140, 100}, Step{-40, 100, 100}, Step{-10, 90, 90}, Step{150, 240, 200},
                        Step{10, 240, 200}, Step{-400, 60, 60}}) {
    Event(12, 120, 120, 0, 0, s.amount);
    EXPECT_EQ(scene->PinchZoom, s.pinch) << s.amount;
    EXPECT_EQ(G::ZoomPercent, s.zoom) << s.amount;
  }
  EXPECT_EQ(scene->DragScrollEnabled, 0);
  EXPECT_TRUE(G::RedrawRequested);
}

TEST_F(MapTouch, PressPicksWalkersAndEntries) {
  // Two walkers overlapping at the finger and an entry sprite there too.
  G::ActorHighWater = 3;
  for (int32_t a : {0, 2}) {
    G::ActorActive[a] = 1;
    G::ActorsField27[a] = static_cast<int16_t>(G::AddMapSprite(100, 150, 0, 0, 15, 27, 0, 0, 0, 0, 0, 1));
    G::MapSpritesField03[G::ActorsField27[a]] = static_cast<int16_t>(a);
  }
  const int32_t entry = G::AddMapSprite(95, 145, 0, 0, 40, 40, 0, 0, 7, 0, 0, 1);
  G::Progress984 = 1;
  G::ProgressField01[0] = 1;
  G::ProgressField02[0] = entry;
  Event(0, 105, 160);
  EXPECT_EQ(G::CameraCentreX, 105);
  EXPECT_EQ(G::CameraCentreY, 160);
  EXPECT_EQ(G::SelectedObject, G::ActorsField27[2]);  // the highest index wins
  EXPECT_EQ(G::SimMode, 0);
  // Without walkers the entry is picked and the camera pans to it.
  G::ActorActive[0] = G::ActorActive[2] = 0;
  Event(0, 105, 160);
  EXPECT_EQ(G::SelectedObject, entry);
  EXPECT_EQ(G::SimMode, 2);
  EXPECT_EQ(G::ViewField07, 1);
  EXPECT_EQ(G::ViewField09, 115);
  EXPECT_EQ(G::MessageText, game::Text(game::texts::EntryPickText));
  // A press while a menu is open resets the gesture but selects and moves nothing.
  G::MenuState = 5;
  G::SelectedObject = 7;
  scene->Dragged = 1;
  Event(0, 10, 10);
  EXPECT_EQ(scene->Dragged, 0);
  EXPECT_EQ(scene->TouchDown, 1);
  EXPECT_EQ(G::SelectedObject, 7);
  EXPECT_EQ(G::CameraCentreX, 105);
}

// A press on the middle of the cursor cell as the overlay draws it (its piece's centre, scaled by
// the zoom like the world surface) grabs the cursor at any height and zoom; the cell below does not.
TEST_F(MapTouch, APressOnTheDrawnCursorCellGrabsIt) {
  G::SimMode = 1;
  G::CursorMode = 6;
  Cursor(6, 5);
  G::ScrollX = -37;
  G::ScrollY = 41;
  for (int32_t h : {0, 20, 40, 60}) {
    for (int32_t z : {60, 100, 200}) {
      G::HeightGrid[6][5] = static_cast<int8_t>(h);
      G::ZoomPercent = z;
      int32_t x, y;
      game::CellOrigin(6, 5, h, x, y);
      const int32_t sx = (x + 30) * z / 100, sy = (y + 15) * z / 100;
      Event(0, sx, sy);
      EXPECT_EQ(scene->CursorGrabbed, 1) << "height " << h << " zoom " << z;
      Event(1, sx, sy);
      Event(0, sx, sy + 30 * z / 100);
      EXPECT_EQ(scene->CursorGrabbed, 0) << "height " << h << " zoom " << z;
      Event(1, sx, sy + 30 * z / 100);
    }
  }
}

TEST_F(MapTouch, CursorGrabInPlacementMode) {
  G::SimMode = 1;
  G::CursorMode = 6;
  Cursor(5, 5);
  // A press on the cursor tile grabs it: steps no longer scroll, the camera follows the finger.
  Event(0, 30, 165);
  EXPECT_EQ(scene->CursorGrabbed, 1);
  EXPECT_EQ(scene->DragScrollEnabled, 0);
  Event(8, 60, 170, 30, 5);
  EXPECT_EQ(G::CameraCentreX, 60);
  EXPECT_EQ(G::CameraCentreY, 170);
  Event(1, 60, 170);
  // A tap beside it pans the camera to the tapped point.
  Event(0, 200, 40);
  EXPECT_EQ(scene->CursorGrabbed, 0);
  Event(5, 200, 40);
  EXPECT_EQ(G::ViewField07, 1);
  EXPECT_EQ(G::ViewField09, 200);
  EXPECT_EQ(G::ViewField10, 40);
  Event(1, 200, 40);
  // A road kind without a line start: the press itself taps select, the tap does not again.
  G::ViewField07 = 0;
  G::CursorMode = 120;
  Event(0, 30, 165);
  EXPECT_EQ(scene->TapConsumed, 1);
  EXPECT_TRUE(SelectTapped());
  Event(5, 30, 165);
  EXPECT_FALSE(SelectTapped());
  Event(1, 30, 165);
  EXPECT_EQ(scene->TapConsumed, 0);
}

}  // namespace
}  // namespace game_test
