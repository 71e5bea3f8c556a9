// Cell classes, open directions, the adjacency bonus, footprint counts and list positions.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/support/small_map.h"

namespace {

using G = game::GameMain;
using TileClasses = game_test::SmallMap;

TEST_F(TileClasses, BothClassificationsOverEveryBand) {
  struct Case {
    int32_t tile, object, a, b;
  };
  Kind(1, 22, 3, 0);
  Kind(2, 23, 5, 0);
  Building(0, 1, 2, 2);
  Building(1, 2, 2, 3);
  const std::vector<Case> cases = {{1, -20, 0, 0}, {1, -5, 8, 0},  {1, 0, 8, 1},   {1, 19, 8, 1},  {1, 25, 0, 0},
                                   {1, 45, 2, 2},  {1, 65, 9, 3},  {1, 85, 3, 4},  {1, 100, 0, 0}, {2, 0, 1, 1},
                                   {0, 0, 0, 0},   {3, 0, 6, 0},   {3, 1, 0, 0}};
  for (const Case& k : cases) {
    G::TileGrid[5][5] = static_cast<int8_t>(k.tile);
    G::ObjectGrid[5][5] = static_cast<int16_t>(k.object);
    EXPECT_EQ(G::ClassifyTileA(5, 5), k.a) << k.tile << "/" << k.object;
    EXPECT_EQ(G::ClassifyTileB(5, 5), k.b) << k.tile << "/" << k.object;
  }
  EXPECT_EQ(G::IsClass5BuildingAt(2, 3), 1);
  EXPECT_EQ(G::IsClass5BuildingAt(2, 2), 0);
  EXPECT_EQ(G::IsClass5BuildingAt(4, 4), 0);
}

TEST_F(TileClasses, CollectTilesByRampCode) {
  Kind(2, 23, 5, 0);
  for (int32_t r = 3; r <= 7; ++r)
    for (int32_t c = 3; c <= 7; ++c) G::TileGrid[r][c] = 2;  // nothing open around
  G::TileGrid[5][5] = 0;  // class A 0: nothing marked even with empty neighbours
  G::TileGrid[5][4] = 0;
  auto flags = [](int32_t r, int32_t c) {
    rt::Array<int32_t> a = G::CollectTiles(r, c);
    return std::vector<int32_t>{a[0], a[1], a[2], a[3]};
  };
  EXPECT_EQ(flags(5, 5), (std::vector<int32_t>{0, 0, 0, 0}));
  Road(5, 5, 45);
  Building(0, 2, 6, 5);  // direction 1: class 5
  Road(5, 6, 110);       // direction 2: a road, marked only from a type-2 cell
  Road(4, 5, 7);
  EXPECT_EQ(flags(5, 5), (std::vector<int32_t>{1, 1, 0, 0}));
  G::HeightGrid[5][5] = 21;  // remainder 1: directions 0 and 2 skipped
  EXPECT_EQ(flags(5, 5), (std::vector<int32_t>{0, 1, 0, 0}));
  G::HeightGrid[5][5] = 42;  // remainder 2: directions 1 and 3 skipped
  EXPECT_EQ(flags(5, 5), (std::vector<int32_t>{1, 0, 0, 0}));
  G::HeightGrid[5][5] = 0;
  G::TileGrid[5][5] = 2;  // a type-2 cell opens on roads outside 100-119
  EXPECT_EQ(flags(5, 5), (std::vector<int32_t>{1, 1, 0, 1}));
  Road(5, 6, 99);
  EXPECT_EQ(flags(5, 5), (std::vector<int32_t>{1, 1, 1, 1}));
}

TEST_F(TileClasses, AdjacencyBonusCountsOtherClassFiveBuildingsOnce) {
  Kind(1, 30, 1, 0);
  Kind(2, 40, 5, 3);
  Kind(3, 41, 5, 0);
  G::TableEParamBonus[2][2][0] = 7;
  G::TableEParamBonus[2][0][0] = 2;  // its season
  G::TableEParamBonus[3][2][0] = 4;
  G::TableEParamBonus[3][0][0] = 1;
  Building(0, 1, 4, 4);
  EXPECT_EQ(G::ComputeAdjacencyBonus(0), 20);
  Building(1, 2, 4, 3);  // four tiles, two in the region: counted once
  Building(2, 3, 5, 5);
  Building(3, 3, 3, 5, 2);  // under construction: not counted
  EXPECT_EQ(G::ComputeAdjacencyBonus(0), 20 + 7 + 4);
  EXPECT_EQ(G::BuildingAdjacencyScore[0], 31);
  G::Season = 2;
  EXPECT_EQ(G::ComputeAdjacencyBonus(0), 20 + 14 + 4);
  G::Season = 1;
  EXPECT_EQ(G::BuildCandidateList(0), 20 + 7 + 8);
  // The building itself never counts, even when it is of class 5.
  EXPECT_EQ(G::ComputeAdjacencyBonus(2), 20);
}

TEST_F(TileClasses, FootprintCountsOnePerCellUpToTheCap) {
  Kind(1, 30, 1, 0);
  Kind(2, 31, 2, 3);
  Kind(3, 40, 5, 0);
  G::TableCRowOfId[12] = 3;
  for (int32_t r = 3; r <= 5; ++r)
    for (int32_t c = 3; c <= 5; ++c) Building(r * 10 + c, 1, r, c);
  G::WorldDirty = 1;
  G::AddFootprintCounts(4, 4, 12);
  EXPECT_EQ(G::BuildingsField16[44][3], 1);
  EXPECT_EQ(G::BuildingsField16[33][3], 1);
  EXPECT_EQ(G::WorldDirty, 0);
  EXPECT_TRUE(G::RedrawRequested);
  // One building over the whole 3 x 3 block gets nine.
  G::InitializeRecord();
  G::MapRows = G::MapCols = 10;
  Kind(1, 30, 1, 0);
  Kind(3, 40, 5, 0);
  G::TableCRowOfId[12] = 3;
  Building(0, 1, 4, 4);
  for (int32_t r = 3; r <= 5; ++r)
    for (int32_t c = 3; c <= 5; ++c) {
      G::TileGrid[r][c] = 3;
      G::ObjectGrid[r][c] = 0;
    }
  G::AddFootprintCounts(4, 4, 12);
  EXPECT_EQ(G::BuildingsField16[0][3], 9);
  for (int32_t i = 0; i < 12; ++i) G::AddFootprintCounts(4, 4, 12);
  EXPECT_EQ(G::BuildingsField16[0][3], 100);
  // A class-5 building is no target, and around a plain tile the 3 x 3 block counts.
  Building(1, 3, 6, 6);
  G::AddFootprintCounts(6, 6, 12);
  EXPECT_EQ(G::BuildingsField16[1][3], 0);
}

TEST_F(TileClasses, FootprintCountsFailureKeepsCountsSoFar) {
  Kind(1, 30, 1, 0);
  Kind(2, 31, 1, 3);
  G::TableCRowOfId[12] = 2;
  // A four-tile building in the grid's corner: its region reaches row and column -1.
  Building(0, 2, 1, 1);
  Building(1, 1, 1, 2);
  G::RedrawRequested = false;
  G::WorldDirty = 1;
  EXPECT_NO_THROW(G::AddFootprintCounts(1, 1, 12));
  EXPECT_EQ(G::BuildingsField16[0][2], 0);  // row -1 was the first row read
  G::InitializeRecord();
  G::MapRows = G::MapCols = 10;
  Kind(1, 30, 1, 0);
  G::TableCRowOfId[12] = 2;
  Building(0, 1, 31, 30);
  G::AddFootprintCounts(31, 30, 12);  // row 31 counted, then row 32 fails
  EXPECT_EQ(G::BuildingsField16[0][2], 1);
  EXPECT_EQ(G::WorldDirty, 0);
  EXPECT_TRUE(G::RedrawRequested);
}

TEST_F(TileClasses, ListPositionsRoundTripAsSignedBytes) {
  struct Case {
    int32_t value, back;
  };
  for (const Case& k : std::vector<Case>{{130, -126}, {127, 127}, {-128, -128}, {-1, -1}, {0, 0}, {256 + 5, 5}}) {
    G::MenuField13 = k.value;
    G::MenuField14 = k.value + 1;
    G::ListTop = k.value;
    G::ListCursor = k.value;
    G::MenuCursor = k.value;
    G::SaveListPosition(game::MenuWindow::kPagedText);
    G::MenuField13 = G::MenuField14 = G::ListTop = G::ListCursor = G::MenuCursor = 99;
    G::RestoreListPosition(game::MenuWindow::kPagedText);
    EXPECT_EQ(G::MenuField13, k.back);
    EXPECT_EQ(G::MenuField14, static_cast<int8_t>(k.value + 1));
    EXPECT_EQ(G::ListTop, k.back);
    EXPECT_EQ(G::ListCursor, k.back);
    EXPECT_EQ(G::MenuCursor, k.back);
  }
  G::RestoreListPosition(game::WindowOf(127));  // never saved
  EXPECT_EQ(std::vector<int32_t>({G::MenuField13, G::MenuField14, G::ListTop, G::ListCursor, G::MenuCursor}),
            std::vector<int32_t>(5, 0));
}

}  // namespace
