// Raising and lowering the ground: the shape rules on flat ground, the fills, what a failed raise
// changes and leaves, the top level, the border ring and lowering.
#include <gtest/gtest.h>

#include <algorithm>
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
  using Tiles = std::vector<std::pair<int32_t, int32_t>>;
  static Tiles Box(int32_t r0, int32_t r1, int32_t c0, int32_t c1) {
    Tiles out;
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t c = c0; c <= c1; ++c) out.emplace_back(r, c);
    return out;
  }
  // The decoration pieces in use, by anchor and look, sorted.
  static std::vector<std::vector<int32_t>> DecorSprites() {
    std::vector<std::vector<int32_t>> out;
    for (int32_t s = 0; s < G::MapSpriteHighWater; ++s)
      if (G::MapSpriteInUse[s] == 1 && (G::MapSpritesField04[s] == 4 || G::MapSpritesField04[s] == 5))
        out.push_back({G::MapSpritesField09[s], G::MapSpritesField10[s], G::MapSpriteX[s], G::MapSpriteY[s],
                       G::MapSpritesField07[s], G::MapSpritesField08[s], G::MapSpritesField11[s],
                       G::MapSpritesField12[s]});
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::vector<int32_t>> FullyRefreshedDecor() {
    for (int32_t r = 0; r < G::MapRows; ++r)
      for (int32_t c = 0; c < G::MapCols; ++c) G::RefreshTerrainDecor(r, c);
    return DecorSprites();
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
  // One refresh of each cell within two of the changed 3 x 3, rows outer.
  EXPECT_EQ(game::TerrainDecorCalls::Tiles, Box(2, 8, 2, 8));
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
  // Refreshed once, after the commit, over every changed cell's surroundings.
  EXPECT_EQ(game::TerrainDecorCalls::Tiles, Box(2, 8, 2, 8));
  EXPECT_EQ(DecorSprites(), FullyRefreshedDecor());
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
  EXPECT_EQ(game::TerrainDecorCalls::Tiles, Box(3, 7, 3, 7));  // nothing changed: the cell's 5 x 5
}

TEST_F(GroundLevel, ANestedRaiseBeyondTheRingIsRefreshedAfterTheCommit) {
  // The diagonal fill raises (6, 6), which reshapes cells out to row and column 7.
  G::HeightGrid[7][7] = 20;
  G::ChangeGroundLevel(5, 5, 0, 0);
  ASSERT_EQ(G::GroundEditFailures, 0);
  EXPECT_EQ(G::HeightGrid[6][6] / 20, 1);
  EXPECT_NE(G::HeightGrid[7][6], 0);
  EXPECT_EQ(game::TerrainDecorCalls::Tiles, Box(2, 9, 2, 9));
  EXPECT_EQ(DecorSprites(), FullyRefreshedDecor());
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
