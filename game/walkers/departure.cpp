#include "game/walkers/departure.h"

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

}  // namespace game
