// The building score of GameMain::GetTileBuildingInfo with the buildings whose TableC rows it
// added. Besides those rows it reads the map sizes and grids, the buildings' use, places, kinds
// and level bytes, the kinds' ids, classes and footprints, TableC's count and bonuses, the
// selected TableJ row and ConstantsField21.
#pragma once

#include <cstdint>

namespace game {

struct CountedBuildings {
  int32_t slots[16];
  int32_t count = 0;
};

// The score of the tile; counted, when given, gets the buildings counted (on a score only).
int32_t BuildingScore(int32_t row, int32_t col, CountedBuildings* counted);

}  // namespace game
