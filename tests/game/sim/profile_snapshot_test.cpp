// The profile snapshot: the copied walker, the marker and the save, and a failed save.
#include <gtest/gtest.h>

#include "game/state/state_text.h"
#include "tests/game/support/fresh_record.h"

namespace {

using G = game::GameMain;
using ProfileSnapshot = game_test::FreshRecord;

// Walkers 1, 2 and 3 belong to character 0, walker 0 to character 5. Walker 3 holds 2 in
// ActorActive, which does not count as active, so walker 2 is the highest match and supplies the
// walker fields.
TEST_F(ProfileSnapshot, CopiesTheHighestMatchingWalker) {
  G::CharacterName[0] = "Aki";
  G::CharacterValue[0] = 12;
  G::CharacterIcon[0] = 3;
  G::CharacterFlag[0] = 4;
  G::CharacterBaseValue[0] = 9;
  for (int32_t k = 0; k < 4; ++k) {
    G::CharacterBaseParams[0][k] = static_cast<int16_t>(10 + k);
    G::CharacterParams[0][k] = static_cast<int16_t>(20 + k);
  }
  G::BuildingKind[6] = 2;
  // Walker 2 leads here in steps: its ActorsField13 names building 6, that building has kind row
  // 2, and the row's id 55 ends up in ProfileField03.
  G::BuildingKindId[2] = 55;
  G::ActorHighWater = 4;
  for (int32_t a : {1, 2, 3}) G::ActorCharacter[a] = 0;
  G::ActorCharacter[0] = 5;
  G::ActorActive[0] = G::ActorActive[1] = G::ActorActive[2] = 1;
  G::ActorActive[3] = 2;  // higher but not active
  G::ActorsField13[2] = 6;
  G::ActorsField40[2] = 7;
  // Walker 1 matches too; a search that kept the lowest match would copy this 1 instead of 7.
  G::ActorsField40[1] = 1;
  for (int32_t k = 0; k < 16; ++k) G::ActorsField36[2][k] = static_cast<int8_t>(k + 1);
  G::DataVersion = 216;
  G::SaveProfileSnapshot(3);
  EXPECT_EQ(G::SelectedItem, 3);
  EXPECT_EQ(G::ProfileName, rt::String("Aki"));
  EXPECT_EQ(G::ProfileField01, 12);
  EXPECT_EQ(G::ProfileField02, 3);
  EXPECT_EQ(G::ProfileField03, 55);
  EXPECT_EQ(G::ProfileField04, 4);
  EXPECT_EQ(G::ProfileField05, 7);
  EXPECT_EQ(G::ProfileField06, 9);
  EXPECT_EQ(G::ProfileField07[15], 16);
  EXPECT_EQ(G::ProfileField08[3], 13);
  EXPECT_EQ(G::ProfileField09[0], 20);
  EXPECT_EQ(G::ProfileField13, 1);
  EXPECT_EQ(G::DataVersion, 105);
  EXPECT_GT(StoredFile(1).Length(), 0);  // the manual save of slot 0
  EXPECT_EQ(G::SelectionLong, rt::String("Aki"));
}

// The one walker below the high-water mark belongs to character 3, so nothing matches.
// ProfileField05 keeps its old 42, while the marker, the version and the save do not depend on a
// match.
TEST_F(ProfileSnapshot, WithoutAWalkerStillMarksAndSaves) {
  G::ProfileField05 = 42;
  G::ActorHighWater = 1;
  G::ActorActive[0] = 1;
  G::ActorCharacter[0] = 3;
  G::DataVersion = 0;
  G::SelectItem(1);
  EXPECT_EQ(G::SelectedItem, 1);
  EXPECT_EQ(G::ProfileField05, 42);
  EXPECT_EQ(G::ProfileName, rt::String::Empty());
  EXPECT_EQ(G::ProfileField13, 1);
  EXPECT_EQ(G::DataVersion, 105);
  EXPECT_GT(StoredFile(1).Length(), 0);
}

TEST_F(ProfileSnapshot, FailedSaveIsShownAndReturnsNormally) {
  App().Game = nullptr;  // no game record: the save fails before it writes
  G::MessageTimer = 0;
  EXPECT_NO_THROW(G::SaveProfileSnapshot(0));
  EXPECT_EQ(StoredFile(1).Length(), 0);
  // The marker stands even though nothing was stored, so it does not prove a successful save.
  EXPECT_EQ(G::ProfileField13, 1);
  EXPECT_EQ(G::MessageKind, 1);
  EXPECT_EQ(G::MessageValue, -1);
  EXPECT_EQ(G::MessageText, game::Text(game::texts::SaveFailed));
  EXPECT_EQ(G::MessageTimer, 55);
}

TEST_F(ProfileSnapshot, BadHomeSlotPropagatesAfterEarlierCopies) {
  G::CharacterValue[0] = 8;
  G::ActorHighWater = 1;
  G::ActorActive[0] = 1;
  // Building 999 is out of range. The lookup throws after CharacterValue was copied and before the
  // marker is set, and the copied 8 is not rolled back.
  G::ActorsField13[0] = 999;
  EXPECT_THROW(G::SaveProfileSnapshot(0), rt::IndexOutOfRangeException);
  EXPECT_EQ(G::ProfileField01, 8);
  EXPECT_EQ(G::ProfileField13, 0);
}

}  // namespace
