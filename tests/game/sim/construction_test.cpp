// The construction and road-access pass: stage lengths, finishing, the kind-7 upgrade and warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/game/support/recording_rand.h"
#include "tests/game/support/small_map.h"

namespace {

using G = game::GameMain;

// Building states run down from 4 to 1 while a building goes up, and 0 means finished. The tests
// place a building in a chosen state and call the pass repeatedly, reading state, timer and the
// sprite's status between calls.
class Construction : public game_test::SmallMap {
 protected:
  // Passes until the building is finished, at most limit.
  static int32_t PassesToFinish(int32_t b, int32_t limit = 5000) {
    // The pass that finishes the building is counted, so finishing at once gives 1; -1 means the
    // limit ran out first.
    for (int32_t n = 1; n <= limit; ++n) {
      G::RunConstructionPass();
      if (G::BuildingState[b] == 0) return n;
    }
    return -1;
  }
  static int32_t Status(int32_t sprite) { return G::MapSpritesField16[sprite][0]; }
};

TEST_F(Construction, StagesFollowTheStageLength) {
  for (int32_t length : {0, 1, 2, 3, 159, 250}) {
    Reset();
    SetUp();
    Kind(1, 30, 3, 0, length);
    Building(0, 1, 4, 4, 4);
    Road(4, 5, 4);
    // The first stage is shortened to a third: length 250 gives 84 passes, then three stages of
    // 251, 837 in all. Length 0 still takes one pass a stage, 4 together.
    const int32_t first = std::min(length / 3, length) + 1;
    int32_t counted = 0;
    for (int32_t state = 4; state >= 1; --state) {
      int32_t n = 0;
      while (G::BuildingState[0] == state) {
        G::RunConstructionPass();
        ++n;
      }
      EXPECT_EQ(n, state == 4 ? first : length + 1) << length << " state " << state;
      counted += n;
    }
    EXPECT_EQ(counted, first + 3 * (length + 1)) << length;
    EXPECT_EQ(G::BuildingTimer[0], 0);
  }
}

TEST_F(Construction, MapLoadBuildingFinishesInTheFirstPasses) {
  struct Case {
    int32_t length, passes;
  };
  // A stage ends once the timer has gone past the stage length. Starting at 250, length 250 is
  // passed at once, 251 takes two passes and 300 takes 51, when the count comes to 301.
  for (const Case& k : std::vector<Case>{{0, 1}, {250, 1}, {251, 2}, {300, 51}}) {
    Reset();
    SetUp();
    Kind(1, 30, 3, 0, k.length);
    Building(0, 1, 4, 4, 1);
    G::BuildingTimer[0] = 250;
    EXPECT_EQ(PassesToFinish(0), k.passes) << k.length;
    EXPECT_EQ(G::ProgressField63, 1);
  }
}

TEST_F(Construction, FinishedGeometryStatusesAndHalfSprites) {
  struct Case {
    int32_t id, kindClass, footprint, status, parts, depthOffset;
  };
  // Footprints 1 and 2 are drawn in two halves, footprints 0 and 3 in one piece. Classes 1 and 2
  // finish with status 22 and 21, class 3 with 0; id 28 gets 0 in class 1 but keeps 21 in class 2.
  for (const Case& k : std::vector<Case>{{30, 1, 0, 22, 0, 0},
                                         {31, 2, 1, 21, 1, 2},
                                         {10, 3, 2, 0, 1, -2},
                                         {28, 1, 3, 0, 0, 0},
                                         {28, 2, 0, 21, 0, 0}}) {
    Reset();
    SetUp();
    Kind(1, k.id, k.kindClass, k.footprint, 0);
    G::BuildingKindWidth[1] = 100;
    G::BuildingKindHeight[1] = 70;
    G::BuildingKindAnchorX[1] = 3;
    G::BuildingKindAnchorY[1] = -4;
    G::BuildingKindTop[1] = 40;
    Building(0, 1, 5, 4, 1);
    G::BuildingsField04[0] = 20;
    G::BuildingsField13[0][0] = 21;
    G::HeightGrid[5][4] = 45;
    Road(6, 4, 4);
    Road(5, 5, 4);
    G::BuildingTimer[0] = 250;
    G::RunConstructionPass();
    ASSERT_EQ(G::BuildingState[0], 0);
    // Row minus column counts 30 and their sum 15, less half the width and the full height: X is
    // 13 and Y is 60 for each footprint in the table.
    EXPECT_EQ(G::MapSpriteX[20], (5 - 4) * 30 - 50 + 3 + 30);
    EXPECT_EQ(G::MapSpriteY[20], 9 * 15 - 70 - 30 - 4 + 29);
    EXPECT_EQ(G::MapSpritesField04[20], 1);
    EXPECT_EQ(G::MapSpritesField13[20], 40);
    EXPECT_EQ(G::MapSpritesField12[20], 70);
    EXPECT_EQ(Status(20), k.status) << k.id << "/" << k.kindClass;
    EXPECT_EQ(G::BuildingsField12[0], k.parts);
    if (k.parts == 1) {
      // The 100 wide picture is cut at 60: the first sprite keeps 60, the second takes the other
      // 40, starting 60 in, and stands 60 further right. Its depth is 42 for footprint 1 and 38
      // for footprint 2, on either side of the first half's 40.
      EXPECT_EQ(G::MapSpritesField11[20], 60);
      EXPECT_EQ(G::MapSpriteX[21], G::MapSpriteX[20] + 60);
      EXPECT_EQ(G::MapSpriteY[21], G::MapSpriteY[20]);
      EXPECT_EQ(G::MapSpritesField07[21], 60);
      EXPECT_EQ(G::MapSpritesField11[21], 40);
      EXPECT_EQ(G::MapSpritesField13[21], 40 + k.depthOffset);
      EXPECT_EQ(G::MapSpritesField14[21], 1);
    } else {
      EXPECT_EQ(G::MapSpritesField11[20], 100);
      EXPECT_EQ(G::MapSpriteX[21], 0);
    }
  }
}

TEST_F(Construction, GeometryIsStoredInSixteenBits) {
  Kind(1, 30, 3, 0, 0);
  G::BuildingKindAnchorX[1] = 40000;
  Building(0, 1, 4, 4, 1);
  G::BuildingTimer[0] = 250;
  G::RunConstructionPass();
  // 40030 does not fit in sixteen signed bits and wraps to -25506, so the plain sum would not
  // match.
  EXPECT_EQ(G::MapSpriteX[0], static_cast<int16_t>(40000 + 30));
}

TEST_F(Construction, DecorationsOnlyWhileThePartListHasRoom) {
  // Footprint 1 already uses one of the three part places for its second half, so only two of the
  // three decorations fit: sprites 32 and 33 take offsets 5 and 6, and the one with 7 is left out.
  Kind(1, 33, 3, 1, 0);
  G::TableLCount = 3;
  for (int32_t t = 0; t < 3; ++t) {
    G::TableLKind[t] = 33;
    G::TableLField01[t] = static_cast<int16_t>(5 + t);
    G::TableLField07[t] = 9;
  }
  Building(0, 1, 5, 5, 1);
  G::BuildingsField04[0] = 30;
  G::BuildingsField13[0][0] = 31;
  G::BuildingsField13[0][1] = 32;
  G::BuildingsField13[0][2] = 33;
  G::BuildingTimer[0] = 250;
  G::RunConstructionPass();
  EXPECT_EQ(G::BuildingsField12[0], 3);
  EXPECT_EQ(G::MapSpritesField06[32], 0);
  EXPECT_EQ(G::MapSpriteInUse[32], 1);
  EXPECT_EQ(G::MapSpriteX[32], G::MapSpriteX[30] + 5);
  EXPECT_EQ(G::MapSpriteX[33], G::MapSpriteX[30] + 6);
  EXPECT_EQ(G::MapSpritesField13[33], 9);
}

TEST_F(Construction, RoadWarningsOnlyForTestedClassesWithoutRoads) {
  struct Case {
    int32_t kindClass, footprint, roadRow, roadCol;
    bool warns;
  };
  // The tested cells follow the footprint, which spreads towards lower rows and columns from
  // (4,5): a road two rows up touches footprint 1, and one two columns left touches footprint 2.
  // Classes 4 and 5 give no warning even with no road at all; row 0 means that none is laid.
  for (const Case& k : std::vector<Case>{{1, 0, 5, 5, false},
                                         {1, 0, 5, 4, true},  // a diagonal is not tested
                                         {1, 0, 3, 3, true},
                                         {2, 0, 0, 0, true},
                                         {3, 3, 3, 3, false},  // (r-1, c-2) of a four-tile footprint
                                         {3, 3, 5, 6, true},
                                         {7, 1, 2, 5, false},
                                         {7, 2, 4, 3, false},
                                         {5, 0, 0, 0, false},
                                         {4, 0, 0, 0, false}}) {
    Reset();
    SetUp();
    Kind(1, 30, k.kindClass, k.footprint, 0);
    Building(0, 1, 4, 5);
    if (k.roadRow > 0) Road(k.roadRow, k.roadCol, 4);
    for (int32_t n = 0; n < 310; ++n) G::RunConstructionPass();
    EXPECT_EQ(Status(0), 0) << k.kindClass;
    // The 311th roadless pass is the one that warns, so the status must still be 0 after 310.
    G::RunConstructionPass();
    EXPECT_EQ(Status(0), k.warns ? 24 : 0) << k.kindClass << " road " << k.roadRow << "," << k.roadCol;
    // A warning restarts the timer at a draw below 30, while a building with a road or of an
    // untested class holds it at 0.
    EXPECT_EQ(G::BuildingTimer[0] < 30, true);
    if (!k.warns) {
      EXPECT_EQ(G::BuildingTimer[0], 0);
    }
  }
}

TEST_F(Construction, WarningRestartsAtTheDrawnValue) {
  game_test::RecordingRand rand;
  G::RandHook = &rand;
  rand.Replay({17});
  Kind(1, 30, 1, 0, 0);
  Building(0, 1, 4, 4);
  for (int32_t n = 0; n < 311; ++n) G::RunConstructionPass();
  EXPECT_EQ(Status(0), 24);
  EXPECT_EQ(G::BuildingTimer[0], 17);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{30}));
  // The old warning would end the loop at once, so it is cleared. Starting from 17 instead of 0,
  // the next one comes after 294 passes; the bound of 1000 keeps a missing warning from looping
  // for ever.
  G::MapSpritesField16[0][0] = 0;
  int32_t n = 0;
  while (G::MapSpritesField16[0][0] == 0 && n < 1000) {
    G::RunConstructionPass();
    ++n;
  }
  EXPECT_EQ(n, 311 - 17);
}

TEST_F(Construction, TheUpgradeEventWaitsForRoomInAFullQueue) {
  Kind(1, 7, 1, 0, 6);
  Kind(2, 67, 1, 0, 6);
  Building(0, 1, 4, 4);
  Road(4, 5, 4);
  G::ConstantsField21 = 241;
  // A type other than 0 marks a slot as taken, so the event cannot be queued. The flag
  // EventShorts200[40] then stays 0, which lets a later upgrade raise the event.
  for (int32_t i = 0; i < G::EventQueueType.Length(); ++i) G::EventQueueType[i] = 30;
  G::RunConstructionPass();
  EXPECT_EQ(G::BuildingKind[0], 2);  // upgraded, but its event found no room
  EXPECT_EQ(G::EventShorts200[40], 0);
  for (int32_t i = 0; i < G::EventQueueType.Length(); ++i) G::EventQueueType[i] = 0;
  // The next kind-7 building to upgrade raises it.
  G::BuildingKind[0] = 1;
  G::BuildingState[0] = 0;
  G::RunConstructionPass();
  EXPECT_EQ(G::BuildingKind[0], 2);
  EXPECT_EQ(G::EventShorts200[40], 1);
  EXPECT_EQ(G::EventQueueType[0], 9);
  EXPECT_EQ(G::EventQueueParam[0], 40);
  EXPECT_EQ(G::EventQueueType[1], 0);
}

TEST_F(Construction, KindSevenUpgradesAtItsScoreOnce) {
  Kind(1, 7, 1, 0, 6);
  Kind(2, 67, 1, 0, 6);
  Building(0, 1, 4, 4);
  Road(4, 5, 4);  // score base + 50 + 3 (itself) + 6 (the road)
  Building(1, 1, 6, 6);
  G::TileGrid[5][6] = 2;  // no road, two type-2 cells: base + 59 as well
  G::TileGrid[5][7] = 2;
  G::BuildingsField09[1] = 1;  // not eligible
  // 240 + 59 is 299 and 241 + 59 is 300, the lowest score that upgrades.
  G::ConstantsField21 = 240;
  G::RunConstructionPass();
  EXPECT_EQ(G::BuildingKind[0], 1);  // 299
  G::ConstantsField21 = 241;
  G::RunConstructionPass();
  EXPECT_EQ(G::BuildingKind[0], 2);
  EXPECT_EQ(G::BuildingKind[1], 1);
  EXPECT_EQ(G::BuildingState[0], 4);
  EXPECT_EQ(G::BuildingTimer[0], 1);  // its first stage tick counted in the same pass
  EXPECT_EQ(Status(0), 23);
  EXPECT_EQ(G::EventShorts200[40], 1);
  EXPECT_EQ(G::EventQueueType[0], 9);
  EXPECT_EQ(G::EventQueueParam[0], 40);
  // A second kind-7 building upgrading later raises no second event.
  G::BuildingsField09[1] = 0;
  G::RunConstructionPass();
  EXPECT_EQ(G::BuildingKind[1], 2);
  EXPECT_EQ(G::BuildingTimer[1], 2);  // no road: counted by the road check and the first stage
  EXPECT_EQ(G::EventQueueType[1], 0);
}

TEST_F(Construction, AnUpgradeAfterQuietPassesTakesTheRestOfItsTurnInFull) {
  // Both kind-7 buildings score enough but are not eligible; building 1 has no road, which the
  // kind it upgrades to does not need.
  Kind(1, 7, 1, 0, 6);
  Kind(2, 67, 5, 0, 6);
  Building(0, 1, 4, 4);
  Road(4, 5, 4);
  Building(1, 1, 6, 6);
  G::TileGrid[5][6] = 2;
  G::TileGrid[5][7] = 2;
  G::BuildingsField09[0] = G::BuildingsField09[1] = 1;
  G::ConstantsField21 = 241;
  // Building 1 is roadless and its class 1 is tested, so each pass adds one to its timer.
  for (int32_t n = 0; n < 3; ++n) G::RunConstructionPass();
  ASSERT_EQ(G::BuildingKind[1], 1);
  ASSERT_EQ(G::BuildingTimer[1], 3);
  G::BuildingsField09[1] = 0;
  G::RunConstructionPass();
  EXPECT_EQ(G::BuildingKind[1], 2);
  EXPECT_EQ(G::BuildingState[1], 4);
  // If the new kind were tested for roads this would be 2, as in the test above. What was found
  // for the old kind must not be carried over into the rest of the turn.
  EXPECT_EQ(G::BuildingTimer[1], 1);  // the first stage tick only: the new kind needs no road
  EXPECT_EQ(G::BuildingKind[0], 1);
  EXPECT_EQ(G::BuildingTimer[0], 0);
}

// One change to the state a kept answer was worked out from, named for the failure message.
struct StateChange {
  const char* change;
  std::function<void()> apply;
};

TEST_F(Construction, ABuildingLeftAloneIsLookedAtAgainOnceWhatItsTestReadsChanges) {
  // After quiet passes, each change makes a road-touching finished building count as roadless
  // or under construction on the very next pass.
  const std::vector<StateChange> cases = {
      {"road taken up", [] { G::TileGrid[4][3] = 0; }},
      {"moved away from the road", [] { G::BuildingRow[0] = 6; }},
      {"kind of another footprint", [] { G::BuildingKindFootprint[1] = 2; }},
      {"kind without a road test before", [] {
         // The road goes while class 5 keeps the building from being tested, so an answer kept
         // from before that would be out of date when class 1 returns.
         G::BuildingKindClass[1] = 5;
         G::TileGrid[4][3] = 0;
         G::RunConstructionPass();
         G::BuildingKindClass[1] = 1;
       }},
      {"another kind", [] { G::BuildingKind[0] = 2; }},
      {"under construction", [] { G::BuildingState[0] = 2; }},
      {"slot taken into use", [] {
         G::BuildingInUse[0] = 0;
         G::TileGrid[4][3] = 0;
         G::RunConstructionPass();
         G::BuildingInUse[0] = 1;
       }},
  };
  for (const StateChange& k : cases) {
    Reset();
    SetUp();
    // Stage length 50 keeps the under-construction case from ending its stage in the checked pass,
    // so each case can expect the timer at exactly 1.
    Kind(1, 30, 1, 0, 50);
    Kind(2, 31, 2, 2, 50);
    Building(0, 1, 4, 4);
    Road(4, 3, 4);
    for (int32_t n = 0; n < 3; ++n) G::RunConstructionPass();
    ASSERT_EQ(G::BuildingTimer[0], 0) << k.change;
    k.apply();
    G::RunConstructionPass();
    EXPECT_EQ(G::BuildingTimer[0], 1) << k.change;
  }
}

TEST_F(Construction, AKindSevenScoreIsWorkedOutAgainOnceWhatItReadsChanges) {
  // A score of 299 after quiet passes; each change raises it past 300 for the very next pass.
  const std::vector<StateChange> cases = {
      {"own TableC row", [] { G::BuildingsField16[0][0] = 1; }},
      {"a counted neighbour's TableC row", [] { G::BuildingsField16[1][0] = 1; }},
      {"level byte", [] { G::BuildingsField08[0] = 1; }},
      {"road of another band", [] { G::ObjectGrid[4][5] = 65; }},
      {"another road", [] { Road(3, 4, 4); }},
      {"selected TableJ row", [] {
         G::TableJId[0] = 5;
         G::SelectedTableJRow = 0;
       }},
      {"the constant", [] { G::ConstantsField21 = 238; }},
  };
  for (const StateChange& k : cases) {
    Reset();
    SetUp();
    Kind(1, 7, 1, 0, 6);
    Kind(2, 67, 1, 0, 6);
    Kind(3, 31, 1, 0, 6);
    G::TableCCount = 1;
    // The bonus of 10 counts only once a building's BuildingsField16 entry for the row is set,
    // which the first two cases do, one of them through the neighbour.
    G::TableCTotalBonus[0] = 10;
    Building(0, 1, 4, 4);
    Building(1, 3, 5, 5);
    Road(4, 5, 4);  // score base + 50 + 3 (itself) + 3 (the neighbour) + 6 (the road)
    // 237 + 62 is 299, one short. The smallest step, the constant at 238, reaches exactly 300.
    G::ConstantsField21 = 237;
    for (int32_t n = 0; n < 3; ++n) G::RunConstructionPass();
    ASSERT_EQ(G::BuildingKind[0], 1) << k.change;
    k.apply();
    G::RunConstructionPass();
    EXPECT_EQ(G::BuildingKind[0], 2) << k.change;
  }
}

}  // namespace
