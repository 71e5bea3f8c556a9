// The building combination scan: memberships rebuilt from the map, counts by combination id, the
// achieved flags and the greeting of buildings that newly joined a combination.
#include "framework/containers/jagged_arrays.h"
#include "game/state/game_main.h"

namespace game {
namespace {

using G = GameMain;
using ByteGrid = rt::Array<rt::Array<int8_t>>;

// What one window of three by three tiles holds. The tally is indexed by building kind id, and the
// counts are of cells, so a building that fills two cells of the window counts twice.
struct Window {
  rt::Array<int32_t> tally;
  int32_t sloped = 0, tile2 = 0, class5 = 0, buildingCells = 0;
};

// Keeps a window's centre two tiles off the map's edge, so its neighbours stay on the map: centre
// row 2 reaches up to row 1, and centre row MapRows - 3 reaches down to MapRows - 2.
bool Inside(int32_t r, int32_t c) { return r >= 2 && r <= G::MapRows - 3 && c >= 2 && c <= G::MapCols - 3; }

Window TallyAround(int32_t r0, int32_t c0) {
  Window w{rt::Array<int32_t>(G::BuildingCapacity)};
  for (int32_t r = r0 - 1; r <= r0 + 1; ++r) {
    for (int32_t c = c0 - 1; c <= c0 + 1; ++c) {
      if (!Inside(r, c)) continue;
      if (G::HeightGrid[r][c] % 20 != 0) ++w.sloped;
      const int32_t tile = G::TileGrid[r][c];
      if (tile == 2) ++w.tile2;
      if (tile != 3) continue;
      const int32_t b = G::ObjectGrid[r][c];
      // A building in a state other than 0 adds nothing to the window, so it cannot help to meet
      // an entry.
      if (G::BuildingState[b] != 0) continue;
      const int32_t kind = G::BuildingKind[b];
      w.tally[G::BuildingKindId[kind]] += 1;
      if (G::BuildingKindClass[kind] == 5) ++w.class5;
      ++w.buildingCells;
    }
  }
  return w;
}

// Tests one entry of a combination against the window. An entry of 0 is never met. Classes 2 and 5
// are decided first, so the id tests further down see only kinds of other classes.
bool Met(int32_t q, int32_t combinationId, const Window& w) {
  if (q == 0) return false;
  const int32_t cls = G::BuildingKindClass[G::BuildingKindRowOfId[q]];
  const rt::Array<int32_t>& t = w.tally;
  // Combination 28 needs two cells of kind 108 and three of 108 and 109 together: 2 + 1 passes, 1
  // + 2 does not.
  if (cls == 2) return combinationId == 28 ? t[108] >= 2 && t[108] + t[109] >= 3 : t[q] >= 1;
  if (cls == 5) return w.class5 >= 1;
  if (q == 12) return w.tile2 >= 1;
  // Kind 67 stands in for kind 7. Combination 8 needs two cells between them, the others one.
  if (q == 7) return combinationId == 8 ? t[7] + t[67] >= 2 : t[7] >= 1 || t[67] >= 1;
  if (q == 38) return t[38] >= 1 || t[72] >= 1 || t[110] >= 1;
  if (q == 14) return w.sloped >= 1;
  if (q == 9) return t[9] >= 1;
  if (q == 67) return t[67] >= 1;
  if (cls == 1) return t[q] >= 1;
  return false;
}

// Credits the combination to the buildings of the window that stand for its entries.
void Credit(int32_t r0, int32_t c0, int32_t m) {
  const rt::Array<int16_t> q = G::TableCQuad[m];
  for (int32_t r = r0 - 1; r <= r0 + 1; ++r) {
    for (int32_t c = c0 - 1; c <= c0 + 1; ++c) {
      for (int32_t e = 0; e < 4; ++e) {
        const int32_t id = q[e];
        if (id <= 0 || G::TileGrid[r][c] != 3) continue;
        const int32_t cls = G::BuildingKindClass[G::BuildingKindRowOfId[id]];
        // Entries of other classes help to meet the combination but earn no credit here.
        if (cls != 2 && cls != 3) continue;
        const int32_t kind = G::BuildingKind[G::ObjectGrid[r][c]];
        // Entry 7 credits class 3 buildings of whatever kind; other entries need the exact kind
        // id.
        const bool matches = id == 7 ? G::BuildingKindClass[kind] == 3 : G::BuildingKindId[kind] == id;
        if (matches) G::ClassifyBuildingTile(r, c, G::TableCId[m]);
      }
    }
  }
}

void Evaluate(int32_t r0, int32_t c0) {
  const Window w = TallyAround(r0, c0);
  if (w.buildingCells < 2) return;
  for (int32_t m = 0; m < G::TableCCount; ++m) {
    const rt::Array<int16_t> q = G::TableCQuad[m];
    const int32_t id = G::TableCId[m];
    // The first two entries are required, with either of the last two. When the fourth is 0 it is
    // never met, so the third becomes required as well.
    if (Met(q[0], id, w) && Met(q[1], id, w) && (Met(q[2], id, w) || Met(q[3], id, w))) Credit(r0, c0, m);
  }
}

}  // namespace

// Rebuilds BuildingsField16, which is indexed by building slot and combination row, not by map
// position. The old values are copied before the pool is replaced; otherwise every membership
// would look new below.
void GameMain::AllocateMapGrids() {
  SimTraceMarker = 40000;
  const ByteGrid old = vmf::JaggedArrays::Create<ByteGrid>({GridRowsCapacity, GridColsCapacity});
  const int32_t width = BuildingsField16[0].Length();
  for (int32_t j = 0; j < BuildingSlots; ++j)
    if (BuildingInUse[j] == 1)
      for (int32_t k = 0; k < width; ++k) old[j][k] = BuildingsField16[j][k];
  SimTraceMarker = 40010;
  BuildingsField16 = vmf::JaggedArrays::Create<ByteGrid>({GridRowsCapacity, GridColsCapacity});
  const ByteGrid visited = vmf::JaggedArrays::Create<ByteGrid>({MapRows, MapCols});
  SimTraceMarker = 40020;
  for (int32_t b = 0; b < BuildingSlots; ++b) {
    if (BuildingInUse[b] != 1) continue;
    SimTraceMarker = 40030;
    for (int32_t r0 = BuildingRow[b] - 1; r0 <= BuildingRow[b] + 1; ++r0) {
      for (int32_t c0 = BuildingCol[b] - 1; c0 <= BuildingCol[b] + 1; ++c0) {
        // Neighbouring buildings share window centres, so each centre is evaluated once per scan.
        if (!Inside(r0, c0) || visited[r0][c0] != 0) continue;
        visited[r0][c0] = 1;
        SimTraceMarker = 40040;
        Evaluate(r0, c0);
        SimTraceMarker = 40050;
      }
    }
  }
  SimTraceMarker = 40080;
  TableCCounts = rt::Array<int32_t>(GridColsCapacity);
  const int32_t rows = BuildingsField16[0].Length();
  for (int32_t j = 0; j < BuildingSlots; ++j) {
    if (BuildingInUse[j] != 1) continue;
    SimTraceMarker = 40090;
    for (int32_t k = 0; k < rows; ++k) {
      const int32_t now = BuildingsField16[j][k];
      // Only a change from 0 counts as joining. A building that lost a combination in an earlier
      // scan and regains it is treated as new again.
      if (old[j][k] == 0 && now > 0) {
        if (EventShorts30[3] == 0) RaiseOnceAt(EventShorts30, 3, 11, 0, 0);
        const int32_t s = BuildingsField04[j];
        if (MapSpritesField17[s][0] >= 1) MapSpritesField17[s][0] = 0;
        SetSlotStatus(3, 1, 1, 50, s);
      }
      if (now > 0) {
        // Counts memberships, not places on the map: two buildings in the same combination add 2
        // to its id.
        TableCCounts[TableCId[k]] += 1;
        MapFlagsA[TableCRowOfId[TableCId[k]]] = 1;
      }
    }
  }
  SimTraceMarker = 40100;
  SimTraceMarker = 40200;
}

}  // namespace game
