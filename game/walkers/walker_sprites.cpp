// Where a walker's sprite is drawn: the flight across the screen of a rising transport, the
// projection of its map position smoothed over the trail, and the anchor of its second figure.
#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "game/walkers/screen_projection.h"
#include "game/walkers/walker_frames.h"
#include "game/walkers/walker_pools.h"
#include "runtime/intmath.h"

namespace game {
void GameMain::FlyActor(int32_t i) {
  SimTraceMarker = 1091;
  const int32_t s = ActorsField27[i];
  const int32_t n = ActorsField42[i];
  const int32_t px = ActorsField49[i][n - 2], py = ActorsField50[i][n - 2];
  ActorsField05[i] += 1;
  const auto [tx, ty] = FlightTarget(i);
  const int32_t angle = DirectionAngle(MapSpriteX[s], MapSpriteY[s], tx, ty);
  ActorsField02[i] = static_cast<int16_t>(angle);
  const int32_t f = std::min(ActorsField05[i], 10);
  const int32_t v = TableGCol4[ActorsField34[i]];
  const int32_t k = ((angle * 2 + 900) / 3) % 240;
  // The flight speeds up over its first ten ticks.
  if (WeightedDistance(MapSpriteX[s], MapSpriteY[s], tx, ty) > v / 4) {
    const int32_t step = v * f / 10;
    int32_t dx = step * WalkTableA[k] / 1000, dy = step * WalkTableB[k] / 1000;
    // A slow transport's full-speed step can round to nothing on both axes, which would leave it
    // in the air for ever; it then creeps a pixel toward the target on each axis not yet reached.
    // Only such a stalled flight moves differently, so every flight that lands keeps its path.
    if (dx == 0 && dy == 0 && f == 10) {
      dx = (tx > MapSpriteX[s]) - (tx < MapSpriteX[s]);
      dy = (ty > MapSpriteY[s]) - (ty < MapSpriteY[s]);
    }
    MapSpriteX[s] += dx;
    MapSpriteY[s] += dy;
  }
  if (WeightedDistance(MapSpriteX[s], MapSpriteY[s], tx, ty) > v / 4) return;
  ActorsField41[i] = static_cast<int8_t>(n - 2);
  ActorX[i] = px;
  ActorY[i] = py;
  // A fresh trail: the sprite placement after the landing does not smooth the jump.
  const int32_t newest = ActorsField38[i].Length() - 1;
  ActorsField38[i][newest] = 0;
  ActorsField39[i][newest] = 0;
  ActorsField19[i] = 1;
}

namespace {

// The placement past the trail's shift, over the trail's two rows as `Trail` reads them: the
// checked views, or their stores when both rows are known to hold `length` points.
template <class P, class Trail>
[[gnu::always_inline]] inline void PlaceOnTrail(const P& p, int32_t i, int32_t s, int32_t length, const Trail& trailX,
                                                const Trail& trailY) {
  using G = GameMain;
  if (p.State(i) == 11) {
    const int32_t g = p.RideKind(p.Ride(i));
    const int32_t dir = WalkerScreenFacing(p.Heading(i));
    const int32_t blink = (G::FrameCounter / 2) % 2;
    if (g == 8) p.Frame(i) = static_cast<int16_t>(blink + dir * 4 + 162);
    if (g == 9) p.Frame(i) = static_cast<int16_t>(blink + dir * 3 + 221);
    return;
  }
  const int32_t x = p.X(i), y = p.Y(i);
  const int32_t newest = length - 1;
  trailX[newest] = static_cast<int16_t>(WalkerScreenXOf(x, y, p.SpriteWidth(s)));
  trailY[newest] = static_cast<int16_t>(WalkerScreenYOf(x, y, p.SpriteHeight(s), GroundScreenY(x, y)));
  if (length > 1 && (rt::AbsWrap(trailX[newest] - trailX[newest - 1]) > 50 ||
                     rt::AbsWrap(trailY[newest] - trailY[newest - 1]) > 50)) {
    for (int32_t k = 0; k < newest; ++k) {
      trailX[k] = trailX[newest];
      trailY[k] = trailY[newest];
    }
  }
  if (p.PinX(i) == 0 && p.PinY(i) == 0) {
    int32_t sumX = 0, sumY = 0;
    for (int32_t k = 0; k < length; ++k) {
      sumX += trailX[k];
      sumY += trailY[k];
    }
    p.SpriteX(s) = static_cast<int16_t>(sumX / length);
    p.SpriteY(s) = static_cast<int16_t>(sumY / length);
  } else {
    p.SpriteX(s) = p.PinX(i);
    p.SpriteY(s) = p.PinY(i);
  }
}

// Each point moves one place toward the oldest, carried from the newest down: a short trail costs
// no copy call, and rows that are one store still shift once.
template <class P>
[[gnu::always_inline]] inline void ShiftAndPlace(const P& p, int32_t i, int32_t s, int32_t length, int16_t* x,
                                                 int16_t* y) {
  int16_t carryX = x[length - 1], carryY = y[length - 1];
  for (int32_t k = length - 2; k >= 0; --k) {
    const int16_t oldX = x[k], oldY = y[k];
    x[k] = carryX;
    y[k] = carryY;
    carryX = oldX;
    carryY = oldY;
  }
  PlaceOnTrail(p, i, s, length, x, y);
}

template <class P>
void Place(const P& p, int32_t i) {
  GameMain::SimTraceMarker = 1092;
  const int32_t s = p.Sprite(i);
  p.SpriteWidth(s) = 16;
  p.SpriteHeight(s) = 29;
  const int32_t length = p.TrailX(0).Length();
  // Every walker every tick: the trail is seen in place (nothing here replaces a pool), unchecked
  // when both its rows hold the whole trail.
  const PoolView<int16_t> trailX(p.TrailX(i)), trailY(p.TrailY(i));
  if (length >= 1 && trailX.Length() >= length && trailY.Length() >= length) {
    int16_t* const x = trailX.Data();
    int16_t* const y = trailY.Data();
    // Every walker's trail has the pool's length of three: that length is unrolled.
    if (length == 3) {
      ShiftAndPlace(p, i, s, 3, x, y);
    } else {
      ShiftAndPlace(p, i, s, length, x, y);
    }
  } else {
    for (int32_t k = 0; k < length - 1; ++k) {
      trailX[k] = trailX[k + 1];
      trailY[k] = trailY[k + 1];
    }
    PlaceOnTrail(p, i, s, length, trailX, trailY);
  }
}

}  // namespace

void GameMain::PlaceActorSprite(int32_t i) { Place(CheckedWalkerPools{}, i); }

void PlaceSeenActorSprite(const SeenWalkerPools& pools, int32_t i) { Place(pools, i); }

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
