// A travelling walker's waypoints: the arrival reach, the queue at the door and its waiting
// spots, admission with the seat, the path end by destination, and the waiting states.
#include <gtest/gtest.h>

#include "game/walkers/queue_offsets.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

using P = std::pair<int32_t, int32_t>;
constexpr P Door{2700, 4500}, Front{3300, 4500};  // building (4, 7), its front tile (5, 7) on the road
constexpr P Spot{2650, 4550};  // where a visitor stands inside a building of that kind

class Waypoints_ : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    Kind(1, 1, 2, 0);
    Building(1, 1, 4, 7);
    Building(2, 1, 6, 3);  // a home
    G::BuildingsField15[1] = 1;
    RoadRow(5, 2, 9);
    for (int32_t g = 0; g < 16; ++g) G::TableGId[g] = g;
  }
  // Walker a travelling to building 1 from (5, 4), standing at (x, y).
  void Traveller(int32_t a, int32_t x, int32_t y, int32_t destination = 1) {
    Walker(a, x, y);
    G::ActorsField19[a] = 1;
    G::ActorsField14[a] = static_cast<int16_t>(destination);
    G::ActorsField13[a] = 2;
    G::ActorsField45[a] = 4;  // the way ends stepping out of the door towards the higher row
    Waypoints(a, {{3300, 2700}, Front, Door});
  }
  static P Target(int32_t a) { return {G::ActorsField49[a][G::ActorsField41[a]], G::ActorsField50[a][G::ActorsField41[a]]}; }
};

TEST_F(Waypoints_, TheArrivalReachByTransport) {
  struct Case {
    int32_t ride, speed, tableJ0, distance;
    bool arrives;
  };
  const Case cases[] = {
      {0, 0, 0, 0, true},    {0, 0, 0, 40, true},    {0, 0, 0, 41, false},  {3, 20, 0, 50, true},
      {3, 20, 0, 51, false}, {3, 30, 0, 75, true},   {3, 30, 0, 76, false}, {0, 0, 1, 80, true},
      {0, 0, 1, 81, false},  {3, 40, 1, 100, true},  {3, 40, 1, 101, false},
  };
  for (const Case& c : cases) {
    Traveller(0, 3300 - c.distance, 2700);
    G::ActorsField34[0] = static_cast<int8_t>(c.ride);
    G::TableGWalkerValue[3] = c.speed;
    G::SelectedTableJRow = c.tableJ0 ? 0 : -1;
    G::TableJId[0] = 0;
    G::FollowPath(0);
    EXPECT_EQ(G::ActorsField41[0], c.arrives ? 1 : 0) << c.ride << " " << c.speed << " " << c.distance;
    EXPECT_EQ(G::ActorX[0], c.arrives ? 3300 : 3300 - c.distance);
  }
  // Reaching the first waypoint starts the boarding of the trip's transport.
  Traveller(0, 3300, 2700);
  G::ActorTableGRow[0] = 2;
  G::FollowPath(0);
  EXPECT_EQ(G::ActorTimer[0], 1);
}

TEST_F(Waypoints_, QueueNumbersWaitingSpotsAndMovingUp) {
  vmf::testing::NativeLogCapture log;
  G::BuildingsField15[1] = 2;
  for (int32_t a : {0, 1, 2}) Traveller(a, Front.first, Front.second);
  for (int32_t a : {0, 1, 2}) {
    G::ActorsField41[a] = 1;
    G::FollowPath(a);
  }
  for (int32_t a : {0, 1, 2}) {
    EXPECT_EQ(G::ActorsField44[a], a);
    EXPECT_EQ(G::ActorsField23[a], 1);
  }
  EXPECT_EQ(G::BuildingsField09[1], 3);
  // Numbers below the capacity go straight in.
  EXPECT_EQ(G::ActorsField43[0], 2);
  EXPECT_EQ(G::ActorsField43[1], 2);
  EXPECT_EQ(G::ActorsField41[1], 2);  // heading for the door
  EXPECT_EQ(G::ActorsField43[2], 1);
  // Number 2 waits at entry 0 of the offsets, turned by door side 4: (-B, -A) x 20.
  const int32_t A = game::QueueOffsetsA[0], B = game::QueueOffsetsB[0];
  EXPECT_EQ(Target(2), (P{Door.first - B * 20, Door.second - A * 20}));
  EXPECT_TRUE(log.Lines().empty());
  // Walker 1 holds number 1: no move-up until it leaves.
  G::FollowPath(2);
  EXPECT_EQ(G::ActorsField44[2], 2);
  G::ActorActive[1] = 0;
  G::FollowPath(2);
  EXPECT_EQ(G::ActorsField44[2], 1);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("moved up to number 1"), std::string::npos);
  G::FollowPath(2);
  EXPECT_EQ(G::ActorsField43[2], 2);
}

TEST_F(Waypoints_, WaitingSpotsByDoorSideAndBeyondTheTable) {
  struct Case {
    int32_t side, queue;
    P offset;  // in units of 20
  };
  const int32_t A0 = game::QueueOffsetsA[0], B0 = game::QueueOffsetsB[0];
  const int32_t A7 = game::QueueOffsetsA[7], B7 = game::QueueOffsetsB[7];
  const Case cases[] = {{1, 1, {A0, -B0}}, {2, 1, {B0, -A0}}, {3, 1, {A0, B0}}, {4, 1, {-B0, -A0}},
                        {0, 1, {0, 0}},    {5, 1, {0, 0}},    {3, 8, {A7, B7}}, {3, 9, {A7, B7}}, {3, 30, {A7, B7}}};
  for (const Case& c : cases) {
    Traveller(0, Front.first, Front.second);
    Walker(1, 600, 600);  // holds the number below, so nobody moves up
    G::ActorsField14[1] = 1;
    G::ActorsField44[1] = static_cast<int16_t>(c.queue - 1);
    G::ActorsField45[0] = static_cast<int8_t>(c.side);
    G::ActorsField41[0] = 1;
    G::ActorsField43[0] = 1;
    G::ActorsField44[0] = static_cast<int16_t>(c.queue);
    G::FollowPath(0);
    EXPECT_EQ(Target(0), (P{Door.first + c.offset.first * 20, Door.second + c.offset.second * 20}))
        << c.side << " " << c.queue;
  }
}

TEST_F(Waypoints_, AdmissionTakesTheLowestFreeSeatAndThePathEndStartsTheVisit) {
  for (int32_t a : {1, 2}) {
    Walker(a, 600, 600);
    G::ActorsField14[a] = 1;
    G::ActorsField47[a] = 100;
    G::ActorsField24[a] = static_cast<int16_t>(a == 1 ? 1 : 3);
  }
  Walker(3, 600, 600);  // same destination, not yet admitted: its seat does not count
  G::ActorsField14[3] = 1;
  G::ActorsField24[3] = 2;
  Traveller(0, Front.first, Front.second);
  G::ActorsField41[0] = 1;
  G::ActorsField34[0] = 4;
  G::TableGWalkerValue[4] = 10;
  G::FollowPath(0);
  EXPECT_EQ(G::ActorsField43[0], 2);
  EXPECT_EQ(G::ActorsField24[0], 2);
  EXPECT_EQ((P{G::ActorsField47[0], G::ActorsField48[0]}), Door);
  EXPECT_EQ(G::BuildingsField14[1], 1);
  EXPECT_EQ(SeamCount("UpdateActorEvents 0"), 1);
  EXPECT_EQ(WaypointsOf(0).back(), Spot);  // the visit routine moved the door waypoint inside
  EXPECT_EQ(G::ActorTableGRow[0], 0);  // the ride ended before the door
  EXPECT_EQ(G::ActorTimer[0], 1);
  // On its spot inside: the path ends in the visit.
  G::ActorX[0] = Spot.first;
  G::ActorY[0] = Spot.second;
  G::ActorsField05[0] = 9;
  G::ActorsField10[0] = 9;
  G::FollowPath(0);
  EXPECT_EQ(G::ActorsField19[0], 2);
  EXPECT_EQ(G::ActorsField34[0], 0);
  EXPECT_EQ(G::ActorsField05[0], 0);
  EXPECT_EQ(G::ActorsField43[0], 0);
  EXPECT_EQ(G::ActorsField10[0], 0);
  EXPECT_EQ(Target(0), Spot);  // the step finds the walker on its target
  EXPECT_EQ(SeamCount("UpdateActorEvents 0"), 1);
  G::VisitTick(0);
  EXPECT_EQ(G::ActorsField05[0], 1);
  EXPECT_EQ(SeamCount("UpdateActorEvents 0"), 2);
}

TEST_F(Waypoints_, TheSeatSearchNeverReadsStaleScratch) {
  // Seats 1 to 40 are taken; other users left marks in the scratch above 31.
  for (int32_t s = 0; s < 100; ++s) G::HistoryBuffer[s] = 1;
  for (int32_t a = 1; a <= 40; ++a) {
    Walker(a, 600, 600);
    G::ActorsField14[a] = 1;
    G::ActorsField48[a] = 5;
    G::ActorsField24[a] = static_cast<int16_t>(a);
  }
  Traveller(0, Front.first, Front.second);
  G::BuildingsField15[1] = 0;
  G::ActorsField41[0] = 1;
  G::FollowPath(0);
  EXPECT_EQ(G::ActorsField24[0], 41);
}

TEST_F(Waypoints_, AFullWaypointListEndsItsPathLikeAnyOther) {
  // 64 waypoints, the most a route writes: the path end has no entry past the last one.
  Traveller(0, Door.first, Door.second);
  Walker(1, 3300, 3300);
  G::ActorsField06[1] = 3;
  std::vector<P> points(62, P{3300, 2700});
  points.push_back(Front);
  points.push_back(Door);
  Waypoints(0, points);
  G::ActorsField41[0] = 63;
  G::ActorsField43[0] = 2;
  G::ActorsField47[0] = 1;  // admitted already
  for (int32_t tick = 0; tick < 2; ++tick) G::UpdateActors();
  EXPECT_EQ(G::ActorsField19[0], 2);
  EXPECT_EQ((P{G::ActorX[0], G::ActorY[0]}), Door);
  EXPECT_EQ(G::ActorsField41[0], 63);
  EXPECT_EQ(G::ActorsField06[1], 1);  // the walkers after it are updated
}

TEST_F(Waypoints_, ThePathEndByDestination) {
  struct Case {
    const char* what;
    int32_t destination, role, passBy;
    int32_t state, countdown, queueCount, visitors;
  };
  const Case cases[] = {
      {"no destination", -1, 0, 0, 0, 25, 0, 0},
      {"home", 2, 0, 0, 0, 10, 1, 1},
      {"a visit", 1, 0, 0, 2, 0, 1, 1},
      {"passing by", 1, 0, 1, 2, 0, 0, 0},
      {"a party member", 1, 1, 0, 4, 0, 1, 1},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Traveller(0, Front.first, Front.second, c.destination);
    if (c.destination == 2) Waypoints(0, {{3300, 2700}, {3300, 1800}, {3600, 1800}});
    G::ActorX[0] = G::ActorsField49[0][1];
    G::ActorY[0] = G::ActorsField50[0][1];
    G::ActorsField41[0] = 1;
    G::ActorsField31[0] = static_cast<int8_t>(c.role);
    G::ActorsField33[0] = c.role ? 3 : -1;
    G::ActorPathsField08[3] = 2;
    G::ActorsField46[0] = static_cast<int8_t>(c.passBy);
    G::ActorsField26[0] = 1;
    G::ActorsField53[0] = 1;
    G::MapSpritesField14[100] = 1;
    G::FollowPath(0);  // arrives in front of the door and is admitted
    G::ActorX[0] = G::ActorsField49[0][2];
    G::ActorY[0] = G::ActorsField50[0][2];
    G::FollowPath(0);  // on the door: the path ends
    EXPECT_EQ(G::ActorsField19[0], c.state) << c.what;
    EXPECT_EQ(G::ActorsField06[0], c.countdown) << c.what;
    const int32_t b = c.destination < 0 ? 1 : c.destination;
    EXPECT_EQ(G::BuildingsField09[b], c.queueCount) << c.what;
    EXPECT_EQ(G::BuildingsField14[b], c.visitors) << c.what;
    const bool home = c.destination == 2;
    EXPECT_EQ(G::ActorsField26[0], home ? 0 : 1) << c.what;
    EXPECT_EQ(G::ActorsField53[0], home ? 0 : 1) << c.what;
    EXPECT_EQ(G::MapSpritesField14[100], home ? 0 : 1) << c.what;
    TearDown();
  }
}

TEST_F(Waypoints_, PartiesGatherAndGiveUp) {
  G::ActorPathsField08[3] = 2;
  for (int32_t a : {0, 1}) {
    Traveller(a, Door.first, Door.second);
    G::ActorsField41[a] = 2;
    G::ActorsField43[a] = 2;
    G::ActorsField31[a] = static_cast<int8_t>(a + 1);
    G::ActorsField33[a] = 3;
  }
  G::FollowPath(0);  // admitted and, on the door, at the end of the path
  G::ActorX[0] = G::ActorsField49[0][2];
  G::ActorY[0] = G::ActorsField50[0][2];
  G::FollowPath(0);
  EXPECT_EQ(G::ActorsField19[0], 4);
  EXPECT_EQ(G::ActorPathsField06[3], 1);
  EXPECT_EQ(G::ActorPathsField07[3], 1);
  EXPECT_EQ(G::ActorPathsField05[3], 0);
  EXPECT_EQ(Spot.first - 100, G::ActorsField49[0][2]);  // the starter stands apart inside
  // Waiting frames while the party gathers, by the tick count after its increment.
  struct Frame {
    int32_t ticks, frame;
  };
  for (const Frame& f : {Frame{0, 3}, Frame{84, 3}, Frame{85, 6}, Frame{98, 6}, Frame{99, 3}, Frame{114, 6}, Frame{129, 3}}) {
    G::ActorsField05[0] = f.ticks;
    G::PartyWaitTick(0);
    EXPECT_EQ(G::ActorsField09[0], f.frame) << f.ticks;
  }
  G::SelectedTableJRow = 0;
  G::TableJId[0] = 2;
  G::FollowPath(1);
  G::ActorX[1] = G::ActorsField49[1][2];
  G::ActorY[1] = G::ActorsField50[1][2];
  G::FollowPath(1);
  EXPECT_EQ(G::ActorPathsField05[3], 1);
  EXPECT_EQ(G::ActorPathsField09[3][1], 1);
  EXPECT_EQ(G::MapSpritesField16[101][0], 65);
  EXPECT_EQ(G::MapSpritesField18[101][0], 30);
  G::PartyWaitTick(1);
  EXPECT_EQ(G::ActorsField09[1], 9);
  G::PartyWaitTick(0);
  EXPECT_EQ(G::ActorsField09[0], 3);
  // A member of an incomplete party gives up after 200 ticks.
  G::ActorPathsField05[3] = 0;
  G::ActorsField05[0] = 199;
  G::PartyWaitTick(0);
  EXPECT_EQ(G::ActorPathsField05[3], 0);
  G::PartyWaitTick(0);
  EXPECT_EQ(G::ActorPathsField05[3], 999);
}

}  // namespace
}  // namespace game_test
