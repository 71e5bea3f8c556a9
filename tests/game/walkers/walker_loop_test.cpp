// The frame of the walker loop and the step's walker section: slots, the tile cache and the
// passer-by seam, role counts, countdowns and freezing, the destination check, the planning gate,
// the high-water mark; role-row events and the group member counts.
#include <gtest/gtest.h>

#include "game/walkers/visit_record.h"
#include "runtime/exceptions.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

class WalkerLoop : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    Kind(1, 1, 1, 0);
    RoadRow(5, 1, 10);
  }
  std::vector<std::string> SeamsOf(int32_t a) const {
    std::vector<std::string> out;
    const std::string tail = " " + std::to_string(a);
    for (const std::string& s : seams)
      if (s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0)
        out.push_back(s.substr(0, s.size() - tail.size()));
    return out;
  }
};

TEST_F(WalkerLoop, AnEmptyPoolOnlyReplacesTheRoleCounts) {
  G::RoleActorCounts[3] = 9;
  const rt::Array<int32_t> before = G::RoleActorCounts;
  G::UpdateActors();
  EXPECT_EQ(G::RoleActorCounts.Length(), G::RoleCountLength);
  EXPECT_EQ(G::RoleActorCounts[3], 0);
  EXPECT_EQ(before[3], 9);
  EXPECT_EQ(G::SimTraceMarker, 15000);
  EXPECT_TRUE(seams.empty());
}

TEST_F(WalkerLoop, InactiveSlotsAreUntouched) {
  for (int32_t a : {0, 1}) {
    Walker(a, 3300, 3300);
    G::ActorActive[a] = a == 0 ? 0 : -1;
    G::ActorsField06[a] = 5;
    G::CharacterFlag[0] = 0;
  }
  G::UpdateActors();
  EXPECT_TRUE(seams.empty());
  EXPECT_EQ(G::ActorsField06[0], 5);
  EXPECT_EQ(G::ActorTileRow[1], 0);
  EXPECT_EQ(G::MapSpritesField11[100], 0);
  EXPECT_EQ(G::RoleActorCounts[G::RoleId[0]], 0);
}

TEST_F(WalkerLoop, ThePasserBySeamRunsOncePerNewRoadTileOutsideTheBorder) {
  Walker(0, 3300, 3300);
  G::TileGrid[4][5] = 0;
  struct Case {
    int32_t x, y;
    bool counted;
  };
  const Case cases[] = {
      {3300, 3300, true},   // a new road tile
      {3400, 3500, false},  // the same tile
      {3300, 3900, true},   // the next road tile
      {2700, 3900, false},  // not a road
      {3300, 3900, true},   // back on a road: a new tile again
      {3300, 900, false},   // column 1: the border
      {3300, 1200, true},   // column 2
      {3300, 6300, false},  // column 10 = MapCols - 2
  };
  int32_t calls = 0;
  for (const Case& c : cases) {
    G::ActorX[0] = c.x;
    G::ActorY[0] = c.y;
    G::UpdateActors();
    const int32_t now = SeamCount("CountPassersBy 0");
    EXPECT_EQ(now - calls, c.counted ? 1 : 0) << c.x << "," << c.y;
    calls = now;
    EXPECT_EQ(G::ActorTileCol[0], c.y / 600);
  }
}

TEST_F(WalkerLoop, RoleCountsCountEveryActiveWalkerWithARole) {
  G::RoleId[2] = 7;
  for (int32_t a : {0, 1, 2}) Walker(a, 3300, 3300);
  G::ActorCharacter[1] = 3;
  G::ActorCharacter[2] = 4;
  G::CharacterFlag[0] = 2;
  G::CharacterFlag[3] = 2;
  G::CharacterFlag[4] = -1;
  G::ActorActive[1] = 2;  // the weekly statistics would skip it
  G::ActorsField06[1] = 9;  // frozen walkers count too
  G::UpdateActors();
  EXPECT_EQ(G::RoleActorCounts[7], 2);
  int32_t total = 0;
  for (int32_t r = 0; r < G::RoleActorCounts.Length(); ++r) total += G::RoleActorCounts[r];
  EXPECT_EQ(total, 2);
}

TEST_F(WalkerLoop, AFrozenWalkerReachesOnlyThePeriodicUpdateAndTheAnchorCapture) {
  Building(0, 1, 4, 4);
  Walker(0, 3300, 3300);
  G::ActorsField13[0] = 0;
  G::ActorsField06[0] = 5;
  G::ActorsField32[0] = 3;
  G::ActorsField56[0] = 25;
  G::ActorsField34[0] = 2;
  G::TableGId[2] = 11;
  G::MapSpriteX[100] = 40;
  G::UpdateActors();
  EXPECT_EQ(G::ActorsField06[0], 4);
  EXPECT_EQ(G::ActorsField32[0], 2);
  EXPECT_EQ(SeamsOf(0), (std::vector<std::string>{"CountPassersBy", "UpdateActorPeriodic"}));
  EXPECT_EQ(G::MapSpritesField11[100], 0);  // no sprite placement
  EXPECT_EQ(G::ActorsField54[0], 40);       // the anchor capture ran
  // The boarding timer freezes as well.
  seams.clear();
  G::ActorsField06[0] = 0;
  G::ActorTimer[0] = 3;
  G::UpdateActors();
  EXPECT_EQ(SeamsOf(0), (std::vector<std::string>{"UpdateActorPeriodic"}));
  // A countdown reaching 0 before the gate makes a planning tick.
  seams.clear();
  G::ActorTimer[0] = 0;
  G::ActorsField06[0] = 1;
  G::UpdateActors();
  EXPECT_EQ(SeamsOf(0), (std::vector<std::string>{"UpdateActorPeriodic", "PlanActorTrip", "UpgradeActorHome"}));
  EXPECT_EQ(G::MapSpritesField11[100], 16);
}

TEST_F(WalkerLoop, TheDestinationCheckLeavesStatesZeroAndSixAlone) {
  Building(1, 1, 4, 8);
  struct Case {
    int32_t state, destination, inUse, buildingState, after;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 0}, {2, 1, 1, 3, 0}, {4, 1, 1, 0, 4}, {6, 1, 0, 0, 6},
      {0, 1, 0, 0, 0}, {2, -1, 0, 0, 2}, {11, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Walker(0, 3300, 3300);
    Waypoints(0, {{3300, 4500}, {3300, 4500}});
    G::ActorsField19[0] = static_cast<int16_t>(c.state);
    G::ActorsField14[0] = static_cast<int16_t>(c.destination);
    G::ActorsField33[0] = 0;
    G::BuildingInUse[1] = static_cast<uint8_t>(c.inUse);
    G::BuildingState[1] = static_cast<int8_t>(c.buildingState);
    G::UpdateActors();
    EXPECT_EQ(G::ActorsField19[0], c.after) << c.state << " " << c.destination;
  }
  // Sent back to 0 before its state sections: a travelling walker does not move that tick.
  EXPECT_EQ(G::ActorX[0], 3300);
}

TEST_F(WalkerLoop, ThePlanningGate) {
  Building(0, 1, 4, 4);  // home
  struct Case {
    const char* what;
    int32_t x, y, home, convoy, leader, state, homeState;
    bool plans;
  };
  const Case cases[] = {
      {"idle at home", 2700, 2700, 0, -1, 0, 0, 0, true},
      {"no home", 3300, 3300, -1, -1, 0, 0, 0, false},
      {"convoy led by another", 3300, 3300, 0, 2, 5, 0, 0, false},
      {"convoy leader", 3300, 3300, 0, 2, 0, 0, 0, true},
      {"convoy index -2", 3300, 3300, 0, -2, 0, 0, 0, false},
      {"not idle", 3300, 3300, 0, -1, 0, 4, 0, false},
      {"in its closed home", 2700, 2700, 0, -1, 0, 0, 2, false},
      {"away from its closed home", 3300, 3300, 0, -1, 0, 0, 2, true},
  };
  for (const Case& c : cases) {
    seams.clear();
    Walker(0, c.x, c.y);
    G::ActorsField13[0] = static_cast<int16_t>(c.home);
    G::ActorsField11[0] = static_cast<int8_t>(c.convoy);
    G::ActorPathsField16[2][0] = static_cast<int16_t>(c.leader);
    G::ActorsField19[0] = static_cast<int16_t>(c.state);
    G::ActorsField33[0] = 0;
    G::ActorPathsField05[0] = 0;
    G::BuildingState[0] = static_cast<int8_t>(c.homeState);
    G::UpdateActors();
    EXPECT_EQ(SeamCount("PlanActorTrip 0"), c.plans ? 1 : 0) << c.what;
    EXPECT_EQ(SeamCount("UpgradeActorHome 0"), 1) << c.what;
  }
}

// The pass measures a traveller's distance to its waypoint itself: the path following still runs
// on arrival, in a queue and on the final leg, wherever the waypoint lies.
TEST_F(WalkerLoop, ATravellerShortOfItsWaypointStillQueuesAndEndsItsLeg) {
  Building(0, 1, 8, 8);
  G::BuildingsField15[0] = 0;  // no queue limit: a queueing walker goes in at once
  struct Case {
    const char* what;
    int32_t distance, admission, destination;
    int32_t target, admissionAfter, pathEndX;
  };
  const Case cases[] = {
      {"on its way", 300, 0, -1, 0, 0, 0},
      {"within reach", 40, 0, -1, 1, 0, 0},
      {"just out of reach", 41, 0, -1, 0, 0, 0},
      {"queueing far off", 300, 1, 0, 2, 2, 3300},
      {"on its final leg far off", 300, 2, -1, 0, 2, 3300},
  };
  for (const Case& c : cases) {
    Walker(0, 3300 - c.distance, 2700);
    Waypoints(0, {{3300, 2700}, {3300, 3300}, {3300, 3900}});
    G::ActorsField19[0] = 1;
    G::ActorsField43[0] = static_cast<int8_t>(c.admission);
    G::ActorsField14[0] = static_cast<int16_t>(c.destination);
    G::ActorsField44[0] = 0;
    G::ActorsField47[0] = 0;
    G::ActorsField48[0] = 0;
    G::UpdateActors();
    EXPECT_EQ(G::ActorsField41[0], c.target) << c.what;
    EXPECT_EQ(G::ActorsField43[0], c.admissionAfter) << c.what;
    EXPECT_EQ(G::ActorsField47[0], c.pathEndX) << c.what;
    if (c.target == 0 && c.admissionAfter == 0) EXPECT_GT(G::ActorX[0], 3300 - c.distance) << c.what;  // stepped on
  }
}

TEST_F(WalkerLoop, TheHighWaterMarkIsReadBeforeEverySlotAndAnIndexFailureEndsThePass) {
  for (int32_t a : {0, 1, 2}) Walker(a, 3300, 3300);
  G::ActorHighWater = 1;
  game::WalkerSeams::Seen = [](const char* section, int32_t actor) {
    if (std::string(section) == "UpdateActorPeriodic" && actor == 0) G::ActorHighWater = 3;
  };
  G::UpdateActors();
  EXPECT_EQ(G::MapSpritesField11[102], 16);  // slot 2 was reached

  game::WalkerSeams::Seen = nullptr;
  G::ActorsField06[2] = 4;
  G::ActorCharacter[1] = 5;
  G::CharacterFlag[5] = 3;
  G::RoleId[3] = G::RoleCountLength;  // outside the role counts
  EXPECT_THROW(G::UpdateActors(), rt::IndexOutOfRangeException);
  EXPECT_EQ(G::ActorsField06[2], 4);  // the walkers after it wait for the next tick
  G::RoleId[3] = 0;
  G::ActorHighWater = G::ActorPoolSize + 1;
  EXPECT_THROW(G::UpdateActors(), rt::IndexOutOfRangeException);
}

TEST_F(WalkerLoop, ASlotPastTheEndOfAWalkerPoolFailsAsItsAccessFailsOnceTheSlotsBeforeHaveRun) {
  for (int32_t a : {0, 1}) Walker(a, 3300, 3300);
  rt::Array<int16_t> sprites(1);
  sprites[0] = G::ActorsField27[0];
  G::ActorsField27 = sprites;
  EXPECT_THROW(G::UpdateActors(), rt::IndexOutOfRangeException);
  EXPECT_EQ(G::MapSpritesField11[100], 16);
  EXPECT_EQ(G::MapSpritesField11[101], 0);
}

// The trail's length is taken from slot 0's row once a pass: without that row the first placement
// fails, as reading its length would.
TEST_F(WalkerLoop, AMissingFirstTrailRowFailsThePlacement) {
  for (int32_t a : {0, 1}) Walker(a, 3300, 3300);
  G::ActorsField38[0] = nullptr;
  EXPECT_THROW(G::UpdateActors(), rt::NullReferenceException);
  EXPECT_EQ(G::SimTraceMarker, 1092);
  EXPECT_EQ(G::MapSpritesField11[100], 16);
}

// The pools a pass sees are kept for the next only while each is still the live pool: one
// replaced between two passes, or a trail row replaced without its pool, is what the next reads.
TEST_F(WalkerLoop, APoolReplacedBetweenPassesIsTheOneTheNextPassReads) {
  Walker(0, 3300, 3300);
  G::UpdateActors();
  const rt::Array<int16_t> widths = G::MapSpritesField11;
  G::MapSpritesField11 = rt::Array<int16_t>(widths.Length());
  widths[100] = 0;
  G::UpdateActors();
  EXPECT_EQ(G::MapSpritesField11[100], 16);
  EXPECT_EQ(widths[100], 0);

  G::ActorsField38[0] = nullptr;
  EXPECT_THROW(G::UpdateActors(), rt::NullReferenceException);
  G::ActorsField38[0] = rt::Array<int16_t>(3);

  G::ActorsField27 = rt::Array<int16_t>(0);
  EXPECT_THROW(G::UpdateActors(), rt::IndexOutOfRangeException);
}

// A sprite outside one of the sprite pools is placed through the checked reads: the placement
// fails at that pool's access, after the writes before it.
TEST_F(WalkerLoop, ASpriteOutsideASpritePoolFailsAtThatPoolsAccess) {
  struct Case {
    const char* what;
    bool missing;  // the height pool missing, else the y pool cut below sprite 101
    int32_t width0, width1, x0, x1;
  };
  for (const Case& c : {Case{"y pool cut", false, 16, 16, 22, 22}, Case{"height pool missing", true, 16, 0, 0, 0}}) {
    SetUp();
    for (int32_t a : {0, 1}) Walker(a, 3300, 3300);
    if (c.missing)
      G::MapSpritesField12 = nullptr;
    else
      G::MapSpriteY = rt::Array<int32_t>(101);
    if (c.missing)
      EXPECT_THROW(G::UpdateActors(), rt::NullReferenceException) << c.what;
    else
      EXPECT_THROW(G::UpdateActors(), rt::IndexOutOfRangeException) << c.what;
    EXPECT_EQ(G::SimTraceMarker, 1092) << c.what;
    EXPECT_EQ(G::MapSpritesField11[100], c.width0) << c.what;
    EXPECT_EQ(G::MapSpritesField11[101], c.width1) << c.what;
    EXPECT_EQ(G::MapSpriteX[100], c.x0) << c.what;
    EXPECT_EQ(G::MapSpriteX[101], c.x1) << c.what;
  }
}

TEST_F(WalkerLoop, WithNoSeamWatchingEveryRunningOrOutOfRangeTimerStillReachesThePeriodicUpdate) {
  game::WalkerSeams::Seen = nullptr;
  Building(0, 1, 4, 4);
  Walker(0, 3300, 3300);
  G::ActorsField13[0] = 0;  // the watchdog sends the walker home
  for (int32_t v : {-128, -127, -1, 0, 1, 119, 120}) {
    G::ActorActive[0] = 1;
    G::ActorsField06[0] = 5;  // frozen: nothing after the periodic update runs
    G::ActorTimer[0] = static_cast<int8_t>(v);
    const int32_t resets = game::VisitRecord::WatchdogResets;
    G::UpdateActors();
    const bool watchdog = v == -128 || v >= 120;
    EXPECT_EQ(game::VisitRecord::WatchdogResets - resets, watchdog ? 1 : 0) << v;
    if (!watchdog && v < 1) EXPECT_EQ(G::ActorTimer[0], v);
    if (!watchdog && v >= 1) EXPECT_NE(G::ActorTimer[0], v);
  }
}

TEST_F(WalkerLoop, RoleRowEventsInRowOrderThenTheWalkersThenTheMemberCounts) {
  G::RoleCount = 4;
  const int8_t unlocked[] = {1, 0, 1, 2};
  const int16_t pending[] = {5, 6, -1, 8};
  for (int32_t r = 0; r < 4; ++r) {
    G::RoleTableField06[r] = unlocked[r];
    G::RoleTableField10[r] = pending[r];
  }
  for (int32_t a : {0, 1, 2, 3}) Walker(a, 3300, 3300);
  G::ActorsField33[0] = 2;
  G::ActorsField33[1] = 2;
  G::ActorsField33[2] = 5;
  G::ActorsField33[3] = 2;
  G::ActorActive[3] = 2;
  // Walker 1 leaves the pool during the walker update: not counted.
  game::WalkerSeams::Seen = [](const char* section, int32_t actor) {
    if (std::string(section) == "UpdateActorPeriodic" && actor == 1) G::ActorActive[1] = 0;
  };
  const rt::Array<uint8_t> counts = G::UpdateWalkers();
  EXPECT_EQ(G::EventQueueType[0], 19);
  EXPECT_EQ(G::EventQueueParam[0], 5);
  EXPECT_EQ(G::EventQueueParam[1], 8);
  EXPECT_EQ(G::EventQueueType[2], 0);
  EXPECT_EQ(G::RoleTableField10[0], -1);
  EXPECT_EQ(G::RoleTableField10[1], 6);  // locked: kept for later
  EXPECT_EQ(G::RoleTableField10[3], -1);
  EXPECT_EQ(G::MapSpritesField11[100], 16);  // the walkers were updated
  ASSERT_EQ(counts.Length(), G::ActorPathsField03.Length());
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(counts[5], 1);
}

// Rows are looked at eight together: calls from 1 to 127 anywhere in a group, and in the rows
// past the last whole group, become events; zero and negative calls do not.
TEST_F(WalkerLoop, EveryRowWithACallIsFoundWhereverItLies) {
  G::RoleCount = 29;
  ASSERT_GE(G::RoleTableField06.Length(), G::RoleCount);
  ASSERT_GE(G::EventQueueType.Length(), 6);
  const std::vector<std::pair<int32_t, int8_t>> calls = {{3, 1},   {7, 127}, {8, -1}, {9, -128}, {11, -7},
                                                         {21, 2},  {23, 1},  {28, 3}};
  for (int32_t r = 0; r < G::RoleCount; ++r) {
    G::RoleTableField06[r] = 0;
    G::RoleTableField10[r] = static_cast<int16_t>(100 + r);
  }
  for (const auto& [r, v] : calls) G::RoleTableField06[r] = v;
  G::UpdateWalkers();
  const int32_t expected[] = {103, 107, 121, 123, 128};
  for (int32_t e = 0; e < 5; ++e) {
    EXPECT_EQ(G::EventQueueType[e], 19) << e;
    EXPECT_EQ(G::EventQueueParam[e], expected[e]) << e;
  }
  EXPECT_EQ(G::EventQueueType[5], 0);
  EXPECT_EQ(G::RoleTableField10[8], 108);  // a negative call is none
}

TEST_F(WalkerLoop, AFullQueueKeepsTheRowsPendingCall) {
  G::RoleCount = 1;
  G::RoleTableField06[0] = 1;
  G::RoleTableField10[0] = 4;
  for (int32_t s = 0; s < G::EventQueueType.Length(); ++s) G::EventQueueType[s] = 1;
  G::UpdateWalkers();
  EXPECT_EQ(G::RoleTableField10[0], 4);
  G::EventQueueType[7] = 0;
  G::UpdateWalkers();
  EXPECT_EQ(G::EventQueueType[7], 19);
  EXPECT_EQ(G::EventQueueParam[7], 4);
  EXPECT_EQ(G::RoleTableField10[0], -1);
}

}  // namespace
}  // namespace game_test
