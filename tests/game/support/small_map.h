// A fresh record with a 10 x 10 map of empty ground and helpers that lay roads and put buildings
// of hand-made kinds on it, for the tile, building and construction rules.
#pragma once

#include "tests/game/support/fresh_record.h"

namespace game_test {

class SmallMap : public FreshRecord {
 protected:
  using G = game::GameMain;
  void SetUp() override {
    FreshRecord::SetUp();
    G::MapRows = 10;
    G::MapCols = 10;
    G::ProgressField61 = 1;  // statuses shown, as in a running game
  }
  static void Road(int32_t r, int32_t c, int32_t v) {
    G::TileGrid[r][c] = 1;
    G::ObjectGrid[r][c] = static_cast<int16_t>(v);
  }
  // A kind row with the columns the rules read.
  static void Kind(int32_t row, int32_t id, int32_t kindClass, int32_t footprint, int32_t stage = 0) {
    G::BuildingKindId[row] = id;
    G::BuildingKindClass[row] = kindClass;
    G::BuildingKindFootprint[row] = footprint;
    G::BuildingKindStageTicks[row] = stage;
    G::BuildingKindRowOfId[id] = static_cast<int16_t>(row);
  }
  // A finished building in use on the tiles of its kind's footprint, origin (r, c).
  static void Building(int32_t slot, int32_t kindRow, int32_t r, int32_t c, int32_t state = 0) {
    G::BuildingInUse[slot] = 1;
    G::BuildingState[slot] = static_cast<int8_t>(state);
    G::BuildingKind[slot] = static_cast<int16_t>(kindRow);
    G::BuildingRow[slot] = static_cast<int16_t>(r);
    G::BuildingCol[slot] = static_cast<int16_t>(c);
    G::BuildingsField04[slot] = static_cast<int16_t>(slot);
    if (G::BuildingSlots <= slot) G::BuildingSlots = slot + 1;
    const int32_t f = G::BuildingKindFootprint[kindRow];
    for (int32_t dr = (f == 1 || f == 3) ? -1 : 0; dr <= 0; ++dr)
      for (int32_t dc = (f == 2 || f == 3) ? -1 : 0; dc <= 0; ++dc) {
        G::TileGrid[r + dr][c + dc] = 3;
        G::ObjectGrid[r + dr][c + dc] = static_cast<int16_t>(slot);
      }
  }
};

}  // namespace game_test
