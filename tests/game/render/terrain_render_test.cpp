// The ground pass over small fixture maps, and its two cell queries.
#include <gtest/gtest.h>

#include "framework/app/config.h"
#include "tests/game/support/draw_kit_record.h"

namespace game_test {
namespace {

std::string R(const std::string& tag, int sx, int sy, int w, int h, int x, int y) {
  return "DrawRegion " + tag + " " + std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(w) + " " +
         std::to_string(h) + " " + std::to_string(x) + " " + std::to_string(y);
}

class TerrainRender : public DrawKitRecord {
 protected:
  void SetUp() override {
    DrawKitRecord::SetUp();
    G::MapRows = 8;
    G::MapCols = 8;
    // Everything a building (skipped) unless a case sets it.
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) Cell(r, c, 3, 0, 0);
  }
  static void Cell(int r, int c, int cls, int code, int h) {
    G::TileGrid[r][c] = static_cast<int8_t>(cls);
    G::ObjectGrid[r][c] = static_cast<int16_t>(code);
    G::HeightGrid[r][c] = static_cast<int8_t>(h);
  }
  std::vector<std::string> Pass() {
    G::GroundDirty = true;
    game::GameMain scene;
    EXPECT_TRUE(G::RenderTerrain(scene, g));
    EXPECT_FALSE(G::GroundDirty);
    return Only("DrawRegion");
  }
  // The lines of the cell whose base piece is `base`, up to the next cell's base piece.
  static std::vector<std::string> CellLines(const std::vector<std::string>& all, const std::string& base) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : all) {
      const bool isBase = l.find(" 60 29 ") != std::string::npos;
      if (isBase) in = l == base;
      if (in) out.push_back(l);
    }
    return out;
  }
};

TEST_F(TerrainRender, FlatPiecesByGroundCode) {
  // Cell (3, 4): origin (-30, 105).
  const std::pair<int, std::vector<std::string>> cases[] = {
      {0, {R("flat14", 0, 0, 60, 29, -30, 105)}},
      {1, {R("flat14", 0, 0, 60, 29, -30, 105)}},
      {-5, {R("flat14", 0, 0, 60, 29, -30, 105)}},
      {5, {R("season0", 60, 29, 60, 29, -30, 105)}},
      {19, {R("season0", 180, 116, 60, 29, -30, 105)}},
      {20, {R("flat14", 60, 0, 60, 29, -30, 105)}},
      {21, {R("flat14", 120, 0, 60, 29, -30, 105)}},
      {25, {}},
      {39, {}},
      {100, {}},
      {119, {}},
      {45,
       {R("flat15", 0, 0, 60, 29, -30, 105), R("borders", 0, 0, 30, 18, -30, 105), R("borders", 46, 0, 30, 18, 0, 105),
        R("borders", 44, 20, 32, 16, -2, 118), R("borders", 0, 20, 32, 16, -30, 118)}},
      {65,
       {R("season2", 0, 29, 60, 29, -30, 105), R("borders", 0, 72, 30, 18, -30, 105),
        R("borders", 46, 72, 30, 18, 0, 105), R("borders", 44, 92, 32, 16, -2, 118),
        R("borders", 0, 92, 32, 16, -30, 118)}},
      {85,
       {R("season2", 60, 29, 60, 29, -30, 105), R("borders", 0, 108, 30, 18, -30, 105),
        R("borders", 46, 108, 30, 18, 0, 105), R("borders", 44, 128, 32, 16, -2, 118),
        R("borders", 0, 128, 32, 16, -30, 118)}},
  };
  for (const auto& [code, lines] : cases) {
    Cell(3, 4, 1, code, 0);
    EXPECT_EQ(Pass(), lines) << code;
  }
  // A raised cell: one level lifts it by 15.
  Cell(3, 4, 0, 0, 40);
  EXPECT_EQ(Pass(), std::vector<std::string>{R("flat14", 0, 0, 60, 29, -30, 75)});
}

TEST_F(TerrainRender, BandBordersAndInnerCorners) {
  // Surrounded by roads of the same band (40 and 59 alike): the base piece only.
  for (int r = 2; r <= 4; ++r)
    for (int c = 3; c <= 5; ++c) Cell(r, c, 1, (r + c) % 2 ? 40 : 59, 0);
  const std::string base = R("flat15", 0, 0, 60, 29, -30, 105);
  EXPECT_EQ(CellLines(Pass(), base), std::vector<std::string>{base});

  // Top corner: both upper sides the same surface, their diagonal not.
  for (int r = 2; r <= 4; ++r)
    for (int c = 3; c <= 5; ++c) Cell(r, c, 3, 0, 0);
  Cell(3, 4, 1, 45, 0);
  Cell(2, 4, 1, 50, 0);
  Cell(3, 3, 1, 41, 0);
  EXPECT_EQ(CellLines(Pass(), base),
            (std::vector<std::string>{base, R("borders", 44, 20, 32, 16, -2, 118), R("borders", 0, 20, 32, 16, -30, 118),
                                      R("borders", 76, 0, 16, 7, -8, 105)}));
  // The left side and its diagonal the same: the wider upper-left piece.
  Cell(2, 4, 1, 39, 0);  // another band: not the same surface
  Cell(2, 3, 1, 55, 0);
  std::vector<std::string> lines = CellLines(Pass(), base);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], R("borders", 0, 0, 34, 18, -30, 105));
  Cell(2, 3, 0, 55, 0);  // open ground of the same band is a different surface
  lines = CellLines(Pass(), base);
  EXPECT_EQ(lines[1], R("borders", 0, 0, 38, 18, -30, 105));

  // Bottom, left and right corners.
  for (int r = 2; r <= 4; ++r)
    for (int c = 3; c <= 5; ++c) Cell(r, c, 3, 0, 0);
  Cell(3, 4, 1, 45, 0);
  Cell(4, 4, 1, 45, 0);
  Cell(3, 5, 1, 45, 0);
  Cell(2, 4, 1, 45, 0);
  Cell(3, 3, 1, 45, 0);
  lines = CellLines(Pass(), base);
  EXPECT_EQ(lines, (std::vector<std::string>{base, R("borders", 76, 0, 16, 7, -8, 105),
                                             R("borders", 82, 20, 4, 2, -2, 132), R("borders", 79, 8, 4, 5, -30, 118),
                                             R("borders", 85, 14, 4, 5, 26, 118)}));
}

TEST_F(TerrainRender, SlopedRoadAndGroundPieces) {
  // Fixture tables: TerrainConstA 1 2 3 4 5, C 10 20 30 40 50, D -1 ... -5, B zero;
  // TerrainTableA i, TerrainTableB 2i, TerrainTableC -3i.
  const std::pair<int, int> roads[] = {{5, 0}, {25, 0}, {45, 60}, {65, 120}, {85, 180}};
  for (const auto& [code, sx] : roads) {
    Cell(3, 4, 1, code, 21);
    EXPECT_EQ(Pass(), std::vector<std::string>{R("season4", sx, 20, 60, 2, -30, 88)}) << code;
  }
  Cell(3, 4, 0, 3, 21);
  EXPECT_EQ(Pass(), std::vector<std::string>{R("season5", 0, 2, 60, 1, -30, 87)});
  Cell(3, 4, 0, 3, 26);
  EXPECT_EQ(Pass(), std::vector<std::string>{R("season5", 60, 12, 60, 6, -30, 72)});
  Cell(3, 4, 0, 0, 26);
  EXPECT_TRUE(Pass().empty());
}

TEST_F(TerrainRender, BorderRingClassesAndOrder) {
  for (int i = 0; i < 8; ++i) {
    Cell(0, i, 0, 5, 0), Cell(1, i, 0, 5, 0), Cell(6, i, 0, 5, 0), Cell(7, i, 0, 5, 0);
    Cell(i, 0, 0, 5, 0), Cell(i, 1, 0, 5, 0), Cell(i, 6, 0, 5, 0), Cell(i, 7, 0, 5, 0);
  }
  Cell(2, 2, 2, 5, 0);
  Cell(2, 3, 0, 1, 0);
  Cell(3, 2, 0, 2, 0);
  // Columns outside, rows inside: (3, 2) of column 2 before (2, 3) of column 3.
  EXPECT_EQ(Pass(), (std::vector<std::string>{R("season0", 120, 0, 60, 29, 30, 75), R("flat14", 0, 0, 60, 29, -30, 75)}));
  EXPECT_EQ(g->GetRenderTarget().GetOrder(), 1);
}

TEST_F(TerrainRender, AFailureEndsThePassLoggedAndTrue) {
  vmf::Config::LogEnabled = true;
  Cell(2, 2, 0, 2, 0);
  Cell(3, 2, 0, 3, 19);  // slope shape 19: beyond the 17 entries of its table
  Cell(4, 2, 0, 4, 0);
  EXPECT_EQ(Pass(), std::vector<std::string>{R("season0", 120, 0, 60, 29, 0, 60)});
  // A map larger than its grids: column 2 draws to the grids' last row 31 (rows 8 on plain
  // ground), then the pass ends.
  G::MapRows = 40;
  Cell(3, 2, 3, 0, 0);
  const std::vector<std::string> lines = Pass();
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines.back(), R("flat14", 0, 0, 60, 29, 870, 495));
  vmf::Config::LogEnabled = false;
}

TEST_F(TerrainRender, TileIsAndRoadBandIndex) {
  Cell(3, 3, 1, 40, 0);
  Cell(3, 4, 1, 60, 0);
  Cell(3, 5, 0, 45, 0);
  EXPECT_EQ(G::TileIs(3, 3, 1, 45), 1);
  EXPECT_EQ(G::TileIs(3, 4, 1, 45), 0);
  EXPECT_EQ(G::TileIs(3, 5, 1, 45), 0);
  const std::pair<int, int> bands[] = {{0, 1},  {19, 1}, {20, 0}, {39, 0}, {40, 2}, {59, 2},  {60, 3},
                                       {79, 3}, {80, 4}, {99, 4}, {100, 0}, {-1, 0}, {119, 0}};
  for (const auto& [code, index] : bands) {
    Cell(3, 3, 1, code, 0);
    EXPECT_EQ(G::RoadBandIndex(3, 3), index) << code;
  }
  Cell(3, 3, 0, 5, 0);
  EXPECT_EQ(G::RoadBandIndex(3, 3), 0);
}

}  // namespace
}  // namespace game_test
