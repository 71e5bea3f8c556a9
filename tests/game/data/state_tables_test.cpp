#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/game/data/data_support.h"

namespace game_test {
namespace {

using game::GameMain;

TEST_F(GameDataRecord, TheGameHoldsEveryConstantTable) { EXPECT_TRUE(game::CheckStateData().empty()); }

// Entry by entry: the arctangent rows give the first-quadrant angle of (row, column) in 4096ths
// of a turn; the walk tables 100 x the x and -y steps of direction (k - 60) x 1.5 degrees.
TEST_F(GameDataRecord, DirectionTablesFollowTheirFormulas) {
  const double pi = std::acos(-1.0);
  for (int32_t c = 0; c < 16; ++c) EXPECT_EQ(GameMain::ArcTanTable[0][c], 0);
  for (int32_t r = 1; r < 16; ++r)
    for (int32_t c = 0; c < 16; ++c) {
      const double turn = std::atan2(r, c) / (2 * pi);
      EXPECT_EQ(GameMain::ArcTanTable[r][c], static_cast<int16_t>(std::lround(turn * 4096))) << r << "," << c;
    }
  EXPECT_EQ(GameMain::ArcTanTable[1][0], 1024);
  EXPECT_EQ(GameMain::ArcTanTable[15][15], 512);
  for (int32_t k = 0; k < 240; ++k) {
    const double a = (k - 60) * 1.5 * pi / 180;
    EXPECT_EQ(GameMain::WalkTableA[k], static_cast<int16_t>(std::lround(std::cos(a) * 100))) << k;
    EXPECT_EQ(GameMain::WalkTableB[k], static_cast<int16_t>(std::lround(-std::sin(a) * 100))) << k;
  }
  // Heading h uses entry ((2h + 900) / 3) mod 240: heading 0 steps along +x, 90 along -y.
  EXPECT_EQ(GameMain::WalkTableA[300 % 240], 100);
  EXPECT_EQ(GameMain::WalkTableB[300 % 240], 0);
  EXPECT_EQ(GameMain::WalkTableA[(180 + 900) / 3 % 240], 0);
  EXPECT_EQ(GameMain::WalkTableB[(180 + 900) / 3 % 240], -100);
}

TEST_F(GameDataRecord, NeighbourhoodOffsetsCoverTheSevenBySevenBlockNearestFirst) {
  std::set<std::pair<int32_t, int32_t>> seen;
  for (int32_t k = 0; k < 49; ++k) {
    const int32_t dr = GameMain::ActorConstA[k], dc = GameMain::ActorConstB[k];
    const int32_t ring = std::max(std::abs(dr), std::abs(dc));
    EXPECT_EQ(ring, k == 0 ? 0 : k <= 8 ? 1 : k <= 24 ? 2 : 3) << k;
    EXPECT_TRUE(seen.insert({dr, dc}).second) << k;
  }
}

// The figure gallery's dance and variant line: every step of the sequence is a pose the sprite-frame
// table registers (one with a picture), and each body's variant values select a text or none.
TEST_F(GameDataRecord, GallerySequenceStepsOnRegisteredPosesAndVariantsAreInRange) {
  NewGame(0);
  for (int32_t i = 0; i < 23; ++i) {
    const rt::Array<int16_t>& row = GameMain::SpriteFrameRows[250 + GameMain::GalleryPoseSequence[i]];
    EXPECT_TRUE(row[4] > 0 || row[10] > 0) << i;
  }
  for (int32_t b = 0; b < 66; ++b) {
    EXPECT_GE(GameMain::ConstTableA66[b], 0) << b;
    EXPECT_LE(GameMain::ConstTableA66[b], 3) << b;
    EXPECT_TRUE(GameMain::ConstTableB66[b] == 0 || GameMain::ConstTableB66[b] == 2) << b;
  }
}

}  // namespace
}  // namespace game_test
