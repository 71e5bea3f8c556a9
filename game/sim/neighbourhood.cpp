// Neighbourhood counts around a building, the counter table and the change of a building's kind.
#include <algorithm>

#include "game/state/game_main.h"

namespace game {

// Counts what lies around a tile, or around the whole building standing on it, into two shared
// arrays: 16 mixed counters, and one counter per kind id. The centre is not left out, so the
// building itself can be counted. Each call replaces the previous result.
void GameMain::RebuildBuildingArrays(int32_t row, int32_t col, int32_t mode) {
  // The counts are zeroed in place when the arrays are already of their length: nothing keeps
  // the arrays of an earlier count.
  if (BuildingScratch16.IsNull() || BuildingScratch16.Length() != 16) BuildingScratch16 = rt::Array<int32_t>(16);
  else BuildingScratch16.Fill(0);
  if (BuildingScratch96.IsNull() || BuildingScratch96.Length() != BuildingCapacity)
    BuildingScratch96 = rt::Array<int32_t>(BuildingCapacity);
  else BuildingScratch96.Fill(0);
  // The buildings already counted: at most one per tile of the area, 6 x 6 at the widest.
  int32_t counted[36];
  int32_t countedCount = 0;
  int32_t r0 = row, c0 = col, h = 3, w = 3;
  if (TileGrid[row][col] == 3 && ObjectGrid[row][col] >= 0) {
    const int32_t b = ObjectGrid[row][col];
    // A building's stored row and column are its highest ones, so wider footprints start one tile
    // earlier. For footprint 3 at 10, 10 the building covers 9 to 10 and the loops run from 8 to
    // 11.
    switch (BuildingKindFootprint[BuildingKind[b]]) {
      case 1:
        r0 = BuildingRow[b] - 1, c0 = BuildingCol[b], h = 4;
        break;
      case 2:
        r0 = BuildingRow[b], c0 = BuildingCol[b] - 1, w = 4;
        break;
      case 3:
        r0 = BuildingRow[b] - 1, c0 = BuildingCol[b] - 1, h = 4, w = 4;
        break;
      default:
        break;
    }
  }
  // Mode 2 adds a second ring: a 4 x 4 area becomes 6 x 6.
  if (mode == 2) --r0, --c0, h += 2, w += 2;
  for (int32_t r = r0 - 1; r <= r0 + h - 2; ++r) {
    for (int32_t c = c0 - 1; c <= c0 + w - 2; ++c) {
      if (!InInnerArea(r, c)) continue;
      const int32_t t = TileGrid[r][c];
      if (t == 3) {
        const int32_t b = ObjectGrid[r][c];
        const auto fresh = [&] {
          if (static_cast<uint32_t>(b) >= static_cast<uint32_t>(BuildingSlots)) rt::ThrowIndexOutOfRange();
          return std::find(counted, counted + countedCount, b) == counted + countedCount;
        };
        // A building covers up to four tiles but counts once. Only state 0 counts, so one just
        // changed by SetBuildingType, which sets state 4, is left out.
        if (BuildingInUse[b] == 1 && BuildingState[b] == 0 && fresh()) {
          counted[countedCount++] = b;
          const int32_t k = BuildingKind[b];
          // Maps classes 1 to 5 to counters 1, 0, 6, 5 and 2; the first entry is never read.
          static const int32_t kByClass[6] = {-1, 1, 0, 6, 5, 2};
          const int32_t cls = BuildingKindClass[k];
          if (cls >= 1 && cls <= 5) BuildingScratch16[kByClass[cls]] += 1;
          BuildingScratch96[BuildingKindId[k]] += 1;
        }
      } else if (t == 2) {
        BuildingScratch16[3] += 1;
      } else if (t == 1) {
        // Every tile of type 1 counts here, and some also in a band below; values 20 to 39 and
        // from 100 up have no band.
        BuildingScratch16[7] += 1;
        const int32_t v = ObjectGrid[r][c];
        if (v < 20) BuildingScratch16[9] += 1;
        else if (v >= 40 && v <= 59) BuildingScratch16[8] += 1;
        else if (v >= 60 && v <= 79) BuildingScratch16[10] += 1;
        else if (v >= 80 && v <= 99) BuildingScratch16[11] += 1;
      }
      // Counted per tile whatever stands on it: height 40 does not count, 45 does.
      if (HeightGrid[r][c] % 20 != 0) BuildingScratch16[4] += 1;
    }
  }
}

// No limit is applied before the sum is narrowed to 16 bits, so callers keep amounts small, as
// ImprovePair does with its cap.
void GameMain::AddGridValue(int32_t table, int32_t entry, int32_t amount) {
  ValueGrid[0][table][entry] = static_cast<int16_t>(ValueGrid[0][table][entry] + amount);
}

// Gives an existing slot a new kind and restarts it in state 4 with its timer at 0. The kind and
// sprite are stored before the geometry is updated, and the dirty mark follows the change.
void GameMain::SetBuildingType(int32_t slot, int32_t kindRow) {
  BuildingKind[slot] = static_cast<int16_t>(kindRow);
  BuildingState[slot] = 4;
  BuildingTimer[slot] = 0;
  BuildingSpriteId[slot] = static_cast<int16_t>(BuildingKindSpriteId[kindRow]);
  UpdateBuildingGeometry(slot);
  MapSpritesDirty = 1;
  SetSlotStatus(0, 23, 0, 50, BuildingsField04[slot]);
}

}  // namespace game
