// Road lines and the clearing tool: the first tap fixes the line's start, the second works on
// the tiles from there to the end cell the overlay keeps; a single clearing tap demolishes a
// building, drains water or resets a tile.
#include "game/build/map_cells.h"
#include "game/build/value_balloons.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {
namespace {

using G = GameMain;
using Tiles = MapTiles;

// Every building within the neighbourhood of a line tile, with the values before the change.
rt::Array<int32_t> MarkAlong(const Tiles& line) {
  rt::Array<int32_t> marks(G::BuildingPoolSize);
  for (const auto& [r, c] : line) {
    if (G::InInnerArea(r, c) && G::TileGrid[r][c] == 3) marks[G::ObjectGrid[r][c]] = 1;
    for (const auto& [nr, nc] : NeighbourhoodTiles(r, c))
      if (G::TileGrid[nr][nc] == 3) marks[G::ObjectGrid[nr][nc]] = 1;
  }
  TakeValuesBySlots(marks);
  return marks;
}

// The first tap: a start on a tile no steeper than a gentle slope (the signed remainder).
void SetLineStart() {
  if (G::HeightGrid[G::CursorRow][G::CursorCol] % 20 > 4) return;
  G::LineStartRow = G::CursorRow;
  G::LineStartCol = G::CursorCol;
  G::ViewField16 = 1;
  G::PlaySound(1, 7);
}

void RemoveRoadLine() {
  const Tiles line = LineTiles();
  const rt::Array<int32_t> marks = MarkAlong(line);
  const int32_t band = G::ObjectGrid[G::LineStartRow][G::LineStartCol] / 20;
  for (const auto& [r, c] : line) {
    const int32_t price = G::TileCost(r, c);
    if (G::ObjectGrid[r][c] / 20 == band && G::MatchTileRule(r, c, 0, 1) == 2) G::AddMoney(-price, 5);
  }
  for (const auto& [r, c] : line) G::RefreshTerrainDecor(r, c);
  G::MapGridsStale = 1;
  if (G::EventShorts30[9] == 0) {
    G::EventShorts30[9] = 1;
    G::ShowNotice(Text(texts::RoadRemovalHint), MenuWindow::kNone);
  }
  G::OpenMessage(1, -1, Text(texts::RoadRemovedText), 0);
  ShowBalloonsBySlots(marks);
  G::PlaySound(1, 6);
  G::ViewField16 = 0;
}

void ClearTile() {
  const int32_t row = G::CursorRow, col = G::CursorCol;
  const int32_t type = G::TileGrid[row][col];
  G::SelectedObjectKind = -1;
  if (type == 1) {
    // A road that cannot be removed: nothing is cleared, so nothing is booked or played.
    G::MapGridsStale = 1;
    G::ViewField16 = 0;
    return;
  }
  G::AddMoney(-G::TileCost(row, col), 5);
  if (type == 2) {
    G::SetWaterTile(row, col, 1);
    G::RefreshTerrainDecor(row, col);
  } else if (type == 3) {
    const int32_t slot = G::ObjectGrid[row][col];
    G::SelectedObjectKind = slot;
    TakeValuesByOffsets(row, col);
    G::RemovalPuffFrame = 1;
    G::RemovalPuffFootprint = G::BuildingKindFootprint[G::BuildingKind[slot]];
    G::RemovalPuffRow = G::BuildingRow[slot];
    G::RemovalPuffCol = G::BuildingCol[slot];
    G::PlaceBuilding(0, row, col, 1, 0, 0);
    ShowBalloonsByOffsets(row, col, -1);
  } else {
    G::TileGrid[row][col] = 0;
    G::ObjectGrid[row][col] = 1;
  }
  G::MapGridsStale = 1;
  G::PlaySound(1, 6);
  G::ViewField16 = 0;
}

}  // namespace

void GameMain::RunRoadLine(int32_t roadKind) {
  if (ViewField16 == 0) {
    SetLineStart();
    return;
  }
  const int32_t price = BuildingKindPrice[BuildingKindRowOfId[CursorMode]];
  const Tiles line = LineTiles();
  const rt::Array<int32_t> marks = MarkAlong(line);
  bool shortfall = false;
  for (const auto& [r, c] : line) {
    if (Money < price) {
      shortfall = true;
      continue;
    }
    if (MatchTileRule(r, c, roadKind, 2) == 1 && MatchTileRule(r, c, roadKind, 0) == 1) AddMoney(-price, 5);
  }
  for (const auto& [r, c] : line) RefreshTerrainDecor(r, c);
  if (shortfall) OpenMessage(1, -1, Text(texts::NotEnoughMoneyText), 0);
  else PlaySound(1, 6);
  ViewField16 = 0;
  ShowBalloonsBySlots(marks);
}

void GameMain::RunClearing(GameMain&) {
  if (ViewField16 == 1) {
    RemoveRoadLine();
    return;
  }
  const int32_t code = ObjectGrid[CursorRow][CursorCol];
  if (TileGrid[CursorRow][CursorCol] == 1 && (code < 20 || code >= 40)) SetLineStart();
  else ClearTile();
}

}  // namespace game
