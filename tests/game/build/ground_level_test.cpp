// Raising and lowering the ground: the shape rules on flat ground, the fills, what a failed raise
// changes and leaves, the top level, the border ring and lowering.
#include <gtest/gtest.h>

#include <functional>

#include "game/build/terrain_decor.h"
#include "tests/game/build/map_edit_record.h"

namespace game_test {
namespace {

class GroundLevel : public MapEditRecord {
 protected:
  static std::vector<int32_t> Block(int32_t row, int32_t col) {
    std::vector<int32_t> out;
    for (int32_t r = row - 1; r <= row + 1; ++r)
      for (int32_t c = col - 1; c <= col + 1; ++c) out.push_back(G::HeightGrid[r][c]);
    return out;
  }
  static std::vector<int32_t> Heights() {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < G::MapRows; ++r)
      for (int32_t c = 0; c < G::MapCols; ++c) out.push_back(G::HeightGrid[r][c]);
    return out;
  }
};

TEST_F(GroundLevel, RaiseOnFlatGroundShapesTheRing) {
  G::ChangeGroundLevel(5, 5, 0, 0);
  EXPECT_EQ(G::GroundEditFailures, 0);
  EXPECT_EQ(Block(5, 5), (std::vector<int32_t>{12, 4, 8, 3, 20, 1, 7, 2, 5}));
  int32_t changed = 0;
  for (int32_t v : Heights()) changed += v != 0 ? 1 : 0;
  EXPECT_EQ(changed, 9);
  // One refresh of each cell of the 5 x 5 around, rows outer.
  ASSERT_EQ(game::TerrainDecorCalls::Tiles.size(), 25u);
  EXPECT_EQ(game::TerrainDecorCalls::Tiles.front(), std::make_pair(3, 3));
  EXPECT_EQ(game::TerrainDecorCalls::Tiles[1], std::make_pair(3, 4));
  EXPECT_EQ(game::TerrainDecorCalls::Tiles.back(), std::make_pair(7, 7));
  // Every top-level call marks open ground as plain ground code 1.
  EXPECT_EQ(G::ObjectGrid[0][0], 1);
  EXPECT_EQ(G::ObjectGrid[11][11], 1);
}

TEST_F(GroundLevel, StraightFillRaisesTheGapAndNests) {
  G::HeightGrid[7][5] = 20;  // level 1 two cells away on the row + 1 side
  G::ChangeGroundLevel(5, 5, 0, 0);
  EXPECT_EQ(G::GroundEditFailures, 0);
  EXPECT_EQ(G::HeightGrid[5][5], 20);
  EXPECT_EQ(G::HeightGrid[6][5] / 20, 1);  // the cell between, raised by the fill
  EXPECT_EQ(game::TerrainDecorCalls::Tiles.size(), 50u);  // 25 per nesting level
  // The same with a road beside the cell between: its support is 8, so nothing changes.
  ClearMap();
  G::HeightGrid[7][5] = 20;
  Road(7, 6, 5);
  const std::vector<int32_t> before = Heights();
  game::TerrainDecorCalls::Tiles.clear();
  G::ChangeGroundLevel(5, 5, 0, 0);
  EXPECT_EQ(G::GroundEditFailures, 1);
  EXPECT_EQ(Heights(), before);
  EXPECT_EQ(G::LevelGrid[5][5], 20);  // the abandoned copy stays until the next edit
  EXPECT_EQ(G::ObjectGrid[5][5], 1);  // the open-ground codes and the refresh still happen
  EXPECT_EQ(G::ObjectGrid[7][6], 5);
  EXPECT_EQ(game::TerrainDecorCalls::Tiles.size(), 50u);  // the failed nested raise refreshes too
}

TEST_F(GroundLevel, RefusedRaisesLeaveTheHeights) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    int32_t row, col;
  };
  const Case cases[] = {
      {"a road beside the cell", [] { Road(5, 6, 5); }, 5, 5},
      {"water beside the cell", [] { Water(4, 4); }, 5, 5},
      {"a lower neighbour", [] { G::HeightGrid[5][5] = 20; }, 5, 5},
      {"the top level",
       [] {
         for (int32_t r = 3; r <= 7; ++r)
           for (int32_t c = 3; c <= 7; ++c) G::HeightGrid[r][c] = 60;
       },
       5, 5},
      // C rises to level 1; fill K1 applies and finds neither candidate lower.
      {"a knight fill at the foot of higher ground",
       [] {
         G::HeightGrid[4][5] = 40;
         G::HeightGrid[4][4] = 40;
         G::HeightGrid[3][4] = 40;
       },
       5, 5},
      // The fill would raise the border cell (1, 5), which lies outside what the rules may read.
      {"a fill reaching the border ring", [] { G::HeightGrid[0][5] = 20; }, 2, 5},
  };
  for (const Case& c : cases) {
    ClearMap();
    c.setup();
    const std::vector<int32_t> before = Heights();
    G::ChangeGroundLevel(c.row, c.col, 0, 0);
    EXPECT_GE(G::GroundEditFailures, 1) << c.what;
    EXPECT_EQ(Heights(), before) << c.what;
  }
}

TEST_F(GroundLevel, LoweringAlwaysCommits) {
  G::HeightGrid[5][5] = 3;
  G::HeightGrid[5][6] = 47;
  G::HeightGrid[5][7] = 1;
  G::ChangeGroundLevel(5, 5, 1, 0);
  EXPECT_EQ(G::HeightGrid[5][5], 0);  // below a level: flat 0 whatever the shape
  G::ChangeGroundLevel(5, 6, 1, 0);
  EXPECT_EQ(G::HeightGrid[5][6], 27);  // the shape stays
  EXPECT_EQ(G::HeightGrid[5][7], 1);   // neighbours keep theirs
  // Other modes change no height but still take the copy and refresh.
  game::TerrainDecorCalls::Tiles.clear();
  G::ChangeGroundLevel(5, 6, 7, 0);
  EXPECT_EQ(G::HeightGrid[5][6], 27);
  EXPECT_EQ(game::TerrainDecorCalls::Tiles.size(), 25u);
}

}  // namespace
}  // namespace game_test
