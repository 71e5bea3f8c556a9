/*
 * Places cells on the world surface, sums the values under a footprint and works out the tiles of
 * a line. UpdateLineEnd stores the end cell from the cursor, and LineTiles later walks from the
 * start to that stored end, so the end has to be stored first.
 */
#include "game/build/map_cells.h"

#include "game/state/game_main.h"

namespace game {

using G = GameMain;

void CellOrigin(int32_t row, int32_t col, int32_t h, int32_t& x, int32_t& y) {
  x = 30 * (row - col) - G::ScrollX;
  // Whole steps of 20 lift the picture by 15 pixels and the remainder is dropped: h = 45 gives 2
  // steps, so 30 pixels.
  y = 15 * (row + col) - G::ScrollY - 15 * (h / 20);
}

int32_t FootprintValue(int32_t footprint, int32_t row, int32_t col) {
  int32_t value = 0;
  for (const auto& [dr, dc] : G::FootprintOffsets(footprint)) value += G::GetTileBuildingInfo(row + dr, col + dc);
  return value;
}

bool DiggableCell(int32_t row, int32_t col) { return G::TileGrid[row][col] == 0 && G::HeightGrid[row][col] % 20 == 0; }

LineDirection LineQuadrant() {
  const int32_t r0 = G::LineStartRow, c0 = G::LineStartCol;
  const int32_t sx = (r0 - c0) * 30 + 30, sy = (r0 + c0) * 15 + 15;
  const int32_t cx = G::CameraCentreX, cy = G::CameraCentreY;
  if (sx <= cx) return sy >= cy ? LineDirection::A : LineDirection::B;
  return sy <= cy ? LineDirection::C : LineDirection::D;
}

LineDirection UpdateLineEnd() {
  const int32_t ar = G::LineStartRow, ac = G::LineStartCol, cr = G::CursorRow, cc = G::CursorCol;
  LineDirection d;
  // With the cursor on the start itself the quadrant decides, and the end is the start whichever
  // way it falls.
  if (ar == cr && ac > cc) d = LineDirection::A;
  else if (ar < cr && ac == cc) d = LineDirection::B;
  else if (ar == cr && ac < cc) d = LineDirection::C;
  else if (ar > cr && ac == cc) d = LineDirection::D;
  else d = LineQuadrant();
  const bool alongRow = d == LineDirection::A || d == LineDirection::C;
  G::LineEndRow = alongRow ? ar : cr;
  G::LineEndCol = alongRow ? cc : ac;
  return d;
}

MapTiles LineTiles(LineDirection direction) {
  const int32_t r0 = G::LineStartRow, c0 = G::LineStartCol;
  int32_t bound = 0, dr = 0, dc = 0;
  switch (direction) {
    case LineDirection::A: bound = c0 - G::LineEndCol, dc = -1; break;
    case LineDirection::B: bound = G::LineEndRow - r0, dr = 1; break;
    case LineDirection::C: bound = G::LineEndCol - c0, dc = 1; break;
    case LineDirection::D: bound = r0 - G::LineEndRow, dr = -1; break;
  }
  MapTiles tiles;
  // A bound of 0 gives the start alone. From (5, 8) to column 6 in direction A the bound is 2: (5,
  // 8), (5, 7), (5, 6).
  for (int32_t i = 0; i <= bound; ++i) tiles.emplace_back(r0 + dr * i, c0 + dc * i);
  return tiles;
}

}  // namespace game
