/*
 * Checks how PlaceBuilding puts up, tests and removes a building, and how geometry, slot status
 * and a walker's home position are worked out. The fourth argument picks the mode: 0 places, 1
 * removes and 2 only tests. Placing searches the building, sprite and walker pools, draws a
 * character for a kind that needs one, and writes grids, sprites and a name; removal undoes this
 * from whichever tile of the footprint is given. The tests fill the pools and fix the random draws
 * by hand, and TerrainDecorCalls records which tiles were refreshed.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/build/terrain_decor.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "tests/game/support/master_record.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using game_test::MasteredRecord;
using game_test::RecordingRand;
using Tiles = std::vector<std::pair<int32_t, int32_t>>;

// Fixture kinds by id: 1 class 1 fp 0 with stages; 2 class 2; 3 class 3 fp 1; 4 fp 2; 5 fp 3;
// 10 class 1 fp 3; 14 class 3 fp 0 without stages.
class Placement : public MasteredRecord {};

TEST_F(Placement, FailureTextsInTheirPrecedence) {
  struct Case {
    bool buildingsFull, spritesFull, actorsFull;
    int32_t kind;
    texts::Key text;
  };
  // Each of the first three rows frees one more pool, so the text is that of the first pool that
  // fails: buildings, then sprites, then walkers.
  const Case cases[] = {
      {true, true, true, 1, texts::PlacementPoolFull},
      {false, true, true, 1, texts::PlacementNoSprite},
      {false, false, true, 1, texts::PlacementNoWalker},
      {false, true, false, 3, texts::PlacementNoSprite},  // one sprite free, two needed
  };
  for (const Case& c : cases) {
    Reset();
    GameMain::InitMasterData();
    TerrainDecorCalls::Tiles.clear();
    if (c.buildingsFull)
      for (int32_t b = 0; b < GameMain::BuildingPoolSize; ++b) GameMain::BuildingInUse[b] = 1;
    // Leaves the last sprite free. Kind 3 has footprint 1 and needs two, so it fails even so; for
    // kind 1 the last sprite is taken as well further down.
    if (c.spritesFull)
      for (int32_t s = 0; s < GameMain::MapSpritePoolSize - 1; ++s) GameMain::MapSpriteInUse[s] = 1;
    if (c.actorsFull)
      for (int32_t a = 0; a < GameMain::ActorPoolSize; ++a) GameMain::ActorActive[a] = 1;
    if (c.spritesFull && c.kind == 1) GameMain::MapSpriteInUse[GameMain::MapSpritePoolSize - 1] = 1;
    EXPECT_EQ(GameMain::PlaceBuilding(c.kind, 5, 5, 2, 0, 0), -1);
    EXPECT_EQ(GameMain::MessageTimer, 0);  // test mode shows nothing
    EXPECT_EQ(GameMain::PlaceBuilding(c.kind, 5, 5, 0, 0, 0), -1);
    EXPECT_EQ(GameMain::MessageText, Text(c.text));
    EXPECT_EQ(GameMain::TileGrid[5][5], 0);
    // One entry for two calls: test mode refreshes nothing, and the failed placement refreshes
    // only (5, 5), even for kind 3, whose footprint has two tiles.
    EXPECT_EQ(TerrainDecorCalls::Tiles, (Tiles{{5, 5}}));  // footprint counted as 0
  }
  // The same pools with room for one sprite: a footprint-0 kind of class 3 goes in.
  EXPECT_GE(GameMain::PlaceBuilding(14, 5, 5, 0, 0, 0), 0);
}

TEST_F(Placement, TestModeChangesOnlyItsFields) {
  // 77 stands for "not written". The test mode stores the building and walker slots it found, but
  // leaves FreeMapSprite alone.
  GameMain::FreeBuildingSlot = 77;
  GameMain::FreeActorSlot = 77;
  GameMain::FreeMapSprite = 77;
  GameMain::MapSpritesDirty = 0;
  EXPECT_EQ(GameMain::PlaceBuilding(10, 5, 5, 2, 0, 0), 0);
  EXPECT_EQ(GameMain::FreeBuildingSlot, 0);
  EXPECT_EQ(GameMain::FreeActorSlot, 0);
  EXPECT_EQ(GameMain::FreeMapSprite, 77);
  EXPECT_EQ(GameMain::MapSpritesDirty, 1);
  EXPECT_EQ(GameMain::MapSpriteInUse[0], 0);
  EXPECT_EQ(GameMain::BuildingInUse[0], 0);
  EXPECT_EQ(GameMain::TileGrid[5][5], 0);
  EXPECT_EQ(GameMain::BuildingSlots, 0);
  EXPECT_TRUE(TerrainDecorCalls::Tiles.empty());
  for (int32_t c = 0; c < GameMain::CharacterCount; ++c) EXPECT_EQ(GameMain::CharacterState[c], 2);
  // Class 3 needs no walker slot.
  for (int32_t a = 0; a < GameMain::ActorPoolSize; ++a) GameMain::ActorActive[a] = 1;
  EXPECT_EQ(GameMain::PlaceBuilding(10, 5, 5, 2, 0, 0), -1);
  EXPECT_EQ(GameMain::PlaceBuilding(14, 5, 5, 2, 0, 0), 0);
  // -1 is the result of a walker search that found nothing. It stops kind 10, which is of class 1,
  // but not kind 14 of class 3.
  EXPECT_EQ(GameMain::FreeActorSlot, -1);
}

TEST_F(Placement, PlacesAFootprintWithItsSpritesNamesAndState) {
  GameMain::Week = 9;
  // With sprite 0 taken, the main sprite is 1 and the part for the second tile is 2, so the checks
  // below can tell sprite indexes from building slot 0.
  GameMain::MapSpriteInUse[0] = 1;  // a decoration
  const int32_t slot = GameMain::PlaceBuilding(3, 6, 4, 0, 0, 1);
  ASSERT_EQ(slot, 0);
  const int32_t k = KindRow(3);
  EXPECT_EQ(GameMain::BuildingKind[slot], k);
  EXPECT_EQ(GameMain::BuildingName[slot], GameScreenBase::GetTextNumber(Text(texts::BuildingNameTemplate), 1));
  EXPECT_EQ(GameMain::BuildingsField03[slot], 9);
  EXPECT_EQ(GameMain::BuildingsField04[slot], 1);
  EXPECT_EQ(GameMain::BuildingsField07[slot], -1);
  EXPECT_EQ(GameMain::BuildingsField12[slot], 1);
  EXPECT_EQ(GameMain::BuildingsField13[slot][0], 2);
  EXPECT_EQ(GameMain::BuildingState[slot], 4);  // stages and no map load
  EXPECT_EQ(GameMain::BuildingTimer[slot], 0);
  EXPECT_EQ(GameMain::BuildingsField15[slot], 1);
  EXPECT_EQ(GameMain::MapSpritesField04[1], 2);
  EXPECT_EQ(GameMain::MapSpritesField04[2], 2);
  EXPECT_EQ(GameMain::MapSpritesField01[2], 1);
  EXPECT_EQ(GameMain::MapSpritesField14[2], 1);
  EXPECT_EQ(GameMain::MapSpritesField06[2], slot);
  EXPECT_EQ(GameMain::FreeMapSprite, 1);
  // One past the highest sprite in use, which is 2.
  EXPECT_EQ(GameMain::MapSpriteHighWater, 3);
  EXPECT_EQ(GameMain::BuildingSlots, 1);
  EXPECT_EQ(GameMain::TileGrid[6][4], 3);
  // Footprint 1 adds the tile one row less, (5, 4). Both tiles are refreshed, the main one first.
  EXPECT_EQ(GameMain::TileGrid[5][4], 3);
  EXPECT_EQ(GameMain::ObjectGrid[5][4], slot);
  EXPECT_EQ(TerrainDecorCalls::Tiles, (Tiles{{6, 4}, {5, 4}}));

  // A kind without stages, and any kind during a map load, starts in state 1 with 250.
  const int32_t plain = GameMain::PlaceBuilding(14, 8, 8, 0, 0, 0);
  EXPECT_EQ(GameMain::BuildingState[plain], 1);
  EXPECT_EQ(GameMain::BuildingTimer[plain], 250);
  TerrainDecorCalls::Tiles.clear();
  // The fifth argument, 1, marks a map load, which also skips the refresh of the tiles.
  const int32_t loaded = GameMain::PlaceBuilding(4, 8, 3, 0, 1, 0);
  EXPECT_EQ(GameMain::BuildingState[loaded], 1);
  EXPECT_EQ(GameMain::BuildingTimer[loaded], 250);
  EXPECT_TRUE(TerrainDecorCalls::Tiles.empty());
  // Class 2 takes the other name template.
  const int32_t shop = GameMain::PlaceBuilding(2, 9, 9, 0, 0, 0);
  EXPECT_EQ(GameMain::BuildingName[shop], GameScreenBase::GetTextNumber(Text(texts::BuildingNameTemplateShop), 1));
}

TEST_F(Placement, NamesCountPerKindAndAreNotReused) {
  const int32_t a = GameMain::PlaceBuilding(14, 3, 3, 0, 0, 0);
  const int32_t b = GameMain::PlaceBuilding(14, 3, 4, 0, 0, 0);
  // Removal frees both slots but leaves BuildingSlots at 2, and the next placement takes the first
  // free slot again. The number in a name comes from a count per kind that removal does not lower,
  // so the third building is number 3 although it stands in the slot of the first.
  GameMain::PlaceBuilding(0, 3, 3, 1, 0, 0);
  GameMain::PlaceBuilding(0, 3, 4, 1, 0, 0);
  EXPECT_EQ(GameMain::BuildingSlots, 2);
  const int32_t c = GameMain::PlaceBuilding(14, 3, 5, 0, 0, 0);
  EXPECT_EQ(c, a);
  EXPECT_NE(a, b);
  EXPECT_EQ(GameMain::BuildingName[c], GameScreenBase::GetTextNumber(Text(texts::BuildingNameTemplate), 3));
  const int32_t other = GameMain::PlaceBuilding(6, 4, 5, 0, 0, 0);
  EXPECT_EQ(GameMain::BuildingName[other], GameScreenBase::GetTextNumber(Text(texts::BuildingNameTemplate), 1));
}

TEST_F(Placement, SpriteHighWaterIsRecomputedFromTheSpritesInUse) {
  GameMain::MapSpriteHighWater = 50;  // sprites freed since
  GameMain::MapSpriteInUse[7] = 1;
  // The mark is the highest sprite in use plus one, so sprite 7 gives 8 and the stale 50 is
  // forgotten.
  GameMain::PlaceBuilding(3, 4, 4, 0, 0, 0);  // takes sprites 0 and 1
  EXPECT_EQ(GameMain::MapSpriteHighWater, 8);
}

TEST_F(Placement, BuildingPoolFillsToItsLastSlot) {
  // Slots 0 to 398 are taken, which leaves only the last of the 400. The placement after that one
  // must fail.
  for (int32_t b = 0; b < 399; ++b) GameMain::BuildingInUse[b] = 1;
  EXPECT_EQ(GameMain::PlaceBuilding(14, 4, 4, 0, 0, 0), 399);
  EXPECT_EQ(GameMain::BuildingSlots, 400);
  EXPECT_EQ(GameMain::PlaceBuilding(14, 4, 5, 0, 0, 0), -1);
  EXPECT_EQ(GameMain::MessageText, Text(texts::PlacementPoolFull));
}

TEST_F(Placement, CharacterDrawOfClassOne) {
  // Within 20 of row 0 (params 50, both bounds inclusive): ids 1, 2, 3, 11, 12 and 36; id 5 has
  // body code 7 and id 92 a parameter of 127.
  RecordingRand rand;
  // The first draw, 3 out of 10, is not 0 and so keeps the near list. The second, 1 out of 6,
  // takes the second entry, id 2.
  rand.Replay({3, 1});
  const int32_t slot = GameMain::PlaceBuilding(1, 4, 4, 0, 0, 0);
  ASSERT_GE(slot, 0);
  ASSERT_EQ(GameMain::MenuEntryCount, 6);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{10, 6}));
  const int32_t a = GameMain::BuildingsField07[slot];
  EXPECT_EQ(a, 0);
  EXPECT_EQ(GameMain::CharacterId[GameMain::ActorCharacter[a]], 2);
  EXPECT_EQ(GameMain::CharacterTableField01, 0);

  // A draw of 0 widens the list to every free character with a body code of at most 5: id 92 joins.
  rand.draws.clear();
  // Id 2 is taken by now, so five near candidates are left and id 92 makes six again. Entry 4 is
  // id 92 and not 36, so the list does not run in the order of the ids.
  rand.Replay({0, 4});
  const int32_t second = GameMain::PlaceBuilding(1, 4, 6, 0, 0, 0);
  EXPECT_EQ(GameMain::MenuEntryCount, 6);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{10, 6}));
  EXPECT_EQ(GameMain::CharacterId[GameMain::ActorCharacter[GameMain::BuildingsField07[second]]], 92);

  // With no near candidate the draw of 10 is skipped.
  for (int32_t c = 0; c < GameMain::CharacterCount; ++c)
    GameMain::CharacterState[c] = static_cast<int8_t>(GameMain::CharacterId[c] == 92 ? 2 : 3);
  rand.draws.clear();
  rand.Replay({0});
  const int32_t third = GameMain::PlaceBuilding(1, 4, 8, 0, 0, 0);
  // Id 92 is the only character left in state 2, the free state, and it is too far from row 0 to
  // be near. The one draw left is that from the list, with bound 1.
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{1}));
  EXPECT_EQ(GameMain::CharacterId[GameMain::ActorCharacter[GameMain::BuildingsField07[third]]], 92);

  // Nobody left: placed without a walker, no draw at all.
  rand.draws.clear();
  const int32_t empty = GameMain::PlaceBuilding(1, 4, 9, 0, 0, 0);
  EXPECT_GE(empty, 0);
  EXPECT_TRUE(rand.draws.empty());
  // The building still holds an actor index, but that actor was not activated.
  EXPECT_EQ(GameMain::ActorActive[GameMain::BuildingsField07[empty]], 0);
}

TEST_F(Placement, ForcedCharacterAndTheProfileCopy) {
  // Forcing id 2 skips the draw from the list, so only the draw of 10 is made. Placement sets the
  // field back to 0, so the next building is not forced too.
  GameMain::CharacterTableField01 = 2;
  RecordingRand rand;
  const int32_t slot = GameMain::PlaceBuilding(1, 4, 4, 0, 0, 0);
  const int32_t a = GameMain::BuildingsField07[slot];
  EXPECT_EQ(GameMain::CharacterId[GameMain::ActorCharacter[a]], 2);
  EXPECT_EQ(GameMain::CharacterTableField01, 0);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{10}));

  // Placement mode 1 with id 1 forced: the profile's kind and values go to row 0.
  GameMain::PlacementMode = 1;
  GameMain::CharacterTableField01 = 1;
  // The profile's kind 10 takes the place of the 14 passed to PlaceBuilding below.
  GameMain::ProfileField03 = 10;
  GameMain::ProfileName = "Player";
  GameMain::ProfileField01 = 33;
  GameMain::ProfileField02 = 4;
  GameMain::ProfileField04 = 3;
  GameMain::ProfileField05 = 6;
  GameMain::ProfileField06 = 15;
  // Some profile values do not fit the signed 8-bit values they are copied to and keep only their
  // low byte: 0x1FF becomes -1, 200 becomes 200 - 256 = -56 and 0x105 becomes 5.
  GameMain::ProfileField07[2] = 0x1FF;
  GameMain::ProfileField08[0] = 200;
  GameMain::ProfileField09[1] = 0x105;
  const int32_t own = GameMain::PlaceBuilding(14, 8, 8, 0, 0, 0);
  EXPECT_EQ(GameMain::BuildingKind[own], KindRow(10));
  const int32_t walker = GameMain::BuildingsField07[own];
  EXPECT_EQ(GameMain::ActorCharacter[walker], 0);
  EXPECT_EQ(GameMain::CharacterName[0], "Player");
  EXPECT_EQ(GameMain::CharacterValue[0], 33);
  EXPECT_EQ(GameMain::CharacterIcon[0], 4);
  EXPECT_EQ(GameMain::CharacterFlag[0], 3);
  EXPECT_EQ(GameMain::CharacterBaseValue[0], 15);
  EXPECT_EQ(GameMain::CharacterBaseParams[0][0], -56);
  EXPECT_EQ(GameMain::CharacterParams[0][1], 5);
  EXPECT_EQ(GameMain::ActorsField40[walker], 6);
  EXPECT_EQ(GameMain::ActorsField36[walker][2], -1);
  EXPECT_EQ(GameMain::ActorsField36[walker][0], 0);  // the profile's flags replace the walker's
  // The 3 from ProfileField04, stored as the character's flag, is also the row used in the role
  // tables.
  EXPECT_EQ(GameMain::RoleTableField06[3], 1);
  EXPECT_EQ(GameMain::RoleTableField09[3], 1);
}

TEST_F(Placement, RemovalThroughAnyTileOfTheFootprint) {
  // Offsets from the main tile (8, 8) to the four tiles of footprint 3. Given any one of them,
  // removal has to find the slot and clear all four.
  for (const auto& [dr, dc] : Tiles{{0, 0}, {-1, 0}, {0, -1}, {-1, -1}}) {
    Reset();
    GameMain::InitMasterData();
    const int32_t slot = GameMain::PlaceBuilding(10, 8, 8, 0, 0, 0);
    ASSERT_EQ(slot, 0);
    const int32_t main = GameMain::BuildingsField04[slot];
    const int32_t walker = GameMain::BuildingsField07[slot];
    const int32_t walkerSprite = GameMain::ActorsField27[walker];
    const int32_t character = GameMain::ActorCharacter[walker];
    // A role row that refers to the building and a status on its main sprite are planted here;
    // removal must reset them to -1 and 0.
    GameMain::RoleTableField08[7] = static_cast<int16_t>(slot);
    GameMain::MapSpritesField17[main][1] = 5;
    TerrainDecorCalls::Tiles.clear();
    EXPECT_EQ(GameMain::PlaceBuilding(0, 8 + dr, 8 + dc, 1, 0, 0), 0);
    EXPECT_EQ(GameMain::FreeBuildingSlot, slot);
    for (const auto& [r, c] : Tiles{{8, 8}, {7, 8}, {8, 7}, {7, 7}}) {
      EXPECT_EQ(GameMain::TileGrid[r][c], 0);
      // Tiles freed by a removal get 1 here, while a removal on an empty tile leaves its 0, as
      // checked after the loop.
      EXPECT_EQ(GameMain::ObjectGrid[r][c], 1);
    }
    EXPECT_EQ(GameMain::BuildingInUse[slot], 0);
    EXPECT_EQ(GameMain::MapSpriteInUse[main], 0);
    EXPECT_EQ(GameMain::MapSpritesField17[main][1], 0);
    EXPECT_EQ(GameMain::MapSpriteInUse[walkerSprite], 0);
    EXPECT_EQ(GameMain::ActorActive[walker], 0);
    EXPECT_EQ(GameMain::CharacterState[character], 2);
    EXPECT_EQ(GameMain::RoleTableField08[7], -1);
    // Removal lowers neither mark, although the building and its sprites are free again. The
    // sprite mark is worked out anew by a later placement.
    EXPECT_EQ(GameMain::MapSpriteHighWater, 2);
    EXPECT_EQ(GameMain::BuildingSlots, 1);
    EXPECT_EQ(TerrainDecorCalls::Tiles, (Tiles{{8, 8}, {7, 8}, {8, 7}, {7, 7}}));
  }
  // An empty tile: nothing but its refresh.
  TerrainDecorCalls::Tiles.clear();
  EXPECT_EQ(GameMain::PlaceBuilding(0, 3, 3, 1, 0, 0), 0);
  EXPECT_EQ(TerrainDecorCalls::Tiles, (Tiles{{3, 3}}));
  EXPECT_EQ(GameMain::ObjectGrid[3][3], 0);
  // Another mode only refreshes the tile.
  TerrainDecorCalls::Tiles.clear();
  EXPECT_EQ(GameMain::PlaceBuilding(14, 3, 3, 5, 0, 0), 0);
  EXPECT_EQ(TerrainDecorCalls::Tiles, (Tiles{{3, 3}}));
}

TEST_F(Placement, OutOfRangeTileIsTheIndexFailure) {
  // Row 32 lies past the grid and column -1 before it; placing and removing throw alike.
  EXPECT_THROW(GameMain::PlaceBuilding(14, 32, 3, 0, 0, 0), rt::IndexOutOfRangeException);
  EXPECT_THROW(GameMain::PlaceBuilding(14, 3, -1, 1, 0, 0), rt::IndexOutOfRangeException);
}

TEST_F(Placement, GeometryCases) {
  struct Case {
    int32_t kind, state, height;
    int32_t x, y, srcY, width, spriteHeight, depth;
  };
  // The sprite's top is (10 + 4) * 15 + 29 minus its height: 239 - 53 = 186 in the first case. A
  // ground height of 45 lifts it by 30, to 156. Footprint 3 doubles the width to 120 and moves x
  // from (10 - 4) * 30 = 180 to 150.
  const Case cases[] = {
      {14, 1, 0, 180, 186, 144, 60, 53, 35},  {14, 1, 45, 180, 156, 144, 60, 53, 35},
      {14, 2, 0, 180, 184, 88, 60, 55, 37},   {14, 3, 0, 180, 192, 41, 60, 47, 33},
      {14, 11, 0, 180, 194, 143, 60, 45, 22}, {5, 4, 0, 150, 168, 0, 120, 71, 49},
      {5, 1, 0, 150, 156, 144, 120, 83, 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.state);
    Reset();
    GameMain::InitMasterData();
    GameMain::HeightGrid[10][4] = static_cast<int8_t>(c.height);
    const int32_t slot = GameMain::PlaceBuilding(c.kind, 10, 4, 0, 1, 0);
    const int32_t m = GameMain::BuildingsField04[slot];
    // Set by hand, since a placement during a map load starts in state 1. Each case thus reaches
    // its state without any construction ticks.
    GameMain::BuildingState[slot] = static_cast<int8_t>(c.state);
    GameMain::UpdateBuildingGeometry(slot);
    EXPECT_EQ(GameMain::MapSpriteX[m], c.x);
    EXPECT_EQ(GameMain::MapSpriteY[m], c.y);
    EXPECT_EQ(GameMain::MapSpritesField07[m], 0);
    EXPECT_EQ(GameMain::MapSpritesField08[m], c.srcY);
    EXPECT_EQ(GameMain::MapSpritesField11[m], c.width);
    EXPECT_EQ(GameMain::MapSpritesField12[m], c.spriteHeight);
    EXPECT_EQ(GameMain::MapSpritesField13[m], c.depth);
  }
}

TEST_F(Placement, GeometryOfParts) {
  const int32_t slot = GameMain::PlaceBuilding(3, 10, 4, 0, 1, 0);  // footprint 1, state 1
  const int32_t m = GameMain::BuildingsField04[slot];
  const int32_t p = GameMain::BuildingsField13[slot][0];
  // The part lies on (9, 4): x = (9 - 4) * 30 = 150 and y = (9 + 4) * 15 + 29 - 53 = 171.
  EXPECT_EQ(GameMain::MapSpriteX[p], 150);
  EXPECT_EQ(GameMain::MapSpriteY[p], 171);
  EXPECT_EQ(GameMain::MapSpritesField08[p], 144);
  EXPECT_EQ(GameMain::MapSpritesField12[p], 53);
  // Finished (state 0): the main sprite is left; the part follows its current rectangle.
  GameMain::BuildingState[slot] = 0;
  // Values that show who is written: the main sprite must keep its x of 1, while the part takes
  // over the height of 60 and gets its MapSpritesField04 put back from 1 to 2.
  GameMain::MapSpritesField12[m] = 60;
  GameMain::MapSpriteX[m] = 1;
  GameMain::MapSpritesField04[p] = 1;
  GameMain::UpdateBuildingGeometry(slot);
  EXPECT_EQ(GameMain::MapSpriteX[m], 1);
  EXPECT_EQ(GameMain::MapSpritesField04[p], 2);
  EXPECT_EQ(GameMain::MapSpriteY[p], 195 + 29 - 60);
  EXPECT_EQ(GameMain::MapSpritesField12[p], 60);
  // Footprint 2: the part covers (r, c - 1).
  const int32_t wing = GameMain::PlaceBuilding(4, 6, 8, 0, 1, 0);
  const int32_t q = GameMain::BuildingsField13[wing][0];
  // The part's tile is (6, 7), which gives x = -30 and y = 13 * 15 + 29 - 53 = 171.
  EXPECT_EQ(GameMain::MapSpriteX[q], (6 - 8 + 1) * 30);
  EXPECT_EQ(GameMain::MapSpriteY[q], (6 + 8 - 1) * 15 + 29 - 53);
}

TEST_F(Placement, SlotStatusRules) {
  const int32_t slot = GameMain::PlaceBuilding(1, 4, 4, 0, 1, 0);
  const int32_t a = GameMain::BuildingsField07[slot];
  const int32_t walkerSprite = GameMain::ActorsField27[a];
  const int32_t buildingSprite = GameMain::BuildingsField04[slot];
  GameMain::SetSlotStatus(3, 4, 90, 30, walkerSprite);
  EXPECT_EQ(GameMain::MapSpritesField17[walkerSprite][3], 0);  // before the first simulated tick
  GameMain::ProgressField61 = 1;
  // The role row is found from the sprite through its walker and that walker's character, whose
  // flag is the row number.
  GameMain::RoleTableField07[GameMain::CharacterFlag[GameMain::ActorCharacter[a]]] = 20;
  struct Case {
    int32_t slot, type, value, sprite;
    int32_t storedValue, second;
  };
  // Only type 4 in slot 3 of a walker sprite uses the role's 20: it becomes the second value, and
  // 90 is lowered to 80 while 50 is kept. In slot 2 or on a building sprite 90 stays, and the
  // planted -7 shows that the second value was not written. Type 5 stores the 44 from
  // ProgressField25 there.
  const Case cases[] = {
      {3, 4, 90, walkerSprite, 80, 20},   {3, 4, 50, walkerSprite, 50, 20}, {2, 4, 90, walkerSprite, 90, -7},
      {3, 4, 90, buildingSprite, 90, -7}, {3, 5, 90, walkerSprite, 90, 44},
  };
  GameMain::ProgressField25 = 44;
  for (const Case& c : cases) {
    GameMain::MapSpritesField19[c.sprite][c.slot] = -7;
    GameMain::SetSlotStatus(c.slot, c.type, c.value, 30, c.sprite);
    EXPECT_EQ(GameMain::MapSpritesField16[c.sprite][c.slot], c.type);
    EXPECT_EQ(GameMain::MapSpritesField17[c.sprite][c.slot], 1);
    EXPECT_EQ(GameMain::MapSpritesField18[c.sprite][c.slot], 30);
    EXPECT_EQ(GameMain::MapSpritesField20[c.sprite][c.slot], c.storedValue);
    EXPECT_EQ(GameMain::MapSpritesField19[c.sprite][c.slot], c.second);
  }
  // A sprite has status slots 0 to 5, so 6 is the first one outside.
  EXPECT_THROW(GameMain::SetSlotStatus(6, 1, 1, 1, walkerSprite), rt::IndexOutOfRangeException);
}

TEST_F(Placement, ResetActorPutsTheWalkerHome) {
  GameMain::BuildingRow[2] = 3;
  GameMain::BuildingCol[2] = 5;
  const int32_t a = GameMain::SpawnCharacterActor(0, 2);
  GameMain::ActorX[a] = 1;
  GameMain::ActorsField19[a] = 4;
  GameMain::MapSpritesField15[GameMain::ActorsField27[a]] = 9;
  GameMain::ResetActor(a);
  // Tiles measure 600 units and the walker goes to the middle of its building's tile: 3 * 600 +
  // 300 = 2100 and 5 * 600 + 300 = 3300. The actor stays active, so this moves it home and does
  // not remove it.
  EXPECT_EQ(GameMain::ActorX[a], 2100);
  EXPECT_EQ(GameMain::ActorY[a], 3300);
  EXPECT_EQ(GameMain::ActorsField19[a], 0);
  EXPECT_EQ(GameMain::ActorActive[a], 1);
  EXPECT_EQ(GameMain::MapSpritesField15[GameMain::ActorsField27[a]], 0);
}

}  // namespace
}  // namespace game
