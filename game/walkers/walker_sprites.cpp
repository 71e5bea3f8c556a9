// Where a walker's sprite is drawn: the flight across the screen of a rising transport, the
// placement over the trail as a single call (walker_motion.h holds the placement itself), and
// the anchor of its second figure.
#include <algorithm>

#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "game/walkers/screen_projection.h"
#include "game/walkers/walker_frames.h"
#include "game/walkers/walker_motion.h"
#include "game/walkers/walker_pools.h"
#include "game/walkers/weighted_distance.h"
#include "runtime/intmath.h"

namespace game {
namespace {

using G = GameMain;

// Over either way of reading the walker pools (walker_pools.h); the flight's own count lives
// outside them and is read checked.
template <class P>
void Fly(const P& p, int32_t i) {
  G::SimTraceMarker = 1091;
  const int32_t s = p.Sprite(i);
  const int32_t n = p.Points(i);
  const int32_t px = p.PathX(i)[n - 2], py = p.PathY(i)[n - 2];
  G::ActorsField05[i] += 1;
  const auto [tx, ty] = FlightTargetIn(p, s, px, py);
  // The sprite's position is read and moved in place (nothing here replaces its pools), its row
  // of y checked before that of x as the direction's arguments were.
  int32_t& y = p.SpriteY(s);
  int32_t& x = p.SpriteX(s);
  const int32_t angle = walker_motion::AngleOver(p.ArcTan(), x, y, tx, ty);
  p.Heading(i) = static_cast<int16_t>(angle);
  const int32_t f = std::min(G::ActorsField05[i], 10);
  const int32_t v = p.RideSpeed(p.Ride(i));
  const int32_t k = ((angle * 2 + 900) / 3) % 240;
  // The flight speeds up over its first ten ticks.
  if (WeightedDistanceOf(x, y, tx, ty) > v / 4) {
    const int32_t step = v * f / 10;
    int32_t dx = step * p.WalkA(k) / 1000, dy = step * p.WalkB(k) / 1000;
    // A slow transport's full-speed step can round to nothing on both axes, which would leave it
    // in the air for ever; it then creeps a pixel toward the target on each axis not yet reached.
    // Only such a stalled flight moves differently, so every flight that lands keeps its path.
    if (dx == 0 && dy == 0 && f == 10) {
      dx = (tx > x) - (tx < x);
      dy = (ty > y) - (ty < y);
    }
    x += dx;
    y += dy;
  }
  if (WeightedDistanceOf(x, y, tx, ty) > v / 4) return;
  p.Target(i) = static_cast<int8_t>(n - 2);
  p.X(i) = px;
  p.Y(i) = py;
  // A fresh trail: the sprite placement after the landing does not smooth the jump.
  const int32_t newest = p.TrailX(i).Length() - 1;
  p.TrailX(i)[newest] = 0;
  p.TrailY(i)[newest] = 0;
  p.State(i) = 1;
}

}  // namespace

void GameMain::FlyActor(int32_t i) { Fly(CheckedWalkerPools{}, i); }

void FlySeen(const SeenWalkerPools& pools, int32_t i) { Fly(pools, i); }

void GameMain::PlaceActorSprite(int32_t i) { walker_motion::Place(CheckedWalkerPools{}, i); }

void GameMain::CaptureActorAnchor(int32_t i) {
  SimTraceMarker = 1093;
  if (ActorsField56[i] < 24 || ActorsField56[i] > 27) return;
  const int32_t s = ActorsField27[i];
  const int32_t g = TableGId[ActorsField34[i]];
  if (g == 11) {
    ActorsField54[i] = MapSpriteX[s];
    ActorsField55[i] = MapSpriteY[s];
  } else if (g == 10) {
    ActorsField54[i] = MapSpriteX[s];
    ActorsField55[i] = MapSpriteY[s] - 1;
  }
}

}  // namespace game
