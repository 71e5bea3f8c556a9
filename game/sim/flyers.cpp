// Flyers over the map (map sprites flying from tile to tile, drawn at the mean of their last
// screen positions) and the drifting objects that cross the view and come back ahead of it.
#include <cstdlib>

#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "runtime/intmath.h"

namespace game {
namespace {

using G = GameMain;

constexpr int32_t kFlyerSpriteType = 7;
constexpr int32_t kFlyerWidth = 18;
constexpr int32_t kFlyerHeight = 19;
constexpr int32_t kFlyerLift = 64;
// The largest step on either screen axis, between two ticks, that the trail still smooths.
constexpr int32_t kJump = 50;

// Binds flyer i to a free map sprite and places it at 300, 300, the centre of the first tile in
// 1/600 tile. Without a free sprite the in-use mark stays 0, which is what makes UpdateFlyer call
// here again.
void SpawnFlyer(int32_t i) {
  G::FreeMapSprite = G::FindFreeMapSprite();
  const int32_t s = G::FreeMapSprite;
  if (s < 0) return;  // tried again next tick
  G::ProgressField01[i] = 1;
  G::ProgressField05[i] = 300;
  G::ProgressField06[i] = 300;
  G::ProgressField02[i] = s;
  G::ProgressField03[i] = i % 3;
  G::MapSpriteInUse[s] = 1;
  G::MapSpritesField03[s] = static_cast<int16_t>(i);
  G::MapSpritesField14[s] = 1;
  G::MapSpritesField04[s] = kFlyerSpriteType;
  G::MapSpritesField15[s] = 0;
  // The high-water mark is one past the last used slot, so taking slot 12 raises it to at least
  // 13.
  if (G::MapSpriteHighWater <= s) G::MapSpriteHighWater = s + 1;
  G::MapSpritesDirty = 1;
}

// A target tile between 4 and size - 3, its centre in 1/600 tile.
int32_t TargetCoordinate(int32_t size) { return rt::AddWrap(rt::MulWrap(G::Rand(size - 6), 600), 2700); }

// Turns the heading towards the target by at most 15 degrees, then moves along the new heading, so
// the flyer curves instead of snapping round.
void TurnAndMove(int32_t i, int32_t s) {
  const int32_t x = G::ProgressField05[i], y = G::ProgressField06[i];
  const int32_t a = G::DirectionAngle(x, y, G::ProgressField07[i], G::ProgressField08[i]);
  const int32_t h = rt::ModPos(G::ProgressField04[i], 360);
  // The difference lies in 0 to 359; up to 179 turns upwards, the rest downwards. 30 gives +10, 90
  // gives +15, 340 gives -(20 / 3) = -6, and an error under 3 degrees gives no turn.
  const int32_t d = rt::ModPos(a - h, 360);
  int32_t turn;
  if (d <= 179)
    turn = d < 45 ? d / 3 : 15;
  else
    turn = d > 315 ? -((360 - d) / 3) : -15;
  int32_t heading = h + turn;
  if (heading < -90) heading += 360;
  if (heading > 269) heading -= 360;
  // The step above can leave a negative heading, as 300 becomes -60; this brings it back to 0 to
  // 359.
  heading = (heading + 360) % 360;
  G::ProgressField04[i] = heading;
  // The walk tables are read in 240 steps of 1.5 degrees, shifted so that heading 270 is entry 0:
  // heading 0 gives 300 % 240 = 60, heading 90 gives 120.
  const int32_t k = ((2 * heading + 900) / 3) % 240;
  const int32_t speed = G::ProgressField13[i];
  G::ProgressField05[i] = rt::AddWrap(x, rt::MulWrap(speed, G::WalkTableA[k]) / 100);
  G::ProgressField06[i] = rt::AddWrap(y, rt::MulWrap(speed, G::WalkTableB[k]) / 100);
  // Picks one of four values by quarter turns centred on the axes: headings 46 to 135 give 0, 136
  // to 225 give 57, 226 to 315 give 38, and the rest 19.
  G::MapSpritesField08[s] = static_cast<int16_t>(((495 - heading) % 360) / 90 * 19);
}

// Shifts the trail by one, appends the current screen position and puts the sprite at the mean of
// the trail, which smooths its path. The trail needs at least one entry.
void UpdateTrail(int32_t i, int32_t s) {
  // The trail's stores are seen in place (nothing here replaces them), each access failing as
  // the store's own.
  const rt::Array<int32_t>& trailX = G::ProgressField09[i];
  const rt::Array<int32_t>& trailY = G::ProgressField10[i];
  const int32_t n = trailX.Length();
  const PoolView<int32_t> tx(trailX), ty(trailY);
  for (int32_t k = 0; k + 1 < n; ++k) {
    tx[k] = tx[k + 1];
    ty[k] = ty[k + 1];
  }
  const int32_t x = G::ProgressField05[i], y = G::ProgressField06[i];
  // The size read here is the one stored at the end of the previous tick.
  tx[n - 1] = static_cast<int16_t>(rt::MulWrap(rt::SubWrap(x, y), 60) / 1200 + G::MapSpritesField11[s]);
  // One tile (600 units) along x moves the sprite 30 across and 15 down; along y it moves 30 back
  // and 15 down.
  ty[n - 1] = static_cast<int16_t>(rt::MulWrap(rt::AddWrap(x, y), 30) / 1200 - G::MapSpritesField12[s]);
  const auto apart = [](int64_t a, int64_t b) { return std::abs(a - b) > kJump; };
  // After a jump the old positions would drag the mean across the map for several ticks, so the
  // whole trail is filled with the newest one.
  if (n >= 2 && (apart(tx[n - 1], tx[n - 2]) || apart(ty[n - 1], ty[n - 2]))) {
    for (int32_t k = 0; k + 1 < n; ++k) {
      tx[k] = tx[n - 1];
      ty[k] = ty[n - 1];
    }
  }
  int32_t sumX = 0, sumY = 0;
  for (int32_t k = 0; k < n; ++k) {
    sumX = rt::AddWrap(sumX, tx[k]);
    sumY = rt::AddWrap(sumY, ty[k]);
  }
  G::MapSpriteX[s] = static_cast<int16_t>(sumX / n);
  G::MapSpriteY[s] = static_cast<int16_t>(sumY / n);
  G::MapSpritesField11[s] = kFlyerWidth;
  G::MapSpritesField12[s] = kFlyerHeight;
  // The height must be stored first; with the lift set in UpdateFlyer this is 19 + 64 = 83.
  G::MapSpritesField13[s] = static_cast<int16_t>(G::MapSpritesField12[s] + G::MapSpritesField15[s]);
}

// One tick of a flyer: spawn, or pick a target if it has none, then either arrive or move. Arrival
// only clears the target mark, so the next tick picks a new target and the flight never ends here.
void UpdateFlyer(int32_t i) {
  if (G::ProgressField01[i] == 0) {
    SpawnFlyer(i);  // the spawn uses up the flyer's tick
    return;
  }
  const int32_t s = G::ProgressField02[i];
  if (G::ProgressField11[i] == 0) {
    G::ProgressField11[i] = 1;
    G::ProgressField07[i] = TargetCoordinate(G::MapRows);
    G::ProgressField08[i] = TargetCoordinate(G::MapCols);
    G::ProgressField13[i] = 20;
  }
  G::MapSpritesField15[s] = kFlyerLift;
  const int32_t dx = rt::SubWrap(G::ProgressField07[i], G::ProgressField05[i]);
  const int32_t dy = rt::SubWrap(G::ProgressField08[i], G::ProgressField06[i]);
  // Distance along the second axis weighs one and a half times: 20 and 20 give 50 and count as
  // arrived, 20 and 21 give 51 and do not. The 64-bit values keep abs from overflowing.
  const int64_t metric = std::abs(static_cast<int64_t>(dx)) + std::abs(static_cast<int64_t>(dy)) * 150 / 100;
  if ((dx == 0 && dy == 0) || metric <= 50) {
    G::ProgressField05[i] = G::ProgressField07[i];
    G::ProgressField06[i] = G::ProgressField08[i];
    G::ProgressField11[i] = 0;
  } else if (G::ProgressField13[i] >= 1) {
    TurnAndMove(i, s);
  }
  UpdateTrail(i, s);
}

// Positions are in tenths of a scroll unit. A drifter moves left and down at two to one, and is
// placed anew once it is far enough past the left edge; no other edge is tested.
void UpdateDrifter(int32_t j) {
  if (G::ProgressField16[j] == 3) {
    G::ProgressField14[j] = rt::SubWrap(G::ProgressField14[j], 40);
    G::ProgressField15[j] = rt::AddWrap(G::ProgressField15[j], 20);
  } else {
    G::ProgressField14[j] = rt::SubWrap(G::ProgressField14[j], 12);
    G::ProgressField15[j] = rt::AddWrap(G::ProgressField15[j], 6);
  }
  // With ScrollX 0, -3610 gives -361 + 60 = -301 and is replaced, while -3609 gives -300 and
  // drifts on.
  if (rt::AddWrap(rt::SubWrap(G::ProgressField14[j] / 10, G::ScrollX), 60) > -301) return;
  // The new place is 240 to 1039 units right of the view's left edge, and the next line puts it
  // from 400 above the top edge to 299 below it.
  G::ProgressField14[j] = rt::AddWrap(rt::MulWrap(rt::AddWrap(G::ScrollX, G::Rand(800)), 10), 2400);
  G::ProgressField15[j] = rt::SubWrap(rt::MulWrap(rt::AddWrap(G::ScrollY, G::Rand(700)), 10), 4000);
  switch (G::Rand(3)) {
    case 0:
      G::ProgressField16[j] = 0;
      G::ProgressField17[j] = 0;
      G::ProgressField18[j] = 80 + G::Rand(20);
      break;
    case 1:
      G::ProgressField16[j] = 1;
      G::ProgressField17[j] = 0;
      G::ProgressField18[j] = 70 + G::Rand(20);
      break;
    default:
      G::ProgressField16[j] = 2;
      G::ProgressField17[j] = 1;
      G::ProgressField18[j] = 55 + G::Rand(10);
      break;
  }
  // Runs after the switch because it overrides the variant chosen there, in one case of ten. The
  // second draw is made only when the count allows it.
  if (G::BuildingKindCounts[71] >= 1 && G::Rand(10) == 0) {
    G::ProgressField16[j] = 3;
    G::ProgressField17[j] = 0;
    G::ProgressField18[j] = 110 + G::Rand(10);
  }
}

}  // namespace

void GameMain::UpdateFlyers() {
  PendingSections::Note("UpdateFlyers");
  for (int32_t i = 0; i < Progress984; ++i) UpdateFlyer(i);
  // The length of this one array sets the number of drifters, so the other drifter arrays must be
  // at least as long.
  for (int32_t j = 0; j < ProgressField14.Length(); ++j) UpdateDrifter(j);
}

}  // namespace game
