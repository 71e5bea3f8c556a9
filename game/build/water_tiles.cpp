// Water cells and their shore pieces: the piece of a water cell is chosen by which of its four
// side neighbours are water too.
#include "game/build/map_cells.h"
#include "game/state/game_main.h"

namespace game {
namespace {

using G = GameMain;

// Indexed by row - 1, row + 1, col - 1, col + 1 as bits 8, 4, 2, 1.
constexpr int16_t kShorePiece[16] = {1, 6, 7, 2, 4, 10, 9, 12, 5, 8, 11, 15, 3, 13, 14, 0};

bool Water(int32_t r, int32_t c) { return G::TileGrid[r][c] == 2; }

}  // namespace

void GameMain::SetWaterTile(int32_t row, int32_t col, int32_t mode) {
  if (mode == 1) {
    TileGrid[row][col] = 0;
    ObjectGrid[row][col] = 1;
  } else if (mode == 0 && DiggableCell(row, col)) {
    TileGrid[row][col] = 2;
    ObjectGrid[row][col] = 0;
  }
  if (row == 2) TileGrid[1][col] = 2;
  if (col == 2) TileGrid[row][1] = 2;
  if (row == MapRows - 3) TileGrid[row + 1][col] = 2;
  if (col == MapCols - 3) TileGrid[row][col + 1] = 2;
  for (int32_t r = row - 1; r <= row + 1; ++r)
    for (int32_t c = col - 1; c <= col + 1; ++c) {
      if (r < 0 || c < 0 || r >= MapRows - 1 || c >= MapCols - 1) continue;
      // A cell whose neighbours fall outside the grids keeps its piece.
      if (r < 1 || c < 1 || !Water(r, c)) continue;
      const int32_t bits = (Water(r - 1, c) ? 8 : 0) | (Water(r + 1, c) ? 4 : 0) | (Water(r, c - 1) ? 2 : 0) |
                           (Water(r, c + 1) ? 1 : 0);
      ObjectGrid[r][c] = kShorePiece[bits];
    }
}

}  // namespace game
