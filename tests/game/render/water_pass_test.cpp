// The water pass: traversal over the view without the border ring, shore and corner choice by
// neighbours, animated and still shores, intermediate heights and a height outside the tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/exceptions.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

// Checks the water pass by filling a small map, running RenderWaterTiles and comparing the
// recorded pieces with expected text. For a level tile the pass writes the surface first and then
// the shores and corners that its eight neighbours call for; a tile at an intermediate height gets
// two pieces of its own instead. The fixture's scroll puts tile (6, 5) at view (120, 45), and most
// expected places are relative to that. The last tests leave the single tile and check which tiles
// are visited at all, by scroll, border ring and view size.
std::string R(int sheet, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion season" + std::to_string(sheet) + " " + std::to_string(sx) + " " + std::to_string(sy) + " " +
         std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}

class WaterPass : public DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    G::MapRows = G::MapCols = 12;
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 12; ++c) Cell(r, c, 0, 0, 0);
    // Tile (6, 5) at view (30 + 90, 165 - 120) = (120, 45) with this scroll.
    G::ScrollX = -90;
    G::ScrollY = 120;
    G::ViewWidthLogical = 240;
    G::ViewHeightLogical = 280;
    G::AnimCounterA = 0;  // f = 1
    // Each table gets its own number range, so a value in an expected line tells which table and
    // which entry it came from.
    for (int m = 0; m < 5; ++m) {
      G::TerrainConstA[m] = 10 + m;
      G::TerrainConstC[m] = 100 + m;
      G::TerrainConstD[m] = m;
    }
  }
  // Class 2 is water; the tests use class 0 for dry ground and class 1 for roads.
  static void Cell(int r, int c, int cls, int code, int h) {
    G::TileGrid[r][c] = static_cast<int8_t>(cls);
    G::ObjectGrid[r][c] = static_cast<int16_t>(code);
    G::HeightGrid[r][c] = static_cast<int8_t>(h);
  }
  static void Water(int r, int c) { Cell(r, c, 2, 0, 0); }
  std::vector<std::string> Pass() {
    G::RenderWaterTiles(g);
    return Only("DrawRegion");
  }
};

// The shores follow the surface clockwise from the upper left: (5, 5), (6, 4), (7, 5) and (6, 6)
// are the neighbours behind them. In frame 1 the upper shores read source row 87, in frame 0 row
// 0; the lower ones read row 20 in both.
TEST_F(WaterPass, ALoneTileGetsItsSurfaceAndTheFourNarrowShores) {
  Water(6, 5);
  EXPECT_EQ(Pass(), (std::vector<std::string>{R(1, 60, 0, 60, 29, 120, 45), R(1, 120, 87, 30, 18, 120, 45),
                                              R(1, 166, 87, 30, 18, 150, 45), R(1, 166, 20, 30, 16, 150, 58),
                                              R(1, 120, 20, 30, 16, 120, 58)}));
  // Frame 0 fifteen ticks later: surface and upper shores move, lower ones stay.
  G::AnimCounterA = 15;
  EXPECT_EQ(Pass(), (std::vector<std::string>{R(1, 0, 0, 60, 29, 120, 45), R(1, 120, 0, 30, 18, 120, 45),
                                              R(1, 166, 0, 30, 18, 150, 45), R(1, 166, 20, 30, 16, 150, 58),
                                              R(1, 120, 20, 30, 16, 120, 58)}));
}

TEST_F(WaterPass, ShoresAndCornersByNeighbours) {
  // The block is wide enough to surround (6, 5) with water on all eight sides. Tiles at its rim
  // get shores of their own, so only the run of (6, 5) is compared.
  for (int r = 3; r <= 9; ++r)
    for (int c = 2; c <= 8; ++c) Water(r, c);
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> dry;
    std::vector<std::string> pieces;
  } cases[] = {
      {"all water", {}, {R(1, 60, 0, 60, 29, 120, 45)}},
      {"U dry: top corner", {{5, 4}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 0, 29, 16, 7, 142, 45)}},
      {"D dry: bottom corner", {{7, 6}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 42, 29, 4, 2, 148, 72)}},
      {"L dry: left corner", {{5, 6}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 18, 30, 4, 5, 120, 58)}},
      {"R dry: right corner", {{7, 4}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 36, 29, 4, 5, 176, 58)}},
      {"UL dry, UR and U water", {{5, 5}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 120, 87, 34, 18, 120, 45)}},
      {"UL and U dry, UR water", {{5, 5}, {5, 4}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 120, 87, 38, 18, 120, 45)}},
      {"UR dry, UL and U water", {{6, 4}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 162, 87, 34, 18, 146, 45)}},
      {"UR and U dry, UL water", {{6, 4}, {5, 4}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 158, 87, 38, 18, 142, 45)}},
      {"DR dry, DL water", {{7, 5}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 164, 20, 32, 16, 148, 58)}},
      {"DL dry, DR water", {{6, 6}}, {R(1, 60, 0, 60, 29, 120, 45), R(1, 120, 20, 32, 16, 120, 58)}},
  };
  for (const auto& c : cases) {
    // A corner piece appears when a diagonal neighbour is dry and both sides next to it are water.
    // A dry side gives a shore instead, widened when a side next to it is water: the upper ones go
    // from 30 to 34, or to 38 if the diagonal between them is dry too. Pieces on the right grow
    // leftwards and keep their right edge at 180: 146 + 34 and 142 + 38.
    for (const auto& [r, col] : c.dry) Cell(r, col, 0, 0, 0);
    // The tile's own run: from its surface up to the next tile's surface.
    const std::vector<std::string> all = Pass();
    auto start = std::find(all.begin(), all.end(), R(1, 60, 0, 60, 29, 120, 45));
    ASSERT_NE(start, all.end()) << c.name;
    auto end = std::find_if(start + 1, all.end(), [](const std::string& l) { return l.find(" 60 29 ") != std::string::npos; });
    EXPECT_EQ(std::vector<std::string>(start, end), c.pieces) << c.name;
    // Puts the water back, so the next case starts from the full block again.
    for (const auto& [r, col] : c.dry) Water(r, col);
  }
}

// Road codes 100 to 119 select the still shore at source row 69, with both ends of the range
// included. Codes 99 and 120 just outside it get the animated row, 87 in this frame.
TEST_F(WaterPass, RoadPiecesThatMeetWaterKeepTheStillShore) {
  Water(6, 5);
  const struct {
    int code, sourceY;
  } cases[] = {{100, 69}, {119, 69}, {99, 87}, {120, 87}};
  for (const auto& c : cases) {
    Cell(5, 5, 1, c.code, 0);  // UL
    const std::vector<std::string> lines = Pass();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], R(1, 120, c.sourceY, 30, 18, 120, 45)) << c.code;
  }
  // U as such a road piece keeps the top corner away.
  Cell(5, 5, 2, 0, 0);
  Cell(6, 4, 2, 0, 0);
  // Both upper sides are water, so ordinary dry ground at this diagonal would bring the corner
  // piece, as in the "U dry" case above.
  Cell(5, 4, 1, 105, 0);
  bool corner = false;
  for (const std::string& l : Pass())
    if (l == R(1, 0, 29, 16, 7, 142, 45)) corner = true;
  EXPECT_FALSE(corner);
}

// The height splits into levels of 20 and a remainder. A level lifts the tile by 15, so 20 gives y
// 30 and 40 gives y 15. The remainder indexes the tables: 21 is level 1 with entry 1, hence source
// row 101, height 11 and y 30 + 1 = 31. Height 4 is level 0 with entry 4, hence row 104, height 14
// and y 45 + 4 = 49.
TEST_F(WaterPass, RaisedAndIntermediateHeights) {
  const struct {
    int h;
    std::vector<std::string> lines;
  } cases[] = {
      {20, {R(1, 60, 0, 60, 29, 120, 30)}},
      {40, {R(1, 60, 0, 60, 29, 120, 15)}},
      {21, {R(4, 180, 101, 60, 11, 120, 31), R(1, 0, 37, 60, 45, 120, 14)}},
      {22, {R(4, 180, 102, 60, 12, 120, 32), R(1, 60, 36, 60, 45, 120, 14)}},
      {23, {R(4, 180, 103, 60, 13, 120, 33), R(1, 121, 37, 58, 15, 120, 29)}},
      {4, {R(4, 180, 104, 60, 14, 120, 49), R(1, 121, 53, 58, 15, 120, 44)}},
  };
  for (const auto& c : cases) {
    Water(6, 5);
    G::HeightGrid[6][5] = static_cast<int8_t>(c.h);
    std::vector<std::string> lines = Pass();
    // Level tiles also get shores, which are not the subject here. For the intermediate heights
    // the full list is compared, which shows that they get none.
    if (c.h % 20 == 0) lines.resize(1);
    EXPECT_EQ(lines, c.lines) << c.h;
  }
}

TEST_F(WaterPass, AHeightOutsideTheTablesFails) {
  Water(6, 5);
  // The tables serve remainders 0 to 4. Heights 5 and 19 lie above that and -1 below, and the pass
  // must throw rather than draw a wrong piece.
  for (int h : {5, 19, -1}) {
    G::HeightGrid[6][5] = static_cast<int8_t>(h);
    EXPECT_THROW(G::RenderWaterTiles(g), rt::IndexOutOfRangeException) << h;
  }
}

TEST_F(WaterPass, RangeBoundsAndTheBorderRing) {
  // With the other coordinate inside, x -59 and Y -28 are drawn, x -60, x = VW and Y -29 are not,
  // Y = VH + 29 is.
  Water(6, 5);
  // The tile sits at map (30, 165), so the scroll values are written as differences from that.
  // Scroll 30 + 59 puts it at x -59, where one of its 60 columns is still in view; one step more
  // and it is skipped. Likewise 165 + 28 leaves one of its 29 rows in view.
  const struct {
    int scrollX, scrollY;
    bool drawn;
  } cases[] = {
      {30 + 59, 120, true},   {30 + 60, 120, false}, {30 - 240, 120, false}, {30 - 239, 120, true},
      {-90, 165 + 28, true},  {-90, 165 + 29, false}, {-90, 165 - 309, true}, {-90, 165 - 310, false},
  };
  for (const auto& c : cases) {
    G::ScrollX = c.scrollX;
    G::ScrollY = c.scrollY;
    EXPECT_EQ(!Pass().empty(), c.drawn) << c.scrollX << " " << c.scrollY;
  }
  // Border rows and columns are never drawn.
  Cell(6, 5, 0, 0, 0);
  G::ScrollX = -90;
  G::ScrollY = 120;
  // Fills a ring two cells deep on all four sides, after the inner tile was made dry, so any line
  // at all would come from the ring.
  for (int i = 0; i < 12; ++i) {
    for (int j : {0, 1, 10, 11}) {
      Water(i, j);
      Water(j, i);
    }
  }
  EXPECT_TRUE(Pass().empty());
}

TEST_F(WaterPass, TheTraversalCoversTheViewAtEveryZoom) {
  // Every inner tile of a large map whose piece lies inside the view is drawn exactly once.
  G::MapRows = G::MapCols = 32;
  // Everything is water, the ring included, so inner tiles have no shores and one line stands for
  // one tile. Heights are 0, 20 or 40, without intermediate ones that would add a second piece.
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) Cell(r, c, 2, 0, (r * 7 + c * 3) % 3 * 20);
  for (const auto& view : {std::pair{240, 280}, std::pair{400, 466}, std::pair{120, 140}})
    for (const auto& scroll : {std::pair{-300, 100}, std::pair{-61, 247}, std::pair{0, 0}}) {
      G::ViewWidthLogical = view.first;
      G::ViewHeightLogical = view.second;
      G::ScrollX = scroll.first;
      G::ScrollY = scroll.second;
      std::vector<std::string> got = Pass();
      int expected = 0;
      for (int r = 2; r < 30; ++r)
        for (int c = 2; c < 30; ++c) {
          // The same projection as the pass, written out independently. At scroll (0, 0) tile (4,
          // 3) has height 20, so x = 30 and y = 105 - 15 = 90. The lift is taken off before the
          // range test, so a raised tile counts by where it is drawn.
          const int x = (r - c) * 30 - G::ScrollX;
          const int y = (r + c) * 15 - G::ScrollY - (G::HeightGrid[r][c] / 20) * 15;
          if (x >= -59 && x < view.first && y >= -28 && y < view.second + 30) ++expected;
        }
      // Compares counts, so a tile visited twice or left out by the traversal changes the total.
      EXPECT_EQ(static_cast<int>(got.size()), expected) << view.first << " " << scroll.first;
    }
}

}  // namespace
}  // namespace game_test
