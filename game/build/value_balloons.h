// The value balloons of the map edits: the values of the buildings an edit may change are taken
// before it, and each difference is shown over its building afterwards. By offsets: the building
// tiles in a tile's neighbourhood (a building met on several tiles is taken once per tile); by
// slots: the buildings a line marked.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/array.h"

namespace game {

// The tiles of the neighbourhood of (row, col) inside the inner area, in offset order.
std::vector<std::pair<int32_t, int32_t>> NeighbourhoodTiles(int32_t row, int32_t col);

void TakeValuesByOffsets(int32_t row, int32_t col);
// skipSlot: the new building, which gets no balloon of its own.
void ShowBalloonsByOffsets(int32_t row, int32_t col, int32_t skipSlot);

// marks: one int per building slot, 1 = marked.
void TakeValuesBySlots(const rt::Array<int32_t>& marks);
void ShowBalloonsBySlots(const rt::Array<int32_t>& marks);

}  // namespace game
