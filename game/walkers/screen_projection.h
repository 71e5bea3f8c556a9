// Where a map position lands on the screen for a walker's sprite: the projection the sprite
// placement and the kind-116 ride's trail share, the ground's lift, and the target of a flight.
#pragma once

#include <cstdint>

#include "game/state/game_main.h"
#include "game/walkers/walker_pools.h"

namespace game {

// Over the sprite's width and height as already read.
inline int32_t WalkerScreenXOf(int32_t x, int32_t y, int32_t width) {
  return x * 60 / 1200 - y * 60 / 1200 + width + 6;
}
inline int32_t WalkerScreenYOf(int32_t x, int32_t y, int32_t spriteHeight, int32_t height) {
  return x * 30 / 1200 + y * 30 / 1200 - spriteHeight + height + 7;
}
inline int32_t WalkerScreenX(int32_t x, int32_t y, int32_t sprite) {
  return WalkerScreenXOf(x, y, GameMain::MapSpritesField11[sprite]);
}
inline int32_t WalkerScreenY(int32_t x, int32_t y, int32_t sprite, int32_t height) {
  return WalkerScreenYOf(x, y, GameMain::MapSpritesField12[sprite], height);
}

// The lift on the screen of the ground under a map position: the tile's height, and along a
// slope the part of it the position has climbed; over the height grid as `Grid` reads it.
template <class Grid>
inline int32_t GroundScreenYOver(const Grid& heights, int32_t x, int32_t y) {
  const int32_t h = heights[x / 600][y / 600];
  if (h < 1) return 0;
  const int32_t base = h / 20 * 15;
  int32_t v;
  switch (h % 20) {
    case 1: v = (y / 600) * 600 - y + 600; break;
    case 2: v = (x / 600) * 600 - x + 600; break;
    case 3: v = y % 600; break;
    case 4: v = x % 600; break;
    default: return -base;
  }
  return -(v / 40) - base;
}
inline int32_t GroundScreenY(int32_t x, int32_t y) { return GroundScreenYOver(GameMain::HeightGrid, x, y); }

// The screen point a flying walker makes for: its spot before the destination door, lifted by the
// height of that tile.
struct ScreenPoint {
  int32_t x, y;
};
// Over the walker's sprite and that spot as already read, and the pools as `P` reads them
// (walker_pools.h).
template <class P>
inline ScreenPoint FlightTargetIn(const P& p, int32_t s, int32_t px, int32_t py) {
  const int32_t height = -(p.Heights()[px / 600][py / 600] / 20) * 15;
  const int32_t x = WalkerScreenXOf(px, py, p.SpriteWidth(s));
  return {x, WalkerScreenYOf(px, py, p.SpriteHeight(s), height)};
}
inline ScreenPoint FlightTargetOf(int32_t s, int32_t px, int32_t py) {
  return FlightTargetIn(CheckedWalkerPools{}, s, px, py);
}
inline ScreenPoint FlightTarget(int32_t i) {
  const int32_t s = GameMain::ActorsField27[i];
  const int32_t n = GameMain::ActorsField42[i];
  const int32_t px = GameMain::ActorsField49[i][n - 2], py = GameMain::ActorsField50[i][n - 2];
  return FlightTargetOf(s, px, py);
}

// Ticks within which a flight lands, at any speed, once its sprite is `distance` weighted pixels
// from its target: up to ten to reach full speed, then at least a pixel closer every tick.
inline int32_t FlightTicksBound(int32_t distance) { return 10 + distance; }

}  // namespace game
