// The weekly level review of class-5 kinds, the events of step 16 and the class-2 rules.
#include <gtest/gtest.h>

#include "game/sim/pass_record.h"
#include "tests/game/support/queued_events.h"
#include "tests/game/support/recording_rand.h"
#include "tests/game/support/small_map.h"

namespace game {
namespace {

using game_test::Event;
using game_test::Queued;

// G and PassRecord hold static state, so a test that loops over cases calls Reset and SetUp before
// each one; otherwise one case's values would leak into the next.
class WeeklyRules : public game_test::SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    PassRecord::Clear();
    G::BuildingKindCount = 8;
  }
};

// A building counts one month for each full four weeks it has stood, plus one: 3 weeks give 1, 4
// weeks give 2, 1836 weeks give 460. Role 15 staff add to this, a divisor of zero or less leaves
// the level alone, and it never falls.
TEST_F(WeeklyRules, Class5LevelsFollowTheMonthsTheirBuildingsStand) {
  struct Case {
    const char* name;
    int32_t old, divisor, roleCount;
    std::vector<int32_t> weeksAgo;  // one building each
    int32_t state;
    int32_t level;
    bool message;
  };
  // A message goes with reaching a ten: 88 to 90 and 0 to 10 announce, 95 to 99 and 0 to 7 do not.
  const Case cases[] = {
      {"capped at 99, no message", 95, 1, 0, {1836}, 0, 99, false},
      {"88 to 90 with a message", 88, 1, 0, {1356}, 0, 90, true},
      {"never falls", 50, 1, 0, {0}, 0, 50, false},
      {"not in operation", 0, 1, 0, {1836}, 1, 0, false},
      {"no divisor", 0, 0, 0, {1836}, 0, 0, false},
      {"negative divisor", 0, -1, 0, {1836}, 0, 0, false},
      {"this week counts 1", 0, 1, 0, {0, 0, 0, 0}, 0, 6, false},
      {"4 weeks ago counts 2", 0, 1, 0, {4, 4}, 0, 6, false},
      {"3 weeks ago counts 1", 0, 1, 0, {3, 3}, 0, 5, false},
      {"role 15 staff", 0, 1, 3, {0}, 0, 7, false},
      {"ten with the divisor", 0, 2, 1, {124}, 0, 10, true},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Kind(1, 50, 5, 0);
    G::BuildingKindUnlockStage[1] = 1;
    G::BuildingKindPlacedCount[1] = static_cast<int8_t>(c.old);
    G::BuildingKindTextKey[1] = rt::String::FromUtf8("Kind50");
    G::TableEParamBonus[1][1][0] = static_cast<int16_t>(c.divisor);
    G::RoleActorCounts[15] = c.roleCount;
    G::Week = 2000;
    for (size_t i = 0; i < c.weeksAgo.size(); ++i) {
      Building(static_cast<int32_t>(i), 1, 3, 2 + 2 * static_cast<int32_t>(i), c.state);
      // The field holds a week number, not an age: 1836 weeks before week 2000 is stored as 164.
      G::BuildingsField03[static_cast<int32_t>(i)] = 2000 - c.weeksAgo[i];
    }
    G::MessageText = rt::String::Empty();
    G::ReviewKindLevels();
    EXPECT_EQ(G::BuildingKindPlacedCount[1], c.level) << c.name;
    EXPECT_EQ(!G::MessageText.IsEmpty(), c.message) << c.name;
  }
}

// Both kinds step from 8 to 10 under the same name. Both texts must carry name and level, so the
// difference between them lies in the wording.
TEST_F(WeeklyRules, Kind94HasItsOwnLevelMessage) {
  rt::String texts[2];
  int32_t i = 0;
  for (int32_t id : {94, 50}) {
    Reset();
    SetUp();
    Kind(1, id, 5, 0);
    G::BuildingKindUnlockStage[1] = 1;
    G::BuildingKindTextKey[1] = rt::String::FromUtf8("Plaza");
    G::TableEParamBonus[1][1][0] = 1;
    G::BuildingKindPlacedCount[1] = 8;
    G::Week = 100;
    Building(0, 1, 3, 3);
    G::BuildingsField03[0] = 100 - 80;  // 21 months: level 10
    G::ReviewKindLevels();
    texts[i++] = G::MessageText;
  }
  EXPECT_NE(texts[0], texts[1]);
  for (const rt::String& t : texts) {
    EXPECT_NE(t.IndexOf(rt::String::FromUtf8("Plaza")), -1) << t.ToUtf8();
    EXPECT_NE(t.IndexOf(rt::String::FromUtf8("10")), -1) << t.ToUtf8();
  }
}

// A quiet start for the rule chain: with these values a call raises nothing, as the first case
// checks, and each later case changes only what its rule needs.
class Step16 : public WeeklyRules {
 protected:
  void SetUp() override {
    WeeklyRules::SetUp();
    G::Week = 20;
    G::Money = 3000;
    G::EventShorts200[37] = 1;  // rule 13 raised long ago
    Kind(0, 1, 0, 0);           // row 0 stands for ids the data lacks
  }
};

// A raise does not cut the draws short: with money at -1 rule 1 raises {8, 5, 0}, yet rule 10
// still draws with bound 5 before the closing draw of 100.
TEST_F(Step16, TheChainRaisesTheFirstRuleThatHoldsAndStillDraws) {
  struct Case {
    const char* name;
    void (*arrange)();
    std::vector<int32_t> draws;  // bounds
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"nothing", [] {}, {100}, {}},
      {"money 299 first",
       [] {
         G::Money = 299;
         G::Week = 600;
       },
       {100},
       {{8, 5, 0}}},
      {"money -1 draws at rule 10 after rule 1", [] { G::Money = -1; }, {5, 100}, {{8, 5, 0}}},
      {"rule 10 on its draw",
       [] {
         G::Money = -1;
         // Marks rule 1's event as raised, so the chain goes on to rule 10, which raises on the
         // replayed 0.
         G::EventInts200[5] = 1;
       },
       {5, 100},
       {{9, 44, 0}}},
      {"map rule every week",
       [] {
         G::Week = 352;
         G::EventShorts200[61] = 1;
         G::EventShorts200[50] = 1;
       },
       {100},
       {{11, 7, 0}}},
      {"map rule ends with its flag",
       [] {
         G::Week = 352;
         G::EventShorts200[61] = 1;
         G::MapFlagsA[0] = 1;
       },
       {100},
       {}},
      {"week 124", [] { G::Week = 124; }, {100}, {{9, 61, 0}}},
      {"rule 13 with nothing", [] { G::EventShorts200[37] = 0; }, {100}, {{9, 37, 0}}},
      {"progress 1", [] { G::Progress2288 = 1; }, {100}, {{9, 64, 0}}},
      {"kind 85 available",
       [] {
         G::BuildingKindRowOfId[85] = 2;
         G::BuildingKindUnlockStage[2] = 2;
       },
       {100},
       {{9, 60, 0}}},
      {"kind 118 missing",
       [] {
         G::Week = 366;
         G::EventShorts200[61] = 1;
         G::MapFlagsA[0] = 1;
       },
       {100},
       {{9, 65, 0}}},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    c.arrange();
    game_test::RecordingRand rand;
    rand.Replay({0, 0});
    const bool raised = G::RunCharacterEvents();
    EXPECT_EQ(rand.Bounds(), c.draws) << c.name;
    EXPECT_EQ(Queued(), c.events) << c.name;
    EXPECT_EQ(raised, !c.events.empty()) << c.name;
  }
  // A map rule holds again the next week; a once-rule does not.
  Reset();
  SetUp();
  G::Week = 352;
  G::EventShorts200[61] = 1;
  game_test::RecordingRand rand;
  rand.Replay({99, 99});
  // Week stays the same for both calls; the point is that the first raise leaves no mark that
  // blocks the second.
  EXPECT_TRUE(G::RunCharacterEvents());
  EXPECT_TRUE(G::RunCharacterEvents());
  EXPECT_EQ(Queued(), (std::vector<Event>{{11, 7, 0}, {11, 7, 0}}));
}

// Character 8 in state 3 queues its event on the first call only. Both calls return false, since
// the result speaks for the chain alone.
TEST_F(Step16, CharacterEventsFireBesideTheChainAndDoNotCountAsRaised) {
  G::CharacterRowOfId[8] = 3;
  G::CharacterState[3] = 3;
  game_test::RecordingRand rand;
  rand.Replay({99});
  EXPECT_FALSE(G::RunCharacterEvents());
  EXPECT_FALSE(G::RunCharacterEvents());
  EXPECT_EQ(Queued(), (std::vector<Event>{{9, 5, 0}}));
}

// Rule 17 sums the buildings of class-5 kinds. The event carries the first level not yet done,
// whichever level's condition held: at total 14 level 1 fails and level 2 holds, yet event 1
// comes. At level 1 a draw of 14 passes and 15 does not.
TEST_F(Step16, Rule17ClimbsTheClass5LevelsItsTotalReaches) {
  struct Case {
    const char* name;
    int32_t total, week, stage, done;  // done: EventInts200[0..done-1] set
    int32_t draw;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"level 1", 7, 25, 0, 0, 14, {{13, 1, 0}}},
      {"draw 15", 7, 25, 0, 0, 15, {}},
      {"level 1 done, 20 at week 130", 20, 130, 1, 1, 0, {{13, 2, 0}}},
      {"level 1 done, 12", 12, 130, 1, 1, 0, {}},
      {"week 24 passes on, level 2 short of 14", 13, 24, 1, 0, 0, {}},
      {"level 1 fails, level 2 holds", 14, 121, 1, 0, 0, {{13, 1, 0}}},
      {"stage 1 stops at level 3", 30, 500, 1, 2, 0, {}},
      {"level 4", 60, 457, 3, 3, 0, {{13, 4, 0}}},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Kind(1, 50, 5, 0);
    Kind(2, 51, 4, 0);
    G::BuildingKindCounts[50] = static_cast<int16_t>(c.total);
    // Counted in, these would lift the case with 12 to 52, past the 14 that level 2 needs.
    G::BuildingKindCounts[51] = 40;  // not class 5
    G::Week = c.week;
    G::GameStage = c.stage;
    for (int32_t i = 0; i < c.done; ++i) G::EventInts200[i] = 1;
    // The weeks run up to 500, where other rules could raise first; these marks and the map flag
    // keep them quiet.
    G::EventShorts200[61] = 1;
    G::EventShorts200[50] = 1;
    G::EventShorts200[45] = 1;
    G::EventShorts200[65] = 1;
    G::MapFlagsA[0] = 1;
    game_test::RecordingRand rand;
    rand.Replay({c.draw});
    G::RunCharacterEvents();
    EXPECT_EQ(Queued(), c.events) << c.name;
  }
}

// The event number is 100 plus the id, not the row: row 1 holds id 3 and gives 103. Each id raises
// once, and a count first seen at 2 still raises.
TEST_F(Step16, FirstCountEventsReadTheCountsById) {
  G::TableCCount = 2;
  G::TableCId[0] = 7;
  G::TableCId[1] = 3;
  G::TableCCounts[3] = 1;
  G::RunFirstCountEvents();
  G::RunFirstCountEvents();
  G::TableCCounts[7] = 2;
  G::RunFirstCountEvents();
  EXPECT_EQ(Queued(), (std::vector<Event>{{9, 103, 0}, {9, 107, 0}}));
}

class Class2 : public WeeklyRules {
 protected:
  void SetUp() override {
    WeeklyRules::SetUp();
    G::MapRows = 12;
    G::MapCols = 12;
  }
};

// Slot 0 is class 3 and slot 1 is unfinished, so slots 2 and 3 make the two draws.
TEST_F(Class2, OnlyShopsInOperationDrawInSlotOrder) {
  Kind(1, 40, 2, 0);
  Kind(2, 41, 3, 0);
  Building(0, 2, 3, 3);
  Building(1, 1, 3, 5, 1);  // under construction
  Building(2, 1, 5, 5);
  Building(3, 1, 7, 7);
  game_test::RecordingRand rand;
  rand.Replay({85, 39, 40});
  G::RunClass2Rules();
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{100, 100}));
  EXPECT_TRUE(Queued().empty());
  // No shop at all: no draw.
  Reset();
  SetUp();
  Kind(2, 41, 3, 0);
  Building(0, 2, 3, 3);
  game_test::RecordingRand none;
  G::RunClass2Rules();
  EXPECT_TRUE(none.draws.empty());
}

// One draw picks the checks: 39 the narrow rules, 40 and 79 the wide ones, 85 the value check
// alone. A wide draw whose rule fails, as 79 does with value field 3, falls through to the value
// check.
TEST_F(Class2, TheDrawChoosesNarrowWideOrValueAndTheFirstEventEndsTheWalk) {
  struct Case {
    const char* name;
    int32_t draw, value10;
    std::vector<Event> events;
  };
  // Slot 0: a kind-8 shop among five class-5 buildings (narrow rule 1) and with a kind-50 one
  // in the wider block (wide rule 11 when its value field is 4).
  const Case cases[] = {
      {"39 narrow", 39, 0, {{8, 4, 0}}},
      {"40 wide, rule 11", 40, 4, {{8, 20, 0}}},
      {"79 wide, rule 11 fails, the value check", 79, 3, {{9, 30, 0}}},
      {"85 value check only", 85, 4, {{9, 30, 0}}},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Kind(1, 8, 2, 0);
    Kind(2, 60, 5, 0);
    Kind(3, 50, 4, 0);
    Building(0, 1, 5, 5);
    G::BuildingsField10[0] = c.value10;
    int32_t s = 1;
    for (const auto& [r, col] : std::vector<std::pair<int, int>>{{4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 6}})
      Building(s++, 2, r, col);
    Building(s++, 3, 3, 3);
    game_test::RecordingRand rand;
    rand.Replay({c.draw, 99, 99});
    G::RunClass2Rules();
    EXPECT_EQ(Queued(), c.events) << c.name;
    EXPECT_EQ(rand.draws.size(), 1u) << c.name;
  }
}

// Draw 50 leads to the wide rules each time. Six calls are more than the four steps from 1 to 5,
// so the count has to stop at 5 and event 59 come just once.
TEST_F(Class2, WideRule12FollowsEvent20UpToFive) {
  Kind(1, 30, 2, 0);
  Building(0, 1, 5, 5);
  G::EventInts200[20] = 1;
  game_test::RecordingRand rand;
  rand.Replay({50, 50, 50, 50, 50, 50});
  for (int32_t i = 0; i < 6; ++i) G::RunClass2Rules();
  EXPECT_EQ(G::EventInts200[20], 5);
  EXPECT_EQ(Queued(), (std::vector<Event>{{9, 59, 0}}));
}

// Draw 90 passes over the narrow and wide rules. Value field 5 then takes a second draw, the 14
// that queues {8, 6, 0}; with 4 that number stays unused.
TEST_F(Class2, ValueAndVisitChecks) {
  // A kind-18 shop with value field 5 draws twice; with 4 once.
  for (int32_t f10 : {5, 4}) {
    Reset();
    SetUp();
    Kind(1, 18, 2, 0);
    Building(0, 1, 5, 5);
    G::BuildingsField10[0] = f10;
    G::BuildingsField08[0] = 0;
    game_test::RecordingRand rand;
    rand.Replay({90, 14});
    G::RunClass2Rules();
    EXPECT_EQ(rand.draws.size(), f10 == 5 ? 2u : 1u);
    // The value of a lone shop is below 100: only the visit can raise.
    const std::vector<Event> expected = f10 == 5 ? std::vector<Event>{{8, 6, 0}} : std::vector<Event>{};
    EXPECT_EQ(Queued(), expected);
  }
}

// Each kind-27 shop merges with the kind-94 building on its left into a kind-86 shop on the shop's
// own cell. A merge does not end the walk as an event does, so the second pair merges in the same
// call.
TEST_F(Class2, AMergeReplacesBothBuildingsAndTheWalkGoesOn) {
  Kind(1, 27, 2, 0);
  Kind(2, 94, 5, 0);
  Kind(3, 86, 2, 0);
  Kind(4, 89, 5, 0);
  G::BuildingKindTextKey[4] = rt::String::FromUtf8("Kind89");
  G::BuildingKindUnlockStage[4] = 1;
  Building(0, 2, 4, 4);
  Building(1, 1, 4, 5);
  Building(2, 2, 7, 4);
  Building(3, 1, 7, 5);
  game_test::RecordingRand rand;
  rand.Replay({10, 20});
  G::RunClass2Rules();
  EXPECT_EQ(PassRecord::Merges, 2);
  for (const auto& [r, c] : std::vector<std::pair<int, int>>{{4, 5}, {7, 5}}) {
    // Stops the test if the cell holds no building, since the ObjectGrid value would then be no
    // slot to index BuildingKind with.
    ASSERT_EQ(G::TileGrid[r][c], 3);
    const int32_t b = G::ObjectGrid[r][c];
    EXPECT_EQ(G::BuildingKindId[G::BuildingKind[b]], 86);
    EXPECT_NE(G::TileGrid[r][c - 1], 3);
  }
  int32_t inUse = 0;
  for (int32_t b = 0; b < G::BuildingSlots; ++b) inUse += G::BuildingInUse[b] == 1;
  EXPECT_EQ(inUse, 2);
  EXPECT_EQ(G::BuildingKindUnlockStage[4], 3);  // kind 89 advanced
  // The new shops are under construction: the two draws were the walk's only ones.
  EXPECT_EQ(rand.draws.size(), 2u);
}

}  // namespace
}  // namespace game
