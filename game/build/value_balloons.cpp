/*
 * Compares building values across a map edit through one shared array, NeighbourValueBefore,
 * indexed by building slot. A Take function replaces the array and fills it, the edit follows, and
 * the matching Show function works the values out again and reports the differences. Show has to
 * be given the same tile or marks as its Take, because a slot that was skipped has no taken value
 * to compare with.
 */
#include "game/build/value_balloons.h"

#include "game/state/game_main.h"

namespace game {
namespace {

using G = GameMain;

bool Rated(int32_t slot) { return G::BuildingKindClass[G::BuildingKind[slot]] != 5; }

void Balloon(int32_t slot, int32_t before, int32_t now) {
  // The difference keeps its sign: a value going from 120 to 95 is passed on as -25, and an
  // unchanged value shows nothing.
  if (now != before) G::SetSlotStatus(3, 0, now - before, 36, G::BuildingsField04[slot]);
}

}  // namespace

std::vector<std::pair<int32_t, int32_t>> NeighbourhoodTiles(int32_t row, int32_t col) {
  std::vector<std::pair<int32_t, int32_t>> tiles;
  for (int32_t k = 0; k < 49; ++k) {
    const int32_t r = row + G::ActorConstA[k], c = col + G::ActorConstB[k];
    if (G::InInnerArea(r, c)) tiles.emplace_back(r, c);
  }
  return tiles;
}

void TakeValuesByOffsets(int32_t row, int32_t col) {
  G::SimTraceMarker = 11500;
  G::NeighbourValueBefore = rt::Array<int16_t>(G::BuildingPoolSize);
  G::SimTraceMarker = 11501;
  for (int32_t k = 0; k < 49; ++k) {
    G::SimTraceMarker = 115020;
    const int32_t r = row + G::ActorConstA[k], c = col + G::ActorConstB[k];
    // ObjectGrid is a building slot only on tiles of type 3 (on water it is a shore piece), so the
    // type is tested before the slot is used.
    if (!G::InInnerArea(r, c) || G::TileGrid[r][c] != 3) continue;
    G::SimTraceMarker = 11502;
    const int32_t slot = G::ObjectGrid[r][c];
    G::SimTraceMarker = 11504;
    if (!Rated(slot)) continue;
    G::SimTraceMarker = 11505;
    G::NeighbourValueBefore[slot] = static_cast<int16_t>(G::GetTileBuildingInfo(r, c));
    G::SimTraceMarker = 11506;
  }
}

void ShowBalloonsByOffsets(int32_t row, int32_t col, int32_t skipSlot) {
  for (const auto& [r, c] : NeighbourhoodTiles(row, col)) {
    if (G::TileGrid[r][c] != 3) continue;
    const int32_t slot = G::ObjectGrid[r][c];
    if (slot == skipSlot || !Rated(slot)) continue;
    Balloon(slot, G::NeighbourValueBefore[slot], G::GetTileBuildingInfo(r, c));
  }
}

void TakeValuesBySlots(const rt::Array<int32_t>& marks) {
  G::NeighbourValueBefore = rt::Array<int16_t>(G::BuildingPoolSize);
  for (int32_t s = 0; s < G::BuildingSlots; ++s)
    if (G::BuildingInUse[s] >= 1 && marks[s] == 1 && Rated(s))
      G::NeighbourValueBefore[s] = static_cast<int16_t>(G::GetTileBuildingInfo(G::BuildingRow[s], G::BuildingCol[s]));
}

void ShowBalloonsBySlots(const rt::Array<int32_t>& marks) {
  for (int32_t s = 0; s < G::BuildingSlots; ++s)
    if (G::BuildingInUse[s] >= 1 && marks[s] == 1 && Rated(s))
      Balloon(s, G::NeighbourValueBefore[s], G::GetTileBuildingInfo(G::BuildingRow[s], G::BuildingCol[s]));
}

}  // namespace game
