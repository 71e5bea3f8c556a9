/*
 * Runs UpdateFlyers tick by tick and checks one flyer from its spawn through target, turn, move
 * and arrival to its smoothed place on screen, and the drifters that cross the view beside it. All
 * state is static in GameMain, so a test seeds the fields, calls the update and reads them back.
 * ProgressField01 says that the flyer exists and ProgressField11 that it has a target; while the
 * latter is 0 the next tick draws a new one. Random numbers are replayed, and their recorded
 * bounds pin both the number and the order of the draws.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/state/game_main.h"
#include "runtime/intmath.h"
#include "tests/game/support/fresh_record.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using G = GameMain;

// Gives each test a map of 12 by 14 and keeps the drifters from respawning, since their draws
// would mix with the flyer's in the recorded bounds.
class Flyers : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    G::MapRows = 12;
    G::MapCols = 14;
    G::Progress984 = 1;
    G::ScrollX = 1000;  // the drifters stay where they are unless a test moves them
    // Drifter positions are in tenths of scroll units: 20000 is 2000, which is 1000 ahead of
    // ScrollX and far from the respawn limit behind the view.
    for (int32_t j = 0; j < 3; ++j) G::ProgressField14[j] = 20000;
  }
  // Flyer 0 flying on sprite s at (x, y) with its target at (tx, ty).
  static void Flying(int32_t s, int32_t x, int32_t y, int32_t tx, int32_t ty, int32_t heading = 0) {
    G::ProgressField01[0] = 1;
    G::ProgressField02[0] = s;
    G::MapSpriteInUse[s] = 1;
    G::ProgressField05[0] = x;
    G::ProgressField06[0] = y;
    G::ProgressField07[0] = tx;
    G::ProgressField08[0] = ty;
    // With the target flag set, the tick flies towards (tx, ty) and draws no new target.
    G::ProgressField11[0] = 1;
    G::ProgressField13[0] = 20;
    G::ProgressField04[0] = heading;
  }
};

TEST_F(Flyers, SpawnUsesUpTheTickThenTargetsAreDrawn) {
  // Sprites 0 and 2 are taken, so the flyer must get the gap at 1. The high-water mark becomes 2,
  // one past that index.
  G::MapSpriteInUse[0] = 1;
  G::MapSpriteInUse[2] = 1;
  game_test::RecordingRand rec;
  G::UpdateFlyers();
  EXPECT_TRUE(rec.draws.empty());
  EXPECT_EQ(G::ProgressField01[0], 1);
  EXPECT_EQ(G::ProgressField02[0], 1);
  EXPECT_EQ(G::FreeMapSprite, 1);
  EXPECT_EQ(std::make_pair(G::ProgressField05[0], G::ProgressField06[0]), std::make_pair(300, 300));
  EXPECT_EQ(G::MapSpritesField04[1], 7);
  EXPECT_EQ(G::MapSpritesField14[1], 1);
  EXPECT_EQ(G::MapSpriteHighWater, 2);
  EXPECT_EQ(G::MapSpritesDirty, 1);
  rec.Replay({3, 5});
  G::UpdateFlyers();
  // Each bound is the map size less 6: 12 rows give 6 and 14 columns give 8. The targets fit 2700
  // + 600 x draw, so 3 becomes 4500 and 5 becomes 5700.
  EXPECT_EQ(rec.Bounds(), (std::vector<int32_t>{6, 8}));
  EXPECT_EQ(std::make_pair(G::ProgressField07[0], G::ProgressField08[0]), std::make_pair(4500, 5700));
  EXPECT_EQ(G::MapSpritesField15[1], 64);
  EXPECT_EQ(G::MapSpritesField13[1], 83);
  EXPECT_EQ(G::MapSpritesField11[1], 18);
  EXPECT_EQ(G::MapSpritesField12[1], 19);
  // A map of six rows draws with bound 0, the raw draw.
  G::MapRows = 6;
  G::ProgressField11[0] = 0;
  rec.draws.clear();
  rec.Replay({0, 0});
  G::UpdateFlyers();
  EXPECT_EQ(rec.Bounds(), (std::vector<int32_t>{0, 8}));
}

TEST_F(Flyers, WithNoFreeSpriteTheFlyerWaits) {
  for (int32_t s = 0; s < G::MapSpritePoolSize; ++s) G::MapSpriteInUse[s] = 1;
  for (int32_t i = 0; i < 3; ++i) G::UpdateFlyers();
  EXPECT_EQ(G::ProgressField01[0], 0);
  EXPECT_EQ(G::FreeMapSprite, -1);
  // The failed ticks leave nothing behind that blocks a later spawn: once a sprite is free, even
  // far up the pool, the next tick takes it.
  G::MapSpriteInUse[1500] = 0;
  G::UpdateFlyers();
  EXPECT_EQ(G::ProgressField02[0], 1500);
}

TEST_F(Flyers, ArrivalByTheMetric) {
  struct Case {
    int32_t dx, dy;
    bool arrives;
  };
  // The cases fit |dx| + 1.5 x |dy| with a limit of 50: (0, 33) gives 49.5 and arrives, (0, 34)
  // gives 51 and doesn't, (20, -20) gives exactly 50 and (21, -20) gives 51.
  for (const Case c : {Case{0, 0, true}, Case{50, 0, true}, Case{-50, 0, true}, Case{51, 0, false},
                       Case{0, 34, false}, Case{0, 33, true}, Case{20, -20, true}, Case{21, -20, false}}) {
    Flying(5, 6000, 6000, 6000 + c.dx, 6000 + c.dy);
    G::UpdateFlyers();
    EXPECT_EQ(G::ProgressField11[0], c.arrives ? 0 : 1) << c.dx << "," << c.dy;
    if (c.arrives) {
      // An arriving flyer is put exactly on its target, so the remaining distance of up to 50
      // doesn't carry over into the next leg.
      EXPECT_EQ(std::make_pair(G::ProgressField05[0], G::ProgressField06[0]), std::make_pair(6000 + c.dx, 6000 + c.dy));
    }
  }
}

TEST_F(Flyers, TheTurnTowardsTheTargetAndTheMove) {
  // Every angle gets the same step, so the expected move doesn't depend on the heading under test.
  for (int32_t k = 0; k < 240; ++k) {
    G::WalkTableA[k] = -33;
    G::WalkTableB[k] = 47;
  }
  const int32_t x = 3000, y = 3000, tx = 5000, ty = 3900;
  const int32_t a = G::DirectionAngle(x, y, tx, ty);
  struct Case {
    int32_t difference, turn;
  };
  // difference: target angle minus heading, clockwise.
  for (const Case c : {Case{20, 6}, Case{340, -6}, Case{180, -15}, Case{179, 15}, Case{44, 14}, Case{45, 15},
                       Case{316, -14}, Case{315, -15}, Case{0, 0}}) {
    // A stored heading may lie a full turn outside 0 to 359; the result must be the same and back
    // in that range.
    for (const int32_t wrap : {0, 360, -360}) {
      Flying(5, x, y, tx, ty, rt::ModPos(a - c.difference, 360) + wrap);
      G::UpdateFlyers();
      EXPECT_EQ(G::ProgressField04[0], rt::ModPos(a - c.difference + c.turn, 360)) << c.difference << " " << wrap;
      // Each product is divided by 100 truncating: 20 x -33 / 100 = -6, 20 x 47 / 100 = 9.
      EXPECT_EQ(std::make_pair(G::ProgressField05[0], G::ProgressField06[0]), std::make_pair(x - 6, y + 9));
      const int32_t frame = G::MapSpritesField08[5];
      EXPECT_TRUE(frame == 0 || frame == 19 || frame == 38 || frame == 57) << frame;
    }
  }
  // A stopped flyer keeps its place.
  Flying(5, x, y, tx, ty);
  G::ProgressField13[0] = 0;
  G::UpdateFlyers();
  EXPECT_EQ(std::make_pair(G::ProgressField05[0], G::ProgressField06[0]), std::make_pair(x, y));
}

TEST_F(Flyers, TheTrailSmoothsTheDrawnPositionAndJumpsOnLargeSteps) {
  // (x - y) x 60 / 1200 = 50 and (x + y) x 30 / 1200 = 25, at rest on the target.
  Flying(5, 1000, 0, 1000, 0);
  G::UpdateFlyers();  // the first point uses the size from before (0 x 0): 50 from 0 is no jump
  EXPECT_EQ(G::ProgressField09[0][3], 50);
  EXPECT_EQ(G::ProgressField10[0][3], 25);
  // The drawn position is the mean of four trail points, the newest at index 3. The other three
  // are still 0, so 50 / 4 gives 12 and 25 / 4 gives 6.
  EXPECT_EQ(std::make_pair(G::MapSpriteX[5], G::MapSpriteY[5]), std::make_pair(12, 6));
  G::ProgressField11[0] = 1;  // stay on the target
  G::UpdateFlyers();
  EXPECT_EQ(G::ProgressField09[0][3], 68);  // now with the width 18 and height 19
  EXPECT_EQ(G::ProgressField10[0][3], 6);
  EXPECT_EQ(std::make_pair(G::MapSpriteX[5], G::MapSpriteY[5]), std::make_pair((50 + 68) / 4, (25 + 6) / 4));
  // 2020 x 60 / 1200 is 101. A step of 50 was still smoothed above, so the jump begins at 51.
  Flying(5, 2020, 0, 2020, 0);
  G::UpdateFlyers();  // 101 + 18 is 51 from 68: the whole trail takes the new point
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(G::ProgressField09[0][k], 119) << k;
  EXPECT_EQ(G::MapSpriteX[5], 119);
  // Far off the map the drawn position is cut to 16 bits.
  Flying(5, 700000, 0, 700000, 0);
  G::UpdateFlyers();
  // 35018 doesn't fit 16 bits and becomes 35018 - 65536 = -30518.
  EXPECT_EQ(G::MapSpriteX[5], static_cast<int16_t>(static_cast<int16_t>(35000 + 18)));
}

TEST_F(Flyers, DriftersDriftAndRespawnAheadOfTheView) {
  G::Progress984 = 0;
  G::ScrollY = 50;
  G::ProgressField16[0] = 3;
  G::ProgressField16[1] = 1;
  G::UpdateFlyers();
  // The step depends on the kind: kind 3 moves by 40 and 20, kind 1 by 12 and 6.
  EXPECT_EQ(std::make_pair(G::ProgressField14[0], G::ProgressField15[0]), std::make_pair(20000 - 40, 20));
  EXPECT_EQ(std::make_pair(G::ProgressField14[1], G::ProgressField15[1]), std::make_pair(20000 - 12, 6));
  struct Case {
    int32_t tenthsLeft;  // x / 10 after the drift, relative to ScrollX
    bool kindBuilding;
    std::vector<int32_t> replay, bounds;
    int32_t kind, flag, value;
  };
  // A drifter respawns once it is more than 360 behind ScrollX. The draws are x, y, kind and
  // value, and the value's base and bound follow the kind: a draw of 3 gives 83, 73 or 58 for
  // kinds 0, 1 and 2. With a building of kind 71, a drawn kind 2 takes one more draw, where 0
  // turns it into kind 3 with flag 0 and a new value, 110 + 4.
  for (const Case& c : {Case{-360, false, {}, {}, 1, 0, 0}, Case{-361, false, {5, 7, 0, 3}, {800, 700, 3, 20}, 0, 0, 83},
                       Case{-361, false, {5, 7, 1, 3}, {800, 700, 3, 20}, 1, 0, 73},
                       Case{-400, false, {5, 7, 2, 3}, {800, 700, 3, 10}, 2, 1, 58},
                       Case{-361, true, {5, 7, 2, 3, 0, 4}, {800, 700, 3, 10, 10, 10}, 3, 0, 114},
                       Case{-361, true, {5, 7, 2, 3, 1}, {800, 700, 3, 10, 10}, 2, 1, 58}}) {
    // The previous case may have changed the kind, and the position below relies on the drift of
    // kind 1.
    G::ProgressField16[1] = 1;
    G::ProgressField18[1] = 0;
    // The 12 cancels this tick's drift: for -361, 6402 becomes 6390, which is 639 or exactly 361
    // behind.
    G::ProgressField14[1] = (G::ScrollX + c.tenthsLeft) * 10 + 12;
    G::BuildingKindCounts[71] = c.kindBuilding ? 1 : 0;
    game_test::RecordingRand rec;
    rec.Replay(c.replay);
    G::UpdateFlyers();
    EXPECT_EQ(rec.Bounds(), c.bounds) << c.tenthsLeft;
    EXPECT_EQ(G::ProgressField16[1], c.kind);
    EXPECT_EQ(G::ProgressField17[1], c.flag);
    EXPECT_EQ(G::ProgressField18[1], c.value);
    if (!c.bounds.empty()) {
      // The drawn offsets are added in scroll units before the change to tenths: 1005 x 10 + 2400
      // = 12450, and 57 x 10 - 4000 = -3430.
      EXPECT_EQ(G::ProgressField14[1], (1000 + 5) * 10 + 2400);
      EXPECT_EQ(G::ProgressField15[1], (50 + 7) * 10 - 4000);
    }
  }
}

}  // namespace
}  // namespace game
