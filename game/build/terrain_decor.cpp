#include "game/build/terrain_decor.h"

#include "game/state/game_main.h"

namespace game {

void GameMain::RefreshTerrainDecor(int32_t row, int32_t col) { TerrainDecorCalls::Tiles.emplace_back(row, col); }

}  // namespace game
