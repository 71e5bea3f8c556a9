// Cell geometry and the tile sets the map actions, the overlay and the panels share: a cell's
// picture origin, a building's footprint value, a diggable cell and the tiles of a line.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace game {

using MapTiles = std::vector<std::pair<int32_t, int32_t>>;

// The top-left of cell (row, col)'s 60 x 29 piece on the world surface, lifted by its height h.
void CellOrigin(int32_t row, int32_t col, int32_t h, int32_t& x, int32_t& y);

// The summed building values of the tiles a building of the footprint shape covers with its
// origin at (row, col): the land price a placement charges.
int32_t FootprintValue(int32_t footprint, int32_t row, int32_t col);

// Open level ground, the only cell a dig turns into water.
bool DiggableCell(int32_t row, int32_t col);

// A line's direction from its start: A column - 1, B row + 1, C column + 1, D row - 1.
enum class LineDirection { A, B, C, D };

// By the start tile's centre against the camera centre (the actions and the cost line).
LineDirection LineQuadrant();

// The overlay's choice: along the cursor's row or column when it lies on one through the start,
// else the quadrant. Stores the end cell, the start's row or column at the cursor's column or row.
LineDirection UpdateLineEnd();

// The tiles from the line's start up to its stored end along the direction; none when the end lies
// behind the start.
MapTiles LineTiles(LineDirection direction);
inline MapTiles LineTiles() { return LineTiles(LineQuadrant()); }

}  // namespace game
