// The step towards a waypoint: direction, speed, re-alignment, the ride ramp, convoys, the frame
// table and the ground height under a walker.
#include <gtest/gtest.h>

#include <cmath>

#include "game/walkers/walker_frames.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Walker 0 stands at (3300, 3300) in state 1, the travelling state. Tests call StepActor directly,
// without FollowPath, so the waypoint index stays at 0 and a walker keeps heading for entry 0.
// Position, direction and counters carry over from one step to the next; a test that needs a fixed
// start sets the position again itself.
class WalkerStep : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    Walker(0, 3300, 3300);
    G::ActorsField19[0] = 1;
    // Row number and id are made equal, so the tests can use a row of the transport table as its
    // id.
    for (int32_t g = 0; g < 16; ++g) G::TableGId[g] = g;
  }
  // A walker heading for (wx, wy) with a far second-to-last waypoint.
  void Towards(int32_t wx, int32_t wy) { Waypoints(0, {{wx, wy}, {20000, 20000}, {20000, 20000}}); }
  // The default ramp of 20 is the end of the acceleration, so the transport moves at its full
  // table speed from the first step. Pass 0 to start from a standstill.
  void Ride(int32_t row, int32_t speed, int32_t ramp = 20) {
    G::ActorsField34[0] = static_cast<int8_t>(row);
    G::TableGWalkerValue[row] = speed;
    G::ActorsField35[0] = static_cast<int8_t>(ramp);
  }
};

TEST_F(WalkerStep, DirectionAngleByQuadrant) {
  struct Case {
    int32_t dx, dy, angle;
  };
  // y grows downwards, so a negative dy points to 90 degrees, and two equal points give 0. In the
  // last row the table entry for 7 over 15 is about 25.02 degrees, hence 25 where the exact angle
  // is 26.57.
  const Case cases[] = {{0, 0, 0},      {100, 0, 0},     {1, 0, 0},       {100, -100, 45},  {0, -100, 90},
                        {0, -1, 90},    {-100, -100, 135}, {-100, 0, 180}, {-100, 100, 225}, {0, 100, 270},
                        {100, 100, 315}, {600, -300, 25}};  // r = 4500 / 600 truncates to 7
  for (const Case& c : cases)
    EXPECT_EQ(G::DirectionAngle(50, 70, 50 + c.dx, 70 + c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST_F(WalkerStep, TheDataSetsDirectionTablesFollowTheConvention) {
  for (int32_t r = 0; r < 16; ++r)
    for (int32_t c = 0; c < 16; ++c) {
      if (r == 0 && c == 0) continue;
      // The table counts 4096 units to a full turn, so the diagonal, where r equals c, holds 512
      // for 45 degrees. The tolerance of 0.5 is what rounding to whole units can cost.
      const double exact = std::atan2(r, c) / (2 * kPi) * 4096.0;
      EXPECT_LE(std::fabs(G::ArcTanTable[r][c] - exact), 0.5) << r << "," << c;
    }
  for (int32_t k = 0; k < 240; ++k) {
    // The 240 entries lie 1.5 degrees apart and start at -90: entry 60 is heading 0 with (100, 0),
    // entry 120 is heading 90 with (0, -100). The sine is negated because y grows downwards.
    const double degrees = (k - 60) * 1.5;
    EXPECT_LE(std::fabs(G::WalkTableA[k] - std::cos(degrees * kPi / 180) * 100), 0.5) << k;
    EXPECT_LE(std::fabs(G::WalkTableB[k] - -std::sin(degrees * kPi / 180) * 100), 0.5) << k;
    // Walking entry k heads the way DirectionAngle names it, within the table's resolution.
    const int32_t angle = G::DirectionAngle(0, 0, G::WalkTableA[k] * 10, G::WalkTableB[k] * 10);
    const double off = std::fmod(std::fabs(angle - std::fmod(degrees + 360, 360)), 360);
    // Takes the shorter way round the circle: 359 against 1 differs by 358, which counts as 2.
    EXPECT_LE(std::min(off, 360 - off), 5.0) << k;
  }
}

TEST_F(WalkerStep, OnItsWaypointTheWalkerStandsWithTheStandingFrame) {
  Towards(3300, 3300);
  G::ActorsField02[0] = 200;  // facing quadrant 3
  G::StepActor(0, -2);
  EXPECT_EQ(G::ActorX[0], 3300);
  // The standing frame is the facing times 3, here 3 x 3.
  EXPECT_EQ(G::ActorsField09[0], 9);
  EXPECT_EQ(G::ActorsField03[0], 0);
  EXPECT_EQ(G::MapSpritesField13[100], 26);
}

TEST_F(WalkerStep, WalkingSpeedFollowsTheCompositeValue) {
  struct Case {
    int32_t value, step;
  };
  // The values sit on both sides of each threshold: 9 and 10, 20 and 21. The waypoint lies at
  // heading 0, so the whole step shows in x.
  for (const Case& c : {Case{0, 10}, Case{9, 10}, Case{10, 15}, Case{20, 15}, Case{21, 18}}) {
    G::CharacterBaseValue[0] = c.value;
    G::ActorX[0] = 3300;
    Towards(4500, 3300);
    G::StepActor(0, -2);
    EXPECT_EQ(G::ActorX[0], 3300 + c.step) << c.value;
  }
  // A selected TableJ row of id 0 walks at 20.
  G::SelectedTableJRow = 1;
  // Row 1 carries id 0, so the lookup has to go through the id and not the row number. The value
  // of 21 left by the loop would give 18, so a step of 20 shows that the selected row takes
  // precedence.
  G::TableJId[1] = 0;
  G::ActorX[0] = 3300;
  G::StepActor(0, -2);
  EXPECT_EQ(G::ActorX[0], 3320);
  EXPECT_EQ(G::ActorsField02[0], 0);
  EXPECT_EQ(G::ActorsField03[0], 6);
}

TEST_F(WalkerStep, RealignmentToTheFortyAndFiftyGrids) {
  struct Case {
    const char* what;
    int32_t speed, x, y, wx, wy, ex, ey;
  };
  // Both axes snap down to the grid, even the one the walker does not travel along. In the first
  // row 3310 becomes 3280 on both axes and x then gains 40, giving (3320, 3280); a plain step
  // would have ended at (3348, 3310).
  const Case cases[] = {
      {"x product 3800: both to the 40 grid, +40", 38, 3310, 3310, 9000, 3310, 3320, 3280},
      {"x product -3800: both to the 40 grid, -40", 38, 3310, 3330, 100, 3330, 3240, 3320},
      {"x step 51: both to the 50 grid, +50", 51, 3310, 3340, 9000, 3340, 3350, 3300},
      {"y step -51 after x", 51, 3310, 3340, 3310, 9000, 3300, 3350},
      {"a product of 3900 is a plain step", 39, 3310, 3310, 9000, 3310, 3349, 3310},
  };
  for (const Case& c : cases) {
    Ride(3, c.speed);
    G::ActorX[0] = c.x;
    G::ActorY[0] = c.y;
    Towards(c.wx, c.wy);
    G::StepActor(0, -2);
    EXPECT_EQ(G::ActorX[0], c.ex) << c.what;
    EXPECT_EQ(G::ActorY[0], c.ey) << c.what;
  }
}

TEST_F(WalkerStep, TheRideRampsUpCruisesAndBrakesNearTheSecondToLastWaypoint) {
  Ride(3, 40, 0);
  // The walker heads for entry 0 at 9000, but braking is measured to entry 1, the second-to-last,
  // at 6000. The 22 steps below end at 3835, still 2165 away from it, so they show acceleration
  // and cruising only.
  Waypoints(0, {{9000, 3300}, {6000, 3300}, {9000, 3300}});
  std::vector<int32_t> steps;
  for (int32_t t = 0; t < 22; ++t) {
    const int32_t x = G::ActorX[0];
    G::StepActor(0, -2);
    steps.push_back(G::ActorX[0] - x);
  }
  // Counter 1 .. 20: speed 40 x a / 20 + 1, at least 10; then cruising at 40.
  EXPECT_EQ(steps[0], 10);
  EXPECT_EQ(steps[4], 11);  // a = 5: 10 + 1
  EXPECT_EQ(steps[18], 39);
  EXPECT_EQ(steps[19], 40);
  EXPECT_EQ(steps[21], 40);
  EXPECT_EQ(G::ActorsField35[0], 20);
  // Within 850 of the second-to-last waypoint braking starts.
  G::ActorX[0] = 6000 - 850;
  G::StepActor(0, -2);
  // Braking mirrors the acceleration: 19 of 20 parts are left at counter 21, and 40 x 19 / 20 + 1
  // = 39. At counter 40 only the minimum step of 10 remains, so the ride goes on slowly instead of
  // stopping.
  EXPECT_EQ(G::ActorsField35[0], 21);
  EXPECT_EQ(G::ActorX[0], 6000 - 850 + 39);
  G::ActorsField35[0] = 39;
  G::StepActor(0, -2);
  EXPECT_EQ(G::ActorsField35[0], 40);
  EXPECT_EQ(G::ActorX[0], 6000 - 850 + 39 + 10);
  G::StepActor(0, -2);
  EXPECT_EQ(G::ActorsField35[0], 40);  // stays
}

TEST_F(WalkerStep, ConvoyFollowersCatchUpAndCycleFaster) {
  G::ActorsField11[0] = 2;
  // Field 11 names the convoy and field 16 of that convoy its leader. Any leader other than walker
  // 0 makes walker 0 a follower, which walks at 20 instead of 10.
  G::ActorPathsField16[2][0] = 7;  // led by another walker
  Towards(9000, 3300);
  G::ActorsField10[0] = 5;  // next 6: offset C[(6 / 3) mod 4] = C[2]
  G::StepActor(0, -2);
  EXPECT_EQ(G::ActorX[0], 3320);
  EXPECT_EQ(G::ActorsField09[0], G::ConstTablesField01[2] + 3);
  G::ActorsField10[0] = 35;
  G::StepActor(0, -2);
  EXPECT_EQ(G::ActorsField10[0], 0);  // a 36-tick cycle
  EXPECT_EQ(G::ActorsField09[0], G::ConstTablesField01[0] + 3);
  Ride(3, 30);
  G::StepActor(0, -2);
  // Two follower steps of 20 lead to 3340, then the transport adds its own 30.
  EXPECT_EQ(G::ActorX[0], 3320 * 2 - 3300 + 30);  // riding: the transport's speed
  // The leader walks at its own speed; its cycle runs to 47.
  G::ActorsField34[0] = 0;
  G::ActorPathsField16[2][0] = 0;
  G::ActorsField10[0] = 47;
  const int32_t x = G::ActorX[0];
  G::StepActor(0, -2);
  EXPECT_EQ(G::ActorX[0], x + 10);
  EXPECT_EQ(G::ActorsField10[0], 0);
  // 40 lies beyond the follower's 36-tick cycle, so counting on to 41 shows that the leader's
  // longer cycle applies.
  G::ActorsField10[0] = 40;
  G::StepActor(0, -2);
  EXPECT_EQ(G::ActorsField10[0], 41);
}

TEST_F(WalkerStep, FramesByTransportAndInsideKind86) {
  const auto& C = G::ConstTablesField01;
  G::FrameCounter = 6;  // (F / 2) mod 2 = 1
  struct Case {
    int32_t id, frame;  // walk counter 8 before the step, so n = 9; heading 0: quadrant 1
  };
  // For ids 8 and 9 the screen quadrant counts: (450 - 0) mod 360 / 90 = 1, which gives 1 x 4 +
  // 163 and 1 x 3 + 222.
  const Case cases[] = {
      {0, C[2] + 3},        {14, C[2] + 3 + 100}, {13, C[2] + 3 + 260}, {1, C[0] + 3 + 121}, {2, 1 + 214},
      {3, 1 + 214},         {4, C[0] + 20 + 1 + 120}, {7, C[0] + 35 + 1 + 120}, {12, 1 + 244},
      {8, 1 + 4 + 162},     {9, 1 + 3 + 221},    {11, 77},  // any other id keeps the frame
  };
  for (const Case& c : cases) {
    G::ActorX[0] = 3300;
    G::ActorY[0] = 3300;
    Towards(9000, 3300);
    if (c.id == 0) {
      G::ActorsField34[0] = 0;
    } else {
      Ride(c.id, 20);
    }
    G::ActorsField10[0] = 8;
    // A marker that every computed frame has to replace; id 11 computes none and leaves it
    // standing.
    G::ActorsField09[0] = 77;
    G::StepActor(0, -2);
    EXPECT_EQ(G::ActorsField09[0], c.frame) << c.id;
    if (c.id != 11) {
      EXPECT_TRUE(game::IsWalkerFrame(c.frame)) << c.id;
    }
  }
  // Inside a kind-86 building the frame is the facing plus 16, moving or not.
  Kind(5, 86, 2, 0);
  Building(3, 5, 5, 5);
  // Row 11 is still selected from the last case and would keep the old frame, so 17, facing 1 plus
  // 16, shows that the building decides before the transport does.
  G::StepActor(0, 3);
  EXPECT_EQ(G::ActorsField09[0], 17);
  // The target is now the walker's own position, so it stands still. Outside, the standing frame
  // would be 1 x 3 = 3.
  Towards(G::ActorX[0], G::ActorY[0]);
  G::StepActor(0, 3);
  EXPECT_EQ(G::ActorsField09[0], 17);
}

// Sweeps 72 headings, 13 ids, 16 walk counters and 4 frame counters, 59904 steps in all, to catch
// a combination whose frame the sprite list lacks. Id 11 is left out because it computes no frame.
TEST_F(WalkerStep, EveryComputedFrameIsInTheSpriteList) {
  for (int32_t heading = 0; heading < 360; heading += 5)
    for (int32_t id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14})
      for (int32_t n = 0; n < 48; n += 3)
        for (int32_t f = 0; f < 4; ++f) {
          G::FrameCounter = f;
          G::ActorX[0] = 3300;
          G::ActorY[0] = 3300;
          const double rad = heading * kPi / 180;
          Towards(3300 + static_cast<int32_t>(std::cos(rad) * 1000), 3300 - static_cast<int32_t>(std::sin(rad) * 1000));
          G::ActorsField34[0] = static_cast<int8_t>(id);
          G::TableGWalkerValue[id] = 20;
          G::ActorsField10[0] = static_cast<int8_t>(n);
          G::StepActor(0, -2);
          ASSERT_TRUE(game::IsWalkerFrame(G::ActorsField09[0])) << heading << " " << id << " " << n;
        }
  // The sweep above takes headings 5 degrees apart; the facing formulas are cheap enough to check
  // for every whole degree.
  for (int32_t heading = 0; heading < 360; ++heading) {
    ASSERT_TRUE(game::IsWalkerFrame(game::WalkerFacing(heading) + 16));
    ASSERT_TRUE(game::IsWalkerFrame(game::WalkerFacing(heading) * 3));
    ASSERT_TRUE(game::IsWalkerFrame(game::WalkerScreenFacing(heading) * 4 + 163));
    ASSERT_TRUE(game::IsWalkerFrame(game::WalkerScreenFacing(heading) * 3 + 222));
  }
}

TEST_F(WalkerStep, GroundHeightOffset) {
  struct Case {
    int32_t h, x, y, offset;
  };
  // Negative offsets lift the walker. Height 21 slopes along y from 30 down towards 15: halfway it
  // is 30 - 7.5 = 22.5, cut to 22, and at 3599 it is 15.02, cut to 15. Height 23 slopes the other
  // way and reaches 29.97, cut to 29. Heights of 0 and below give no offset.
  const Case cases[] = {
      {0, 3300, 3300, 0},    {-5, 3300, 3300, 0},   {40, 3000, 3599, -30}, {21, 3300, 3300, -22},
      {21, 3300, 3000, -30}, {21, 3300, 3599, -15}, {22, 3000, 3300, -30}, {23, 3300, 3599, -29},
      {24, 3599, 3300, -29}, {25, 3300, 3300, -15}, {1, 3300, 3300, -7},
  };
  for (const Case& c : cases) {
    // Cell (5, 5) covers 3000 to 3599 on both axes, so all the cases read this one cell.
    G::HeightGrid[5][5] = static_cast<int8_t>(c.h);
    G::ActorX[0] = c.x;
    G::ActorY[0] = c.y;
    EXPECT_EQ(G::GetEntityScreenY(0), c.offset) << c.h << " " << c.x << " " << c.y;
  }
}

}  // namespace
}  // namespace game_test
