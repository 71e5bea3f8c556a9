/*
 * Lists each class-1 building in use with its shortest route lengths to a class-3 and a class-2
 * building, then turns lengths that are missing or too long into text lines. CheckStartWalks takes
 * the range once and holds what StartWalks collected against it. All of it reads the state
 * GameMain holds, so the map must be loaded first; mapId only labels the lines.
 */
#include "game/walkers/start_walks.h"

#include <algorithm>

#include "game/state/game_main.h"

namespace game {
namespace {

using G = GameMain;

// The shortest route from the building in slot `from` to a building of class `cls`; -1 none.
int32_t Nearest(int32_t from, int32_t cls) {
  int32_t best = -1;
  for (int32_t b = 0; b < G::BuildingSlots; ++b) {
    if (G::BuildingInUse[b] != 1 || G::BuildingKindClass[G::BuildingKind[b]] != cls) continue;
    const int32_t length = G::FindGridRoute(0, G::BuildingRow[from], G::BuildingCol[from], G::BuildingRow[b],
                                            G::BuildingCol[b], 0, 0, 0);
    // A negative length means no route and must not win the minimum; 0 is a valid length.
    if (length >= 0 && (best < 0 || length < best)) best = length;
  }
  return best;
}

}  // namespace

int32_t StartWalkRange() {
  std::vector<int32_t> ranges;
  for (int32_t c = 0; c < G::CharacterCount; ++c) ranges.push_back(G::CharacterBaseValue[c]);
  if (ranges.empty()) return 0;
  std::sort(ranges.begin(), ranges.end());
  // With an even count this is the upper of the two middle values: 3, 5, 8, 9 gives 8.
  return ranges[ranges.size() / 2];
}

std::vector<StartWalk> StartWalks() {
  std::vector<StartWalk> out;
  for (int32_t b = 0; b < G::BuildingSlots; ++b) {
    if (G::BuildingInUse[b] != 1 || G::BuildingKindClass[G::BuildingKind[b]] != 1) continue;
    out.push_back({b, G::BuildingKindId[G::BuildingKind[b]], G::BuildingRow[b], G::BuildingCol[b], Nearest(b, 3),
                   Nearest(b, 2)});
  }
  return out;
}

std::vector<std::string> CheckStartWalks(int32_t mapId) {
  std::vector<std::string> out;
  const int32_t range = StartWalkRange();
  const auto reach = [range](int32_t length) {
    return length < 0 ? std::string("none by road") : "nearest " + std::to_string(length) + " steps";
  };
  for (const StartWalk& h : StartWalks()) {
    const std::string home = "map " + std::to_string(mapId) + ": home " + std::to_string(h.slot) + " (kind " +
                             std::to_string(h.kind) + " at " + std::to_string(h.row) + "," + std::to_string(h.col) + ")";
    // A route exactly as long as the range passes. One home can give two lines.
    if (h.work < 0 || h.work > range)
      out.push_back(home + " reaches no work place within " + std::to_string(range) + " steps (" + reach(h.work) + ")");
    if (h.shop < 0 || h.shop > range)
      out.push_back(home + " reaches no shop within " + std::to_string(range) + " steps (" + reach(h.shop) + ")");
  }
  return out;
}

}  // namespace game
