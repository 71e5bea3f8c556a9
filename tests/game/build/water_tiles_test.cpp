// Digging and filling water: the shore piece by the four side neighbours, the border
// continuation and the block of recomputed pieces.
#include <gtest/gtest.h>

#include "tests/game/build/map_edit_record.h"

namespace game_test {
namespace {

class WaterTiles : public MapEditRecord {};

TEST_F(WaterTiles, ShorePieceOfEveryNeighbourPattern) {
  // Bits: row - 1, row + 1, col - 1, col + 1.
  const int16_t expected[16] = {1, 6, 7, 2, 4, 10, 9, 12, 5, 8, 11, 15, 3, 13, 14, 0};
  for (int32_t bits = 0; bits < 16; ++bits) {
    ClearMap();
    // Diagonal water never matters.
    for (auto [dr, dc] : {std::pair{-1, -1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{1, 1}}) Water(5 + dr, 5 + dc);
    if (bits & 8) Water(4, 5);
    if (bits & 4) Water(6, 5);
    if (bits & 2) Water(5, 4);
    if (bits & 1) Water(5, 6);
    G::SetWaterTile(5, 5, 0);
    EXPECT_EQ(G::TileGrid[5][5], 2) << bits;
    EXPECT_EQ(G::ObjectGrid[5][5], expected[bits]) << bits;
  }
}

TEST_F(WaterTiles, NeighboursPiecesFollowTheDig) {
  // A lake cell with water on all sides but row - 1 (piece 12) becomes piece 0.
  for (auto [r, c] : {std::pair{5, 5}, std::pair{6, 5}, std::pair{5, 4}, std::pair{5, 6}}) Water(r, c);
  G::SetWaterTile(5, 5, 2);  // other modes only recompute
  EXPECT_EQ(G::ObjectGrid[5][5], 12);
  G::SetWaterTile(4, 5, 0);
  EXPECT_EQ(G::ObjectGrid[5][5], 0);
  EXPECT_EQ(G::ObjectGrid[4][5], 4);
  // Only level ground of any level is dug; a slope, a road or a building keeps its cell.
  G::HeightGrid[8][8] = 40;
  G::SetWaterTile(8, 8, 0);
  EXPECT_EQ(G::TileGrid[8][8], 2);
  G::HeightGrid[8][3] = 3;
  G::SetWaterTile(8, 3, 0);
  EXPECT_EQ(G::TileGrid[8][3], 0);
  Road(3, 8, 5);
  G::SetWaterTile(3, 8, 0);
  EXPECT_EQ(G::TileGrid[3][8], 1);
  EXPECT_EQ(G::ObjectGrid[3][8], 5);
}

TEST_F(WaterTiles, BorderContinuation) {
  G::SetWaterTile(2, 2, 0);
  EXPECT_EQ(G::TileGrid[1][2], 2);
  EXPECT_EQ(G::TileGrid[2][1], 2);
  EXPECT_EQ(G::ObjectGrid[2][2], 11);  // the border water above and to the left
  EXPECT_EQ(G::ObjectGrid[1][2], 4);   // the border cells get their pieces too
  EXPECT_EQ(G::ObjectGrid[2][1], 6);
  // The far edges: row MapRows - 3 and column MapCols - 3 carry into rows and columns 10.
  G::SetWaterTile(9, 9, 0);
  EXPECT_EQ(G::TileGrid[10][9], 2);
  EXPECT_EQ(G::TileGrid[9][10], 2);
  // A dig that changes nothing of its own still floods the border cell (the map tool does not
  // call it there).
  Road(2, 6, 5);
  G::SetWaterTile(2, 6, 0);
  EXPECT_EQ(G::TileGrid[2][6], 1);
  EXPECT_EQ(G::TileGrid[1][6], 2);
  // Filling on row 2: plain ground, and the border cell is water again.
  G::SetWaterTile(2, 2, 1);
  EXPECT_EQ(G::TileGrid[2][2], 0);
  EXPECT_EQ(G::ObjectGrid[2][2], 1);
  EXPECT_EQ(G::TileGrid[1][2], 2);
  // Filling writes plain ground whatever the cell held.
  G::SetWaterTile(2, 6, 1);
  EXPECT_EQ(G::TileGrid[2][6], 0);
  EXPECT_EQ(G::ObjectGrid[2][6], 1);
}

}  // namespace
}  // namespace game_test
