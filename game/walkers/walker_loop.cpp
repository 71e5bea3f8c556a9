// One tick of every walker: the slot test, the tile lookup and cache, the role count, the
// countdowns, the destination check, the planning gate and the sections in their order.
#include "game/state/game_main.h"
#include "game/walkers/walker_seams.h"

namespace game {

void GameMain::UpdateActorPeriodic(int32_t actor) { WalkerSeams::Note("UpdateActorPeriodic", actor); }
void GameMain::UpdateActorEvents(int32_t actor) { WalkerSeams::Note("UpdateActorEvents", actor); }

void GameMain::UpdateActors() {
  RoleActorCounts = rt::Array<int32_t>(RoleCountLength);
  // The high-water mark is read again before every slot.
  for (int32_t i = 0; i < ActorHighWater; ++i) {
    if (ActorActive[i] < 1) continue;
    SimTraceMarker = 900;
    const int32_t row = ActorX[i] / 600, col = ActorY[i] / 600;
    // The building the walker stood in when its update began, for the whole iteration.
    const int32_t b = TileGrid[row][col] == 3 ? ObjectGrid[row][col] : -2;
    if (row != ActorTileRow[i] || col != ActorTileCol[i]) {
      ActorTileRow[i] = static_cast<int16_t>(row);
      ActorTileCol[i] = static_cast<int16_t>(col);
      if (ActorX[i] >= 1200 && ActorY[i] >= 1200 && row < MapRows - 2 && col < MapCols - 2 && TileGrid[row][col] == 1) {
        SimTraceMarker = 1102;
        CountPassersBy(i, row, col);
      }
    }
    SimTraceMarker = 901;
    const int32_t role = CharacterFlag[ActorCharacter[i]];
    if (role >= 0) RoleActorCounts[RoleId[role]] += 1;
    if (ActorsField06[i] > 0) ActorsField06[i] -= 1;
    if (ActorsField32[i] > 0) ActorsField32[i] -= 1;
    SimTraceMarker = 1114;
    UpdateActorPeriodic(i);
    SimTraceMarker = 902;
    const int32_t state = ActorsField19[i];
    const int32_t d = ActorsField14[i];
    if (state != 0 && state != 6 && d >= 0 && !(BuildingInUse[d] != 0 && BuildingState[d] == 0)) ActorsField19[i] = 0;

    if (ActorsField06[i] != 0 || ActorTimer[i] != 0) {
      CaptureActorAnchor(i);
      continue;
    }
    SimTraceMarker = 903;
    const int32_t home = ActorsField13[i];
    const int32_t convoy = ActorsField11[i];
    const bool convoyOk = convoy == -1 || (convoy >= 0 && ActorPathsField16[convoy][0] == i);
    if (home >= 0 && convoyOk && ActorsField19[i] == 0 && (b != home || BuildingState[home] == 0)) {
      SimTraceMarker = 1103;
      PlanActorTrip(i, b);
    }
    SimTraceMarker = 1106;
    UpgradeActorHome(i, b);
    if (ActorsField19[i] == 2) VisitTick(i);
    if (ActorsField19[i] == 4) PartyWaitTick(i);
    if (ActorsField19[i] == 1) {
      FollowPath(i);
      StepActor(i, b);
    }
    if (ActorsField19[i] == 11) FlyActor(i);
    PlaceActorSprite(i);
    CaptureActorAnchor(i);
  }
  SimTraceMarker = 15000;
}

}  // namespace game
