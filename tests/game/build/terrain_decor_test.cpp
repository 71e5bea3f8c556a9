// The decoration sprites a tile refresh builds: groups A to D by tile class and shape, the
// clearing bounds, the border ring, repeatability and a full pool.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/build/map_edit_record.h"

namespace game_test {
namespace {

using Lines = std::vector<std::string>;

class TerrainDecor : public MapEditRecord {
 protected:
  static Lines All() {
    Lines out = Sprites(4);
    for (const std::string& s : Sprites(5)) out.push_back("k5 " + s);
    return out;
  }
  static int32_t Building(int32_t r, int32_t c, int32_t kindId) {
    const int32_t slot = 7;
    G::BuildingInUse[slot] = 1;
    G::BuildingKind[slot] = static_cast<int16_t>(KindRow(kindId));
    G::TileGrid[r][c] = 3;
    G::ObjectGrid[r][c] = slot;
    return slot;
  }
};

TEST_F(TerrainDecor, EdgePiecesByClassAndShape) {
  struct Case {
    const char* what;
    int32_t row, col;
    std::function<void()> setup;
    Lines expected;
  };
  const Case cases[] = {
      {"water in open ground: class 1's column and row",
       5,
       5,
       [] { Water(5, 5); },
       {"5,5 at -1,145 src 32,0 32x34 sort 26", "5,5 at -2,130 src 0,0 32x34 sort 26",
        "5,5 at 28,145 src 0,0 32x34 sort 26", "5,5 at 29,130 src 32,0 32x34 sort 26"}},
      {"band-0 road on an even tile: the road edges",
       4,
       6,
       [] { Road(4, 6, 5); },
       {"4,6 at -31,130 src 167,0 32x34 sort 26", "4,6 at -32,145 src 135,68 32x34 sort 26",
        "4,6 at -61,145 src 167,68 32x34 sort 26", "4,6 at -62,130 src 135,0 32x34 sort 26"}},
      {"band-0 road on an odd tile next to water: no edge toward the water",
       5,
       6,
       [] {
         Road(5, 6, 5);
         Water(5, 5);
       },
       {"5,5 at 29,130 src 32,0 32x34 sort 26", "5,5 at -2,130 src 0,0 32x34 sort 26",
        "5,5 at -1,145 src 32,0 32x34 sort 26", "5,5 at 28,145 src 0,0 32x34 sort 26",
        "5,6 at -2,160 src 135,102 32x34 sort 26", "5,6 at -31,160 src 167,102 32x34 sort 26",
        "5,6 at -32,145 src 135,34 32x34 sort 26"}},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    c.setup();
    G::RefreshTerrainDecor(c.row, c.col);
    Lines expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(All(), expected) << c.what;
  }
}

TEST_F(TerrainDecor, SlopeEdgesAndTheKind22Source) {
  // A band-0 road on slope shape 1: edges only on directions 1 and 3, kind 5.
  Road(5, 5, 5);
  G::HeightGrid[5][5] = 1;
  G::RefreshTerrainDecor(5, 5);
  EXPECT_EQ(Sprites(5), (Lines{"5,5 at -2,126 src 0,0 32x38 sort 21", "5,5 at 28,141 src 0,0 32x38 sort 21"}));
  // Shape 4, seen from below: the short pieces 38 rows further down the column.
  G::HeightGrid[5][5] = 4;
  G::RefreshTerrainDecor(5, 5);
  EXPECT_EQ(Sprites(5), (Lines{"5,5 at -1,154 src 32,38 32x10 sort 8", "5,5 at 29,139 src 32,38 32x10 sort 8"}));
  // A kind-22 building on a slope: class A 6, class B 0, so the source row is negative.
  AddKind(22, 2, 10, 0);
  ClearMap();
  Building(5, 5, 22);
  G::HeightGrid[5][5] = 2;
  G::RefreshTerrainDecor(5, 5);
  EXPECT_EQ(Sprites(5), (Lines{"5,5 at -1,141 src 32,-48 32x38 sort 21", "5,5 at 29,126 src 32,-48 32x38 sort 21"}));
}

TEST_F(TerrainDecor, PostsLipsAndPatches) {
  // A one-tile strip between open cells with road all along row + 1: the post of kind 1.
  for (int32_t c = 4; c <= 6; ++c) Road(6, c, 5);
  Road(5, 5, 5);
  G::RefreshTerrainDecor(5, 5);
  Lines posts;
  for (const std::string& s : Sprites(4))
    if (s.find("13x25") != std::string::npos) posts.push_back(s);
  EXPECT_EQ(posts, (Lines{"5,5 at 38,141 src 199,0 13x25 sort 25"}));
  // A crossing gets no post, whatever the diagonals.
  ClearMap();
  for (int32_t r = 4; r <= 6; ++r)
    for (int32_t c = 4; c <= 6; ++c) Road(r, c, 5);
  G::RefreshTerrainDecor(5, 5);
  for (const std::string& s : Sprites(4)) EXPECT_EQ(s.find("13x25"), std::string::npos) << s;

  // Flat open ground beside a slope rising toward it: one lip on that side.
  ClearMap();
  G::HeightGrid[5][4] = 3;
  G::RefreshTerrainDecor(5, 5);
  EXPECT_EQ(Sprites(4), (Lines{"5,5 at 29,130 src 32,102 32x34 sort 26"}));
  // Inner corners of open ground: the patches.
  struct Patch {
    int32_t shape;
    const char* line;
  };
  for (const Patch& p : {Patch{6, "5,5 at -2,139 src 71,126 64x12 sort 11"},
                         Patch{11, "5,5 at -2,138 src 71,126 64x12 sort 11"},
                         Patch{9, "5,5 at 26,126 src 65,102 5x36 sort 18"},
                         Patch{10, "5,5 at 28,126 src 65,102 5x36 sort 18"}}) {
    ClearMap();
    G::HeightGrid[5][5] = static_cast<int8_t>(p.shape);
    G::RefreshTerrainDecor(5, 5);
    EXPECT_EQ(Sprites(4), (Lines{p.line})) << p.shape;
  }
}

TEST_F(TerrainDecor, ClearingBoundsBorderRingAndRepeats) {
  // Decorations anchored on row 1 are cleared from row 2, those on row MapRows - 2 never.
  auto decor = [](int32_t r, int32_t c, int32_t kind) {
    return G::AddMapSprite(0, 0, 0, 0, 1, 1, 0, 0, kind, r, c, 1);
  };
  const int32_t near = decor(1, 5, 4), far = decor(10, 5, 5), other = decor(2, 5, 1), beside = decor(2, 7, 4);
  G::RefreshTerrainDecor(2, 5);
  EXPECT_EQ(G::MapSpriteInUse[near], 0);
  EXPECT_EQ(G::MapSpriteInUse[other], 1);   // not a decoration
  EXPECT_EQ(G::MapSpriteInUse[beside], 1);  // outside the 3 x 3
  G::RefreshTerrainDecor(9, 5);
  EXPECT_EQ(G::MapSpriteInUse[far], 1);
  // A tile of the border ring changes nothing, not even its neighbours' decorations.
  const int32_t inner = decor(2, 2, 4);
  for (auto [r, c] : {std::pair{1, 2}, std::pair{2, 10}, std::pair{10, 3}, std::pair{0, 0}}) {
    G::RefreshTerrainDecor(r, c);
    EXPECT_EQ(G::MapSpriteInUse[inner], 1) << r << "," << c;
  }
  // Water and road meet open ground; a second refresh gives the same set.
  Water(4, 4);
  Road(4, 5, 45);
  G::RefreshTerrainDecor(4, 4);
  const Lines first = All();
  EXPECT_FALSE(first.empty());
  G::RefreshTerrainDecor(4, 4);
  EXPECT_EQ(All(), first);
}

TEST_F(TerrainDecor, AFullPoolSkipsPieces) {
  for (int32_t s = 2; s < G::MapSpritePoolSize; ++s) G::MapSpriteInUse[s] = 1;
  Water(5, 5);
  G::RefreshTerrainDecor(5, 5);
  EXPECT_EQ(G::MapSpriteInUse[0] + G::MapSpriteInUse[1], 2);  // two of the four edges
  EXPECT_EQ(G::FreeMapSprite, -1);
  EXPECT_EQ(G::MapSpriteHighWater, 2);
  // Freed slots: a later refresh adds the pieces left out.
  for (int32_t s = 2; s < 10; ++s) G::MapSpriteInUse[s] = 0;
  G::RefreshTerrainDecor(5, 5);
  EXPECT_EQ(Sprites(4).size(), 4u);
}

}  // namespace
}  // namespace game_test
