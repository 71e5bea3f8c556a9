// The passer-by count: the nine tiles around the walker, a count per covered tile, the bonus at
// every fiftieth count, withheld at the town value's limit.
#include <gtest/gtest.h>

#include "tests/game/support/recording_rand.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

using Bounds = std::vector<int32_t>;

// Kind row 1 a one-tile garden (class 5), row 2 a garden two tiles wide (towards the lower
// column), row 3 a one-tile shop (class 2). The walker steps onto the road tile (5, 5).
class PassersBy : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    Kind(1, 1, 5, 0);
    Kind(2, 2, 5, 2);
    Kind(3, 3, 2, 0);
    RoadRow(5, 2, 9);
    Walker(0, 3300, 3300);
    for (int32_t p = 0; p < 4; ++p) G::ProgressField42[p] = 1000;
  }
  static void Bonus(int32_t kindRow, int32_t p, int32_t value) {
    G::TableEExtraBonus[kindRow][p][0] = static_cast<int8_t>(value);
  }
  static int32_t Balloon(int32_t b) { return G::MapSpritesField16[G::BuildingsField04[b]][2]; }
  static int32_t BalloonValue(int32_t b) { return G::MapSpritesField20[G::BuildingsField04[b]][2]; }
  RecordingRand rand;
};

TEST_F(PassersBy, TheBonusComesAtEveryFiftiethCount) {
  Building(1, 1, 4, 5);
  Bonus(1, 1, 3);
  Bonus(1, 3, 7);
  Bonus(1, 2, -4);  // not a bonus
  struct Case {
    int32_t before;
    int32_t answer;  // the town value drawn among the kind's two
    bool bonus;
  };
  const Case cases[] = {{48, 0, false}, {49, 0, true}, {50, 0, false}, {98, 1, false}, {99, 1, true}, {149, 0, true}};
  for (const Case& c : cases) {
    G::BuildingsField10[1] = c.before;
    for (int32_t p = 0; p < 4; ++p) G::ProgressField41[p] = 10;
    G::MapSpritesField16[1][2] = -1;
    rand.draws.clear();
    rand.Replay({c.answer});
    const int32_t counters[4] = {G::ValueGrid[0][2][0], G::ValueGrid[0][2][1], G::ValueGrid[0][2][2], G::ValueGrid[0][2][3]};
    G::CountPassersBy(0, 5, 5);
    EXPECT_EQ(G::BuildingsField10[1], c.before + 1);
    EXPECT_EQ(rand.Bounds(), c.bonus ? Bounds{2} : Bounds{}) << c.before;
    const int32_t p = c.answer == 0 ? 1 : 3, a = c.answer == 0 ? 3 : 7;
    EXPECT_EQ(G::ProgressField41[p], c.bonus ? 10 + a : 10) << c.before;
    EXPECT_EQ(Balloon(1), c.bonus ? p : -1) << c.before;
    EXPECT_EQ(G::ValueGrid[0][2][p], counters[p] + (c.bonus ? a : 0)) << c.before;
    if (c.bonus) {
      EXPECT_EQ(BalloonValue(1), a);
      EXPECT_EQ(G::MapSpritesField18[1][2], 50);
      EXPECT_EQ(G::HistoryCount, 2);
      EXPECT_EQ(G::HistoryBuffer[1], 3);
    }
  }
}

TEST_F(PassersBy, NineTilesABuildingCountedPerCoveredTileAndOnlyClass5) {
  Building(1, 2, 4, 6);  // covers (4, 5) and (4, 6): two of the nine tiles
  Building(2, 1, 6, 4);  // a neighbour on the diagonal
  Building(3, 1, 3, 5);  // two rows away: outside
  Building(4, 3, 6, 5);  // a shop: not counted
  Bonus(2, 0, 5);
  G::BuildingsField10[1] = 48;
  G::ProgressField41[0] = 0;
  rand.Replay({0});
  G::CountPassersBy(0, 5, 5);
  EXPECT_EQ(G::BuildingsField10[1], 50);  // 49 then 50: the bonus once
  EXPECT_EQ(G::BuildingsField10[2], 1);
  EXPECT_EQ(G::BuildingsField10[3], 0);
  EXPECT_EQ(G::BuildingsField10[4], 0);
  EXPECT_EQ(rand.Bounds(), (Bounds{1}));
  EXPECT_EQ(G::ProgressField41[0], 5);
  // From 49, the two counts pass 50 and reach 51: still the bonus at 50.
  G::BuildingsField10[1] = 49;
  rand.draws.clear();
  G::CountPassersBy(0, 5, 5);
  EXPECT_EQ(G::BuildingsField10[1], 51);
  EXPECT_EQ(rand.Bounds(), (Bounds{1}));
  EXPECT_EQ(G::ProgressField41[0], 10);
}

TEST_F(PassersBy, AtTheLimitTheBonusIsWithheldBelowItGivenWhole) {
  Building(1, 1, 4, 5);
  Bonus(1, 2, 6);
  struct Case {
    int32_t value, limit, after;
    bool balloon;
  };
  const Case cases[] = {{20, 20, 20, false}, {25, 20, 25, false}, {19, 20, 25, true}, {0, 20, 6, true}};
  for (const Case& c : cases) {
    G::BuildingsField10[1] = 49;
    G::ProgressField41[2] = c.value;
    G::ProgressField42[2] = c.limit;
    G::MapSpritesField16[1][2] = -1;
    rand.draws.clear();
    G::CountPassersBy(0, 5, 5);
    EXPECT_EQ(rand.Bounds(), (Bounds{1})) << c.value;  // drawn before the limit is tested
    EXPECT_EQ(G::ProgressField41[2], c.after) << c.value;
    EXPECT_EQ(Balloon(1), c.balloon ? 2 : -1) << c.value;
    EXPECT_EQ(G::BuildingsField10[1], 50) << c.value;
  }
}

TEST_F(PassersBy, AKindWithoutABonusStillCounts) {
  Building(1, 1, 4, 5);
  G::BuildingsField10[1] = 49;
  G::CountPassersBy(0, 5, 5);
  EXPECT_EQ(G::BuildingsField10[1], 50);
  EXPECT_TRUE(rand.draws.empty());
  EXPECT_EQ(G::HistoryCount, 0);
}

TEST_F(PassersBy, TheWalkerLoopCountsOnceOnANewRoadTile) {
  Building(1, 1, 4, 5);
  G::UpdateActors();
  G::UpdateActors();
  EXPECT_EQ(G::BuildingsField10[1], 1);
  G::ActorY[0] = 3900;
  G::UpdateActors();
  G::ActorY[0] = 3300;
  G::UpdateActors();
  EXPECT_EQ(G::BuildingsField10[1], 3);
}

}  // namespace
}  // namespace game_test
