// The four numbered setup steps.
#include <gtest/gtest.h>

#include "framework/draw/draw_context.h"
#include "game/state/state_text.h"
#include "tests/game/support/fresh_record.h"

namespace {

using G = game::GameMain;

class SetupSteps : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    auto g = rt::New<vmf::DrawContext>(240, 240);
    g->get_CurrentStyle()->Set(1, true);
    G::DefaultDrawContext = g;
  }
  static rt::String Shown() {
    rt::String all = rt::String::Empty();
    for (int32_t i = 0; i < G::NoticeLineCount; ++i) all += G::NoticeLines[i];
    return all;
  }
};

TEST_F(SetupSteps, StepOneBranchesOnTheNewestLogKind) {
  G::MessageLogTextA[0] = "fire";
  G::MessageLogKind[0] = 1;
  G::RunSetupStep(1, 0);
  EXPECT_EQ(G::EventsField07, 3);
  EXPECT_EQ(G::MenuState, 29);
  EXPECT_EQ(G::NoticeStyle, 0);
  EXPECT_EQ(Shown(), G::GetTextWith(game::Text(game::texts::SetupLogAlert), "fire"));
  EXPECT_NE(Shown().IndexOf("fire"), -1);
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
  EXPECT_EQ(G::RoleActorCounts[1], 0);
  EXPECT_EQ(G::MenuEntryCount, 2);
  EXPECT_EQ(G::MenuEntries[0], 0);
  EXPECT_EQ(G::MenuEntries[1], 2);
  EXPECT_EQ(G::ListTop + G::ListCursor + G::MenuField14, 0);
  EXPECT_EQ(G::MenuCursor, 6);
  EXPECT_EQ(G::MenuState, 32);
  G::RoleTableField06[0] = G::RoleTableField06[2] = 0;
  G::RunSetupStep(2, 0);
  EXPECT_EQ(G::MenuEntryCount, 0);
  EXPECT_EQ(G::MenuState, 32);
  // From the top: the cursor at 0.
  G::MenuCursor = 5;
  G::RunSetupStepFromTop(2);
  EXPECT_EQ(G::MenuCursor, 0);
  EXPECT_EQ(G::RoleActorCounts[44], 2);
}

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
  G::TableICol4[0] = 3;
  G::TableIField02[1] = 2;
  G::TableIField02[2] = 0;
  G::TableICol2[2] = 2;
  G::MapFlagsA[1] = 1;
  G::BuildingKindCol4[0] = 3;
  G::BuildingKindClass[0] = 5;
  G::BuildingKindCol4[1] = 3;
  G::BuildingKindClass[1] = 4;
  G::BuildingKindFlagB[2] = 3;
  G::TableJCol2[1] = 2;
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
  G::GameStage = 3;
  G::RunSetupStep(4, 0);
  EXPECT_EQ(G::TableIField02[0], 1);
  G::RunSetupStep(4, 0);
  EXPECT_EQ(G::TableIField02[0], 1);  // stays 1
  EXPECT_EQ(G::TableIField02[2], 1);
  EXPECT_EQ(G::TableJState[1], 1);
}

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
