// A walker's character discovering a role from the buildings around its own, or moving up a
// basic role.
#include <gtest/gtest.h>

#include "tests/game/support/queued_events.h"
#include "tests/game/support/recording_rand.h"
#include "tests/game/support/small_map.h"

namespace game {
namespace {

using game_test::Event;
using game_test::Queued;

struct Site {
  int32_t kindId, footprint, row, col, state;
};

class ActorEvents : public game_test::SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    G::MapRows = 14;
    G::MapCols = 14;
    // Basic rows 0-4 (ids 0-4, grades 0-4), then the rows the cases give.
    for (int32_t r = 0; r < 5; ++r) Role(r, r, r, static_cast<int8_t>(10 * r));
    G::RoleCount = 5;
    G::CharacterName[0] = rt::String::FromUtf8("Ann");
    G::CharacterActor[0] = -1;
    for (int32_t p = 0; p < 4; ++p) G::CharacterBaseParams[0][p] = 50;
    G::ActorActive[0] = 1;
    G::ActorCharacter[0] = 0;
    G::ActorHighWater = 1;
    G::Money = 3000;
    next = 1;
  }
  static void Role(int32_t row, int32_t id, int32_t grade, int8_t need) {
    G::RoleId[row] = id;
    G::RoleRowOfId[id] = row;
    G::RoleGrade[row] = static_cast<int8_t>(grade);
    for (int32_t i = 0; i < 4; ++i) G::RoleRequirements[row][i] = need;
    G::RoleTextKey[row] = rt::String::FromUtf8("Role" + std::to_string(id));
    if (G::RoleCount <= row) G::RoleCount = row + 1;
  }
  // A building of kind id on the map; the first is the walker's own.
  int32_t Put(const Site& s) {
    const int32_t kindRow = next;
    Kind(kindRow, s.kindId, 4, s.footprint);
    const int32_t slot = next - 1;
    Building(slot, kindRow, s.row, s.col, s.state);
    ++next;
    if (slot == 0) G::ActorsField14[0] = 0;
    return slot;
  }
  int32_t next = 1;
};

TEST_F(ActorEvents, TheNeighbourhoodDecidesTheCandidates) {
  struct Case {
    const char* name;
    int32_t roleId;
    std::vector<Site> sites;  // the walker's own building first
    bool unlocked;
  };
  const Case cases[] = {
      {"own building counts", 26, {{32, 0, 5, 5, 0}}, true},
      {"near", 26, {{40, 0, 5, 5, 0}, {32, 0, 5, 7, 0}}, true},
      {"beyond the ring", 26, {{40, 0, 5, 5, 0}, {32, 0, 5, 8, 0}}, false},
      {"under construction", 26, {{40, 0, 5, 5, 0}, {32, 0, 5, 7, 1}}, false},
      {"wide footprint reaches further", 26, {{40, 3, 5, 5, 0}, {32, 0, 5, 2, 0}}, true},
      {"kind 85 reaches two more", 26, {{85, 0, 5, 5, 0}, {32, 0, 5, 9, 0}}, true},
      {"border skipped", 26, {{40, 0, 3, 5, 0}, {32, 0, 1, 5, 0}}, false},
      {"K108 and K70 three cells each", 63, {{40, 0, 5, 5, 0}, {108, 3, 5, 7, 0}, {70, 3, 7, 5, 0}}, true},
      {"K70 one cell", 63, {{40, 0, 5, 5, 0}, {108, 3, 5, 7, 0}, {70, 0, 7, 5, 0}}, false},
      {"own kind 67 with K30 and K8", 34, {{67, 0, 5, 5, 0}, {30, 0, 5, 6, 0}, {8, 0, 6, 5, 0}}, true},
      {"not own 67", 34, {{30, 0, 5, 5, 0}, {67, 0, 5, 6, 0}, {8, 0, 6, 5, 0}}, false},
      {"K8 twice", 54, {{40, 0, 5, 5, 0}, {8, 1, 5, 6, 0}}, true},
      {"K8 once", 54, {{40, 0, 5, 5, 0}, {8, 0, 5, 6, 0}}, false},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Role(5, c.roleId, 1, 0);
    for (const Site& s : c.sites) Put(s);
    game_test::RecordingRand rand;
    rand.Replay({1, 0});
    G::RunActorEvents(0);
    EXPECT_EQ(G::RoleTableField06[5], c.unlocked ? 1 : 0) << c.name;
  }
}

TEST_F(ActorEvents, CombinationsProgressAndMoneyGateTheRules) {
  struct Case {
    const char* name;
    int32_t roleId, combination, progress, money, unlockedBefore;
    bool unlocked;
  };
  const Case cases[] = {
      {"C0 and progress 40", 38, 0, 40, 3000, 0, true},
      {"progress 41", 38, 0, 41, 3000, 0, false},
      {"other combination", 38, 5, 40, 3000, 0, false},
      {"money 3 x grade", 35, 0, 0, 3, 0, true},
      {"money below", 35, 0, 0, 2, 0, false},
      {"already unlocked", 35, 0, 0, 3000, 1, false},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Role(5, c.roleId, 1, 0);
    G::RoleTableField06[5] = static_cast<int8_t>(c.unlockedBefore);
    const int32_t own = Put({40, 0, 5, 5, 0});
    G::TableCCount = 2;
    G::TableCId[0] = 9;
    G::TableCId[1] = c.combination;
    G::BuildingsField16[own][1] = 1;
    G::Progress2288 = c.progress;
    G::Money = c.money;
    game_test::RecordingRand rand;
    rand.Replay({1, 0});
    G::RunActorEvents(0);
    EXPECT_EQ(G::RoleTableField06[5], c.unlocked || c.unlockedBefore ? 1 : 0) << c.name;
  }
}

TEST_F(ActorEvents, TheRowDrawComesBeforeTheOtherChecks) {
  Role(5, 26, 1, 90);  // parameters short: one chance in 40
  Role(6, 5, 1, 0);
  Role(7, 26, 9, 90);
  Put({32, 0, 5, 5, 0});
  G::RoleRowOfId[26] = 5;
  G::Money = 0;  // no role is affordable: the draws still come
  game_test::RecordingRand rand;
  rand.Replay({1, 0, 0});
  G::RunActorEvents(0);
  // Row 0 is the current role (q 4), rows 5 and 7 are short; rows 1-4 and 6 pass q without one.
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{40, 40, 40}));
  EXPECT_EQ(G::RoleTableField06[5] + G::RoleTableField06[6] + G::RoleTableField06[7], 0);
}

TEST_F(ActorEvents, ADiscoveryUnlocksTheDrawnRoleAndRaisesEvent7Once) {
  Role(5, 26, 1, 0);
  Role(6, 5, 1, 0);
  Put({32, 0, 5, 5, 0});
  game_test::RecordingRand rand;
  rand.Replay({1, 1});
  G::RunActorEvents(0);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{40, 2}));
  EXPECT_EQ(G::RoleTableField06[6], 1);
  EXPECT_EQ(G::RoleTableField06[5], 0);
  EXPECT_EQ(G::RoleTableField09[6], 1);
  EXPECT_EQ(G::RoleTableField08[6], 0);
  EXPECT_EQ(G::ActorsField17[0], 50);
  EXPECT_EQ(G::CharacterFlag[0], 0);
  EXPECT_EQ(Queued(), (std::vector<Event>{{7, 0, 6}}));
  EXPECT_NE(G::MessageText.IndexOf(rt::String::FromUtf8("Ann")), -1) << G::MessageText.ToUtf8();
  EXPECT_NE(G::MessageText.IndexOf(rt::String::FromUtf8("Role5")), -1) << G::MessageText.ToUtf8();
  // The other candidate on a later call: no second event 7.
  rand.Replay({1, 0});
  G::RunActorEvents(0);
  EXPECT_EQ(G::RoleTableField06[5], 1);
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(ActorEvents, WithoutACandidateTheBasicRowsAreTriedInOrder) {
  struct Case {
    const char* name;
    int32_t current, param0;
    int32_t role;  // the row the character holds afterwards
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"row 1", 0, 50, 1, {}},
      {"row 3 reached", 2, 50, 3, {{9, 41, 0}}},
      {"param 0 short of rows 3 and 4", 2, 29, 2, {}},
      {"no row above the current grade", 4, 100, 4, {}},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    G::CharacterFlag[0] = static_cast<int8_t>(c.current);
    G::CharacterBaseParams[0][0] = static_cast<int16_t>(c.param0);
    Role(4, 4, 5, 40);
    Put({40, 0, 5, 5, 0});
    game_test::RecordingRand rand;
    rand.Replay({1, 1, 1, 1, 1});
    G::MessageText = rt::String::Empty();
    G::RunActorEvents(0);
    EXPECT_EQ(G::CharacterFlag[0], c.role) << c.name;
    EXPECT_EQ(Queued(), c.events) << c.name;
    const bool moved = c.role != c.current;
    EXPECT_EQ(G::ActorsField17[0], moved ? 39 : 0) << c.name;
    EXPECT_EQ(!G::MessageText.IsEmpty(), moved) << c.name;
    if (moved) {
      EXPECT_EQ(G::RoleTableField06[c.role], 1) << c.name;
    }
  }
  // A character holding a discovered role (row 4 or more) keeps it, yet the basic row is reached.
  Reset();
  SetUp();
  Role(6, 30, 0, 100);
  G::RoleTableField06[6] = 1;
  G::CharacterFlag[0] = 6;
  Put({40, 0, 5, 5, 0});
  game_test::RecordingRand rand;
  rand.Replay({1, 1, 1, 1, 1, 1});
  G::RunActorEvents(0);
  EXPECT_EQ(G::CharacterFlag[0], 6);
  EXPECT_EQ(G::ActorsField17[0], 39);
  EXPECT_EQ(G::RoleTableField06[1], 1);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class ActorEventsIds : public ActorEvents {};

// An id without a row of its own points at row 0: row 0 does not take that id's rule.
TEST_F(ActorEventsIds, ARuleBelongsOnlyToTheRowHoldingItsId) {
  G::CharacterFlag[0] = 1;
  G::RoleRowOfId[26] = 0;  // no row holds id 26
  Put({32, 0, 5, 5, 0});    // which rule 26 would accept
  game_test::RecordingRand rand;
  rand.Replay({0, 1, 1, 1, 1, 1});
  G::RunActorEvents(0);
  EXPECT_EQ(G::RoleTableField06[0], 0);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(G::CharacterFlag[0], 2);  // the next basic row instead
}

}  // namespace
}  // namespace game
