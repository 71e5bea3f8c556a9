#include <gtest/gtest.h>

#include <utility>

#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using G = GameMain;

class View : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    scene = rt::New<GameMain>();
    G::GameRunning = 1;
    G::Progress984 = 0;
  }
  void Call() { G::UpdateView(*scene); }
  static void At(int32_t x, int32_t y) {
    G::CameraCentreX = x;
    G::CameraCentreY = y;
  }
  // A shown walker sprite m of walker a at (x, y) lifted by 10.
  static void Walker(int32_t a, int32_t m, int32_t x, int32_t y) {
    G::ActorActive[a] = 1;
    G::ActorsField27[a] = static_cast<int16_t>(m);
    if (G::ActorHighWater <= a) G::ActorHighWater = a + 1;
    G::MapSpriteInUse[m] = 1;
    G::MapSpritesField14[m] = 1;
    G::MapSpritesField03[m] = static_cast<int16_t>(a);
    G::MapSpriteX[m] = x;
    G::MapSpriteY[m] = y;
    G::MapSpritesField15[m] = 10;
  }
  rt::Ref<GameMain> scene;
};

TEST_F(View, APanMovesATenthAStepAndEndsAtItsTarget) {
  G::ViewField08 = 0;
  G::ViewField21 = 0;
  G::ViewField09 = 7;
  G::ViewField10 = -7;
  G::ViewField07 = 1;
  Call();
  // 7 + 7 * -9 / 10 truncates toward zero: 7 - 6.
  EXPECT_EQ(std::make_pair(G::CameraCentreX, G::CameraCentreY), std::make_pair(1, -1));
  for (int32_t i = 0; i < 9; ++i) Call();
  EXPECT_EQ(std::make_pair(G::CameraCentreX, G::CameraCentreY), std::make_pair(7, -7));
  EXPECT_EQ(G::ViewField07, 0);
  At(50, 50);
  Call();
  EXPECT_EQ(G::CameraCentreX, 50);  // no pan
  // Following in mode 2, the pan's target is the selected sprite's centre.
  G::SimMode = 2;
  G::SelectedObject = 3;
  G::MapSpriteInUse[3] = 1;
  G::MapSpriteX[3] = 100;
  G::MapSpriteY[3] = 200;
  G::MapSpritesField11[3] = 18;
  G::MapSpritesField12[3] = 20;
  G::MapSpritesField15[3] = 64;
  G::ViewField07 = 10;
  Call();
  EXPECT_EQ(std::make_pair(G::CameraCentreX, G::CameraCentreY), std::make_pair(109, 146));
}

TEST_F(View, TheCursorTileWithItsHeightCorrection) {
  struct Case {
    int32_t rows, x, y, heightA, heightB;
    int32_t row, col;
  };
  // Tile (9, 10) of a 22 x 22 map is under (0, 300); heightA is its height, heightB that of
  // (10, 10): the column is corrected with the new row and the old column.
  for (const Case c : {Case{40, 0, 0, 0, 0, -1, 0},
                       // An odd size picks the same tile as the drawing puts under the point.
                       Case{23, 0, 300, 0, 0, 9, 10}, Case{23, 0, 286, 0, 0, 9, 10}, Case{23, 0, 316, 0, 0, 10, 11},
                       Case{22, 0, 300, 0, 0, 9, 10}, Case{22, 0, 300, 40, 60, 10, 12},
                       Case{22, 0, 300, -30, 0, 9, 10}, Case{22, -1, 300, 0, 0, 9, 10}}) {
    G::MapRows = c.rows;
    G::MapCols = c.rows;
    G::HeightGrid[9][10] = static_cast<int8_t>(c.heightA);
    G::HeightGrid[10][10] = static_cast<int8_t>(c.heightB);
    At(c.x, c.y);
    Call();
    EXPECT_EQ(std::make_pair(G::CursorRow, G::CursorCol), std::make_pair(c.row, c.col)) << c.x << "," << c.y;
  }
  // With a menu open (not 4) the cursor stays; the countdown, floors and labels still run.
  G::MenuState = 3;
  G::CursorVisible = 2;
  G::ProgressField41[2] = 9;
  G::ProgressField42[2] = 4;
  At(0, 0);
  Call();
  EXPECT_EQ(std::make_pair(G::CursorRow, G::CursorCol), std::make_pair(9, 10));
  EXPECT_EQ(G::CursorVisible, 1);
  EXPECT_EQ(G::ProgressField41[2], 4);
  G::MenuState = 4;
  Call();
  EXPECT_EQ(G::CursorRow, 0 + (0 + 330 - 15) / 30 - 11);
}

TEST_F(View, HoverPicksTheLastWalkerOrFlyerAndHoldsItAWhile) {
  G::CursorVisible = 1000;
  Walker(0, 5, 100, 200);
  Walker(1, 6, 90, 195);
  At(105, 195);
  Call();
  EXPECT_EQ(G::SelectedObject, 6);  // the last hit slot wins
  EXPECT_EQ(G::SelectedObjectKind, -1);
  EXPECT_EQ(G::ViewField04, 0);
  // Resting on it keeps it; moving over open land keeps it for 7 calls, the 8th drops it.
  G::ActorActive[1] = 0;
  G::ActorActive[0] = 0;
  Call();
  EXPECT_EQ(G::SelectedObject, -1);  // its walker left: validation
  G::ActorActive[1] = 1;
  Call();
  EXPECT_EQ(G::SelectedObject, 6);
  G::ActorActive[0] = 1;
  for (int32_t i = 1; i <= 7; ++i) {
    At(105 + 100 * i, 195);
    Call();
    EXPECT_EQ(G::SelectedObject, 6) << i;
    EXPECT_EQ(G::ViewField04, i);
  }
  At(1000, 195);
  Call();
  EXPECT_EQ(G::SelectedObject, -1);
  // A flyer is picked like a walker but leaves the count running.
  G::Progress984 = 1;
  G::ProgressField01[0] = 1;
  G::ProgressField02[0] = 9;
  G::MapSpriteInUse[9] = 1;
  G::MapSpritesField04[9] = 7;
  G::MapSpritesField14[9] = 1;
  G::MapSpriteX[9] = 990;
  G::MapSpriteY[9] = 250;
  G::MapSpritesField11[9] = 18;
  G::MapSpritesField12[9] = 19;
  G::MapSpritesField15[9] = 64;
  At(1000, 190);
  Call();
  EXPECT_EQ(G::SelectedObject, 9);
  EXPECT_EQ(G::ViewField04, 8);
  Call();
  EXPECT_EQ(G::SelectedObject, 9);  // not a walker sprite: no validation
}

TEST_F(View, OverABuildingTheSelectionGoesOnTheFirstMoveAndTheBuildingIsHovered) {
  G::CursorVisible = 1000;
  Walker(0, 5, -20, 300);
  At(-10, 300);  // tile (9, 10)
  Call();
  EXPECT_EQ(G::SelectedObject, 5);
  G::TileGrid[9][10] = 3;
  G::ObjectGrid[9][10] = 17;
  G::TileGrid[9][9] = 3;
  G::ObjectGrid[9][9] = 17;
  At(0, 305);  // away from the walker, still over the building
  Call();
  EXPECT_EQ(G::CursorCol, 10);
  EXPECT_EQ(G::SelectedObject, -1);
  EXPECT_EQ(G::SelectedObjectKind, 17);
  Call();  // resting over it
  EXPECT_EQ(G::SelectedObjectKind, 17);
  G::CursorVisible = 0;  // no hover: the selection is only validated
  G::SelectedObjectKind = 4;
  At(-40, 300);
  Call();
  EXPECT_EQ(G::SelectedObjectKind, 4);
}

TEST_F(View, FollowingInMode2) {
  G::SimMode = 2;
  G::CursorVisible = 5;
  G::MapSpriteInUse[3] = 1;
  G::MapSpriteX[3] = 100;
  G::MapSpriteY[3] = 200;
  G::MapSpritesField11[3] = 16;
  G::MapSpritesField12[3] = 28;
  G::MapSpritesField15[3] = 4;
  G::SelectedObject = 3;
  Call();
  EXPECT_EQ(std::make_pair(G::CameraCentreX, G::CameraCentreY), std::make_pair(108, 210));
  EXPECT_EQ(std::make_pair(G::ViewField02, G::ViewField03), std::make_pair(108, 210));
  G::MapSpriteInUse[3] = 0;
  Call();
  EXPECT_EQ(G::SelectedObject, -1);
  EXPECT_EQ(G::CameraCentreX, 108);
  // With nothing selected there is nothing to follow; the rest of the section still runs.
  G::ProgressField41[0] = 5;
  EXPECT_NO_THROW(Call());
  EXPECT_EQ(G::CameraCentreX, 108);
  EXPECT_EQ(G::ProgressField41[0], 0);
  EXPECT_EQ(G::CursorVisible, 2);
}

TEST_F(View, SetupStep4RunsOnlyInARunningGameWithNoMenu) {
  G::BuildingKindCount = 1;
  G::BuildingKindFlagA[0] = 2;
  G::MenuState = 4;
  Call();
  EXPECT_EQ(G::BuildingKindFlagA[0], 2);
  G::MenuState = 0;
  G::GameRunning = 0;
  Call();
  EXPECT_EQ(G::BuildingKindFlagA[0], 2);
  G::GameRunning = 1;
  Call();
  EXPECT_EQ(G::BuildingKindFlagA[0], 3);
  G::SoftKeyLeftText = rt::String("x");
  Call();
  EXPECT_NE(G::SoftKeyLeftText.ToUtf8(), "x");
}

}  // namespace
}  // namespace game
