// Neighbourhood counts around a building, the counter table and the change of kind.
#include <gtest/gtest.h>

#include "tests/game/support/small_map.h"

namespace {

using G = game::GameMain;
using Neighbourhood = game_test::SmallMap;

TEST_F(Neighbourhood, CountsFootprintRingAndRoads) {
  Kind(1, 30, 1, 0);
  Kind(2, 31, 5, 3);
  Kind(3, 32, 2, 0);
  Building(0, 1, 4, 4);
  Building(1, 2, 4, 3);     // four tiles, two in the first area
  Building(2, 3, 6, 6);     // only in the wider ring
  Building(3, 3, 5, 5, 3);  // under construction
  Building(4, 3, 3, 5);
  G::BuildingInUse[4] = 0;  // slot not in use
  Road(5, 3, 30);           // band 1: counter 7 only
  Road(3, 3, 45);
  G::TileGrid[5][4] = 2;
  G::HeightGrid[5][4] = 21;
  G::BuildingScratch16[12] = 9;
  // Radius 1 covers rows 3 to 5 and columns 3 to 5. A building counts once even with several tiles
  // inside, and not at all while under construction or with its slot not in use. The 9 planted in
  // counter 12 must be gone, as old counts are cleared.
  G::RebuildBuildingArrays(4, 4, 1);
  const std::vector<int32_t> first(G::BuildingScratch16.begin(), G::BuildingScratch16.end());
  // Ids 30 and 31 go to counters 1 and 2. Both roads go to counter 7, and the road of 45 also to
  // counter 8.
  EXPECT_EQ(first, (std::vector<int32_t>{0, 1, 1, 1, 1, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(G::BuildingScratch96.Length(), G::BuildingKindCapacity);
  EXPECT_EQ(G::BuildingScratch96[30], 1);
  EXPECT_EQ(G::BuildingScratch96[31], 1);
  EXPECT_EQ(G::BuildingScratch96[32], 0);
  G::RebuildBuildingArrays(4, 4, 2);  // the ring adds building 2; nothing accumulates
  EXPECT_EQ(G::BuildingScratch16[0], 1);
  EXPECT_EQ(G::BuildingScratch16[1], 1);
  EXPECT_EQ(G::BuildingScratch16[2], 1);
  EXPECT_EQ(G::BuildingScratch96[32], 1);
  EXPECT_EQ(G::BuildingScratch96[30], 1);
  // The area of a four-tile building follows its footprint.
  G::RebuildBuildingArrays(3, 2, 1);
  EXPECT_EQ(G::BuildingScratch16[2], 1);
  // A plain radius of 1 around (3, 2) would stop at column 3. Building 0 at (4, 4) counts because
  // the area is measured from the footprint, rows 3 to 4 and columns 2 to 3, and so reaches column
  // 4.
  EXPECT_EQ(G::BuildingScratch16[1], 1);
  EXPECT_EQ(G::BuildingScratch16[8], 1);
}

TEST_F(Neighbourhood, BorderIsNeverCounted) {
  Kind(1, 30, 1, 0);
  Road(1, 2, 5);
  Road(2, 1, 5);
  Road(2, 2, 5);
  G::HeightGrid[1][1] = 5;
  // The area would start at row 0, but row 1 and column 1 are still border, so only the road at
  // (2, 2) counts.
  G::RebuildBuildingArrays(2, 2, 2);
  EXPECT_EQ(G::BuildingScratch16[7], 1);
  EXPECT_EQ(G::BuildingScratch16[9], 1);
  EXPECT_EQ(G::BuildingScratch16[4], 0);
  Road(7, 7, 5);
  Road(8, 7, 5);
  G::RebuildBuildingArrays(7, 7, 1);
  EXPECT_EQ(G::BuildingScratch16[7], 1);
}

TEST_F(Neighbourhood, GridValueWrapsAtSixteenBits) {
  G::AddGridValue(1, 2, 32767);
  EXPECT_EQ(G::ValueGrid[0][1][2], 32767);
  // 32767 + 2 = 32769, which wraps to 32769 - 65536 = -32767.
  G::AddGridValue(1, 2, 2);
  EXPECT_EQ(G::ValueGrid[0][1][2], -32767);
  EXPECT_THROW(G::AddGridValue(G::ValueGrid[0].Length(), 0, 1), rt::IndexOutOfRangeException);
}

TEST_F(Neighbourhood, SetBuildingTypeRestartsConstructionWithStatus) {
  Kind(1, 30, 1, 0);
  Kind(2, 67, 1, 0);
  G::BuildingKindSpriteId[2] = 14;
  Building(0, 1, 4, 4);
  G::BuildingTimer[0] = 99;
  // Makes sprite 11 the main sprite of the building; the status checked at the end lands in slot 0
  // of that sprite.
  G::BuildingsField04[0] = 11;
  G::MapSpritesDirty = 0;
  G::SetBuildingType(0, 2);
  EXPECT_EQ(G::BuildingKind[0], 2);
  EXPECT_EQ(G::BuildingState[0], 4);
  EXPECT_EQ(G::BuildingTimer[0], 0);
  EXPECT_EQ(G::BuildingSpriteId[0], 14);
  EXPECT_EQ(G::MapSpritesDirty, 1);
  EXPECT_EQ(G::MapSpritesField16[11][0], 23);
}

}  // namespace
