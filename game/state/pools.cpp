/*
 * Hands out and takes back slots in the map sprite and actor pools. A slot is free while its
 * in-use flag is 0, and searches take the lowest free one. Spawning ties a character, an actor and
 * a sprite together by storing each other's indexes, and UpdateActorLinks undoes those ties so
 * that all three can be used again. The high-water marks stay one past the highest slot taken
 * here, which lets passes over a pool stop early.
 */
#include <algorithm>
#include <cstring>

#include "game/state/game_main.h"
#include "game/state/pool_view.h"

namespace game {

// Only finds the slot and does not claim it: the caller must set MapSpriteInUse before the next
// search, or the same slot comes back. Returns -1 when the pool is full.
int32_t GameMain::FindFreeMapSprite() {
  // The part of the pool in the store is searched in one call: a map load places hundreds of
  // sprites, each taking the first free one. Past the store the access fails as the pool's does.
  const PoolView<int8_t> inUse(MapSpriteInUse);
  const int32_t inStore = std::max(0, std::min(MapSpritePoolSize, inUse.Length()));
  // Flags are one byte each, so the byte offset of the first zero is also the slot number.
  if (inStore > 0)
    if (const void* free = std::memchr(inUse.Data(), 0, static_cast<size_t>(inStore)))
      return static_cast<int32_t>(static_cast<const int8_t*>(free) - inUse.Data());
  for (int32_t s = inStore; s < MapSpritePoolSize; ++s)
    if (inUse[s] == 0) return s;
  return -1;
}

// Returns the new sprite's slot, or -1 with nothing changed when the pool is full. Values are
// narrowed to the 16 or 8 bits of their fields, so callers must keep them in range.
int32_t GameMain::AddMapSprite(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                               int32_t depth, int32_t kindRow, int32_t type, int32_t row, int32_t col, int32_t drawn) {
  const int32_t s = FindFreeMapSprite();
  if (s < 0) return s;
  MapSpriteInUse[s] = 1;
  MapSpriteX[s] = static_cast<int16_t>(x);
  MapSpriteY[s] = static_cast<int16_t>(y);
  MapSpritesField07[s] = static_cast<int16_t>(srcX);
  MapSpritesField08[s] = static_cast<int16_t>(srcY);
  MapSpritesField11[s] = static_cast<int16_t>(width);
  MapSpritesField12[s] = static_cast<int16_t>(height);
  MapSpritesField13[s] = static_cast<int16_t>(depth);
  MapSpritesField05[s] = static_cast<int16_t>(kindRow);
  MapSpritesField04[s] = static_cast<int8_t>(type);
  MapSpritesField09[s] = static_cast<int16_t>(row);
  MapSpritesField10[s] = static_cast<int16_t>(col);
  MapSpritesField14[s] = static_cast<int8_t>(drawn);
  if (MapSpriteHighWater <= s) MapSpriteHighWater = s + 1;
  MapSpritesDirty = 1;
  return s;
}

// Puts character c on the map at building b and returns the actor slot. It returns -1 unless the
// character is in state 2 and both pools have room; by then only the two search results have been
// written.
int32_t GameMain::SpawnCharacterActor(int32_t c, int32_t b) {
  const int32_t state = CharacterState[c];
  FreeMapSprite = -1;  // what a failing search leaves
  FreeMapSprite = FindFreeMapSprite();
  FreeActorSlot = -1;
  for (int32_t a = 0; a < ActorPoolSize; ++a)
    if (ActorActive[a] == 0) {
      FreeActorSlot = a;
      break;
    }
  if (FreeMapSprite < 0 || state != 2 || FreeActorSlot < 0) return -1;

  const int32_t a = FreeActorSlot;
  const int32_t s = FreeMapSprite;
  ActorActive[a] = 1;
  CharacterState[c] = 3;
  ActorCharacter[a] = static_cast<int16_t>(c);
  // The actor slot is kept in 8 bits, so it must not exceed 127.
  CharacterActor[c] = static_cast<int8_t>(a);
  ActorsField20[a] = 25;
  ActorsField18[a] = -1;
  ActorsField06[a] = 0;
  ActorsField07[a] = 0;
  ActorsField08[a] = 0;
  // A reused slot still holds the previous actor's values, so they are cleared before entry 0 and
  // the starting flags are set.
  for (int32_t i = 0; i < ActorsField36[a].Length(); ++i) ActorsField36[a][i] = 0;
  ActorsField36[a][0] = 12;
  for (int32_t i = 0; i < ActorsField30[a].Length(); ++i) ActorsField30[a][i] = 0;
  ActorsField37[a][0] = 0;
  ActorsField37[a][1] = 0;
  ActorsField14[a] = -1;
  ActorsField23[a] = 0;
  ActorsField24[a] = 0;
  ActorsField15[a] = 0;
  ActorsField16[a] = 0;
  ActorsField17[a] = 0;
  ActorsField10[a] = 0;
  ActorsField11[a] = -1;
  ActorsField12[a] = 0;
  ActorsField33[a] = -1;
  ActorsField31[a] = 0;
  ActorsField32[a] = 0;
  ActorsField34[a] = 0;
  ActorTableGRow[a] = 0;
  ActorsField35[a] = 0;
  ActorTimer[a] = 0;
  ActorsField40[a] = 0;
  ActorsField02[a] = 0;
  ActorsField03[a] = 0;
  ActorsField04[a] = 0;
  ActorsField58[a] = 0;
  ActorsField25[a] = CharacterValue[c];
  ActorsField26[a] = 0;
  ActorsField13[a] = b;
  ActorsField28[a] = 0;
  ActorsField29[a] = 0;
  // Actor and sprite point at each other; UpdateActorLinks finds the sprite through this field and
  // clears the way back.
  ActorsField27[a] = s;
  MapSpritesField03[s] = static_cast<int16_t>(a);
  // A tile is 600 units wide and 300 reaches its middle, so row 3 gives 2100.
  ActorX[a] = BuildingRow[b] * 600 + 300;
  ActorY[a] = BuildingCol[b] * 600 + 300;
  ActorTileRow[a] = 0;
  ActorTileCol[a] = 0;
  ActorsField51[a] = 0;
  ActorsField52[a] = 0;
  ActorsField53[a] = 0;
  ActorBonusRow[a] = -1;
  ActorsField54[a] = 0;
  ActorsField55[a] = 0;
  ActorsField56[a] = 0;
  ActorsField57[a] = 0;
  ActorsField46[a] = 0;
  ActorsField47[a] = 0;
  ActorsField48[a] = 0;

  // Walkers of some characters start with flags by TableG id: character id, then the ids.
  static constexpr int32_t flags[][3] = {{2, 1, -1},  {3, 13, -1}, {5, 9, -1},  {6, 8, -1},
                                         {7, 10, -1}, {11, 4, -1}, {12, 11, -1}, {92, 12, 14}};
  // The list names TableG ids, while the actor's flags are indexed by row, hence the lookup. -1
  // marks an unused place; character 92 gets both ids 12 and 14.
  for (const auto& f : flags)
    if (CharacterId[c] == f[0])
      for (int32_t i = 1; i < 3; ++i)
        if (f[i] >= 0) ActorsField36[a][TableGRowOfId[f[i]]] = 1;

  MapSpriteInUse[s] = 1;
  MapSpritesField13[s] = 26;
  MapSpritesField04[s] = 0;
  MapSpritesField14[s] = 0;
  if (MapSpriteHighWater < s + 1) MapSpriteHighWater = s + 1;
  ProfileField16[c] = 1;
  // Scans such as the one in ResetActorLinks stop at this mark, so an actor beyond it would be
  // passed over.
  if (ActorHighWater < a + 1) ActorHighWater = a + 1;
  return a;
}

// Takes actor n out of the counts of the building it is linked to. ActorsField14[n] keeps the
// building, so calling this again before it changes would count the actor out twice.
void GameMain::ResetActorLinks(int32_t n) {
  const int32_t b = ActorsField14[n];
  if (b >= 0) {
    ActorsField23[n] = 0;
    // Only an actor with ActorsField46 at 0 and ActorsField19 other than 1 lowers the building's
    // counts; for others just the mark is cleared.
    if (ActorsField46[n] == 0 && ActorsField19[n] != 1) {
      BuildingsField09[b] = static_cast<int16_t>(BuildingsField09[b] - 1);
      BuildingsField14[b] = static_cast<int8_t>(BuildingsField14[b] - 1);
      if (BuildingsField14[b] < 0) BuildingsField14[b] = 0;
    } else {
      ActorsField46[n] = 0;
    }
    // Other active actors at the same building with ActorsField43 set each move down by one,
    // stopping at 0: 1, 2 and 3 become 0, 1 and 2.
    for (int32_t i = 0; i < ActorHighWater; ++i)
      if (i != n && ActorActive[i] == 1 && ActorsField43[i] == 1 && ActorsField14[i] == b && ActorsField44[i] > 0)
        ActorsField44[i] = static_cast<int16_t>(ActorsField44[i] - 1);
  }
  ActorsField51[n] = 0;
  ActorsField52[n] = 0;
}

void GameMain::UpdateActorLinks(int32_t n) {
  ResetActor(n);
  // This has to run before the selection and the sprite's actor index are cleared, since it reads
  // both. Type 0 is what spawning gives an actor's sprite. In mode 2 SelectedObject must be a
  // valid slot.
  if (SimMode == 2 && MapSpritesField04[SelectedObject] == 0 && MapSpritesField03[SelectedObject] == n) SimMode = 0;
  if (SelectedObject == ActorsField27[n]) SelectedObject = -1;
  const int32_t s = ActorsField27[n];
  MapSpriteInUse[s] = 0;
  MapSpritesField03[s] = -1;
  // The length of the first list bounds all four, so the others must be at least as long.
  for (int32_t i = 0; i < MapSpritesField17[s].Length(); ++i) {
    MapSpritesField17[s][i] = 0;
    MapSpritesField16[s][i] = 0;
    MapSpritesField19[s][i] = 0;
    MapSpritesField20[s][i] = 0;
  }
  const int32_t ch = ActorCharacter[n];
  CharacterActor[ch] = -1;
  // State 2 is what SpawnCharacterActor asks for, so the character can be spawned again.
  CharacterState[ch] = 2;
  ActorActive[n] = 0;
  ActorsField19[n] = 0;
  ActorsField06[n] = 0;
  MapSpritesDirty = 1;
}

}  // namespace game
