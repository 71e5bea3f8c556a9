// Home upgrades: the preconditions in order, the chain of home kinds with its neighbourhood
// conditions, the once-only reports and hints, and one upgrade per look.
#include <gtest/gtest.h>

#include <functional>

#include "game/walkers/planning.h"
#include "tests/game/support/queued_events.h"
#include "tests/game/support/recording_rand.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

using Bounds = std::vector<int32_t>;
using Events = std::vector<Event>;

// Kind rows 1 to 10 carry the ids of the home chain and the kinds the rules read; the home
// (slot 0, one tile) stands at (5, 5) with walker 3 in it; a road tile at (5, 6) beside it.
class HomeUpgrade : public WalkerMap {
 protected:
  // Sets up a state in which only the base conditions for an upgrade hold; each test then changes
  // what its case needs.
  void SetUp() override {
    WalkerMap::SetUp();
    // Position in this list fixes the kind row: id 39 gets row 1, id 3 row 2, and so on to id 101
    // in row 10. Rows and ids therefore differ, and the tests must convert between them with
    // RowOf.
    const int32_t ids[] = {39, 3, 15, 38, 72, 110, 22, 120, 122, 101};
    for (int32_t r = 0; r < 10; ++r) Kind(r + 1, ids[r], 1, 0);
    Building(0, RowOf(39), 5, 5);
    Road(5, 6, 30);
    // 3300 is 5 * 600 + 300, the centre of tile (5, 5), so the walker stands on its home.
    Walker(3, 3300, 3300);
    G::ActorsField13[3] = 0;
    // The role is found in steps: walker 3 has character 4, whose flag names role row 2, whose id
    // is 7. No case of the chain asks for role 7, so a role-bound step stays shut until a case
    // sets another id or row.
    G::ActorCharacter[3] = 4;
    G::CharacterFlag[4] = 2;
    G::RoleId[2] = 7;
    // The record outlives a single test, and the last test checks its exact upgrade count.
    game::TripRecord::Clear();
  }
  static int32_t RowOf(int32_t id) { return G::BuildingKindRowOfId[id]; }
  // Buildings store a kind row; this turns it back into the id that the case tables use.
  static int32_t HomeId() { return G::BuildingKindId[G::BuildingKind[0]]; }
  // A fresh look: the home of kind id, in the normal state, the walker idle on it with money.
  static void Look(int32_t id, int32_t money) {
    // Leaves the home link, roads, stages and event flags alone, so a test that changes those must
    // restore them itself.
    G::BuildingKind[0] = static_cast<int16_t>(RowOf(id));
    G::BuildingState[0] = 0;
    G::ActorsField20[3] = static_cast<int16_t>(money);
    G::ActorsField19[3] = 0;
    G::ActorsField31[3] = 0;
  }
  RecordingRand rand;
};

// The recorded draw bounds show where a refusal happens: an empty list means the look ended before
// the draw, {10} means the draw was made first. The second argument stands for what the walker is
// on: 0 is its home's slot, 1 another building, -2 a road tile.
TEST_F(HomeUpgrade, ThePreconditionsInOrderTheDrawThird) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    int32_t b;
    std::vector<int32_t> replay;
    Bounds bounds;
    bool upgraded;
  };
  const Case cases[] = {
      {"upgraded", [] {}, 0, {0}, {10}, true},
      {"not idle", [] { G::ActorsField19[3] = 1; }, 0, {0}, {}, false},
      {"the home changing", [] { G::BuildingState[0] = 4; }, 0, {0}, {}, false},
      {"the draw fails", [] {}, 0, {3}, {10}, false},
      {"on a road tile", [] {}, -2, {0}, {10}, false},
      {"on another building", [] {}, 1, {0}, {10}, false},
      {"in a party", [] { G::ActorsField31[3] = 2; }, 0, {0}, {10}, false},
      {"without a home", [] { G::ActorsField13[3] = -1; }, -2, {0}, {}, false},
  };
  for (const Case& c : cases) {
    // Kind 39 with 40 money is just enough for the step to kind 3, so a home left at 39 was
    // stopped by the precondition under test.
    Look(39, 40);
    // The case without a home sets this to -1, and Look does not put it back.
    G::ActorsField13[3] = 0;
    // Must follow Look, which would otherwise undo the state, idle and party changes made here.
    c.setup();
    rand.draws.clear();
    rand.Replay(c.replay);
    G::UpgradeActorHome(3, c.b);
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.name;
    EXPECT_EQ(HomeId(), c.upgraded ? 3 : 39) << c.name;
  }
}

TEST_F(HomeUpgrade, TheChainOfHomeKindsAndItsEvents) {
  struct Case {
    const char* name;
    int32_t kind, money;
    std::function<void()> setup;
    std::vector<int32_t> replay;  // after the look's draw
    int32_t after;
    Events events;
  };
  const auto road = [](int32_t value) { return [value] { Road(5, 6, value); }; };
  // An event reads as type, flag index and walker. Type 9 is an upgrade report, with its once-only
  // flag in EventShorts200; type 11 is a hint, with its flag in EventInts200.
  const Case cases[] = {
      {"39 to 3 at 40", 39, 40, [] {}, {}, 3, {}},
      {"39 stays below 40", 39, 39, [] {}, {}, 39, {}},
      {"3 to 15 by a plain road", 3, 75, road(5), {}, 15, {{9, 0, 3}}},
      {"3 to 15 by a road of 60 to 79", 3, 75, road(65), {}, 15, {{9, 0, 3}}},
      {"3 to 15 by a road of 80 to 99", 3, 75, road(85), {}, 15, {{9, 0, 3}}},
      {"3 stays at 74", 3, 74, road(5), {}, 3, {}},
      {"3 without the roads: no hint while kind 120 is low", 3, 75, road(30), {}, 3, {}},
      {"3 without the roads: the hint",
       3,
       75,
       [] {
         Road(5, 6, 30);
         G::BuildingKindUnlockStage[RowOf(120)] = 3;
       },
       {},
       3,
       {{11, 27, 3}}},
      {"15 to 38",
       15,
       120,
       [] {
         Road(5, 6, 70);
         G::CharacterFlag[4] = 5;
       },
       {},
       38,
       {{9, 2, 3}}},
      {"15 needs a role row above 4",
       15,
       120,
       [] {
         Road(5, 6, 70);
         G::CharacterFlag[4] = 4;
       },
       {},
       15,
       {}},
      {"15 without the road: the hint on a fifth",
       15,
       120,
       [] {
         // The road stays at 30, which does not serve this step, so the look goes on to the hint
         // and its second draw: 0 queues the hint, 4 in the next case does not.
         G::CharacterFlag[4] = 5;
         G::BuildingKindUnlockStage[RowOf(122)] = 3;
       },
       {0},
       15,
       {{11, 29, 3}}},
      {"15 without the road: four fifths",
       15,
       120,
       [] {
         G::CharacterFlag[4] = 5;
         G::BuildingKindUnlockStage[RowOf(122)] = 3;
       },
       {4},
       15,
       {}},
      {"38 to 72 with role 40 after stage 3",
       38,
       200,
       [] {
         Road(5, 6, 90);
         G::RoleId[2] = 40;
         G::GameStage = 4;
       },
       {},
       72,
       {{9, 34, 3}}},
      {"38 with role 53",
       38,
       200,
       [] {
         Road(5, 6, 90);
         G::RoleId[2] = 53;
         G::GameStage = 4;
       },
       {},
       72,
       {{9, 34, 3}}},
      {"38 with another role",
       38,
       200,
       [] {
         Road(5, 6, 90);
         G::RoleId[2] = 41;
         G::GameStage = 4;
       },
       {},
       38,
       {}},
      {"38 at stage 3",
       38,
       200,
       [] {
         Road(5, 6, 90);
         G::RoleId[2] = 40;
         G::GameStage = 3;
       },
       {},
       38,
       {}},
      {"38 with no role row",
       38,
       200,
       [] {
         // With -1 there is no role row to read, so role 40 in row 2 must not count for this
         // walker.
         Road(5, 6, 90);
         G::CharacterFlag[4] = -1;
         G::GameStage = 4;
       },
       {},
       38,
       {}},
      {"72 to 110",
       72,
       250,
       [] {
         G::TileGrid[4][5] = 2;
         Building(1, RowOf(101), 6, 5);
       },
       {},
       110,
       {{9, 46, 3}}},
      {"72 needs kind 101 beside it", 72, 250, [] { G::TileGrid[4][5] = 2; }, {}, 72, {}},
      {"72 to 22 with role 68",
       72,
       200,
       [] {
         G::RoleId[2] = 68;
         G::GameStage = 4;
         G::CharacterRowOfId[2] = 6;
         G::CharacterState[6] = 3;
       },
       {},
       22,
       {}},
      {"110 to 22 with role 68",
       110,
       200,
       [] {
         G::RoleId[2] = 68;
         G::GameStage = 4;
         G::CharacterRowOfId[2] = 6;
         G::CharacterState[6] = 3;
       },
       {},
       22,
       {}},
      {"72 to 110 first: one upgrade per look",
       72,
       250,
       [] {
         // Conditions for both 110 and 22 hold here. The home must stop at 110, though a further
         // look from 110 could reach 22.
         G::TileGrid[4][5] = 2;
         Building(1, RowOf(101), 6, 5);
         G::RoleId[2] = 68;
         G::GameStage = 4;
         G::CharacterRowOfId[2] = 6;
         G::CharacterState[6] = 3;
       },
       {},
       110,
       {{9, 46, 3}}},
  };
  for (const Case& c : cases) {
    // Every case starts from the same neighbourhood and flags.
    Road(5, 6, 30);
    // Removes the kind 101 building that some cases place at (6, 5); left standing, it would
    // satisfy the case that needs it absent.
    G::TileGrid[4][5] = 0;
    G::TileGrid[6][5] = 0;
    G::BuildingInUse[1] = 0;
    G::CharacterFlag[4] = 2;
    G::RoleId[2] = 7;
    G::GameStage = 0;
    G::BuildingKindUnlockStage[RowOf(120)] = 0;
    G::BuildingKindUnlockStage[RowOf(122)] = 0;
    G::CharacterState[6] = 0;
    // A flag left set by an earlier case would silence the report or hint expected in a later one.
    for (int32_t f : {0, 2, 34, 46}) G::EventShorts200[f] = 0;
    for (int32_t f : {27, 29}) G::EventInts200[f] = 0;
    ClearQueue();
    Look(c.kind, c.money);
    c.setup();
    // The leading 0 passes the look's own draw; a case's further values serve the hint's draw.
    std::vector<int32_t> replay{0};
    replay.insert(replay.end(), c.replay.begin(), c.replay.end());
    rand.draws.clear();
    rand.Replay(replay);
    G::UpgradeActorHome(3, 0);
    EXPECT_EQ(HomeId(), c.after) << c.name;
    EXPECT_EQ(G::BuildingState[0], c.after != c.kind ? 4 : 0) << c.name;
    EXPECT_EQ(Queued(), c.events) << c.name;
    // Catches a missing or extra draw, such as a hint draw made when the home did upgrade.
    EXPECT_EQ(rand.draws.size(), replay.size()) << c.name;
  }
}

// Look resets the home but not the event flags, so repeated looks upgrade again while the report
// or hint stays single.
TEST_F(HomeUpgrade, ReportsAndHintsComeOnceAndTheNextStepWaitsForTheNormalState) {
  G::BuildingKindUnlockStage[RowOf(120)] = 3;
  for (int32_t look = 0; look < 2; ++look) {
    Look(3, 80);
    rand.Replay({0});
    G::UpgradeActorHome(3, 0);
  }
  EXPECT_EQ(Queued(), (Events{{11, 27, 3}}));
  EXPECT_EQ(G::EventInts200[27], 1);
  ClearQueue();
  Road(5, 6, 5);
  for (int32_t look = 0; look < 2; ++look) {
    Look(3, 80);
    rand.Replay({0});
    G::UpgradeActorHome(3, 0);
    EXPECT_EQ(HomeId(), 15);
  }
  EXPECT_EQ(Queued(), (Events{{9, 0, 3}}));
  // 39 to 3 and then, a look later, 3 to 15: the home is changing in between.
  Look(39, 100);
  // The second 0 is not used: the first call leaves the home in state 4, which ends the next look
  // before its draw.
  rand.Replay({0, 0});
  G::UpgradeActorHome(3, 0);
  EXPECT_EQ(HomeId(), 3);
  G::UpgradeActorHome(3, 0);
  EXPECT_EQ(HomeId(), 3);
  // Stands in for the change being finished. The walker's money, set to 100 once, must still meet
  // the 75 that the step to 15 asks.
  G::BuildingState[0] = 0;
  rand.Replay({0});
  G::UpgradeActorHome(3, 0);
  EXPECT_EQ(HomeId(), 15);
  // Two upgrades from 3 to 15 in the loop, then 39 to 3 and 3 to 15; the hint looks and the
  // refused look add nothing.
  EXPECT_EQ(game::TripRecord::HomeUpgrades, 4);
}

}  // namespace
}  // namespace game_test
