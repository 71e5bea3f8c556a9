// Road lines and the clearing tool: the direction by the camera's quadrant, laying with a
// shortfall, removal by the start's band, the single clearing tap per tile type and the
// once-only removal hint.
#include <gtest/gtest.h>

#include "game/state/state_text.h"
#include "tests/game/build/map_edit_record.h"

namespace game_test {
namespace {

using Tiles = std::vector<std::pair<int32_t, int32_t>>;

class LineActions : public MapEditRecord {
 protected:
  void SetUp() override {
    MapEditRecord::SetUp();
    G::ProgressField61 = 1;
    G::SimMode = 1;
  }
  static void Act() {
    game::GameMain scene;
    G::RunPlacementAction(scene);
  }
  static void Line(int32_t r0, int32_t c0, int32_t r1, int32_t c1, int32_t camX, int32_t camY) {
    G::ViewField16 = 1;
    G::LineStartRow = r0;
    G::LineStartCol = c0;
    G::LineEndRow = r1;
    G::LineEndCol = c1;
    G::CameraCentreX = camX;
    G::CameraCentreY = camY;
    Cursor(5, 5);  // the second tap's cursor: any tile of the inner area
  }
  static Tiles Roads() {
    Tiles out;
    for (int32_t r = 0; r < G::MapRows; ++r)
      for (int32_t c = 0; c < G::MapCols; ++c)
        if (G::TileGrid[r][c] == 1) out.emplace_back(r, c);
    return out;
  }
};

TEST_F(LineActions, DirectionByTheCameraQuadrant) {
  // Start (5, 5): its centre is (30, 165) on the world surface.
  struct Case {
    int32_t endRow, endCol, camX, camY;
    Tiles laid;
  };
  const Case cases[] = {
      {5, 3, 100, 100, {{5, 3}, {5, 4}, {5, 5}}},  // column - 1
      {5, 3, 30, 165, {{5, 3}, {5, 4}, {5, 5}}},   // on both bounds: still the first row
      {7, 5, 100, 300, {{5, 5}, {6, 5}, {7, 5}}},  // row + 1
      {5, 7, 0, 300, {{5, 5}, {5, 6}, {5, 7}}},    // column + 1
      {3, 5, 0, 100, {{3, 5}, {4, 5}, {5, 5}}},    // row - 1
      {5, 7, 100, 100, {}},                        // the end behind the start
  };
  for (const Case& c : cases) {
    ClearMap();
    G::CursorMode = 120;
    Cursor(5, 5);
    Line(5, 5, c.endRow, c.endCol, c.camX, c.camY);
    TakeSounds();
    Act();
    EXPECT_EQ(Roads(), c.laid) << c.camX << "," << c.camY;
    EXPECT_EQ(G::ViewField16, 0);
    EXPECT_EQ(DonePlays(), 1);  // sound 6, also for an empty line
  }
}

TEST_F(LineActions, FirstTapAndLayingWithAShortfall) {
  G::CursorMode = 121;  // road kind 1: code 40, price 11
  Cursor(6, 6);
  G::HeightGrid[6][6] = 5;
  Act();
  EXPECT_EQ(G::ViewField16, 0);  // too steep to start
  G::HeightGrid[6][6] = -3;      // the signed remainder is -3
  Act();
  EXPECT_EQ(G::ViewField16, 1);
  EXPECT_EQ(G::LineStartRow, 6);
  EXPECT_EQ(G::LineStartCol, 6);
  // Money for three tiles of a five-tile line over open ground.
  ClearMap();
  Line(5, 3, 5, 7, 0, 300);
  G::Money = 33;
  DonePlays();
  Act();
  EXPECT_EQ(Roads(), (Tiles{{5, 3}, {5, 4}, {5, 5}}));
  EXPECT_EQ(G::ObjectGrid[5][3] / 20, 2);
  EXPECT_EQ(G::Money, 0);
  EXPECT_EQ(G::MessageText, game::Text(game::texts::NotEnoughMoneyText));
  EXPECT_EQ(DonePlays(), 0);
}

TEST_F(LineActions, RemovalByTheStartsBand) {
  Road(5, 3, 5);
  Road(5, 4, 45);
  Road(5, 5, 25);  // 20 to 39 cannot be removed
  Road(5, 6, 5);
  Road(5, 7, 5);
  G::CursorMode = 2;
  const int32_t money = G::Money;
  Line(5, 3, 5, 7, 0, 300);
  Act();
  EXPECT_EQ(Roads(), (Tiles{{5, 4}, {5, 5}}));
  EXPECT_EQ(G::Money, money - 30);
  EXPECT_EQ(G::MapGridsStale, 1);
  EXPECT_EQ(G::EventShorts30[9], 1);
  EXPECT_EQ(G::MenuState, 8);  // the hint, the first time
  EXPECT_EQ(G::MessageText, game::Text(game::texts::RoadRemovedText));
  // The next removal line of the same game shows no hint.
  G::MenuState = 0;
  Road(6, 3, 5);
  Line(6, 3, 6, 3, 0, 300);
  Act();
  EXPECT_EQ(G::TileGrid[6][3], 0);
  EXPECT_EQ(G::MenuState, 0);
  // A road of 20 to 39 cannot start a removal line: the tap clears nothing, books nothing and
  // plays nothing.
  Cursor(5, 5);
  G::ViewField16 = 0;
  const int32_t before = G::Money;
  DonePlays();
  Act();
  EXPECT_EQ(G::ViewField16, 0);
  EXPECT_EQ(G::TileGrid[5][5], 1);
  EXPECT_EQ(G::Money, before);
  EXPECT_EQ(DonePlays(), 0);
}

TEST_F(LineActions, SingleClearingTapByTileType) {
  G::CursorMode = 2;
  // Water: drained, 350 booked.
  Water(5, 5);
  Cursor(5, 5);
  int32_t money = G::Money;
  TakeSounds();
  Act();
  EXPECT_EQ(DonePlays(), 1);  // one sound per tap, whatever was cleared
  EXPECT_EQ(G::TileGrid[5][5], 0);
  EXPECT_EQ(G::ObjectGrid[5][5], 1);
  EXPECT_EQ(G::Money, money - 350);
  // A building: demolished with the puff, its slot kept as the selection.
  const int32_t slot = G::PlaceBuilding(6, 7, 7, 0, 0, 0);
  ASSERT_GE(slot, 0);
  Cursor(7, 7);
  money = G::Money;
  const int32_t price = G::TileCost(7, 7);
  G::MapGridsStale = 0;
  TakeSounds();
  Act();
  EXPECT_EQ(DonePlays(), 1);
  EXPECT_EQ(G::TileGrid[7][7], 0);
  EXPECT_EQ(G::BuildingInUse[slot], 0);
  EXPECT_EQ(G::SelectedObjectKind, slot);
  EXPECT_EQ(G::RemovalPuffFrame, 1);
  EXPECT_EQ(G::RemovalPuffRow, 7);
  EXPECT_EQ(G::Money, money - price);
  EXPECT_EQ(G::MapGridsStale, 1);
  // Open ground: reset to plain ground, nothing to pay.
  G::ObjectGrid[3][3] = 7;
  Cursor(3, 3);
  money = G::Money;
  TakeSounds();
  Act();
  EXPECT_EQ(DonePlays(), 1);
  EXPECT_EQ(G::ObjectGrid[3][3], 1);
  EXPECT_EQ(G::Money, money);
  EXPECT_EQ(G::SelectedObjectKind, -1);
}

TEST_F(LineActions, LineBalloonsCoverTheNeighbourhood) {
  const int32_t slot = G::PlaceBuilding(6, 3, 5, 0, 0, 0);
  ASSERT_GE(slot, 0);
  const int32_t before = G::GetTileBuildingInfo(3, 5);
  G::CursorMode = 120;
  Line(4, 3, 4, 7, 0, 300);
  Act();
  const int32_t after = G::GetTileBuildingInfo(3, 5);
  ASSERT_NE(after, before);
  const int32_t s = G::BuildingsField04[slot];
  EXPECT_EQ(G::MapSpritesField17[s][3], 1);
  EXPECT_EQ(G::MapSpritesField20[s][3], after - before);
}

}  // namespace
}  // namespace game_test
