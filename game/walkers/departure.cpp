#include "game/walkers/departure.h"

#include <vector>

#include "game/state/game_main.h"

namespace game {

int32_t SendActor(int32_t i, int32_t row, int32_t col) {
  using G = GameMain;
  const int32_t t = G::TileGrid[row][col] == 3 ? G::ObjectGrid[row][col] : -1;
  if (G::ActorsField47[i] == 0 && G::ActorsField48[i] == 0) {
    G::ActorsField47[i] = static_cast<int16_t>(G::ActorX[i]);
    G::ActorsField48[i] = static_cast<int16_t>(G::ActorY[i]);
  }
  const int32_t length = t < 0 ? -1
                                : G::FindGridRoute(i, G::ActorsField47[i] / 600, G::ActorsField48[i] / 600,
                                                   G::BuildingRow[t], G::BuildingCol[t], 1, 0, 0);
  if (length < 0) {
    G::ActorsField58[i] = static_cast<int8_t>(G::ActorsField58[i] + 1);
    G::ActorsField06[i] = 50;
    if (G::ActorsField58[i] > 4) G::ResetActor(i);
    return -1;
  }
  const int32_t sprite = G::ActorsField27[i];
  G::ResetActorLinks(i);
  G::ActorsField58[i] = 0;
  G::ActorsField03[i] = 0;
  G::ActorsField04[i] = static_cast<int16_t>(length);
  G::MapSpritesField14[sprite] = 1;
  G::MapSpritesField15[sprite] = 0;
  G::ActorsField46[i] = 0;
  G::ActorsField14[i] = static_cast<int16_t>(t);
  G::ActorsField24[i] = 0;
  G::ActorsField15[i] = 0;
  G::ActorsField16[i] = 0;
  G::ActorsField12[i] = t == G::ActorsField13[i] ? 0 : static_cast<int8_t>(G::ActorsField12[i] + 1);
  G::ActorsField19[i] = 1;
  G::ActorTimer[i] = 0;
  G::ActorsField47[i] = 0;
  G::ActorsField48[i] = 0;
  G::ActorsField07[i] = 0;
  G::ActorsField08[i] = 0;
  G::ActorsField43[i] = 0;
  G::ActorsField44[i] = 0;
  return length;
}

int32_t WanderActors(std::mt19937& random) {
  using G = GameMain;
  std::vector<int32_t> open;
  for (int32_t b = 0; b < G::BuildingSlots; ++b)
    if (G::BuildingInUse[b] == 1 && G::BuildingState[b] == 0) open.push_back(b);
  if (open.empty()) return 0;
  int32_t failed = 0;
  for (int32_t a = 0; a < G::ActorHighWater; ++a) {
    if (G::ActorActive[a] < 1 || G::ActorsField06[a] != 0 || G::ActorTimer[a] != 0) continue;
    const int32_t state = G::ActorsField19[a];
    if (state != 0 && !(state == 2 && G::ActorsField05[a] >= 100)) continue;
    const int32_t b = open[random() % open.size()];
    if (SendActor(a, G::BuildingRow[b], G::BuildingCol[b]) < 0) ++failed;
  }
  return failed;
}

}  // namespace game
