// The water tiles around the view, in half-tile screen rows from the top, nearer tiles over
// farther ones: the animated surface, the shores against dry neighbours, the corners, and the
// pieces of water on intermediate heights.
#include "framework/draw/draw_context.h"
#include "game/render/draw_cell.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"

namespace game {

namespace {

using G = GameMain;

// Paints the water cells of the view from grid data. RenderWaterTiles walks the cells in screen
// order, works out the position and height of each and skips those off the view, then gives flat
// water to LevelWater and the rest to SlopeWater. LevelWater reads the eight neighbours straight
// from the grid, so a cell must pass InInnerArea first. One animation frame is picked per pass and
// shared by all tiles.
bool Water(int32_t r, int32_t c) { return G::TileGrid[r][c] == 2; }

// A road piece that meets water: its shore side is drawn still.
bool WaterRoad(int32_t r, int32_t c) {
  const int32_t code = G::ObjectGrid[r][c];
  return G::TileGrid[r][c] == 1 && code >= 100 && code <= 119;
}

// The 5-entry slope tables are read only through this, so a bad height fails the render.
int32_t Entry(const rt::Array<int32_t>& table, int32_t m) {
  // The remainder of a negative height is negative too, so the lower bound is needed as well as
  // the upper one.
  if (m < 0 || m >= table.Length()) rt::ThrowIndexOutOfRange();
  return table[m];
}

void LevelWater(vmf::DrawContext& g, int32_t r, int32_t c, int32_t x, int32_t Y, int32_t f) {
  const rt::Ref<vmf::PixelImage>& s1 = G::SeasonalImages[1];
  auto piece = [&](int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t px, int32_t py) {
    DrawSheetCell(g, s1, sx, sy, w, h, px, py);
  };
  // One row less is up and to the left on screen, one column less up and to the right; the next
  // line reads the diagonal cells, straight up, down, left and right.
  const bool ul = Water(r - 1, c), ur = Water(r, c - 1), dr = Water(r + 1, c), dl = Water(r, c + 1);
  const bool u = Water(r - 1, c - 1), d = Water(r + 1, c + 1), l = Water(r - 1, c + 1), rr = Water(r + 1, c - 1);
  piece(f * 60, 0, 60, 29, x, Y);
  if (!ul) {
    // Row 69 does not depend on f, so this shore stands still, while f * 87 switches between two
    // pictures.
    const int32_t sy = WaterRoad(r - 1, c) ? 69 : f * 87;
    if (!ur)
      piece(120, sy, 30, 18, x, Y);
    else if (u)
      piece(120, sy, 34, 18, x, Y);
    else
      piece(120, sy, 38, 18, x, Y);
  }
  if (!ur) {
    const int32_t sy = WaterRoad(r, c - 1) ? 69 : f * 87;
    // Mirrors the upper-left shore: the right end stays at x + 60 while the piece grows leftward,
    // 30 + 30, 26 + 34 or 22 + 38.
    if (!ul)
      piece(166, sy, 30, 18, x + 30, Y);
    else if (u)
      piece(162, sy, 34, 18, x + 26, Y);
    else
      piece(158, sy, 38, 18, x + 22, Y);
  }
  if (!dr) {
    if (dl)
      piece(164, 20, 32, 16, x + 28, Y + 13);
    else
      piece(166, 20, 30, 16, x + 30, Y + 13);
  }
  if (!dl) {
    if (dr)
      piece(120, 20, 32, 16, x, Y + 13);
    else
      piece(120, 20, 30, 16, x, Y + 13);
  }
  // A corner piece fills the gap where both adjoining sides are water, so no shore was drawn, but
  // the cell diagonally between them is dry.
  if (ul && ur && !u && !WaterRoad(r - 1, c - 1)) piece(0, 29, 16, 7, x + 22, Y);
  if (dr && dl && !d) piece(42, 29, 4, 2, x + 28, Y + 27);
  if (ul && dl && !l) piece(18, 30, 4, 5, x, Y + 13);
  if (dr && ur && !rr) piece(36, 29, 4, 5, x + 56, Y + 13);
}

void SlopeWater(vmf::DrawContext& g, int32_t m, int32_t x, int32_t Y, int32_t f) {
  // The two frames lie in the third and fourth 60-wide columns from the table's base: f = 1 adds
  // 180.
  const int32_t sx = Entry(G::TerrainConstB, m) + (2 + f) * 60;
  const int32_t sy = Entry(G::TerrainConstC, m), h = Entry(G::TerrainConstA, m), dy = Entry(G::TerrainConstD, m);
  DrawSheetCell(g, G::SeasonalImages[4], sx, sy, 60, h, x, Y + dy);
  const rt::Ref<vmf::PixelImage>& s1 = G::SeasonalImages[1];
  switch (m) {
    case 1:
      return DrawSheetCell(g, s1, 0, 37, 60, 45, x, Y - 16);
    case 2:
      return DrawSheetCell(g, s1, 60, 36, 60, 45, x, Y - 16);
    case 3:
      return DrawSheetCell(g, s1, 121, 37, 58, 15, x, Y - 1);
    default:
      return DrawSheetCell(g, s1, 121, 53, 58, 15, x, Y - 1);
  }
}

}  // namespace

void GameMain::RenderWaterTiles(const rt::Ref<vmf::DrawContext>& g) {
  if (!g) rt::ThrowNullReference();
  const int32_t vw = ViewWidthLogical, vh = ViewHeightLogical;
  const int32_t A = ScrollY / 30;
  // Adding MapRows * 60 before dividing makes a negative scroll round down: with 50 rows and
  // ScrollX = -90 the result is -2, where -90 / 60 would give -1.
  const int32_t D = (MapRows * 60 + ScrollX) / 60 - MapRows;
  const int32_t f = 1 - ((AnimCounterA / 15) % 2);
  // The spare rows reach below the view because raised tiles are shifted up into it.
  const int32_t lastI = 2 * (vh / 30) + 25, lastK = 2 * (vw / 60) + 6;
  for (int32_t i = -1; i <= lastI; ++i) {
    const int32_t half = i / 2;
    for (int32_t k = 0; k <= lastK; ++k) {
      // row + col is i + 2 * A whatever k is, so each i is one screen row and rising i paints
      // nearer tiles later.
      const int32_t row = half + k + A + D;
      const int32_t col = (i - half) - k + A - D;
      if (!InInnerArea(row, col)) continue;
      const int32_t x = (row - col) * 30 - ScrollX;
      const int32_t h = HeightGrid[row][col];
      // Each full 20 of height lifts the tile by 15 pixels; the remainder selects the slope. A
      // height of 43 gives 30 pixels and m = 3.
      const int32_t Y = (row + col) * 15 - ScrollY - (h / 20) * 15;
      if (x < -59 || x >= vw || Y < -28 || Y >= vh + 30) continue;
      if (TileGrid[row][col] != 2) continue;
      const int32_t m = h % 20;
      if (m == 0)
        LevelWater(*g, row, col, x, Y, f);
      else
        SlopeWater(*g, m, x, Y, f);
    }
  }
}

}  // namespace game
