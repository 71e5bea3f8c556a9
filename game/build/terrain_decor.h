// The tile refresh records the tiles it is asked for, in order, for the tests of its callers (the
// map loader, building placement and the map edits).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace game {

struct TerrainDecorCalls {
  static inline std::vector<std::pair<int32_t, int32_t>> Tiles;
};

}  // namespace game
