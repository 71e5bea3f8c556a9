// Stand-in of the tile refresh until the map input lands: records the tiles it is asked to
// refresh, in order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace game {

struct TerrainDecorCalls {
  static inline std::vector<std::pair<int32_t, int32_t>> Tiles;
};

}  // namespace game
