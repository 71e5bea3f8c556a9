/*
 * Follows map sprites and actors through their fixed pools: taking a slot, filling it, and giving
 * it back. Spawning takes one slot from each pool and links sprite, actor and character to one
 * another by index; removal has to undo those links on all sides. The high-water marks are one
 * past the highest slot used and do not shrink when a lower slot is reused. The ActorLinks tests
 * start from three spawned walkers, the others from pools they fill themselves.
 */
#include <gtest/gtest.h>

#include "game/state/game_main.h"
#include "tests/game/support/master_record.h"

namespace game {
namespace {

using game_test::MasteredRecord;

// The defaults let a test add a sprite when just the slot matters. The later constants 26, 4, 3
// and 5 can be found again in fields 13, 04, 09 and 10.
int32_t AddSprite(int32_t x = 10, int32_t y = 20) { return GameMain::AddMapSprite(x, y, 32, 102, 32, 34, 26, 0, 4, 3, 5, 1); }

TEST_F(MasteredRecord, MapSpritesTakeTheLowestFreeSlotAndKeepTheHighWater) {
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(AddSprite(), i);
  // Freeing a slot in the middle makes it the lowest free one, so the next sprite goes to 2 and
  // not to 5, and the high water stays at 5.
  GameMain::MapSpriteInUse[2] = 0;
  GameMain::MapSpritesDirty = 0;
  EXPECT_EQ(AddSprite(70000, -1), 2);
  EXPECT_EQ(GameMain::MapSpriteHighWater, 5);
  EXPECT_EQ(GameMain::MapSpritesDirty, 1);
  // Positions are stored in 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(GameMain::MapSpriteX[2], 4464);
  EXPECT_EQ(GameMain::MapSpriteY[2], -1);
  EXPECT_EQ(GameMain::MapSpritesField09[2], 3);
  EXPECT_EQ(GameMain::MapSpritesField10[2], 5);
  EXPECT_EQ(GameMain::MapSpritesField04[2], 4);
  EXPECT_EQ(GameMain::MapSpritesField13[2], 26);

  // A full pool: -1 and nothing changes; the last slot is found by a scan of the whole pool.
  for (int32_t s = 0; s < GameMain::MapSpritePoolSize; ++s) GameMain::MapSpriteInUse[s] = 1;
  GameMain::MapSpritesDirty = 0;
  EXPECT_EQ(GameMain::FindFreeMapSprite(), -1);
  EXPECT_EQ(AddSprite(), -1);
  EXPECT_EQ(GameMain::MapSpritesDirty, 0);
  EXPECT_EQ(GameMain::MapSpriteHighWater, 5);
  GameMain::MapSpriteInUse[1999] = 0;
  EXPECT_EQ(AddSprite(), 1999);
  // The mark is one past the slot, so the last slot, 1999, raises it from 5 to 2000.
  EXPECT_EQ(GameMain::MapSpriteHighWater, 2000);
}

TEST_F(MasteredRecord, SpawnCharacterActorWritesTheWalker) {
  GameMain::BuildingRow[4] = 3;
  GameMain::BuildingCol[4] = 5;
  // Slot 0 of both pools is marked as taken, so the walker gets sprite 1 and actor 1.
  GameMain::MapSpriteInUse[0] = 1;
  GameMain::ActorActive[0] = 1;
  const int32_t c = GameMain::CharacterRowOfId[92];
  // Stale flags have to be cleared on spawning, otherwise the new walker would carry over those of
  // the one before.
  GameMain::ActorsField36[1][15] = 9;  // left by an earlier occupant
  GameMain::ActorsField05[1] = 77;     // not in the table: kept
  const int32_t a = GameMain::SpawnCharacterActor(c, 4);
  // A failed spawn returns -1, which must not be used as an index below, so the test stops here in
  // that case.
  ASSERT_EQ(a, 1);
  EXPECT_EQ(GameMain::FreeMapSprite, 1);
  EXPECT_EQ(GameMain::ActorsField27[a], 1);
  EXPECT_EQ(GameMain::MapSpritesField03[1], a);
  EXPECT_EQ(GameMain::MapSpriteInUse[1], 1);
  EXPECT_EQ(GameMain::MapSpritesField04[1], 0);
  EXPECT_EQ(GameMain::MapSpritesField13[1], 26);
  EXPECT_EQ(GameMain::MapSpriteHighWater, 2);
  EXPECT_EQ(GameMain::ActorHighWater, 2);
  EXPECT_EQ(GameMain::CharacterState[c], 3);
  EXPECT_EQ(GameMain::CharacterActor[c], a);
  EXPECT_EQ(GameMain::ActorCharacter[a], c);
  // A tile is 600 units wide and the walker stands at its centre: row 3 gives 3*600 + 300 = 2100
  // and column 5 gives 5*600 + 300 = 3300.
  EXPECT_EQ(GameMain::ActorX[a], 2100);
  EXPECT_EQ(GameMain::ActorY[a], 3300);
  EXPECT_EQ(GameMain::ActorsField13[a], 4);
  EXPECT_EQ(GameMain::ActorsField25[a], GameMain::CharacterValue[c]);
  EXPECT_EQ(GameMain::ActorsField05[a], 77);
  EXPECT_EQ(GameMain::ProfileField16[c], 1);
  // Character 92: TableG ids 12 and 14 flagged, entry 0 = 12, the rest cleared.
  int32_t flagged = 0;
  // The sum starts at 1 because entry 0 holds a TableG id and not a flag.
  for (int32_t i = 1; i < GameMain::ActorsField36[a].Length(); ++i) flagged += GameMain::ActorsField36[a][i];
  EXPECT_EQ(GameMain::ActorsField36[a][0], 12);
  EXPECT_EQ(GameMain::ActorsField36[a][GameMain::TableGRowOfId[12]], 1);
  EXPECT_EQ(GameMain::ActorsField36[a][GameMain::TableGRowOfId[14]], 1);
  EXPECT_EQ(flagged, 2);
}

TEST_F(MasteredRecord, RefusedSpawnStillRecordsTheSlotsFound) {
  const int32_t c = GameMain::CharacterRowOfId[2];
  // State 3 is what a spawned character has, so a second spawn is refused. The free slots are
  // looked up before that refusal and stay recorded, but neither is marked as taken.
  GameMain::CharacterState[c] = 3;
  EXPECT_EQ(GameMain::SpawnCharacterActor(c, 0), -1);
  EXPECT_EQ(GameMain::FreeMapSprite, 0);
  EXPECT_EQ(GameMain::FreeActorSlot, 0);
  EXPECT_EQ(GameMain::MapSpriteInUse[0], 0);
  EXPECT_EQ(GameMain::ActorActive[0], 0);

  GameMain::CharacterState[c] = 2;
  // State 2 allows the spawn again, so this time it is the full actor pool that refuses it. The
  // sprite slot is still found, and the character keeps its state.
  for (int32_t a = 0; a < GameMain::ActorPoolSize; ++a) GameMain::ActorActive[a] = 1;
  EXPECT_EQ(GameMain::SpawnCharacterActor(c, 0), -1);
  EXPECT_EQ(GameMain::FreeActorSlot, -1);
  EXPECT_EQ(GameMain::FreeMapSprite, 0);
  EXPECT_EQ(GameMain::CharacterState[c], 2);
}

// Three walkers of building 6; walker 0 leaves.
class ActorLinks : public MasteredRecord {
 protected:
  // The base set-up comes first because the spawns need the registered characters. The pools are
  // empty at that point, so the three walkers take actor slots 0, 1 and 2.
  void SetUp() override {
    MasteredRecord::SetUp();
    GameMain::BuildingRow[6] = 4;
    GameMain::BuildingCol[6] = 7;
    for (int32_t id : {1, 2, 3}) ASSERT_GE(GameMain::SpawnCharacterActor(GameMain::CharacterRowOfId[id], 6), 0);
    for (int32_t a = 0; a < 3; ++a) GameMain::ActorsField14[a] = 6;
  }
};

TEST_F(ActorLinks, CountersAndColleagueQueueNumbers) {
  struct Case {
    int32_t field46, field19, counter09, counter14;
    int32_t after09, after14, after46;
  };
  // The building's counters drop by one just when fields 46 and 19 of the leaving walker are both
  // 0. From 0 the first counter goes on to -1, while the second stops at 0. Field 46 is cleared in
  // either case.
  const Case cases[] = {{0, 0, 3, 2, 2, 1, 0}, {0, 0, 0, 0, -1, 0, 0}, {1, 0, 3, 2, 3, 2, 0}, {0, 1, 3, 2, 3, 2, 0}};
  for (const Case& c : cases) {
    // The inputs are written again for each case because the call changes several of them, such as
    // the counters and the queue numbers.
    GameMain::ActorsField14[0] = 6;
    GameMain::ActorsField46[0] = static_cast<int8_t>(c.field46);
    GameMain::ActorsField19[0] = static_cast<int16_t>(c.field19);
    GameMain::BuildingsField09[6] = static_cast<int16_t>(c.counter09);
    GameMain::BuildingsField14[6] = static_cast<int8_t>(c.counter14);
    GameMain::ActorsField43[1] = 1;
    GameMain::ActorsField44[1] = 3;
    GameMain::ActorsField43[2] = 0;
    GameMain::ActorsField44[2] = 3;
    GameMain::ActorsField51[0] = 5;
    GameMain::ResetActorLinks(0);
    EXPECT_EQ(GameMain::BuildingsField09[6], c.after09);
    EXPECT_EQ(GameMain::BuildingsField14[6], c.after14);
    EXPECT_EQ(GameMain::ActorsField46[0], c.after46);
    EXPECT_EQ(GameMain::ActorsField44[1], 2);  // holds a queue place: moves up
    EXPECT_EQ(GameMain::ActorsField44[2], 3);  // no queue place
    EXPECT_EQ(GameMain::ActorsField51[0], 0);
  }
  // A queue number that is already 0 stays 0 and does not turn negative.
  GameMain::ActorsField44[1] = 0;
  GameMain::ResetActorLinks(0);
  EXPECT_EQ(GameMain::ActorsField44[1], 0);
}

TEST_F(ActorLinks, RemovalFreesSpriteSelectionAndCharacter) {
  // Both indices are read before the removal, since the links that lead to them are cut by it.
  const int32_t s = GameMain::ActorsField27[0];
  const int32_t c = GameMain::ActorCharacter[0];
  GameMain::SimMode = 2;
  // The walker's own sprite is the selected object, so the removal also has to drop the selection
  // and return the mode to 0; otherwise the selection would point at a freed slot.
  GameMain::SelectedObject = s;
  GameMain::MapSpritesField17[s][4] = 9;
  GameMain::MapSpritesField20[s][5] = 9;
  GameMain::ActorX[0] = 1;
  GameMain::UpdateActorLinks(0);
  EXPECT_EQ(GameMain::SimMode, 0);
  EXPECT_EQ(GameMain::SelectedObject, -1);
  EXPECT_EQ(GameMain::MapSpriteInUse[s], 0);
  EXPECT_EQ(GameMain::MapSpritesField03[s], -1);
  EXPECT_EQ(GameMain::MapSpritesField17[s][4], 0);
  EXPECT_EQ(GameMain::MapSpritesField20[s][5], 0);
  EXPECT_EQ(GameMain::CharacterActor[c], -1);
  // Back in state 2 and without an actor, the character can be spawned again.
  EXPECT_EQ(GameMain::CharacterState[c], 2);
  EXPECT_EQ(GameMain::ActorActive[0], 0);
  EXPECT_EQ(GameMain::ActorsField14[0], -1);
  EXPECT_EQ(GameMain::ActorX[0], 4 * 600 + 300);  // reset to the home tile
  EXPECT_EQ(GameMain::MapSpritesDirty, 1);
}

}  // namespace
}  // namespace game
