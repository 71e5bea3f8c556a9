/*
 * Builds, removes and checks for buildings on the tile grid, and works out where their sprites are
 * drawn. PlaceBuilding is the entry: it hands removal to Remove, and for a new building it
 * reserves a building slot, a walker slot where the kind needs one, and a list of sprites before
 * it changes the pools. The building then owns one main sprite (BuildingsField04) and a list of
 * parts (BuildingsField13, counted by BuildingsField12), which UpdateBuildingGeometry lays out.
 * TileGrid value 3 marks a built tile and ObjectGrid gives its slot, which is how Remove finds the
 * building again.
 */
#include <cstring>
#include <vector>

#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {
namespace {

std::vector<std::pair<int32_t, int32_t>> FootprintTiles(int32_t footprint) { return GameMain::FootprintOffsets(footprint); }

// MapSpritesField18, the durations, is left as it is: a timer of 0 in MapSpritesField17 is not
// running, and SetSlotStatus writes a new duration whenever it starts one.
void ClearStatusRows(int32_t s) {
  for (int32_t i = 0; i < GameMain::MapSpritesField16[s].Length(); ++i) GameMain::MapSpritesField16[s][i] = 0;
  for (int32_t i = 0; i < GameMain::MapSpritesField17[s].Length(); ++i) GameMain::MapSpritesField17[s][i] = 0;
  for (int32_t i = 0; i < GameMain::MapSpritesField19[s].Length(); ++i) GameMain::MapSpritesField19[s][i] = 0;
  for (int32_t i = 0; i < GameMain::MapSpritesField20[s].Length(); ++i) GameMain::MapSpritesField20[s][i] = 0;
}

// The refresh every call ends with: the origin tile, then the rest of the footprint.
int32_t FinishCall(int32_t row, int32_t col, int32_t footprint, int32_t loading, int32_t result) {
  // While loading, the decor refresh is skipped, but the sprites are still marked dirty below. The
  // tiles refreshed are the same ones FootprintOffsets lists.
  if (loading == 0) {
    GameMain::RefreshTerrainDecor(row, col);
    if (footprint == 3) {
      GameMain::RefreshTerrainDecor(row - 1, col);
      GameMain::RefreshTerrainDecor(row, col - 1);
      GameMain::RefreshTerrainDecor(row - 1, col - 1);
    } else if (footprint == 2) {
      GameMain::RefreshTerrainDecor(row, col - 1);
    } else if (footprint == 1) {
      GameMain::RefreshTerrainDecor(row - 1, col);
    }
  }
  GameMain::MapSpritesDirty = 1;
  return result;
}

// Compares the four base parameters with those of row 0, both ends included: if row 0 has 50,
// values from 30 to 70 pass. One parameter out of range rejects the character, and row 0 itself
// passes.
bool WithinTwenty(int32_t c) {
  for (int32_t p = 0; p < 4; ++p) {
    const int32_t d = GameMain::CharacterBaseParams[c][p] - GameMain::CharacterBaseParams[0][p];
    if (d < -20 || d > 20) return false;
  }
  return true;
}

// Overwrites the shared MenuEntries list from its start, so a second call replaces the first
// call's result instead of adding to it.
void CollectCandidates(bool near) {
  GameMain::MenuEntryCount = 0;
  for (int32_t c = 0; c < GameMain::CharacterCount; ++c)
    if (GameMain::CharacterState[c] == 2 && GameMain::CharacterBody[c] <= 5 && (!near || WithinTwenty(c))) {
      GameMain::MenuEntries[GameMain::MenuEntryCount] = c;
      GameMain::MenuEntryCount = GameMain::MenuEntryCount + 1;
    }
}

// Chooses a character and spawns its walker for a new building. Characters near row 0 are
// preferred, but an empty list or a one in ten draw widens the choice to all who are free. An
// empty list skips that draw, so the number of random numbers used depends on the candidates.
void StaffBuilding(int32_t slot) {
  CollectCandidates(true);
  if (GameMain::MenuEntryCount == 0 || GameMain::Rand(10) == 0) CollectCandidates(false);
  // CharacterTableField01 can force the choice: a positive value is a character id, a negative one
  // means row 0, and 0 leaves it to chance. Only a positive id goes ahead with no candidates. On
  // this early return the building stays, without a walker.
  if (GameMain::MenuEntryCount == 0 && GameMain::CharacterTableField01 < 1) {
    GameMain::DebugLog("placement: no character free for the new building");
    GameMain::CharacterTableField01 = 0;
    return;
  }
  int32_t c = 0;
  if (GameMain::CharacterTableField01 != 0)
    c = GameMain::CharacterTableField01 < 0 ? 0 : GameMain::CharacterRowOfId[GameMain::CharacterTableField01];
  else
    c = GameMain::MenuEntries[GameMain::Rand(GameMain::MenuEntryCount)];
  const int32_t a = GameMain::SpawnCharacterActor(c, slot);
  // The reverse of SaveProfileSnapshot: row 0 takes the stored profile, narrowed to the sizes of
  // the character fields. The values that live on the walker are copied only if one was spawned.
  if (c == 0 && GameMain::PlacementMode == 1) {
    GameMain::CharacterName[0] = GameMain::ProfileName;
    GameMain::CharacterValue[0] = static_cast<int16_t>(GameMain::ProfileField01);
    GameMain::CharacterIcon[0] = static_cast<int16_t>(GameMain::ProfileField02);
    GameMain::CharacterFlag[0] = static_cast<int8_t>(GameMain::ProfileField04);
    GameMain::CharacterBaseValue[0] = static_cast<int8_t>(GameMain::ProfileField06);
    for (int32_t p = 0; p < 4; ++p) {
      GameMain::CharacterBaseParams[0][p] = static_cast<int8_t>(GameMain::ProfileField08[p]);
      GameMain::CharacterParams[0][p] = static_cast<int8_t>(GameMain::ProfileField09[p]);
    }
    if (a >= 0) {
      GameMain::ActorsField40[a] = static_cast<int8_t>(GameMain::ProfileField05);
      for (int32_t i = 0; i < GameMain::ProfileField07.Length(); ++i)
        GameMain::ActorsField36[a][i] = static_cast<int8_t>(GameMain::ProfileField07[i]);
    }
    const int32_t role = GameMain::CharacterFlag[0];
    GameMain::RoleTableField06[role] = 1;
    if (GameMain::RoleTableField09[role] <= 1) GameMain::RoleTableField09[role] = 1;
  }
  // The forced choice is used up here, so the next building draws at random unless it is set
  // again.
  GameMain::CharacterTableField01 = 0;
}

int32_t Remove(int32_t row, int32_t col, int32_t loading) {
  // A tile that is not built on is no error: nothing is removed and the result is 0.
  if (GameMain::TileGrid[row][col] != 3) return FinishCall(row, col, 0, loading, 0);
  const int32_t slot = GameMain::ObjectGrid[row][col];
  GameMain::FreeBuildingSlot = slot;
  // The position comes from the building, not from the arguments, as any tile of the footprint may
  // have been given. For a four-tile building with origin (5,5), a call on (4,4) still clears
  // (5,5), (4,5), (5,4) and (4,4).
  const int32_t r = GameMain::BuildingRow[slot];
  const int32_t c = GameMain::BuildingCol[slot];
  const int32_t footprint = GameMain::BuildingKindFootprint[GameMain::BuildingKind[slot]];
  if ((footprint == 1 || footprint == 2) && GameMain::BuildingsField12[slot] > 1) GameMain::BuildingsField12[slot] = 1;
  if (footprint == 3 && GameMain::BuildingsField12[slot] > 3) GameMain::BuildingsField12[slot] = 3;
  // The slot can be given to another building later, so no role may go on pointing at it.
  for (int32_t i = 0; i < GameMain::RoleTableField08.Length(); ++i)
    if (GameMain::RoleTableField08[i] == slot) GameMain::RoleTableField08[i] = -1;
  for (int32_t k = 0; k < GameMain::BuildingsField12[slot]; ++k) {
    const int32_t p = GameMain::BuildingsField13[slot][k];
    GameMain::MapSpriteInUse[p] = 0;
    ClearStatusRows(p);
  }
  GameMain::BuildingsField12[slot] = 0;
  const int32_t main = GameMain::BuildingsField04[slot];
  ClearStatusRows(main);
  for (const auto& [dr, dc] : FootprintTiles(footprint)) {
    GameMain::TileGrid[r + dr][c + dc] = 0;
    GameMain::ObjectGrid[r + dr][c + dc] = 1;
  }
  GameMain::BuildingInUse[slot] = 0;
  GameMain::MapSpriteInUse[main] = 0;
  GameMain::MapSpritesField01[main] = 0;
  // Runs once the tiles and the slot are free, so the links of walkers that belonged here are
  // updated with the building already gone.
  for (int32_t a = 0; a < GameMain::ActorHighWater; ++a)
    if (GameMain::ActorActive[a] > 0 && GameMain::ActorsField13[a] == slot) GameMain::UpdateActorLinks(a);
  return FinishCall(r, c, footprint, loading, 0);
}

}  // namespace

// Returns a walker to its starting values at its home building. ActorsField13, the home slot, is
// not cleared here and must be valid, as the position is worked out from it.
void GameMain::ResetActor(int32_t actor) {
  ResetActorLinks(actor);
  ActorsField06[actor] = 0;
  ActorsField07[actor] = 0;
  ActorsField08[actor] = 0;
  ActorsField05[actor] = 0;
  ActorsField18[actor] = -1;
  ActorsField19[actor] = 0;
  ActorsField14[actor] = -1;
  ActorsField15[actor] = 0;
  ActorsField16[actor] = 0;
  ActorsField17[actor] = 0;
  ActorsField26[actor] = 0;
  ActorsField12[actor] = 0;
  ActorsField28[actor] = 0;
  ActorsField29[actor] = 0;
  ActorsField02[actor] = 0;
  ActorsField03[actor] = 0;
  ActorsField04[actor] = 0;
  ActorsField33[actor] = -1;
  ActorsField31[actor] = 0;
  ActorsField34[actor] = 0;
  ActorTableGRow[actor] = 0;
  ActorsField35[actor] = 0;
  ActorTimer[actor] = 0;
  ActorsField58[actor] = 0;
  const int32_t home = ActorsField13[actor];
  // A tile is 600 units wide and the walker stands at its centre: row 4 gives 4 * 600 + 300 =
  // 2700.
  ActorX[actor] = BuildingRow[home] * 600 + 300;
  ActorY[actor] = BuildingCol[home] * 600 + 300;
  ActorsField23[actor] = 0;
  ActorsField24[actor] = 0;
  ActorsField53[actor] = 0;
  ActorsField57[actor] = 0;
  ActorsField56[actor] = 0;
  ActorsField54[actor] = 0;
  ActorsField55[actor] = 0;
  ActorsField46[actor] = 0;
  ActorsField47[actor] = 0;
  ActorsField48[actor] = 0;
  ActorTileRow[actor] = 0;
  ActorTileCol[actor] = 0;
  ActorsField51[actor] = 0;
  ActorsField52[actor] = 0;
  const int32_t s = ActorsField27[actor];
  MapSpritesField14[s] = 0;
  MapSpritesField15[s] = 0;
}

// Starts a status on one slot of a sprite. Setting the timer to 1 is what starts it:
// UpdateSlotTimers counts up timers above 0 and clears them once they pass the duration, so a
// duration of 50 ends when the count reaches 51.
void GameMain::SetSlotStatus(int32_t slot, int32_t type, int32_t value, int32_t duration, int32_t sprite) {
  // Requests are dropped until ProgressField61 is 1, which the simulated part of the step sets at
  // its end.
  if (ProgressField61 != 1) return;
  const int32_t s = sprite;
  MapSpritesField16[s][slot] = static_cast<int16_t>(type);
  MapSpritesField17[s][slot] = 1;
  MapSpritesField18[s][slot] = static_cast<int16_t>(duration);
  MapSpritesField20[s][slot] = value;
  // Only slot 3 of a walker's sprite (MapSpritesField04 is 0) needs a starting value in
  // MapSpritesField19.
  if (slot != 3 || MapSpritesField04[s] != 0) return;
  if (type == 5) {
    MapSpritesField19[s][3] = ProgressField25;
  } else if (type == 4) {
    const int32_t a = MapSpritesField03[s];
    const int32_t c = ActorCharacter[a];
    const int32_t r = CharacterFlag[c];
    const int32_t v = RoleTableField07[r];
    // Trims the gain so that the level ends at 100 at most: with v = 95 and a gain of 10, the
    // stored gain becomes 5. CompleteSlot3 adds it to the level later.
    if (MapSpritesField20[s][3] + v > 100) MapSpritesField20[s][3] = 100 - v;
    MapSpritesField19[s][3] = v;
  }
}

// The origin is the tile with the highest row and column, and the others lie one row or column
// below it. Callers add the offsets without a bounds check, so the origin needs room on that side.
std::vector<std::pair<int32_t, int32_t>> GameMain::FootprintOffsets(int32_t footprint) {
  switch (footprint) {
    case 1:
      return {{0, 0}, {-1, 0}};
    case 2:
      return {{0, 0}, {0, -1}};
    case 3:
      return {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
    default:
      return {{0, 0}};
  }
}

// Mode 0 builds, mode 1 removes and mode 2 only checks that the pools have room. Building returns
// the new slot or -1; a removal, a passed check and an unknown mode return 0, so 0 means slot 0
// only in mode 0. The tiles are not tested here: the caller picks a suitable footprint.
int32_t GameMain::PlaceBuilding(int32_t kind, int32_t row, int32_t col, int32_t mode, int32_t loading,
                                int32_t spriteTag) {
  if (mode == 1) return Remove(row, col, loading);
  if (mode != 0 && mode != 2) return FinishCall(row, col, 0, loading, 0);

  if (PlacementMode == 1 && CharacterTableField01 == 1) {
    DebugLog("placement: the profile's building kind replaces the one asked for");
    kind = ProfileField03;
  }
  // kind is an id and k its table row. TableLKind is matched by id, while the building and its
  // sprites store the row.
  const int32_t k = BuildingKindRowOfId[kind];
  const int32_t kindClass = BuildingKindClass[k];
  const int32_t footprint = BuildingKindFootprint[k];
  // One main sprite, plus one part for each TableL row of this kind. Two-tile kinds need at least
  // one part for their second tile, so with no rows they still need 2; with three rows they need
  // 4.
  int32_t needed = 1;
  for (int32_t i = 0; i < TableLCount; ++i)
    if (TableLKind[i] == kind) ++needed;
  if ((footprint == 1 || footprint == 2) && needed < 2) needed = 2;

  FreeBuildingSlot = -1;
  for (int32_t b = 0; b < BuildingPoolSize; ++b)
    if (BuildingInUse[b] == 0) {
      FreeBuildingSlot = b;
      break;
    }
  // Stays -1 for kinds outside class 1, and that -1 is stored in BuildingsField07 below.
  FreeActorSlot = -1;
  if (kindClass == 1)
    for (int32_t a = 0; a < ActorPoolSize; ++a)
      if (ActorActive[a] == 0) {
        FreeActorSlot = a;
        break;
      }
  // The first free sprite slots, in order, without changing the pool: it changes only when the
  // placement goes ahead.
  const int32_t spriteSlots = MapSpriteInUse.Length();
  const int8_t* const spriteInUse = MapSpriteInUse.Data();
  std::vector<int32_t> sprites;
  for (int32_t from = 0; static_cast<int32_t>(sprites.size()) < needed && from < spriteSlots;) {
    // Jumps to the next zero byte, which is a free slot: for a pool of 1, 0, 1, 0 and two sprites
    // needed, the list becomes 1 and 3.
    const void* hit = std::memchr(spriteInUse + from, 0, static_cast<size_t>(spriteSlots - from));
    if (!hit) break;
    const int32_t s = static_cast<int32_t>(static_cast<const int8_t*>(hit) - spriteInUse);
    sprites.push_back(s);
    from = s + 1;
  }

  const bool spritesMissing = static_cast<int32_t>(sprites.size()) < needed;
  const bool failed = spritesMissing || FreeBuildingSlot < 0 || (kindClass == 1 && FreeActorSlot < 0);
  // The check ends before the message and before any slot is taken, though FreeBuildingSlot and
  // FreeActorSlot keep what the search found.
  if (mode == 2) {
    MapSpritesDirty = 1;
    return failed ? -1 : 0;
  }
  if (failed) {
    // If several pools are full, only one is reported: buildings first, then sprites, then
    // walkers.
    const texts::Key text = FreeBuildingSlot < 0 ? texts::PlacementPoolFull
                            : spritesMissing     ? texts::PlacementNoSprite
                                                 : texts::PlacementNoWalker;
    OpenMessage(1, -1, Text(text), 0);
    return FinishCall(row, col, 0, loading, -1);
  }

  const int32_t slot = FreeBuildingSlot;
  const int32_t main = sprites[0];
  BuildingInUse[slot] = 1;
  BuildingRow[slot] = static_cast<int16_t>(row);
  BuildingCol[slot] = static_cast<int16_t>(col);
  BuildingKind[slot] = static_cast<int16_t>(k);
  const rt::String nameKey = Text(kindClass == 2 ? texts::BuildingNameTemplateShop : texts::BuildingNameTemplate);
  // The number comes from a running count per kind that Remove does not lower, so a name is not
  // handed out again after a removal.
  BuildingName[slot] = GetTextNumber(nameKey, BuildingKindTableField02[k] + 1);
  BuildingKindTableField02[k] = static_cast<int16_t>(BuildingKindTableField02[k] + 1);
  BuildingsField03[slot] = Week;
  BuildingsField04[slot] = static_cast<int16_t>(main);
  BuildingSpriteId[slot] = static_cast<int16_t>(BuildingKindSpriteId[k]);
  BuildingsField07[slot] = static_cast<int16_t>(FreeActorSlot);
  BuildingsField01[slot] = 0;
  BuildingsField02[slot] = 0;
  BuildingsField06[slot] = 0;
  BuildingsField08[slot] = 0;
  BuildingsField09[slot] = 0;
  BuildingsField10[slot] = 0;
  BuildingsField11[slot] = 0;
  BuildingsField14[slot] = 0;
  BuildingsField15[slot] = BuildingKindAvailable[k];
  // Only a new building whose kind has stage ticks begins in state 4 with its timer at 0. A loaded
  // one goes straight to state 1.
  if (loading == 0 && BuildingKindStageTicks[k] != 0) {
    BuildingState[slot] = 4;
    BuildingTimer[slot] = 0;
  } else {
    BuildingState[slot] = 1;
    BuildingTimer[slot] = 250;
  }
  BuildingsField12[slot] = 0;

  FreeMapSprite = main;
  // Timers left by the slot's last user would start counting again as soon as the sprite is in
  // use.
  ClearStatusRows(main);
  MapSpriteInUse[main] = 1;
  MapSpritesField04[main] = 2;
  MapSpritesField05[main] = static_cast<int16_t>(k);
  MapSpritesField06[main] = static_cast<int16_t>(slot);
  MapSpritesField01[main] = static_cast<int8_t>(spriteTag);
  MapSpritesField14[main] = 1;
  MapSpritesField15[main] = 0;

  const auto addPart = [&](int32_t type) {
    // sprites[0] is the main sprite, so part n takes entry n + 1. BuildingsField12 is both the
    // count and the next index, which is why it is zeroed above.
    const int32_t p = sprites[static_cast<size_t>(BuildingsField12[slot]) + 1];
    BuildingsField13[slot][BuildingsField12[slot]] = static_cast<int16_t>(p);
    BuildingsField12[slot] = static_cast<int16_t>(BuildingsField12[slot] + 1);
    MapSpriteInUse[p] = 1;
    MapSpritesField04[p] = static_cast<int8_t>(type);
    MapSpritesField05[p] = static_cast<int16_t>(k);
    MapSpritesField06[p] = static_cast<int16_t>(slot);
    MapSpritesField01[p] = MapSpritesField01[main];
    MapSpritesField14[p] = 0;
  };
  // The second tile's part must exist before the geometry call, which places it. The type 1 parts
  // are added after that call, so they get no position or image yet.
  if (footprint == 1 || footprint == 2) addPart(2);
  UpdateBuildingGeometry(slot);
  while (BuildingsField12[slot] < needed - 1) addPart(1);

  for (int32_t s = MapSpriteInUse.Length() - 1; s >= 0; --s)
    if (MapSpriteInUse[s] > 0) {
      MapSpriteHighWater = s + 1;
      break;
    }
  // Only grows here; Remove does not lower it.
  if (BuildingSlots < slot + 1) BuildingSlots = slot + 1;

  if (kindClass == 1) StaffBuilding(slot);

  for (const auto& [dr, dc] : FootprintTiles(footprint)) {
    TileGrid[row + dr][col + dc] = 3;
    ObjectGrid[row + dr][col + dc] = static_cast<int16_t>(slot);
  }
  return FinishCall(row, col, footprint, loading, slot);
}

// Sets position and image rectangle of a building's sprites from its state, tile and ground
// height. It can be called again after a change of state.
void GameMain::UpdateBuildingGeometry(int32_t slot) {
  const int32_t m = BuildingsField04[slot];
  const int32_t r = BuildingRow[slot];
  const int32_t c = BuildingCol[slot];
  const int32_t footprint = BuildingKindFootprint[BuildingKind[slot]];
  // The division comes first, so the lift moves in steps of 15: a height of 50 gives 50 / 20 = 2,
  // then 30.
  const int32_t lift = HeightGrid[r][c] / 20 * 15;
  struct Look {
    int32_t state, yOffset, srcY, height, depth, type, wideHeight, wideDepth;
  };
  // One row per state. A type of -1 keeps the sprite's type, and the wide values serve four-tile
  // buildings. For a state not listed, the main sprite keeps its old position and image.
  static constexpr Look looks[] = {{1, -24, 144, 53, 35, -1, 83, 62}, {2, -26, 88, 55, 37, -1, 85, 64},
                                   {3, -18, 41, 47, 33, 2, 77, 57},   {4, -12, 0, 41, 22, 2, 71, 49},
                                   {10, -16, 143, 45, 22, 2, 71, 52}, {11, -16, 143, 45, 22, 2, 71, 52}};
  for (const Look& look : looks) {
    if (look.state != BuildingState[slot]) continue;
    MapSpritesField14[m] = 1;
    // Projects the tile onto the slanted map: tile (5,3) gives x = 60 and y = 120, before lift and
    // offset.
    MapSpriteX[m] = static_cast<int16_t>((r - c) * 30);
    MapSpriteY[m] = static_cast<int16_t>((r + c) * 15 - lift + look.yOffset);
    MapSpritesField07[m] = 0;
    MapSpritesField08[m] = static_cast<int16_t>(look.srcY);
    MapSpritesField11[m] = 60;
    MapSpritesField12[m] = static_cast<int16_t>(look.height);
    MapSpritesField13[m] = static_cast<int16_t>(look.depth);
    if (look.type >= 0) MapSpritesField04[m] = static_cast<int8_t>(look.type);
    if (footprint == 3) {
      MapSpriteX[m] = static_cast<int16_t>(MapSpriteX[m] - 30);
      MapSpriteY[m] = static_cast<int16_t>(MapSpriteY[m] - 30);
      MapSpritesField11[m] = 120;
      MapSpritesField12[m] = static_cast<int16_t>(look.wideHeight);
      MapSpritesField13[m] = static_cast<int16_t>(look.wideDepth);
    }
    break;
  }
  if ((footprint == 1 || footprint == 2) && BuildingsField12[slot] > 0) {
    const int32_t p0 = BuildingsField13[slot][0];
    MapSpritesField14[p0] = 1;
    MapSpritesField04[p0] = 2;
  }
  for (int32_t k = 0; k < BuildingsField12[slot]; ++k) {
    const int32_t p = BuildingsField13[slot][k];
    if (footprint == 1) {
      MapSpriteX[p] = static_cast<int16_t>((r - 1 - c) * 30);
      // 29 minus the height equals the yOffset of each look (state 1: 29 - 53 = -24), so the part
      // lines up with the main sprite but uses its own tile's ground height. The main sprite's
      // height must be set first.
      MapSpriteY[p] = static_cast<int16_t>((r - 1 + c) * 15 + 29 - MapSpritesField12[m] - HeightGrid[r - 1][c] / 20 * 15);
    } else if (footprint == 2) {
      MapSpriteX[p] = static_cast<int16_t>((r - c + 1) * 30);
      MapSpriteY[p] = static_cast<int16_t>((r + c - 1) * 15 + 29 - MapSpritesField12[m] - HeightGrid[r][c - 1] / 20 * 15);
    }
    MapSpritesField07[p] = MapSpritesField07[m];
    MapSpritesField08[p] = MapSpritesField08[m];
    MapSpritesField11[p] = MapSpritesField11[m];
    MapSpritesField12[p] = MapSpritesField12[m];
    MapSpritesField13[p] = MapSpritesField13[m];
  }
}

}  // namespace game
