// The select key in placement mode (a building at the cursor after the placement check, the
// terrain tools, and the line actions of line_actions.cpp) and in move mode (a walker's home to
// the cursor tile).
#include "game/app/item_pool.h"
#include "game/app/touch_button_layer.h"
#include "game/build/map_cells.h"
#include "game/build/value_balloons.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {
namespace {

using G = GameMain;

constexpr int32_t kDigTool = 12, kRaiseTool = 14, kLowerTool = 119, kClearingTool = 2;

int32_t CarriedRow() { return G::BuildingKindRowOfId[G::CursorMode]; }

// The land price: the value of every footprint tile of the carried kind at the cursor.
int32_t LandPrice(int32_t kindRow) {
  return FootprintValue(G::BuildingKindFootprint[kindRow], G::CursorRow, G::CursorCol);
}

// Lack of money replaces whatever the placement check found, so it is reported first. With a price
// of 500 and land worth 80, 570 in hand gives status 1 even on a taken tile.
int32_t StatusWithMoney(int32_t kindRow) {
  const int32_t cost = LandPrice(kindRow);
  int32_t status = G::CheckPlacementAtCursor();
  if (G::Money < G::BuildingKindPrice[kindRow] + cost) status = 1;
  return status;
}

// Status 0 must be ruled out by the caller, as it would fall to the default and read as the limit
// text.
texts::Key StatusText(int32_t status) {
  switch (status) {
    case 1:
      return texts::PlacementStatusMoney;
    case 2:
      return texts::PlacementStatusNotLevel;
    case 3:
      return texts::PlacementStatusTaken;
    case 4:
      return texts::PlacementStatusOutside;
    default:
      return texts::PlacementStatusLimit;
  }
}

void FinishAction() {
  G::WorldDirty = 0;
  G::RequestRedraw();
}

void PlaceSingle(GameMain& scene) {
  const int32_t kindRow = CarriedRow();
  const int32_t price = G::BuildingKindPrice[kindRow];
  // The land is valued before the building stands on it, and the same amount is charged further
  // down.
  const int32_t cost = LandPrice(kindRow);
  const int32_t status = StatusWithMoney(kindRow);
  if (status != 0) {
    G::OpenMessage(1, -1, Text(StatusText(status)), 0);
    return;
  }
  const int32_t row = G::CursorRow, col = G::CursorCol;
  // The values have to be taken before PlaceBuilding changes them, because the balloons after it
  // show the difference.
  TakeValuesByOffsets(row, col);
  const int32_t slot = G::PlaceBuilding(G::CursorMode, row, col, 0, 0, G::ViewField17);
  // On failure the function leaves before the charge, the effect and the sound.
  if (slot < 0) {
    G::OpenMessage(1, -1, Text(texts::PlacementFailedText), 0);
    return;
  }
  if (auto layer = scene.ButtonLayer.As<TouchButtonLayer>()) {
    const int32_t lift = (G::HeightGrid[row][col] / 20) * 15;
    const float x = static_cast<float>((row - col) * 30 - G::ScrollX);
    const float y = static_cast<float>((row + col) * 15 - G::ScrollY - lift);
    rt::Ref<PoolItem> item = TouchButtonLayer::SpawnEffect(layer, PoolItem::kBuilding, x, y, -1, nullptr);
    if (item) {
      rt::Array<int32_t> data(4);
      // The effect gets the kind and the turn, so it carries what was placed even if the preview
      // is turned afterwards.
      data[2] = kindRow;
      data[3] = G::ViewField17;
      item->Data = rt::New<IntData>(data);
    }
  }
  ShowBalloonsByOffsets(row, col, slot);
  G::ViewField18 = kindRow;
  // Widened to 64 bits before the sum, so a high price plus a high land value cannot overflow.
  G::AddMoney(-(static_cast<int64_t>(price) + cost), G::BuildingKindUpkeepCategory[kindRow]);
  G::PlaySound(1, 6);
  // A kind with a limit: the new building counts, as the weekly recount will count it.
  const int32_t limit = G::BuildingKindPlacedCount[kindRow];
  // The count has not been raised yet, hence the + 1: with a limit of 3 and a count of 2 this was
  // the third building, and placement mode ends. A negative limit means none.
  if (limit >= 0 && G::BuildingKindCounts[G::CursorMode] + 1 >= limit) G::SimMode = 0;
}

}  // namespace

// Returns 0 when the carried kind fits at the cursor, else the number StatusText turns into words.
// The cursor's grid cells are read without a range test, so callers check the area first. A later
// finding replaces an earlier one, so with several faults the last one found is reported.
int32_t GameMain::CheckPlacementAtCursor() {
  const int32_t row = CursorRow, col = CursorCol;
  const int32_t kindRow = BuildingKindRowOfId[CursorMode];
  const int32_t h = HeightGrid[row][col];
  const int32_t type = TileGrid[row][col];
  int32_t status = 0;
  // The remainder of the height by 20 is the slope: 40 is level, 43 is not and gives status 2.
  if (type == 0 || type == 1) status = h % 20 == 0 ? 0 : 2;
  else status = 3;
  const std::vector<std::pair<int32_t, int32_t>> tiles = FootprintOffsets(BuildingKindFootprint[kindRow]);
  // Starts at 1 because entry 0 stands for the origin tile, which is checked above.
  for (size_t i = 1; i < tiles.size(); ++i) {
    const int32_t r = row + tiles[i].first, c = col + tiles[i].second;
    if (!G::InInnerArea(r, c)) {
      status = 4;
      continue;
    }
    const int32_t t = TileGrid[r][c];
    // Level is not enough, the tiles must also lie at the origin's height: 20 next to 40 is
    // refused.
    if (t != 0 && t != 1) status = 3;
    else if (HeightGrid[r][c] % 20 != 0 || HeightGrid[r][c] != h) status = 2;
  }
  const int32_t limit = BuildingKindPlacedCount[kindRow];
  // Reaching the limit outranks the terrain results, whatever the tiles gave.
  if (limit >= 0 && BuildingKindCounts[CursorMode] >= limit) status = 5;
  return status;
}

void GameMain::RunPlacementAction(GameMain& scene) {
  // The tools below index the grids at the cursor, so this test guards them all.
  if (!G::InInnerArea(CursorRow, CursorCol)) {
    FinishAction();
    return;
  }
  const int32_t kindRow = CarriedRow();
  if (BuildingKindClass[kindRow] == 10) {
    // Kinds of class 10 have ids counted from 120; the difference is the road kind that the tile
    // rules take, so id 121 gives 1.
    RunRoadLine(CursorMode - 120);
  } else if (CursorMode == kClearingTool) {
    RunClearing(scene);
  } else if (CursorMode == kDigTool) {
    // Only a cell the dig changes: elsewhere the tool would play "done" for nothing and could
    // still flood the border cell.
    if (DiggableCell(CursorRow, CursorCol)) {
      // The last argument 0 digs; ClearTile passes 1 to drain.
      SetWaterTile(CursorRow, CursorCol, 0);
      RefreshTerrainDecor(CursorRow, CursorCol);
      PlaySound(1, 6);
    }
  } else if (CursorMode == kRaiseTool) {
    ChangeGroundLevel(CursorRow, CursorCol, 0, 0);
    OpenMessage(0, 0, Text(texts::RaiseGroundText), 0);
  } else if (CursorMode == kLowerTool) {
    ChangeGroundLevel(CursorRow, CursorCol, 1, 0);
    OpenMessage(0, 0, Text(texts::LowerGroundText), 0);
  } else {
    PlaceSingle(scene);
  }
  FinishAction();
}

void GameMain::RunMoveAction(GameMain&) {
  // The home keeps its slot and is rewritten in place, so whatever refers to it by slot still
  // finds it after the move.
  const int32_t slot = FreeBuildingSlot;
  const int32_t kindRow = CarriedRow();
  const int32_t row = CursorRow, col = CursorCol;
  // The move rewrites only the origin tile: a cursor outside the area or a larger home is refused.
  if (!G::InInnerArea(row, col)) {
    OpenMessage(1, -1, Text(texts::PlacementStatusOutside), 0);
    return;
  }
  if (BuildingKindFootprint[kindRow] != 0) {
    OpenMessage(1, -1, Text(texts::PlacementFailedText), 0);
    return;
  }
  const int32_t status = StatusWithMoney(kindRow);
  if (status != 0) {
    // The other refusals share their words with placing; the limit has its own for a move.
    OpenMessage(1, -1, Text(status == 5 ? texts::MoveStatusLimit : StatusText(status)), 0);
    return;
  }
  const int32_t walker = FreeActorSlot;
  ResetActor(walker);
  // The puff appears at the old place, so kind, row and column are copied before they are
  // overwritten below.
  RemovalPuffFrame = 1;
  RemovalPuffFootprint = BuildingKindFootprint[BuildingKind[slot]];
  RemovalPuffRow = BuildingRow[slot];
  RemovalPuffCol = BuildingCol[slot];
  // The old tile becomes open ground with the same pair of values ClearTile writes. This has to
  // come before the new row and column are stored, since it finds the tile through the old ones.
  TileGrid[BuildingRow[slot]][BuildingCol[slot]] = 0;
  ObjectGrid[BuildingRow[slot]][BuildingCol[slot]] = 1;
  BuildingKind[slot] = static_cast<int16_t>(kindRow);
  BuildingState[slot] = 4;
  BuildingTimer[slot] = 0;
  BuildingSpriteId[slot] = static_cast<int16_t>(BuildingKindSpriteId[kindRow]);
  BuildingRow[slot] = static_cast<int16_t>(row);
  BuildingCol[slot] = static_cast<int16_t>(col);
  // Takes the slot alone, so the new kind and place are stored before the call.
  UpdateBuildingGeometry(slot);
  MapSpritesDirty = 1;
  WorldDirty = 0;
  RequestRedraw();
  SetSlotStatus(0, 46, 0, 50, BuildingsField04[slot]);
  // Type 3 with the slot beside it is what CursorBuilding looks for, so from here on the home can
  // be picked at its new tile.
  TileGrid[row][col] = 3;
  ObjectGrid[row][col] = static_cast<int16_t>(slot);

  const int32_t character = ActorCharacter[walker];
  const rt::String name = GetText(CharacterTextKey[character]);
  OpenMessage(0, -1, GetTextWith(Text(texts::HomeMovedText), name), 0);
  const rt::String title = GetText(RoleTextKey[CharacterFlag[character]]) + Text(texts::SeparatorText) +
                           GetTextWith(Text(texts::MoveNoticeTitleText), name);
  SetNoticeText(Text(texts::MoveNoticeText), MenuWindow::kNone, 1, 14, 4, title, GetActorValue(walker),
                GetActorIcon(walker));
  // Both selections are cleared so that the next select does not act on what was picked before the
  // move.
  SelectedObject = -1;
  SelectedObjectKind = -1;
  CursorVisible = -1;
  SimMode = 0;
}

}  // namespace game
