// The periodic replacement: its counter, the two replacements, the character choice and the two
// end events.
#include <gtest/gtest.h>

#include "game/sim/pass_record.h"
#include "tests/game/support/queued_events.h"
#include "tests/game/support/recording_rand.h"
#include "tests/game/support/small_map.h"

namespace game {
namespace {

using game_test::Event;
using game_test::Queued;

// Leaves the map so that the very next RunReplacement is a scanning one, in a week too early for
// an end event. Kinds 28 and 9 are the ones that get replaced, by 39 and 77; kind 40 has no
// replacement here and lets a test watch a scan that changes no building.
class Replacement : public game_test::SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    PassRecord::Clear();
    Kind(1, 28, 4, 0);
    Kind(2, 39, 1, 0);
    Kind(3, 9, 4, 0);
    Kind(4, 77, 4, 0);
    Kind(5, 40, 4, 0);
    // Row 0 stays unused, so the count is one more than the last row filled.
    G::BuildingKindCount = 6;
    for (int32_t s = 0; s < 40; ++s) G::MapSpriteInUse[s] = 1;  // the buildings' sprites
    // Characters of ids 1 to 13 and 92 in rows 1 to 14.
    int32_t row = 1;
    // Id 92 lands in row 14, so ids and rows differ and lookups have to go through
    // CharacterRowOfId.
    for (int32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 92}) {
      G::CharacterId[row] = id;
      G::CharacterRowOfId[id] = static_cast<int16_t>(row);
      G::CharacterActor[row] = -1;
      G::CharacterBody[row] = 6;  // never the placement's own choice
      ++row;
    }
    G::CharacterCount = row;
    G::ProgressField54 = 799;
    G::Week = 20;
  }
  static void Available(int32_t id) { G::CharacterState[G::CharacterRowOfId[id]] = 2; }
  static int32_t KindIdAt(int32_t r, int32_t c) { return G::BuildingKindId[G::BuildingKind[G::ObjectGrid[r][c]]]; }
  // Follows cell to building to actor to character. The answer is -1 both for a building with no
  // actor and for one whose actor is not active.
  static int32_t CharacterIdAt(int32_t r, int32_t c) {
    const int32_t a = G::BuildingsField07[G::ObjectGrid[r][c]];
    return a < 0 || G::ActorActive[a] < 1 ? -1 : G::CharacterId[G::ActorCharacter[a]];
  }
  // Money and stage sit on their lowest passing values, so one less of either stops the kind 9
  // replacement.
  static void ArmKind9() {
    Available(2);
    G::Money = 3000;
    G::GameStage = 4;
    for (int32_t id : {0, 9, 19}) G::TableCCounts[id] = 1;
  }
};

TEST_F(Replacement, TheScanRunsEvery800TicksAndReplacesOneBuilding) {
  Building(0, 1, 3, 3);
  Building(1, 1, 3, 6);
  Available(1);
  // From 797 three calls are needed: they leave 798, 799 and then 0, and the scan comes with the
  // wrap.
  G::ProgressField54 = 797;
  G::RunReplacement();
  EXPECT_EQ(G::ProgressField54, 798);
  EXPECT_EQ(KindIdAt(3, 3), 28);
  G::RunReplacement();
  EXPECT_EQ(G::ProgressField54, 799);
  G::RunReplacement();
  EXPECT_EQ(G::ProgressField54, 0);
  EXPECT_EQ(KindIdAt(3, 3), 39);
  EXPECT_EQ(KindIdAt(3, 6), 28);
  EXPECT_EQ(PassRecord::Replacements, 1);
  EXPECT_EQ(CharacterIdAt(3, 3), 1);
  EXPECT_EQ(G::CharacterTableField01, 0);
  // The test does not fix the actor's index; it is read from the new building and must match both
  // the event and the message value.
  const int32_t walker = G::BuildingsField07[G::ObjectGrid[3][3]];
  EXPECT_EQ(Queued(), (std::vector<Event>{{2, walker, 0}}));
  EXPECT_EQ(G::MessageValue, walker);
  EXPECT_EQ(G::EventsField03, 4);
  EXPECT_NE(G::MessageText.IndexOf(rt::String(std::to_string(G::EventsField02).c_str())), -1);
  EXPECT_EQ(G::MapSpritesField16[G::BuildingsField04[G::ObjectGrid[3][3]]][0], 25);
}

TEST_F(Replacement, WalkersAtTheLimitReplaceNothingAndRaiseNoEndEvent) {
  Building(0, 1, 3, 3);
  for (int32_t a = 0; a < 4; ++a) {
    G::ActorActive[a] = 1;
    G::ActorHighWater = a + 1;
  }
  // Week 400 lies beyond 384, where an end event would be due, so the empty queue shows that the
  // walker limit holds that back too.
  G::Week = 400;
  G::RunReplacement();
  EXPECT_EQ(KindIdAt(3, 3), 28);
  EXPECT_TRUE(Queued().empty());
  // One of them not exactly 1: below the limit.
  G::ActorActive[3] = 2;
  // Three actors at exactly 1 now count against the limit instead of four. The counter goes back
  // to 799 so that this call scans as well.
  G::ProgressField54 = 799;
  G::RunReplacement();
  EXPECT_EQ(KindIdAt(3, 3), 39);
}

TEST_F(Replacement, Kind9NeedsEveryConditionAndComesFirstInSlotOrder) {
  struct Case {
    const char* name;
    void (*spoil)();
    bool replaced;
  };
  const Case cases[] = {
      {"all hold", [] {}, true},
      {"held by a group", [] { G::BuildingsField06[0] = 1; }, false},
      {"money 2999", [] { G::Money = 2999; }, false},
      {"stage 3", [] { G::GameStage = 3; }, false},
      {"character 2 not available", [] { G::CharacterState[G::CharacterRowOfId[2]] = 3; }, false},
      {"no combination 19", [] { G::TableCCounts[19] = 0; }, false},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Building(0, 3, 3, 3);
    Building(1, 1, 3, 6);
    ArmKind9();
    // Spoiling must come after ArmKind9, which sets the money, stage, character and counts. With
    // slot 0 ruled out the scan goes on to slot 1 and turns its 28 into 39, so one replacement is
    // counted either way.
    c.spoil();
    G::RunReplacement();
    EXPECT_EQ(KindIdAt(3, 3), c.replaced ? 77 : 9) << c.name;
    EXPECT_EQ(KindIdAt(3, 6), c.replaced ? 28 : 39) << c.name;
    EXPECT_EQ(PassRecord::Replacements, 1) << c.name;
  }
}

TEST_F(Replacement, TheCharacterChoiceTakesTheFirstRowThatHolds) {
  struct Case {
    const char* name;
    void (*arrange)();
    int32_t character;  // -1: no row holds (and the placement has none of its own)
  };
  const Case cases[] = {
      {"1 before 3", [] { Available(1); Available(3); G::TableCCounts[13] = G::TableCCounts[3] = 1; }, 1},
      {"3 with its money", [] { Available(3); G::TableCCounts[13] = G::TableCCounts[3] = 1; G::Money = 1000; }, 3},
      {"3 short of money", [] { Available(3); G::TableCCounts[13] = G::TableCCounts[3] = 1; G::Money = 999; }, -1},
      {"4 by role 36", [] { Available(4); G::TableCCounts[22] = 1; G::RoleActorCounts[36] = 5; G::Money = 500; }, 4},
      {"4 with role 36 at 4", [] { Available(4); G::TableCCounts[22] = 1; G::RoleActorCounts[36] = 4; G::Money = 500; }, -1},
      {"92 after the follow-up", [] { Available(92); G::EventShorts200[64] = 2; }, 92},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Building(0, 1, 3, 3);
    c.arrange();
    G::RunReplacement();
    // The building is replaced even when no character qualifies, so a -1 below speaks only about
    // the choice.
    ASSERT_EQ(KindIdAt(3, 3), 39) << c.name;
    EXPECT_EQ(CharacterIdAt(3, 3), c.character) << c.name;
    EXPECT_EQ(G::CharacterTableField01, 0) << c.name;
  }
}

TEST_F(Replacement, TheEndEventsFollowTheWeekOncePerGame) {
  struct Case {
    int32_t week;
    std::vector<Event> events;
  };
  const Case cases[] = {{47, {}}, {48, {{9, 62, 1}}}, {383, {{9, 62, 1}}}, {384, {{9, 63, 1}}}};
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Building(0, 5, 3, 3);
    G::Week = c.week;
    G::RunReplacement();
    G::ProgressField54 = 799;
    // A second scan in the same week adds nothing: at week 48 the queue still holds the one {9,
    // 62, 1}. Week 384 queues 63 alone, without 62 before it.
    G::RunReplacement();
    EXPECT_EQ(Queued(), c.events) << c.week;
  }
}

}  // namespace
}  // namespace game
