// Routes over the grid: the flood search with its waypoints, and the direct route between road
// tiles.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/walkers/departure.h"
#include "game/walkers/planning.h"
#include "runtime/exceptions.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

int32_t C(int32_t tile) { return tile * 600 + 300; }

class GridRoute : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    Kind(1, 1, 2, 0);  // one tile
    Kind(2, 2, 2, 3);  // four tiles
    Kind(3, 3, 2, 1);  // two tiles, towards the lower row
    Kind(4, 4, 2, 2);  // two tiles, towards the lower column
    Walker(0, 0, 0);
    G::ActorsField42[0] = 7;  // a mark no route writes
    G::ActorsField45[0] = 9;
  }
  int32_t Route(int32_t sr, int32_t sc, int32_t tr, int32_t tc, int32_t mode = 1, int32_t setPosition = 0) {
    return G::FindGridRoute(0, sr, sc, tr, tc, mode, setPosition, 0);
  }
  bool Unchanged() const { return G::ActorsField42[0] == 7 && G::ActorsField45[0] == 9; }
};

TEST_F(GridRoute, AStraightRoadGivesTheFirstTileTheTileBeforeAndTheTarget) {
  RoadRow(5, 5, 9);
  EXPECT_EQ(Route(5, 5, 5, 9), 4);
  EXPECT_EQ(WaypointsOf(0), (Points{{3300, 3900}, {3300, 5100}, {3300, 5700}}));
  EXPECT_EQ(G::ActorsField45[0], 1);
  EXPECT_EQ(G::ActorsField41[0], 0);
  EXPECT_EQ(G::ActorX[0], 0);  // not placed without the flag
  EXPECT_EQ(Route(5, 5, 5, 9, 0), 4);  // a query gives the same length
  EXPECT_EQ(Route(5, 9, 5, 5, 2), 4);
  EXPECT_EQ(Route(5, 6, 5, 5, 1, 1), 1);
  EXPECT_EQ(G::ActorX[0], C(5));
  EXPECT_EQ(G::ActorY[0], C(6));
}

TEST_F(GridRoute, AdjacentTilesAndTheSameTile) {
  RoadRow(5, 5, 6);
  EXPECT_EQ(Route(5, 5, 5, 6), 1);
  EXPECT_EQ(WaypointsOf(0), (Points{{C(5), C(5)}, {C(5), C(6)}}));
  EXPECT_EQ(G::ActorsField45[0], 1);
  G::ActorsField42[0] = 7;
  G::ActorsField45[0] = 9;
  EXPECT_EQ(Route(5, 5, 5, 5, 0), 0);
  EXPECT_EQ(Route(5, 5, 5, 5, 1), -1);
  EXPECT_EQ(Route(5, 5, 5, 5, 2), -1);
  EXPECT_TRUE(Unchanged());
}

TEST_F(GridRoute, OutOfRangeLogsOneDiagnostic) {
  vmf::testing::NativeLogCapture log;
  RoadRow(5, 1, 10);
  struct Case {
    int32_t sr, sc, tr, tc;
    bool inRange;
  };
  const Case cases[] = {{1, 5, 5, 6, false}, {5, 1, 5, 6, false}, {5, 5, 10, 6, false}, {5, 5, 5, 10, false},
                        // Start high and target low are not tested here.
                        {5, 9, 5, 2, true}};
  for (const Case& c : cases) {
    log.Lines().clear();
    const int32_t result = Route(c.sr, c.sc, c.tr, c.tc);
    if (c.inRange) {
      EXPECT_EQ(result, 7);
      EXPECT_TRUE(log.Lines().empty());
    } else {
      EXPECT_EQ(result, -1);
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_NE(log.Lines()[0].find("row " + std::to_string(c.tr) + " column " + std::to_string(c.tc)),
                std::string::npos)
          << log.Lines()[0];
    }
  }
}

TEST_F(GridRoute, AnLShapedWayTurnsAtItsCornerOnce) {
  RoadRow(3, 3, 7);
  RoadCol(7, 3, 8);
  EXPECT_EQ(Route(3, 3, 8, 7), 9);
  EXPECT_EQ(WaypointsOf(0), (Points{{C(3), C(4)}, {C(3), C(7)}, {C(7), C(7)}, {C(8), C(7)}}));
  EXPECT_EQ(G::ActorsField45[0], 4);
  // The tile before the target is itself the corner: not repeated.
  G::TileGrid[8][7] = 0;
  RoadRow(7, 7, 8);
  EXPECT_EQ(Route(3, 3, 7, 8), 9);
  EXPECT_EQ(WaypointsOf(0), (Points{{C(3), C(4)}, {C(3), C(7)}, {C(7), C(7)}, {C(7), C(8)}}));
}

TEST_F(GridRoute, AFourTileTargetIsEnteredThroughTheTileReachedFirst) {
  // Origin (6, 6) covers (5, 5) to (6, 6); the road reaches (5, 5) from the low column only.
  Building(1, 2, 6, 6);
  RoadRow(5, 2, 4);
  EXPECT_EQ(Route(5, 2, 6, 6), 3);
  EXPECT_EQ(WaypointsOf(0), (Points{{C(5), C(3)}, {C(5), C(4)}, {C(5), C(5)}}));
  EXPECT_EQ(G::ActorsField45[0], 1);
}

TEST_F(GridRoute, OrdinaryBuildingsAreNeverCrossedAndAClosedTargetIsNeverEntered) {
  RoadRow(5, 2, 4);
  Building(1, 1, 5, 5);
  RoadRow(5, 6, 8);
  Building(2, 1, 5, 9);
  EXPECT_EQ(Route(5, 2, 5, 9), -1);
  EXPECT_EQ(Route(5, 2, 5, 5), 3);  // the building itself is the target
  G::BuildingState[1] = 4;
  G::ActorsField42[0] = 7;
  G::ActorsField45[0] = 9;
  EXPECT_EQ(Route(5, 2, 5, 5), -1);
  EXPECT_TRUE(Unchanged());
}

TEST_F(GridRoute, AWalkerInsideABuildingAlsoLeavesByItsOtherTilesOneWaveLater) {
  // Start on the origin (6, 6) of a four-tile building; a road touches only its tile (5, 5).
  Building(1, 2, 6, 6);
  RoadCol(4, 2, 5);
  Building(2, 1, 2, 5);
  EXPECT_EQ(Route(6, 6, 2, 5), 5);
  EXPECT_EQ(WaypointsOf(0).front(), (std::pair<int32_t, int32_t>{C(5), C(4)}));
  // A query of mode 2 leaves the building's other tiles out.
  EXPECT_EQ(Route(6, 6, 2, 5, 2), -1);
}

TEST_F(GridRoute, PastTheCornerLimitNothingIsWritten) {
  vmf::testing::NativeLogCapture log;
  G::MapRows = 31;
  G::MapCols = 31;
  // Two staircases joined at the bottom: a turn at almost every tile.
  for (int32_t k = 0; k <= 26; ++k) {
    Road(2 + k, 2 + k, 0);
    if (k < 26) Road(2 + k, 3 + k, 0);
    if (k <= 23) Road(5 + k, 2 + k, 0);
    if (k <= 22) Road(5 + k, 3 + k, 0);
  }
  Road(28, 27, 0);
  Road(28, 26, 0);
  const int32_t length = Route(2, 2, 5, 2);
  EXPECT_GT(length, 63);
  EXPECT_TRUE(Unchanged());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("too many corners"), std::string::npos);
  EXPECT_EQ(Route(2, 2, 5, 2, 0), length);
}

TEST_F(GridRoute, MoreHeadsThanTheListHoldsIsTheIndexFailure) {
  G::MapRows = 31;
  G::MapCols = 31;
  for (int32_t r = 2; r <= 28; ++r) RoadRow(r, 2, 28);
  EXPECT_THROW(Route(2, 2, 28, 28), rt::IndexOutOfRangeException);
  EXPECT_TRUE(Unchanged());
}

TEST_F(GridRoute, MoreCornersThanTheListHoldsIsTheIndexFailure) {
  G::MapRows = 31;
  G::MapCols = 31;
  // Seventeen staircases (column = row + o, o = -24 to 24 by 3) joined end to end, alternately
  // at the top or right and at the bottom or left: a way of 420 corners.
  const auto road = [](int32_t r, int32_t c) {
    if (r >= 2 && r <= 28 && c >= 2 && c <= 28) Road(r, c, 0);
  };
  for (int32_t o = -24; o <= 24; o += 3)
    for (int32_t r = 2; r <= 28; ++r) {
      road(r, r + o);
      road(r, r + o + 1);
    }
  for (int32_t o = 24; o > -24; o -= 3) {
    const bool firstKind = o > 0 ? (o / 3) % 2 == 1 : (-o / 3) % 2 == 0;
    if (o > 0 && firstKind) road(2, o + 1);
    if (o > 0 && !firstKind) road(28 - o + 1, 28), road(28 - o + 2, 28);
    if (o <= 0 && firstKind) road(28, 27 + o);
    if (o <= 0 && !firstKind) road(2 - o + 1, 2), road(2 - o + 2, 2);
  }
  EXPECT_THROW(Route(2, 26, 28, 4), rt::IndexOutOfRangeException);
  EXPECT_TRUE(Unchanged());
}

// Searches are answered again from what earlier ones found while the state they read is the same:
// every change to what a step reads gives a fresh answer, and a repeated way is written anew.
TEST_F(GridRoute, EveryChangeToWhatAStepReadsGivesAFreshAnswer) {
  struct Case {
    const char* name;
    std::function<void()> block, open;
  };
  // The road along row 5 has a gap at column 5: bare ground, or a one-tile building (slot 1) of
  // kind row 5 or 6 that lets walkers through along the row while its kind has passage class 2,
  // its sprite flag is 0 and it is open.
  const auto passage = [](int32_t kindRow) {
    Building(1, kindRow, 5, 5);
    G::MapSpritesField01[1] = 0;
  };
  const std::vector<Case> cases = {
      {"a road laid in the gap", [] {}, [] { Road(5, 5, 0); }},
      {"the passage opened",
       [&] {
         passage(5);
         G::BuildingState[1] = 4;
       },
       [] { G::BuildingState[1] = 0; }},
      {"the passage turned",
       [&] {
         passage(5);
         G::MapSpritesField01[1] = 1;
       },
       [] { G::MapSpritesField01[1] = 0; }},
      {"the kind given its passage",
       [&] {
         passage(5);
         G::BuildingKindTableField05[5] = 0;
       },
       [] { G::BuildingKindTableField05[5] = 2; }},
      {"the building given the passage kind", [&] { passage(6); }, [] { G::BuildingKind[1] = 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Kind(5, 5, 2, 0);
    Kind(6, 6, 2, 0);
    G::BuildingKindTableField05[5] = 2;
    RoadRow(5, 2, 4);
    RoadRow(5, 6, 8);
    c.block();
    EXPECT_EQ(Route(5, 2, 5, 8), -1);
    EXPECT_EQ(Route(5, 2, 5, 8), -1);
    EXPECT_TRUE(Unchanged());
    c.open();
    EXPECT_EQ(Route(5, 2, 5, 8), 6);
    const Points first = WaypointsOf(0);
    Walker(1, 0, 0);
    EXPECT_EQ(G::FindGridRoute(1, 5, 2, 5, 8, 1, 1, 0), 6);
    EXPECT_EQ(WaypointsOf(1), first);
    EXPECT_EQ(G::ActorsField45[1], G::ActorsField45[0]);
    EXPECT_EQ(G::ActorX[1], C(5));
    TearDown();
  }
  SetUp();
}

// More searches over one state than are kept, each asked twice: the kept answers are the fresh
// ones (lengths and waypoints), before and after the kept ones are let go to make room.
TEST_F(GridRoute, KeptAnswersAreTheFreshOnesPastTheNumberKept) {
  for (int32_t r = 2; r <= 9; ++r)
    for (int32_t c = 2; c <= 9; ++c)
      if ((r * 7 + c) % 5 != 0) Road(r, c, 0);
  struct Answer {
    int32_t length;
    Points waypoints;
  };
  const auto ask = [&](int32_t sr, int32_t sc, int32_t tr, int32_t tc, int32_t mode) {
    G::ActorsField42[0] = 0;
    const int32_t length = Route(sr, sc, tr, tc, mode);
    return Answer{length, WaypointsOf(0)};
  };
  // Every search of the first round sees a changed state (a tile off the roads' reach), so none
  // is answered from what was kept.
  std::vector<Answer> fresh;
  int32_t flip = 0;
  for (int32_t mode = 0; mode <= 1; ++mode)
    for (int32_t from = 0; from < 64; ++from)
      for (int32_t to = 0; to < 64; ++to) {
        flip = 2 - flip;
        G::TileGrid[0][0] = static_cast<int8_t>(flip);
        fresh.push_back(ask(2 + from / 8, 2 + from % 8, 2 + to / 8, 2 + to % 8, mode));
      }
  int32_t found = 0;
  for (const Answer& a : fresh) found += a.length > 1;
  ASSERT_GT(found, 1000);  // the roads give long routes with corners
  for (int32_t round = 0; round < 2; ++round) {
    size_t k = 0;
    for (int32_t mode = 0; mode <= 1; ++mode)
      for (int32_t from = 0; from < 64; ++from)
        for (int32_t to = 0; to < 64; ++to, ++k) {
          const Answer a = ask(2 + from / 8, 2 + from % 8, 2 + to / 8, 2 + to % 8, mode);
          ASSERT_EQ(a.length, fresh[k].length) << "round " << round << ", search " << k;
          ASSERT_EQ(a.waypoints, fresh[k].waypoints) << "round " << round << ", search " << k;
        }
  }
}

TEST_F(GridRoute, AHoldLooksAtTheStateAtItsFirstSearchAndAgainOnceTheLastHoldEnds) {
  RoadRow(5, 2, 4);
  RoadRow(5, 6, 8);
  EXPECT_EQ(Route(5, 2, 5, 8), -1);
  Road(5, 5, 0);  // changed before the hold: its first search sees the road
  {
    const game::RouteStateHold outer;
    EXPECT_EQ(Route(5, 2, 5, 8), 6);
    {
      const game::RouteStateHold inner;
      EXPECT_EQ(Route(5, 2, 5, 8, 0), 6);
    }
    EXPECT_EQ(Route(5, 8, 5, 2, 0), 6);
  }
  G::TileGrid[5][5] = 0;  // after the last hold the next search looks again
  EXPECT_EQ(Route(5, 2, 5, 8), -1);
  {
    const game::RouteStateHold again;
    EXPECT_EQ(Route(5, 8, 5, 2), -1);
  }
}

TEST_F(GridRoute, SendingAWalkerDepartsItAsPlanningWillAndCountsFailures) {
  Building(1, 1, 4, 4);  // home
  Building(2, 1, 4, 8);
  RoadRow(5, 3, 9);
  Walker(0, C(4), C(4));
  G::ActorsField13[0] = 1;
  G::ActorsField43[0] = 2;
  G::ActorsField44[0] = 3;
  EXPECT_EQ(game::SendActor(0, 4, 8), 6);
  EXPECT_EQ(G::ActorsField19[0], 1);
  EXPECT_EQ(G::ActorsField14[0], 2);
  EXPECT_EQ(G::ActorsField04[0], 6);
  EXPECT_EQ(G::ActorsField12[0], 1);
  EXPECT_EQ(G::ActorsField43[0], 0);
  EXPECT_EQ(G::ActorsField44[0], 0);
  EXPECT_EQ(G::MapSpritesField14[100], 1);
  EXPECT_EQ(WaypointsOf(0).back(), (std::pair<int32_t, int32_t>{C(4), C(8)}));
  // No building on the tile, or no way: a wait of 50 ticks; the fifth failure puts it back home.
  Building(3, 1, 8, 8);  // no road reaches it
  G::ActorX[0] = C(5);
  G::ActorY[0] = C(6);
  for (int32_t n = 1; n <= 5; ++n) {
    EXPECT_EQ(game::SendActor(0, n % 2 ? 7 : 8, 8), -1);
    EXPECT_EQ(G::ActorsField58[0], n < 5 ? n : 0);
    EXPECT_EQ(G::ActorsField06[0], n < 5 ? 50 : 0);
  }
  EXPECT_EQ(G::ActorsField19[0], 0);
  EXPECT_EQ(G::ActorX[0], C(4));
}

TEST_F(GridRoute, DirectRouteBetweenRoadTiles) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> roads;
    int32_t startKind, startRow, startCol;  // kind 0: the start is a road tile
    int32_t destKind, destRow, destCol;
    int32_t result;
    std::pair<int32_t, int32_t> startRoad, destRoad;
    int32_t code;
  };
  const Case cases[] = {
      {"road to road", {{4, 4}, {7, 7}}, 0, 4, 4, 0, 7, 7, 1, {4, 4}, {7, 7}, 0},
      {"one-tile start: the high-column road wins", {{4, 3}, {4, 5}, {7, 7}}, 1, 4, 4, 0, 7, 7, 1, {4, 5}, {7, 7}, 0},
      {"two-tile start on its upper tile: the ring finds (R + 1, C)", {{7, 4}, {7, 7}}, 3, 5, 4, 0, 7, 7, 1, {7, 4},
       {7, 7}, 0},
      {"footprint-2 destination: (R, C + 1) is tested last", {{4, 4}, {6, 7}, {7, 8}}, 0, 4, 4, 4, 7, 7, 1, {4, 4},
       {7, 8}, 1},
      {"one-tile destination from its low row", {{4, 4}, {6, 7}}, 0, 4, 4, 1, 7, 7, 1, {4, 4}, {6, 7}, 2},
      {"no road at the destination", {{4, 4}}, 0, 4, 4, 1, 7, 7, -1, {4, 4}, {0, 0}, 0},
      {"no road at the start", {{7, 8}}, 1, 4, 4, 1, 7, 7, -1, {0, 0}, {7, 8}, 0},
  };
  for (const Case& c : cases) {
    Reset();
    G::MapRows = 12;
    G::MapCols = 12;
    Kind(1, 1, 2, 0);
    Kind(3, 3, 2, 1);
    Kind(4, 4, 2, 2);
    Walker(0, 0, 0);
    G::ActorsField42[0] = 7;
    for (const auto& [r, col] : c.roads) Road(r, col, 0);
    if (c.startKind) Building(1, c.startKind, c.startKind == 3 ? c.startRow + 1 : c.startRow, c.startCol);
    if (c.destKind) Building(2, c.destKind, c.destRow, c.destCol);
    EXPECT_EQ(G::FindAdjacentRoad(0, c.startRow, c.startCol, c.destRow, c.destCol, 1, 0), c.result) << c.what;
    EXPECT_EQ((std::pair<int32_t, int32_t>{G::AdjacentRoadRow[0], G::AdjacentRoadCol[0]}), c.startRoad) << c.what;
    EXPECT_EQ((std::pair<int32_t, int32_t>{G::AdjacentRoadRow[1], G::AdjacentRoadCol[1]}), c.destRoad) << c.what;
    if (c.result < 0) {
      EXPECT_EQ(G::ActorsField42[0], 7) << c.what;
      continue;
    }
    const auto [sr, sc] = c.startRoad;
    const auto [dr, dc] = c.destRoad;
    EXPECT_EQ(WaypointsOf(0), (Points{{C(sr), C(sc)}, {C(dr), C(dc)}, {C(dr), C(dc)}, {C(c.destRow), C(c.destCol)}}))
        << c.what;
    EXPECT_EQ(G::ActorsField45[0], c.code) << c.what;
  }
}

TEST_F(GridRoute, DirectRouteNearTheBorderResetsTheWalkerAndRouteFlagZeroOnlySearches) {
  Building(1, 1, 3, 3);  // the walker's home
  G::ActorsField13[0] = 1;
  G::ActorsField19[0] = 1;
  EXPECT_EQ(G::FindAdjacentRoad(0, 4, 4, G::MapRows - 2, 5, 1, 0), -1);
  EXPECT_EQ(G::ActorsField19[0], 0);
  EXPECT_EQ(G::ActorX[0], C(3));
  Road(4, 4, 0);
  Road(7, 7, 0);
  G::ActorsField42[0] = 7;
  EXPECT_EQ(G::FindAdjacentRoad(0, 4, 4, 7, 7, 0, 0), 1);
  EXPECT_EQ(G::ActorsField42[0], 7);
  EXPECT_EQ(G::AdjacentRoadRow[1], 7);
  EXPECT_EQ(G::FindAdjacentRoad(0, 4, 4, 7, 7, 1, 1), 1);
  EXPECT_EQ(G::ActorX[0], C(4));
  EXPECT_EQ(G::ActorY[0], C(4));
}

}  // namespace
}  // namespace game_test
