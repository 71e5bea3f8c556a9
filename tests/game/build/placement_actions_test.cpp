// The select key in placement and move mode: the placement check's precedence, the money test
// with the land price, the single placement with its effect and balloons, the terrain tools and
// the move of a home.
#include <gtest/gtest.h>

#include <functional>

#include "game/state/state_text.h"
#include "tests/game/build/map_edit_record.h"

namespace game_test {
namespace {

class PlacementActions : public MapEditRecord {
 protected:
  void SetUp() override {
    MapEditRecord::SetUp();
    G::ProgressField61 = 1;  // the map grids are ready: indicator slots start
    G::SimMode = 1;
  }
  static int32_t Place(int32_t id, int32_t r, int32_t c) { return G::PlaceBuilding(id, r, c, 0, 0, 0); }
  static void Act() {
    game::GameMain scene;
    G::RunPlacementAction(scene);
  }
  static int32_t Balloon(int32_t slot) {
    const int32_t s = G::BuildingsField04[slot];
    return G::MapSpritesField17[s][3] == 1 && G::MapSpritesField18[s][3] == 36 ? G::MapSpritesField20[s][3] : 0;
  }
};

TEST_F(PlacementActions, CheckPrecedenceOverTheFootprint) {
  // Kind 10: footprint shape 3, no limit; kind 30: shape 0 with a limit of two.
  struct Case {
    const char* what;
    int32_t kind, row, col;
    std::function<void()> setup;
    int32_t status;
  };
  const Case cases[] = {
      {"free level ground", 10, 5, 5, [] {}, 0},
      {"a road under the origin", 10, 5, 5, [] { Road(5, 5, 5); }, 0},
      {"a sloped origin", 10, 5, 5, [] { G::HeightGrid[5][5] = 1; }, 2},
      {"water under the origin", 10, 5, 5, [] { Water(5, 5); }, 3},
      {"taken, then another height: the last failure wins", 10, 5, 5,
       [] {
         Water(4, 5);
         G::HeightGrid[4][4] = 20;
       },
       2},
      {"another height, then taken", 10, 5, 5,
       [] {
         G::HeightGrid[4][5] = 20;
         Water(4, 4);
       },
       3},
      {"a tile of column 1", 10, 5, 2, [] {}, 4},
      {"the limit over everything", 30, 5, 5,
       [] {
         Water(5, 5);
         G::BuildingKindCounts[30] = 2;
       },
       5},
      {"below the limit", 30, 5, 5, [] { G::BuildingKindCounts[30] = 1; }, 0},
  };
  for (const Case& c : cases) {
    ClearMap();
    G::BuildingKindCounts[30] = 0;
    c.setup();
    G::CursorMode = c.kind;
    Cursor(c.row, c.col);
    EXPECT_EQ(G::CheckPlacementAtCursor(), c.status) << c.what;
  }
}

TEST_F(PlacementActions, MoneyTestWithTheLandPrice) {
  G::CursorMode = 3;  // shape 1: the origin and (row - 1, col)
  G::BuildingKindPlacedCount[KindRow(3)] = -1;  // no limit
  Cursor(6, 6);
  const int32_t land = G::GetTileBuildingInfo(6, 6) + G::GetTileBuildingInfo(5, 6);
  const int32_t price = G::BuildingKindPrice[KindRow(3)];
  // One short: refused with the money text even though the site is taken too.
  Water(5, 6);
  G::Money = price + land - 1;
  G::RedrawRequested = false;
  G::WorldDirty = 1;
  Act();
  EXPECT_EQ(G::MessageText, game::Text(game::texts::PlacementStatusMoney));
  EXPECT_EQ(G::Money, price + land - 1);
  EXPECT_EQ(G::TileGrid[6][6], 0);
  EXPECT_TRUE(G::RedrawRequested);  // every action ends with the redraw
  EXPECT_EQ(G::WorldDirty, 0);
  // Enough money, free site: the building, the price and the land price booked, sound 6.
  ClearMap();
  G::Money = price + land;
  DonePlays();
  Act();
  EXPECT_EQ(G::Money, 0);
  EXPECT_EQ(G::TileGrid[6][6], 3);
  EXPECT_EQ(G::TileGrid[5][6], 3);
  EXPECT_EQ(G::ViewField18, KindRow(3));
  EXPECT_EQ(G::SimMode, 1);  // placement mode goes on
  EXPECT_EQ(DonePlays(), 1);
}

TEST_F(PlacementActions, PlacementShowsBalloonsOnNeighbours) {
  const int32_t old = Place(6, 5, 5);
  ASSERT_GE(old, 0);
  const int32_t before = G::GetTileBuildingInfo(5, 5);
  G::CursorMode = 6;
  Cursor(5, 6);
  Act();
  ASSERT_EQ(G::TileGrid[5][6], 3);
  const int32_t placed = G::ObjectGrid[5][6];
  const int32_t after = G::GetTileBuildingInfo(5, 5);
  ASSERT_NE(after, before);
  EXPECT_EQ(Balloon(old), after - before);
  EXPECT_EQ(Balloon(placed), 0);  // the new building gets none of its own
  // A kind at its limit after this placement ends placement mode.
  G::CursorMode = 30;
  G::BuildingKindCounts[30] = 1;
  Cursor(8, 8);
  Act();
  EXPECT_EQ(G::TileGrid[8][8], 3);
  EXPECT_EQ(G::SimMode, 0);
}

TEST_F(PlacementActions, ToolsAndTheInnerArea) {
  // Outside the inner area: only the redraw.
  G::CursorMode = 6;
  Cursor(1, 5);
  G::Money = 1000;
  Act();
  EXPECT_EQ(G::TileGrid[1][5], 0);
  EXPECT_EQ(G::Money, 1000);
  EXPECT_EQ(G::MessageTimer, 0);
  // The dig tool digs flat open ground, with sound 6 and no money.
  G::CursorMode = 12;
  Cursor(2, 5);
  DonePlays();
  Act();
  EXPECT_EQ(G::TileGrid[2][5], 2);
  EXPECT_EQ(G::TileGrid[1][5], 2);
  EXPECT_EQ(DonePlays(), 1);
  // On a road beside the border: nothing changes and nothing plays.
  Road(2, 7, 5);
  Cursor(2, 7);
  Act();
  EXPECT_EQ(G::TileGrid[2][7], 1);
  EXPECT_EQ(G::TileGrid[1][7], 0);
  EXPECT_EQ(DonePlays(), 0);
  // Raise and lower with their messages, booking nothing.
  G::CursorMode = 14;
  Cursor(6, 6);
  Act();
  EXPECT_EQ(G::HeightGrid[6][6], 20);
  EXPECT_EQ(G::MessageText, game::Text(game::texts::RaiseGroundText));
  G::CursorMode = 119;
  Act();
  EXPECT_EQ(G::HeightGrid[6][6], 0);
  EXPECT_EQ(G::MessageText, game::Text(game::texts::LowerGroundText));
  EXPECT_EQ(G::Money, 1000);
}

TEST_F(PlacementActions, MoveModeMovesTheHome) {
  const int32_t home = Place(1, 5, 5);
  ASSERT_GE(home, 0);
  const int32_t walker = G::BuildingsField07[home];
  G::SimMode = 3;
  G::FreeBuildingSlot = home;
  G::FreeActorSlot = walker;
  G::CursorMode = 1;
  G::Money = 100000;
  game::GameMain scene;
  // Refusals: a taken tile, a cursor outside the area; nothing moves.
  Cursor(5, 5);
  G::RunMoveAction(scene);
  EXPECT_EQ(G::MessageText, game::Text(game::texts::PlacementStatusTaken));
  Cursor(5, 1);
  G::RunMoveAction(scene);
  EXPECT_EQ(G::MessageText, game::Text(game::texts::PlacementStatusOutside));
  EXPECT_EQ(G::SimMode, 3);
  // The move: old tile plain ground, new tile the building's, the puff over the old site.
  Cursor(7, 8);
  G::RunMoveAction(scene);
  EXPECT_EQ(G::TileGrid[5][5], 0);
  EXPECT_EQ(G::ObjectGrid[5][5], 1);
  EXPECT_EQ(G::TileGrid[7][8], 3);
  EXPECT_EQ(G::ObjectGrid[7][8], home);
  EXPECT_EQ(G::BuildingRow[home], 7);
  EXPECT_EQ(G::BuildingCol[home], 8);
  EXPECT_EQ(G::BuildingState[home], 4);
  EXPECT_EQ(G::RemovalPuffFrame, 1);
  EXPECT_EQ(G::RemovalPuffRow, 5);
  EXPECT_EQ(G::RemovalPuffCol, 5);
  EXPECT_EQ(G::Money, 100000);  // a move books nothing
  EXPECT_EQ(G::SimMode, 0);
  EXPECT_EQ(G::MenuState, 8);  // the move notice
  EXPECT_EQ(G::SelectedObject, -1);
  EXPECT_EQ(G::CursorVisible, -1);
}

}  // namespace
}  // namespace game_test
