// One tick of every walker: the slot test, the tile lookup and cache, the role count, the
// countdowns, the destination check, the planning gate and the sections in their order.
#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "game/walkers/walker_pools.h"
#include "game/walkers/walker_seams.h"

namespace game {

void GameMain::UpdateActors() {
  RoleActorCounts = rt::Array<int32_t>(RoleCountLength);
  // The walker pools are seen in place for the pass: no section replaces one.
  const auto active = ViewOf(ActorActive);
  const auto timer = ViewOf(ActorTimer);
  const auto field19 = ViewOf(ActorsField19);
  const auto field32 = ViewOf(ActorsField32);
  const auto tileRow = ViewOf(ActorTileRow);
  const auto tileCol = ViewOf(ActorTileCol);
  const auto field06 = ViewOf(ActorsField06);
  const auto field11 = ViewOf(ActorsField11);
  const auto field13 = ViewOf(ActorsField13);
  const auto field14 = ViewOf(ActorsField14);
  const auto character = ViewOf(ActorCharacter);
  const auto x = ViewOf(ActorX);
  const auto y = ViewOf(ActorY);
  const auto field56 = ViewOf(ActorsField56);
  // The step and the sprite placement read a slot's entries unchecked where it is in every pool.
  const SeenWalkerPools seen;
  // The anchor of the second figure is taken only in frames 24 to 27: the others pass it by here.
  const auto anchor = [&](int32_t i) {
    SimTraceMarker = 1093;
    if (field56[i] >= 24 && field56[i] <= 27) CaptureActorAnchor(i);
  };
  // The high-water mark is read again before every slot.
  for (int32_t i = 0; i < ActorHighWater; ++i) {
    if (active[i] < 1) continue;
    SimTraceMarker = 900;
    const int32_t row = x[i] / 600, col = y[i] / 600;
    // The building the walker stood in when its update began, for the whole iteration.
    const int32_t b = TileGrid[row][col] == 3 ? ObjectGrid[row][col] : -2;
    if (row != tileRow[i] || col != tileCol[i]) {
      tileRow[i] = static_cast<int16_t>(row);
      tileCol[i] = static_cast<int16_t>(col);
      if (x[i] >= 1200 && y[i] >= 1200 && row < MapRows - 2 && col < MapCols - 2 && TileGrid[row][col] == 1) {
        SimTraceMarker = 1102;
        CountPassersBy(i, row, col);
      }
    }
    SimTraceMarker = 901;
    const int32_t role = CharacterFlag[character[i]];
    if (role >= 0) RoleActorCounts[RoleId[role]] += 1;
    if (field06[i] > 0) field06[i] -= 1;
    if (field32[i] > 0) field32[i] -= 1;
    SimTraceMarker = 1114;
    UpdateActorPeriodic(i);
    SimTraceMarker = 902;
    const int32_t state = field19[i];
    const int32_t d = field14[i];
    if (state != 0 && state != 6 && d >= 0 && !(BuildingInUse[d] != 0 && BuildingState[d] == 0)) field19[i] = 0;

    if (field06[i] != 0 || timer[i] != 0) {
      anchor(i);
      continue;
    }
    SimTraceMarker = 903;
    const int32_t home = field13[i];
    const int32_t convoy = field11[i];
    const bool convoyOk = convoy == -1 || (convoy >= 0 && ActorPathsField16[convoy][0] == i);
    if (home >= 0 && convoyOk && field19[i] == 0 && (b != home || BuildingState[home] == 0)) {
      SimTraceMarker = 1103;
      PlanActorTrip(i, b);
    }
    SimTraceMarker = 1106;
    UpgradeActorHome(i, b);
    if (field19[i] == 2) VisitTick(i);
    if (field19[i] == 4) PartyWaitTick(i);
    if (field19[i] == 1) {
      FollowPath(i);
      if (seen.Holds(i)) {
        StepSeenActor(seen, i, b);
      } else {
        StepActor(i, b);
      }
    }
    if (field19[i] == 11) FlyActor(i);
    if (seen.Holds(i)) {
      PlaceSeenActorSprite(seen, i);
    } else {
      PlaceActorSprite(i);
    }
    anchor(i);
  }
  SimTraceMarker = 15000;
}

}  // namespace game
