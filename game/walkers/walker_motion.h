// A walker's reach around its waypoint, its step toward the waypoint, its facing and walk frame,
// and the placement of its sprite (the projection of its map position smoothed over the trail),
// over either way of reading the walker pools (walker_pools.h): the single calls check every
// access, the walker pass reads the pools as seen for the pass and has these inlined into its loop.
#pragma once

#include <algorithm>
#include <cstdint>

#include "game/state/composite_value.h"
#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "game/walkers/planning.h"
#include "game/walkers/screen_projection.h"
#include "game/walkers/walker_frames.h"
#include "game/walkers/walker_pools.h"
#include "runtime/intmath.h"

namespace game {
namespace walker_motion {

using G = GameMain;

// Rounds both coordinates toward zero to a multiple of the grid, stored as 16-bit values.
inline void Realign(int32_t actor, int32_t grid) {
  G::ActorX[actor] = static_cast<int16_t>(G::ActorX[actor] / grid * grid);
  G::ActorY[actor] = static_cast<int16_t>(G::ActorY[actor] / grid * grid);
}

inline int32_t ComponentStep(int32_t actor, int32_t v) {
  if (v >= 3800 && v <= 3899) {
    Realign(actor, 40);
    return 40;
  }
  if (v >= -3899 && v <= -3800) {
    Realign(actor, 40);
    return -40;
  }
  return v / 100;
}

inline int32_t SnapFifty(int32_t actor, int32_t step) {
  if (step != 51 && step != -51) return step;
  Realign(actor, 50);
  return step > 0 ? 50 : -50;
}

// The direction in degrees from one map point to another, over the arctangent table as `T` reads it.
template <class T>
[[gnu::always_inline]] inline int32_t AngleOver(const T& table, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dx = rt::SubWrap(x2, x1), dy = rt::SubWrap(y2, y1);
  if (dx == 0 && dy == 0) return 0;
  const int32_t m = std::max(rt::AbsWrap(dx), rt::AbsWrap(dy));
  const int32_t r = rt::MulWrap(-15, dy) / m;
  const int32_t c = rt::MulWrap(15, dx) / m;
  if (r >= 0 && c >= 0) return (table[r][c] * 360 / 4096) % 360;
  if (r >= 0) return (table[r][-c] * -360 / 4096 + 180) % 360;
  if (c < 0) return (table[-r][-c] * 360 / 4096 + 180) % 360;
  return (table[-r][c] * -360 / 4096 + 360) % 360;
}

template <class P>
bool ConvoyFollower(const P& p, int32_t actor) {
  const int32_t convoy = p.Convoy(actor);
  return convoy >= 0 && G::ActorPathsField16[convoy][0] != actor;
}

// How near its waypoint a walker counts as there: a ride's reach follows its speed, and the first
// table-J row chosen widens any reach to 80.
template <class P>
[[gnu::always_inline]] inline int32_t ArrivalReach(const P& p, int32_t i) {
  int32_t reach = G::WalkArrivalReach;
  if (p.Ride(i) >= 1) {
    const int32_t v = p.RideSpeed(p.Ride(i)) * 25;
    reach = v < 510 ? 50 : v / 10;
  }
  if (SelectedTableJIs(0) && reach <= 80) reach = 80;
  return reach;
}

// The step toward the waypoint (wx, wy) already read for the walker's target.
template <class P>
[[gnu::always_inline]] inline void StepTo(const P& p, int32_t i, int32_t b, int32_t wx, int32_t wy) {
  int32_t dir = WalkerFacing(p.Heading(i));
  if (p.X(i) == wx && p.Y(i) == wy) {
    p.Frame(i) = static_cast<int16_t>(dir * 3);
  } else {
    const int32_t angle = AngleOver(p.ArcTan(), p.X(i), p.Y(i), wx, wy);
    p.Steps(i) = static_cast<int16_t>(p.Steps(i) + 1);
    p.Heading(i) = static_cast<int16_t>(angle);
    dir = WalkerFacing(angle);

    int32_t speed;
    if (p.Ride(i) != 0) {
      speed = 15;
    } else {
      const int32_t base = p.CharacterValue(p.Character(i));
      const int32_t v = CompositeValueOf(base, p.ValueCount(i));
      speed = v < 10 ? 10 : v < 21 ? 15 : 18;
      if (SelectedTableJIs(0)) speed = 20;
    }
    // Nothing below changes whether the walker follows in a convoy.
    const bool follower = ConvoyFollower(p, i);
    if (follower) speed = 20;
    const int32_t ramp = p.Ramp(i);
    if (ramp < 20 || (ramp >= 21 && ramp < 40)) p.Ramp(i) = static_cast<int8_t>(ramp + 1);
    const int32_t ride = p.Ride(i);
    if (ride > 0) {
      speed = p.RideSpeed(ride);
      const int32_t n = p.Points(i);
      const int32_t toBrake = G::WeightedDistance(p.X(i), p.Y(i), p.PathX(i)[n - 2], p.PathY(i)[n - 2]);
      if (toBrake <= 850 && p.Ramp(i) == 20) p.Ramp(i) = 21;
      const int32_t counter = p.Ramp(i);
      const int32_t a = counter > 20 ? 40 - counter : counter;
      const int32_t s = speed * a / 20;
      if (s < speed) speed = s + 1;
      if (speed < 11) speed = 10;
    }

    const int32_t k = ((angle * 2 + 900) / 3) % 240;
    const int32_t vx = speed * p.WalkA(k), vy = speed * p.WalkB(k);
    int32_t sx = ComponentStep(i, vx);
    int32_t sy = ComponentStep(i, vy);
    sx = SnapFifty(i, sx);
    sy = SnapFifty(i, sy);
    p.X(i) += sx;
    p.Y(i) += sy;

    p.Cycle(i) = static_cast<int8_t>(p.Cycle(i) + 1);
    if (p.Cycle(i) > 47) p.Cycle(i) = 0;
    const int32_t g = p.RideKind(p.Ride(i));
    const int32_t n = p.Cycle(i);
    const int32_t F = G::FrameCounter;
    int32_t frame = p.Frame(i);
    if (g < 1 && !follower) {
      frame = p.CycleFrame((n / 4) % 4) + dir * 3;
    } else if (g < 1) {
      frame = p.CycleFrame((n / 3) % 4) + dir * 3;
      if (p.Cycle(i) > 35) p.Cycle(i) = 0;
    } else if (g == 14) {
      frame = p.CycleFrame((n / 4) % 4) + dir * 3 + 100;
    } else if (g == 13) {
      frame = p.CycleFrame((n / 4) % 4) + dir * 3 + 260;
    } else if (g == 1) {
      frame = p.CycleFrame((n / 4) % 2) + dir * 3 + 121;
    } else if (g == 2 || g == 3) {
      frame = dir + 214;
    } else if (g >= 4 && g <= 7) {
      frame = p.CycleFrame(0) + g * 5 + dir + 120;
    } else if (g == 12) {
      frame = dir + 244;
    } else if (g == 8) {
      frame = (F / 2) % 2 + dir * 4 + 162;
    } else if (g == 9) {
      frame = (F / 2) % 2 + dir * 3 + 221;
    }
    p.Frame(i) = static_cast<int16_t>(frame);
  }
  if (b >= 0 && G::BuildingKindId[G::BuildingKind[b]] == 86) p.Frame(i) = static_cast<int16_t>(dir + 16);
  p.SpriteDepth(p.Sprite(i)) = 26;
}

template <class P>
[[gnu::always_inline]] inline void Step(const P& p, int32_t i, int32_t b) {
  G::SimTraceMarker = 1107;
  const int32_t target = p.Target(i);
  const int32_t wx = p.PathX(i)[target], wy = p.PathY(i)[target];
  StepTo(p, i, b, wx, wy);
}

// The placement past the trail's shift, over the trail's two rows as `Trail` reads them: the
// checked views, or their stores when both rows are known to hold `length` points.
template <class P, class Trail>
[[gnu::always_inline]] inline void PlaceOnTrail(const P& p, int32_t i, int32_t s, int32_t length, const Trail& trailX,
                                                const Trail& trailY) {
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
  trailY[newest] = static_cast<int16_t>(WalkerScreenYOf(x, y, p.SpriteHeight(s), GroundScreenYOver(p.Heights(), x, y)));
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
[[gnu::always_inline]] inline void Place(const P& p, int32_t i) {
  GameMain::SimTraceMarker = 1092;
  const int32_t s = p.Sprite(i);
  p.SpriteWidth(s) = 16;
  p.SpriteHeight(s) = 29;
  const int32_t length = p.TrailLength();
  // Every walker every tick: the trail is seen in place (nothing here replaces a pool), unchecked
  // when both its rows hold the whole trail.
  const rt::Array<int16_t>& rowX = p.TrailX(i);
  const rt::Array<int16_t>& rowY = p.TrailY(i);
  if (length >= 1 && !rowX.IsNull() && !rowY.IsNull() && rowX.Length() >= length && rowY.Length() >= length) {
    int16_t* const x = rowX.begin();
    int16_t* const y = rowY.begin();
    // Every walker's trail has the pool's length of three: that length is unrolled.
    if (length == 3) {
      ShiftAndPlace(p, i, s, 3, x, y);
    } else {
      ShiftAndPlace(p, i, s, length, x, y);
    }
  } else {
    const PoolView<int16_t> trailX(rowX), trailY(rowY);
    for (int32_t k = 0; k < length - 1; ++k) {
      trailX[k] = trailX[k + 1];
      trailY[k] = trailY[k + 1];
    }
    PlaceOnTrail(p, i, s, length, trailX, trailY);
  }
}

}  // namespace walker_motion
}  // namespace game
