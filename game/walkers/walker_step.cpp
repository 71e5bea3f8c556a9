// The walker's step towards its waypoint in 1/600 tile, its facing and walk frame; the direction
// function; the ground height under a walker.
#include "game/state/game_main.h"
#include "game/walkers/screen_projection.h"
#include "game/walkers/walker_frames.h"
#include "game/walkers/walker_pools.h"
#include "runtime/intmath.h"

namespace game {
namespace {

using G = GameMain;

// Rounds both coordinates toward zero to a multiple of the grid, stored as 16-bit values.
void Realign(int32_t actor, int32_t grid) {
  G::ActorX[actor] = static_cast<int16_t>(G::ActorX[actor] / grid * grid);
  G::ActorY[actor] = static_cast<int16_t>(G::ActorY[actor] / grid * grid);
}

int32_t ComponentStep(int32_t actor, int32_t v) {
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

int32_t SnapFifty(int32_t actor, int32_t step) {
  if (step != 51 && step != -51) return step;
  Realign(actor, 50);
  return step > 0 ? 50 : -50;
}

template <class P>
bool ConvoyFollower(const P& p, int32_t actor) {
  const int32_t convoy = p.Convoy(actor);
  return convoy >= 0 && G::ActorPathsField16[convoy][0] != actor;
}

template <class P>
void Step(const P& p, int32_t i, int32_t b) {
  G::SimTraceMarker = 1107;
  const int32_t target = p.Target(i);
  const int32_t wx = p.PathX(i)[target], wy = p.PathY(i)[target];
  int32_t dir = WalkerFacing(p.Heading(i));
  if (p.X(i) == wx && p.Y(i) == wy) {
    p.Frame(i) = static_cast<int16_t>(dir * 3);
  } else {
    const int32_t angle = G::DirectionAngle(p.X(i), p.Y(i), wx, wy);
    p.Steps(i) = static_cast<int16_t>(p.Steps(i) + 1);
    p.Heading(i) = static_cast<int16_t>(angle);
    dir = WalkerFacing(angle);

    int32_t speed;
    if (p.Ride(i) != 0) {
      speed = 15;
    } else {
      const int32_t v = G::GetCompositeValue(i, 0);
      speed = v < 10 ? 10 : v < 21 ? 15 : 18;
      if (G::SelectedTableJRow >= 0 && G::TableJId[G::SelectedTableJRow] == 0) speed = 20;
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

}  // namespace

int32_t GameMain::DirectionAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t dx = rt::SubWrap(x2, x1), dy = rt::SubWrap(y2, y1);
  if (dx == 0 && dy == 0) return 0;
  const int32_t m = std::max(rt::AbsWrap(dx), rt::AbsWrap(dy));
  const int32_t r = rt::MulWrap(-15, dy) / m;
  const int32_t c = rt::MulWrap(15, dx) / m;
  const auto& T = ArcTanTable;
  if (r >= 0 && c >= 0) return (T[r][c] * 360 / 4096) % 360;
  if (r >= 0) return (T[r][-c] * -360 / 4096 + 180) % 360;
  if (c < 0) return (T[-r][-c] * 360 / 4096 + 180) % 360;
  return (T[-r][c] * -360 / 4096 + 360) % 360;
}

void GameMain::StepActor(int32_t i, int32_t b) { Step(CheckedWalkerPools{}, i, b); }

void StepSeenActor(const SeenWalkerPools& pools, int32_t i, int32_t b) { Step(pools, i, b); }

int32_t GameMain::GetEntityScreenY(int32_t i) { return GroundScreenY(ActorX[i], ActorY[i]); }

}  // namespace game
