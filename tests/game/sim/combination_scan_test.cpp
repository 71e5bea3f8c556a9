// The building combination scan on a small map of hand-made kinds and combinations.
#include <gtest/gtest.h>

#include "tests/game/support/small_map.h"

namespace game {
namespace {

class Scan : public game_test::SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    // Rows: shops 20, 21, 22, 108, 109 (class 2), work places 7 and 30 (class 3), home 40.
    const int32_t kinds[][2] = {{20, 2}, {21, 2}, {22, 2}, {108, 2}, {109, 2}, {7, 3}, {30, 3}, {40, 1}};
    for (int32_t row = 0; row < 8; ++row) Kind(row, kinds[row][0], kinds[row][1], 0);
    G::BuildingKindCount = 8;
    Combination(0, 3, {20, 21, 22, 0});
    Combination(1, 28, {108, 109, 108, 0});
    Combination(2, 8, {7, 7, 7, 0});
    Combination(3, 9, {7, 7, 7, 0});
    Combination(4, 5, {20, 20, 0, 0});  // never met: no third or fourth entry
    G::TableCCount = 5;
  }
  static void Combination(int32_t row, int32_t id, std::array<int16_t, 4> q) {
    G::TableCId[row] = id;
    G::TableCRowOfId[id] = row;
    for (int32_t e = 0; e < 4; ++e) G::TableCQuad[row][e] = q[e];
  }
  static int32_t RowOf(int32_t id) { return G::BuildingKindRowOfId[id]; }
  static int32_t Member(int32_t slot, int32_t combinationId) {
    return G::BuildingsField16[slot][G::TableCRowOfId[combinationId]];
  }
  static int32_t Greeted(int32_t slot) { return G::MapSpritesField16[G::BuildingsField04[slot]][3]; }
};

TEST_F(Scan, AnEmptyMapHasNoMembersAndQueuesNothing) {
  G::BuildingsField16[3][0] = 9;
  G::AllocateMapGrids();
  EXPECT_EQ(G::BuildingsField16[3][0], 0);
  for (int32_t id = 0; id < 64; ++id) EXPECT_EQ(G::TableCCounts[id], 0);
  EXPECT_EQ(G::EventQueueType[0], 0);
  EXPECT_EQ(G::SimTraceMarker, 40200);
}

TEST_F(Scan, NeighboursFormACombinationAndAreGreetedOnce) {
  Building(0, RowOf(20), 4, 4);
  Building(1, RowOf(21), 4, 5);
  Building(2, RowOf(22), 5, 4);
  Building(3, RowOf(40), 8, 8);  // too far away
  G::AllocateMapGrids();
  for (int32_t s = 0; s < 3; ++s) {
    EXPECT_GT(Member(s, 3), 0) << s;
    EXPECT_EQ(Greeted(s), 1) << s;
  }
  EXPECT_EQ(Member(3, 3), 0);
  EXPECT_EQ(G::TableCCounts[3], 3);
  EXPECT_EQ(G::TableCCounts[5], 0);
  EXPECT_EQ(G::MapFlagsA[0], 1);
  EXPECT_EQ(G::EventQueueType[0], 11);
  EXPECT_EQ(G::EventQueueParam[0], 0);
  EXPECT_EQ(G::EventShorts30[3], 1);
  // Members already: no new greeting, no second notice.
  for (int32_t s = 0; s < 3; ++s) G::MapSpritesField16[s][3] = 0;
  G::EventQueueType[0] = 0;
  G::AllocateMapGrids();
  for (int32_t s = 0; s < 3; ++s) EXPECT_EQ(Greeted(s), 0) << s;
  EXPECT_EQ(G::EventQueueType[0], 0);
  // One leaves: the others lose the combination; back again, all are greeted anew.
  G::BuildingState[2] = 1;
  G::AllocateMapGrids();
  EXPECT_EQ(Member(0, 3), 0);
  EXPECT_EQ(G::TableCCounts[3], 0);
  EXPECT_EQ(G::MapFlagsA[0], 1);  // never cleared
  G::BuildingState[2] = 0;
  G::AllocateMapGrids();
  for (int32_t s = 0; s < 3; ++s) EXPECT_EQ(Greeted(s), 1) << s;
  EXPECT_EQ(G::EventQueueType[0], 0);
}

TEST_F(Scan, SpecialEntryRules) {
  struct Case {
    const char* name;
    std::vector<std::array<int32_t, 3>> buildings;  // kind id, row, column
    int32_t combinationId, count;
  };
  const Case cases[] = {
      {"one cell", {{20, 4, 4}}, 3, 0},
      {"two 108", {{108, 4, 4}, {108, 4, 5}}, 28, 0},
      {"two 108 and a 109", {{108, 4, 4}, {108, 4, 5}, {109, 5, 4}}, 28, 3},
      {"three 108", {{108, 4, 4}, {108, 4, 5}, {108, 5, 5}}, 28, 3},
      {"one kind 7, id 8", {{7, 4, 4}, {20, 4, 5}}, 8, 0},
      {"two work places, id 8", {{7, 4, 4}, {7, 4, 5}}, 8, 2},
      // The credit reaches every class 1 to 3 building around the credited one.
      {"one kind 7, id 9", {{7, 4, 4}, {20, 4, 5}}, 9, 2},
      {"outer rows", {{20, 1, 4}, {21, 1, 5}, {22, 1, 6}}, 3, 0},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    int32_t slot = 0;
    for (const auto& b : c.buildings) Building(slot++, RowOf(b[0]), b[1], b[2]);
    G::AllocateMapGrids();
    EXPECT_EQ(G::TableCCounts[c.combinationId], c.count) << c.name;
  }
  // Work places credit by class for an entry of kind 7: a kind-30 building joins id 9.
  Reset();
  SetUp();
  Building(0, RowOf(7), 4, 4);
  Building(1, RowOf(30), 4, 5);
  G::AllocateMapGrids();
  EXPECT_GT(Member(1, 9), 0);
}

}  // namespace
}  // namespace game
