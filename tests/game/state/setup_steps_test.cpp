// The four numbered setup steps.
#include <gtest/gtest.h>

#include <functional>

#include "framework/draw/draw_context.h"
#include "game/state/state_text.h"
#include "tests/game/support/fresh_record.h"

namespace {

using G = game::GameMain;

// Adds to FreshRecord the drawing context that a notice needs before its text can be laid out in
// lines, and a way to read those lines back.
class SetupSteps : public game_test::FreshRecord {
 protected:
  // Also called by hand within tests that need a second clean start, so it builds a new context on
  // each call and keeps nothing from the last one.
  void SetUp() override {
    FreshRecord::SetUp();
    auto g = rt::New<vmf::DrawContext>(240, 240);
    g->get_CurrentStyle()->Set(1, true);
    G::DefaultDrawContext = g;
  }
  // Joins the lines with nothing between them, so a text broken over several lines can still be
  // compared or searched as one string. Lines from NoticeLineCount on are ignored, since they may
  // hold older text.
  static rt::String Shown() {
    rt::String all = rt::String::Empty();
    for (int32_t i = 0; i < G::NoticeLineCount; ++i) all += G::NoticeLines[i];
    return all;
  }
};

// The newest log entry sits at index 0. Kind 1 gives the alert text, a sound and EventsField07 at
// 3; kind 2 gives a notice with the default title, no sound and EventsField07 at 0.
TEST_F(SetupSteps, StepOneBranchesOnTheNewestLogKind) {
  G::MessageLogTextA[0] = "fire";
  G::MessageLogKind[0] = 1;
  G::RunSetupStep(1, 0);
  EXPECT_EQ(G::EventsField07, 3);
  EXPECT_EQ(G::MenuState, 29);
  EXPECT_EQ(G::NoticeStyle, 0);
  EXPECT_EQ(Shown(), G::GetTextWith(game::Text(game::texts::SetupLogAlert), "fire"));
  EXPECT_NE(Shown().IndexOf("fire"), -1);
  // Taken before the reset, because the second half expects an empty sound record; the last check
  // needs this count to show that kind 1 did play something.
  const size_t calls = Played().size();

  Reset();
  SetUp();
  G::MessageLogTextA[0] = "rain";
  G::MessageLogKind[0] = 2;
  G::MenuState = 5;
  G::RunSetupStep(1, 0);
  EXPECT_EQ(G::EventsField07, 0);
  EXPECT_EQ(G::NoticeStyle, 0);
  EXPECT_NE(Shown().IndexOf("rain"), -1);
  EXPECT_EQ(G::NoticeTitle, game::Text(game::texts::NoticeDefaultTitle));
  EXPECT_EQ(Played().size(), 0u);  // no sound
  EXPECT_GT(calls, 0u);
}

// The count goes from actor to character to role row to role id: actor 0 has character 7, whose
// CharacterFlag is 1, and RoleId[1] is 44, so index 44 is raised. Actor 1 gets there through
// character 8, giving 2.
TEST_F(SetupSteps, StepTwoCountsActiveWalkersByRoleId) {
  G::RoleCount = 3;
  G::RoleId[1] = 44;
  G::RoleTableField06[0] = 1;
  G::RoleTableField06[2] = 1;
  G::CharacterFlag[7] = 1;
  G::CharacterFlag[8] = 1;
  G::ActorHighWater = 3;
  G::ActorActive[0] = 1;
  G::ActorCharacter[0] = 7;
  G::ActorActive[1] = 1;
  G::ActorCharacter[1] = 8;
  G::ActorActive[2] = 2;  // not counted
  G::ActorCharacter[2] = 7;
  G::ListTop = G::ListCursor = G::MenuField14 = 4;
  G::RunSetupStep(2, 6);
  EXPECT_EQ(G::RoleActorCounts[44], 2);
  // Index 1 is the role's row, not its id, so a count found here would mean that the id lookup had
  // been skipped.
  EXPECT_EQ(G::RoleActorCounts[1], 0);
  EXPECT_EQ(G::MenuEntryCount, 2);
  // The entries are row numbers whose RoleTableField06 is set, packed without gaps: rows 0 and 2
  // land in slots 0 and 1.
  EXPECT_EQ(G::MenuEntries[0], 0);
  EXPECT_EQ(G::MenuEntries[1], 2);
  EXPECT_EQ(G::ListTop + G::ListCursor + G::MenuField14, 0);
  EXPECT_EQ(G::MenuCursor, 6);
  EXPECT_EQ(G::MenuState, 32);
  // With no row marked the list is empty, yet the menu still opens in state 32.
  G::RoleTableField06[0] = G::RoleTableField06[2] = 0;
  G::RunSetupStep(2, 0);
  EXPECT_EQ(G::MenuEntryCount, 0);
  EXPECT_EQ(G::MenuState, 32);
  // From the top: the cursor at 0.
  G::MenuCursor = 5;
  G::RunSetupStepFromTop(2);
  EXPECT_EQ(G::MenuCursor, 0);
  // This is the third run over the same actors. The count is still 2 and not 6, so the step has to
  // clear its counts before adding.
  EXPECT_EQ(G::RoleActorCounts[44], 2);
}

// An actor is changed when its index is below ActorHighWater and ActorActive is not 0. Actor 0
// qualifies with the value 2, which step two does not count.
TEST_F(SetupSteps, StepThreeClearsTheWalkerFlag) {
  G::ActorHighWater = 2;
  G::ActorActive[0] = 2;
  G::ActorsField26[0] = 2;
  G::ActorsField26[1] = 2;  // inactive
  G::ActorsField26[2] = 2;  // above the high-water mark
  G::ActorActive[2] = 1;
  G::RunSetupStep(3, 0);
  EXPECT_EQ(G::ActorsField26[0], 0);
  EXPECT_EQ(G::ActorsField26[1], 2);
  EXPECT_EQ(G::ActorsField26[2], 2);
}

// Two moves are made on the state columns: 2 becomes 3, and 0 becomes 1 once the row's condition
// holds. States 1 and 3 stay as they are, which is why the step can be repeated.
TEST_F(SetupSteps, StepFourAdvancesRowStates) {
  G::BuildingKindCount = 3;
  G::RoleCount = 1;
  G::TableICount = 3;
  G::TableCCount = 2;
  G::TableJCount = 2;
  G::BuildingKindFlagA[0] = 2;
  G::BuildingKindFlagA[1] = 0;
  G::RoleTableField09[0] = 2;
  G::TableIField02[0] = 0;
  G::TableIUnlockStage[0] = 3;
  G::TableIField02[1] = 2;
  G::TableIField02[2] = 0;
  G::TableIUnlock[2] = 2;
  G::MapFlagsA[1] = 1;
  // Kind rows 0 and 1 differ just in class: with column value 3, class 5 opens and class 4 does
  // not. Row 0 opens while GameStage is 2, so this 3 is not a stage to be reached, unlike the 3 in
  // TableIUnlockStage[0].
  G::BuildingKindUnlockStage[0] = 3;
  G::BuildingKindClass[0] = 5;
  G::BuildingKindUnlockStage[1] = 3;
  G::BuildingKindClass[1] = 4;
  G::BuildingKindFlagB[2] = 3;
  G::TableJUnlock[1] = 2;
  G::TableJState[0] = 1;
  G::GameStage = 2;
  G::RunSetupStep(4, 0);
  EXPECT_EQ(G::BuildingKindFlagA[0], 3);
  EXPECT_EQ(G::BuildingKindFlagA[1], 0);
  EXPECT_EQ(G::RoleTableField09[0], 3);
  EXPECT_EQ(G::TableIField02[0], 0);
  EXPECT_EQ(G::TableIField02[1], 3);
  EXPECT_EQ(G::TableIField02[2], 1);
  EXPECT_EQ(G::MapFlagsB[0], 0);
  EXPECT_EQ(G::MapFlagsB[1], 1);
  EXPECT_EQ(G::BuildingKindFlagB[0], 1);
  EXPECT_EQ(G::BuildingKindFlagB[1], 0);
  EXPECT_EQ(G::BuildingKindFlagB[2], 3);
  EXPECT_EQ(G::TableJState[0], 1);
  EXPECT_EQ(G::TableJState[1], 1);
  // Row 0 of TableI waits for stage 3, so it stayed 0 in the pass at stage 2 and opens now.
  G::GameStage = 3;
  G::RunSetupStep(4, 0);
  EXPECT_EQ(G::TableIField02[0], 1);
  G::RunSetupStep(4, 0);
  EXPECT_EQ(G::TableIField02[0], 1);  // stays 1
  EXPECT_EQ(G::TableIField02[2], 1);
  EXPECT_EQ(G::TableJState[1], 1);
}

TEST_F(SetupSteps, StepFourAfterAPassThatChangedNothingStillSeesEveryChange) {
  // Row 1 of each table starts in state 1, row 0 in state 0 with its condition false; after two
  // passes there is nothing left to do, and then one change must be seen by the next pass.
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<int32_t()> row;
    int32_t expect;
  };
  // Both members are functions because the record is set up anew for each case: the row has to be
  // read after the last pass, not when this table is built.
  const Case cases[] = {
      {"a kind flag set to 2", [] { G::BuildingKindFlagA[1] = 2; }, [] { return G::BuildingKindFlagA[1]; }, 3},
      {"a role flag set to 2", [] { G::RoleTableField09[1] = 2; }, [] { return G::RoleTableField09[1]; }, 3},
      {"a TableI row set to 2", [] { G::TableIField02[1] = 2; }, [] { return G::TableIField02[1]; }, 3},
      {"the stage reached", [] { G::GameStage = 4; }, [] { return G::TableIField02[0]; }, 1},
      {"TableI column 2", [] { G::TableIUnlock[0] = 2; }, [] { return G::TableIField02[0]; }, 1},
      {"TableI column 4", [] { G::TableIUnlockStage[0] = 1; }, [] { return G::TableIField02[0]; }, 1},
      {"a map flag", [] { G::MapFlagsA[0] = 1; }, [] { return G::MapFlagsB[0]; }, 1},
      {"a map flag row set to 2", [] { G::MapFlagsB[1] = 2; }, [] { return G::MapFlagsB[1]; }, 3},
      {"a kind's class", [] { G::BuildingKindClass[0] = 2; }, [] { return G::BuildingKindFlagB[0]; }, 1},
      {"a kind's column 4", [] { G::BuildingKindUnlockStage[1] = 3; }, [] { return G::BuildingKindFlagB[1]; }, 1},
      {"a kind row set to 2", [] { G::BuildingKindFlagB[1] = 2; }, [] { return G::BuildingKindFlagB[1]; }, 3},
      {"one more kind row", [] { G::BuildingKindCount = 3; }, [] { return G::BuildingKindFlagA[2]; }, 3},
      {"a TableJ column", [] { G::TableJUnlock[0] = 2; }, [] { return G::TableJState[0]; }, 1},
      {"a TableJ row set to 2", [] { G::TableJState[1] = 2; }, [] { return G::TableJState[1]; }, 3},
      {"one more TableJ row", [] { G::TableJCount = 3; }, [] { return G::TableJState[2]; }, 1},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // With counts of 2, rows 0 and 1 are in range and row 2 is not. A case that raises a count to
    // 3 brings in the row 2 prepared below.
    G::BuildingKindCount = G::RoleCount = G::TableICount = G::TableCCount = G::TableJCount = 2;
    G::GameStage = 2;
    G::TableIUnlockStage[0] = 3;
    for (auto* rows : {&G::BuildingKindFlagA, &G::RoleTableField09, &G::TableIField02, &G::MapFlagsB,
                       &G::BuildingKindFlagB, &G::TableJState})
      (*rows)[1] = 1;
    // Kind row 0 has no open class, kind row 1 too low a column 4; rows 2 lie past the counts.
    G::BuildingKindUnlockStage[0] = 3;
    // Undoes the 1 that the loop above gave this row, because kind row 1 has to be closed for its
    // column case to open it.
    G::BuildingKindFlagB[1] = 0;
    G::BuildingKindClass[1] = 2;
    G::BuildingKindFlagA[2] = 2;
    G::TableJUnlock[2] = 2;
    // The first pass may still change rows; the second finds them settled, which is the situation
    // the change must be noticed from.
    G::RunSetupStep(4, 0);
    G::RunSetupStep(4, 0);
    // If row 0 were already open here, the cases that open it would pass without proving anything.
    ASSERT_EQ(G::TableIField02[0], 0) << c.name;
    ASSERT_EQ(G::BuildingKindFlagB[0], 0) << c.name;
    c.change();
    G::RunSetupStep(4, 0);
    EXPECT_EQ(c.row(), c.expect) << c.name;
  }
}

// The record is prepared so that a stray step would show: step one would set EventsField07 to 3,
// step two would set MenuState to 32, and step three would clear ActorsField26[0].
TEST_F(SetupSteps, OtherStepNumbersDoNothing) {
  G::MessageLogKind[0] = 1;
  G::ActorHighWater = 1;
  G::ActorActive[0] = 1;
  G::ActorsField26[0] = 2;
  for (int32_t step : {0, 5, -1}) G::RunSetupStep(step, 0);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::EventsField07, 0);
  EXPECT_EQ(G::ActorsField26[0], 2);
}

}  // namespace
