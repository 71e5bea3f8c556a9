// The weekly rules of class-2 buildings: each in operation draws, in slot order, for a
// neighbourhood, value or visit event; the first event raised ends the walk, a merge does not.
#include "game/sim/pass_record.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {
namespace {

using G = GameMain;

struct WideRule {
  int32_t kind, other, flag, withSlot;  // the own kind id, the other kind id in the block
};

const WideRule kWideBefore[] = {
    {50, 32, 8, 0}, {75, 76, 11, 1}, {17, 62, 12, 0}, {65, 21, 13, 0}, {42, 36, 14, 0},
    {36, 46, 15, 0}, {5, 16, 16, 0}, {78, 43, 17, 0}, {103, 104, 18, 0}, {32, 109, 19, 0},
};
const WideRule kWideAfter[] = {{8, 118, 21, 1}, {5, 112, 22, 0}};

bool Wide(const WideRule& w, int32_t K, int32_t b) {
  if (K != w.kind || G::BuildingScratch96[w.kind] < 1 || G::BuildingScratch96[w.other] < 1) return false;
  if (w.kind == 8 && G::BuildingsField10[b] < 4) return false;
  return G::RaiseOnce(G::EventInts200, 8, w.flag, w.withSlot ? b : 0);
}

// The wide check's table; true when an event was raised.
bool WideCheck(int32_t K, int32_t b) {
  for (const WideRule& w : kWideBefore)
    if (Wide(w, K, b)) return true;
  if (Wide(WideRule{8, 50, 20, 1}, K, b)) return true;
  // Wide checks after event (8, 20) count up to 5; the first of them follows it up.
  if (G::EventInts200[20] >= 1 && G::EventInts200[20] <= 4) {
    G::EventInts200[20] += 1;
    if (G::EventInts200[20] == 2 && G::RaiseOnce(G::EventShorts200, 9, 59, 0)) return true;
  }
  for (const WideRule& w : kWideAfter)
    if (Wide(w, K, b)) return true;
  return false;
}

}  // namespace

void GameMain::RunClass2Rules() {
  PendingSections::Note("RunClass2Rules");
  for (int32_t b = 0; b < BuildingSlots; ++b) {
    if (BuildingInUse[b] != 1 || BuildingState[b] != 0 || BuildingKindClass[BuildingKind[b]] != 2) continue;
    const int32_t row = BuildingRow[b], col = BuildingCol[b];
    const int32_t K = BuildingKindId[BuildingKind[b]];
    SimTraceMarker = 12050;
    const int32_t r = Rand(100);
    if (r <= 39) {
      RebuildBuildingArrays(row, col, 1);
      if (K == 8 && BuildingScratch16[2] >= 5 && RaiseOnce(EventInts200, 8, 4, b)) return;
      if (K == 19 && BuildingsField10[b] >= 4 && BuildingScratch16[3] >= 4 && RaiseOnce(EventInts200, 8, 7, b)) return;
      if (K == 27 && TileGrid[row][col - 1] == 3 &&
          BuildingKindId[BuildingKind[ObjectGrid[row][col - 1]]] == 94) {
        PlaceBuilding(0, row, col, 1, 0, 0);
        PlaceBuilding(0, row, col - 1, 1, 0, 0);
        PlaceBuilding(86, row, col, 0, 0, 0);
        OpenMessage(0, -1, Text(texts::MergeMessage), 0);
        CheckBuildingState(89, 5);
        PassRecord::Merges += 1;
        continue;
      }
    } else if (r <= 79) {
      RebuildBuildingArrays(row, col, 2);
      if (WideCheck(K, b)) return;
    }
    SimTraceMarker = 12074;
    const int32_t v = GetTileBuildingInfo(row, col);
    static const int32_t kValues[4][2] = {{100, 30}, {200, 31}, {300, 32}, {500, 33}};
    for (const auto& [least, flag] : kValues)
      if (v >= least && EventShorts200[flag] == 0) {
        if (RaiseOnce(EventShorts200, 9, flag, b)) return;
        break;
      }
    SimTraceMarker = 12075;
    if (K == 18 && BuildingsField10[b] >= 5 && Rand(100) <= 14 && RaiseOnce(EventInts200, 8, 6, b)) return;
  }
}

}  // namespace game
