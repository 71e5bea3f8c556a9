// Where a map position lands on the screen for a walker's sprite: the projection the sprite
// placement and the kind-116 ride's trail share.
#pragma once

#include <cstdint>

#include "game/state/game_main.h"

namespace game {

inline int32_t WalkerScreenX(int32_t x, int32_t y, int32_t sprite) {
  return x * 60 / 1200 - y * 60 / 1200 + GameMain::MapSpritesField11[sprite] + 6;
}
inline int32_t WalkerScreenY(int32_t x, int32_t y, int32_t sprite, int32_t height) {
  return x * 30 / 1200 + y * 30 / 1200 - GameMain::MapSpritesField12[sprite] + height + 7;
}

}  // namespace game
