// The saved game: fourteen sections back to back, no header beyond the data version, no lengths.
// Arrays of the record's fixed lengths go whole; stored counts are written before what they count;
// the master tables' registered row counts are never written, so a save is read with the counts
// of the running build. Pools write their high-water count, every slot's in-use value below it,
// then an entry for each slot in use (value >= 1, signed).
#include <functional>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "game/save/stream_mover.h"
#include "game/save/stream_sections.h"
#include "game/state/game_main.h"

namespace game {

namespace {

using G = GameMain;

// Below this data version the character texts that close the stream are not read.
constexpr int32_t kCharacterTextsVersion = 105;

// Every section is one template for both directions: with a writer each call puts the field out,
// with a reader it fills the same field. The order of the calls is therefore the format, and a
// call added, moved or widened changes how existing saves are read.
template <class S>
void Header(S& s) {
  // The version comes first because Closing, at the far end of the stream, decides by it whether
  // more follows.
  s.I32(G::DataVersion);
  s.Text(G::ProgressField30);
  s.I32(G::Week);
  s.I32(G::GameFlag772);
}

template <class S>
void Events(S& s) {
  // The lengths come from the record's own arrays and are not in the stream, so changing one of
  // them shifts everything behind it.
  for (int32_t i = 0; i < G::EventShorts30.Length(); ++i) s.I16(G::EventShorts30[i]);
  for (int32_t i = 0; i < G::EventShorts200.Length(); ++i) s.I16(G::EventShorts200[i]);
  for (int32_t i = 0; i < G::EventInts200.Length(); ++i) s.I32(G::EventInts200[i]);
  s.I32(G::EventState);
  for (int32_t i = 0; i < G::EventQueueType.Length(); ++i) {
    s.I32(G::EventQueueType[i]);
    s.I32(G::EventQueueParam[i]);
    s.I32(G::EventQueueValue[i]);
  }
}

template <class S>
void MessageLog(S& s) {
  // When reading, this call sets the count that the loop below then runs to. Entries past the
  // count are neither written nor changed by a read.
  s.I32(G::MessageLogCount);
  for (int32_t i = 0; i < G::MessageLogCount; ++i) {
    s.Text(G::MessageLogTextA[i]);
    s.Text(G::MessageLogTextB[i]);
    s.I32(G::MessageLogValue[i]);
    s.I8(G::MessageLogKind[i]);
  }
}

template <class S>
void TableJAndValues(S& s) {
  // This count is also used by Closing, which writes the remaining columns of the table without
  // repeating it.
  s.I32(G::TableJCount);
  for (int32_t i = 0; i < G::TableJCount; ++i) {
    // The reference is const, but its elements are not: a read fills the table's own row through
    // it.
    const rt::Array<int32_t>& row = G::TableJField01[i];
    for (int32_t j = 0; j < 4; ++j) s.I32(row[j]);
    s.I32(G::TableJLevel[i]);
  }
  // The pointers only shorten the code; their order in the braces is the order in the stream.
  for (int32_t* v : {&G::SelectedTableJRow, &G::ProgressField22, &G::ProgressField23, &G::ProgressField24,
                     &G::ProgressField25, &G::ProgressField26, &G::PlacementMode, &G::ProgressField27,
                     &G::ProgressField28, &G::ProgressField29})
    s.I32(*v);
}

template <class S>
void TableI(S& s) {
  // The row count is that of the running build. If it had one row more than the build that saved,
  // the loop would take two bytes of the building pool for that row and everything behind would be
  // read shifted.
  for (int32_t i = 0; i < G::TableICount; ++i) {
    s.I8(G::TableIUnlock[i]);
    s.I8(G::TableIField01[i]);
  }
}

// Moves one slot of the pool. Buildings calls it only for slots in use, so the fields of a free
// slot are not in the save.
template <class S>
void Building(S& s, int32_t i) {
  s.Text(G::BuildingName[i]);
  s.I16(G::BuildingRow[i]);
  s.I16(G::BuildingCol[i]);
  s.I32(G::BuildingTimer[i]);
  s.I32(G::BuildingsField01[i]);
  s.I32(G::BuildingsField02[i]);
  s.I32(G::BuildingsField03[i]);
  s.I16(G::BuildingKind[i]);
  s.I16(G::BuildingsField04[i]);
  s.I16(G::BuildingsField07[i]);
  s.I8(G::BuildingsField06[i]);
  s.I8(G::BuildingState[i]);
  s.I8(G::BuildingsField08[i]);
  s.I16(G::BuildingSpriteId[i]);
  s.I16(G::BuildingsField09[i]);
  s.I32(G::BuildingsField10[i]);
  s.I32(G::BuildingsField11[i]);
  // This is the number of values in the list that follows, so it has to be moved first. Only that
  // many go into the stream, whatever the length of the row.
  s.I16(G::BuildingsField12[i]);
  const rt::Array<int16_t>& values = G::BuildingsField13[i];
  for (int32_t j = 0; j < G::BuildingsField12[i]; ++j) s.I16(values[j]);
  s.I8(G::BuildingsField14[i]);
  s.I8(G::BuildingsField15[i]);
  const rt::Array<int8_t>& perRow = G::BuildingsField16[i];
  // One value for each row of table C, counted by the running build and not by the save.
  for (int32_t j = 0; j < G::TableCCount; ++j) s.I8(perRow[j]);
}

template <class S>
void Buildings(S& s) {
  s.I32(G::BuildingSlots);
  // All the flags go before the first entry, since a reader must know which entries follow. With
  // five slots flagged 1, 0, 1, -1, 2 there are entries for slots 0, 2 and 4; the -1 is kept as a
  // flag but brings no entry.
  for (int32_t i = 0; i < G::BuildingSlots; ++i) s.I8(G::BuildingInUse[i]);
  for (int32_t i = 0; i < G::BuildingSlots; ++i)
    if (G::BuildingInUse[i] >= 1) Building(s, i);
}

template <class S>
void MapSprite(S& s, int32_t i) {
  s.I8(G::MapSpritesField01[i]);
  s.I16(G::MapSpritesField02[i]);
  s.I16(G::MapSpritesField03[i]);
  s.I8(G::MapSpritesField04[i]);
  s.I16(G::MapSpritesField05[i]);
  s.I16(G::MapSpritesField06[i]);
  s.I32(G::MapSpriteX[i]);
  s.I32(G::MapSpriteY[i]);
  for (rt::Array<int16_t>* a : {&G::MapSpritesField07, &G::MapSpritesField08, &G::MapSpritesField09,
                                &G::MapSpritesField10, &G::MapSpritesField11, &G::MapSpritesField12,
                                &G::MapSpritesField13})
    s.I16((*a)[i]);
  s.I8(G::MapSpritesField14[i]);
  s.I16(G::MapSpritesField15[i]);
  const rt::Array<int16_t>& heads = G::MapSpritesField17[i];
  for (int32_t j = 0; j < heads.Length(); ++j) {
    // The head is moved even when it is below 1, as it tells the reader whether the two 16-bit and
    // two 32-bit values after it exist. Where they do not, a read leaves the old ones in the
    // record.
    s.I16(heads[j]);
    if (heads[j] < 1) continue;
    s.I16(G::MapSpritesField16[i][j]);
    s.I16(G::MapSpritesField18[i][j]);
    s.I32(G::MapSpritesField19[i][j]);
    s.I32(G::MapSpritesField20[i][j]);
  }
}

template <class S>
void MapSprites(S& s) {
  s.I32(G::MapSpriteHighWater);
  s.I32(G::FreeMapSprite);
  // Slots at or above the high-water count are not in the stream, not even their flags.
  for (int32_t i = 0; i < G::MapSpriteHighWater; ++i) s.I8(G::MapSpriteInUse[i]);
  for (int32_t i = 0; i < G::MapSpriteHighWater; ++i)
    if (G::MapSpriteInUse[i] >= 1) MapSprite(s, i);
}

template <class S>
void ProgressAndMoney(S& s) {
  for (int32_t* v : {&G::Progress2288, &G::ProgressField33, &G::ProgressField34, &G::CurrentMapId, &G::GameStage,
                     &G::ProgressField35})
    s.I32(*v);
  for (int32_t j = 0; j < 4; ++j) {
    s.I32(G::ParamGlobalBonus[j]);
    s.I32(G::ProgressField41[j]);
    s.I32(G::ProgressField42[j]);
  }
  s.I32(G::Progress984);
  for (int32_t i = 0; i < 8; ++i) {
    // A value below 1 stands alone. Otherwise the ten values of the same index follow directly, so
    // the record's length depends on this field.
    s.I32(G::ProgressField01[i]);
    if (G::ProgressField01[i] < 1) continue;
    for (rt::Array<int32_t>* a : {&G::ProgressField02, &G::ProgressField03, &G::ProgressField04, &G::ProgressField05,
                                  &G::ProgressField06, &G::ProgressField07, &G::ProgressField08, &G::ProgressField11,
                                  &G::ProgressField12, &G::ProgressField13})
      s.I32((*a)[i]);
  }
  // The five arrays are interleaved: all five values of index 0, then those of 1, then those of 2.
  for (int32_t i = 0; i < 3; ++i)
    for (rt::Array<int32_t>* a : {&G::ProgressField14, &G::ProgressField15, &G::ProgressField16, &G::ProgressField17,
                                  &G::ProgressField18})
      s.I32((*a)[i]);
  s.I32(G::CompanyLevel);
  s.I32(G::ProgressField44);
  s.I32(G::Money);
  // 7 x 2 x 3 = 42 values with the last index running fastest. Swapping the loops would keep the
  // length and still put the amounts in the wrong places.
  for (int32_t c = 0; c < 7; ++c)
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t p = 0; p < 3; ++p) s.I32(G::Ledger[c][r][p]);
}

// A section of fixed length, sixteen 32-bit values with no count and no condition.
template <class S>
void View(S& s) {
  for (int32_t* v : {&G::StepOfWeek, &G::TickOfStep, &G::ScrollX, &G::ScrollY, &G::CursorRow, &G::CursorCol,
                     &G::CursorMode, &G::CursorVisible, &G::CameraCentreX, &G::CameraCentreY, &G::ViewField02,
                     &G::ViewField03, &G::ViewField04, &G::ViewField11, &G::ViewField12, &G::ViewField14})
    s.I32(*v);
}

template <class S>
void RowState(S& s) {
  // The counts of table C and of the building kinds come from the running build. The count of
  // roles further down does travel with the save.
  for (int32_t i = 0; i < G::TableCCount; ++i) s.I32(G::TableCCounts[i]);
  for (int32_t i = 0; i < G::BuildingKindCount; ++i) {
    s.I8(G::BuildingKindUnlockStage[i]);
    s.I8(G::BuildingKindPlacedCount[i]);
    s.I32(G::BuildingKindTableField06[i]);
    s.I32(G::BuildingKindPriceStep[i]);
    s.I16(G::BuildingKindTableField02[i]);
    s.I16(G::BuildingKindTableField03[i]);
  }
  for (int32_t* v : {&G::ProgressField50, &G::ProgressField51, &G::ProgressField52, &G::ProgressField53,
                     &G::ProgressField54})
    s.I32(*v);
  for (int32_t i = 0; i < G::ProgressField55.Length(); ++i) s.I8(G::ProgressField55[i]);
  // Read before the loop that uses it, and needed again in Closing, so this section has to come
  // before that one.
  s.I32(G::RoleCount);
  for (int32_t i = 0; i < G::RoleCount; ++i) {
    s.I8(G::RoleTableField06[i]);
    s.I8(G::RoleTableField07[i]);
    s.I16(G::RoleTableField08[i]);
  }
  // Only character 0 has its text, value and icon here. The texts of the others close the stream
  // and are not in every version.
  s.Text(G::CharacterTextKey[0]);
  s.I16(G::CharacterValue[0]);
  s.I16(G::CharacterIcon[0]);
  for (int32_t i = 0; i < G::CharacterCount; ++i) {
    s.I8(G::CharacterState[i]);
    s.I8(G::CharacterActor[i]);
    s.I8(G::CharacterFlag[i]);
    const rt::Array<int16_t>& base = G::CharacterBaseParams[i];
    const rt::Array<int16_t>& params = G::CharacterParams[i];
    // Base and current value alternate for each of the four parameters, so the two rows do not lie
    // in the stream as blocks.
    for (int32_t j = 0; j < 4; ++j) {
      s.I16(base[j]);
      s.I16(params[j]);
    }
  }
}

template <class S>
void Paths(S& s) {
  for (int32_t i = 0; i < 32; ++i) {
    // A path whose flag is below 1 takes this single byte and nothing else.
    s.I8(G::ActorPathsField03[i]);
    if (G::ActorPathsField03[i] < 1) continue;
    s.I32(G::ActorPathsField04[i]);
    s.I32(G::ActorPathsField05[i]);
    s.I32(G::ActorPathsField06[i]);
    s.I32(G::ActorPathsField07[i]);
    s.I32(G::ActorPathsField08[i]);
    const rt::Array<int16_t>& rows = G::ActorPathsField09[i];
    const rt::Array<int16_t>& cols = G::ActorPathsField10[i];
    // The limit was moved just above. A path of 3 points gives three pairs of row and column, and
    // the two values after the loop are found only if that limit was right.
    for (int32_t j = 0; j < G::ActorPathsField08[i]; ++j) {
      s.I16(rows[j]);
      s.I16(cols[j]);
    }
    s.I32(G::ActorPathsField11[i]);
    s.I32(G::ActorPathsField12[i]);
  }
  for (int32_t i = 0; i < 8; ++i) {
    s.I8(G::ActorPathsField13[i]);
    if (G::ActorPathsField13[i] < 1) continue;
    // Holds the number of steps for the loop below. The 64 entries after the steps are always
    // whole, whatever this number is: 64 x (1 + 2 + 2 + 2) = 448 bytes.
    s.I8(G::ActorPathsField14[i]);
    s.I16(G::ActorPathsField15[i]);
    const rt::Array<int16_t>& steps = G::ActorPathsField16[i];
    for (int32_t j = 0; j < G::ActorPathsField14[i]; ++j) s.I16(steps[j]);
    for (int32_t j = 0; j < 64; ++j) {
      s.I8(G::ActorPathsField17[i][j]);
      s.I16(G::ActorPathsField18[i][j]);
      s.I16(G::ActorPathsField19[i][j]);
      s.I16(G::ActorPathsField20[i][j]);
    }
  }
}

// Moves one slot in use. Widths differ from field to field and nothing marks where a field begins,
// so one wrong width garbles the rest of the slot and all that follows.
template <class S>
void Actor(S& s, int32_t i) {
  s.I16(G::ActorsField02[i]);
  s.I16(G::ActorsField03[i]);
  s.I16(G::ActorsField04[i]);
  s.I32(G::ActorsField05[i]);
  s.I32(G::ActorsField06[i]);
  s.I8(G::ActorsField07[i]);
  s.I16(G::ActorsField08[i]);
  s.I16(G::ActorsField09[i]);
  s.I8(G::ActorsField10[i]);
  s.I8(G::ActorsField11[i]);
  s.I32(G::ActorX[i]);
  s.I32(G::ActorY[i]);
  s.I16(G::ActorsField13[i]);
  s.I16(G::ActorsField14[i]);
  s.I8(G::ActorsField15[i]);
  s.I8(G::ActorsField16[i]);
  s.I16(G::ActorsField17[i]);
  s.I16(G::ActorsField18[i]);
  s.I16(G::ActorsField19[i]);
  s.I16(G::ActorsField20[i]);
  s.I32(G::ActorsField21[i]);
  s.I16(G::ActorCharacter[i]);
  s.I8(G::ActorsField22[i]);
  s.I8(G::ActorsField23[i]);
  s.I16(G::ActorsField24[i]);
  s.I16(G::ActorsField25[i]);
  s.I8(G::ActorsField26[i]);
  s.I16(G::ActorsField27[i]);
  s.I16(G::ActorsField28[i]);
  s.I8(G::ActorsField29[i]);
  const rt::Array<int8_t>& row30 = G::ActorsField30[i];
  // The rows of this field and of ActorsField36 go with their full length in memory, which the
  // stream does not state.
  for (int32_t j = 0; j < row30.Length(); ++j) s.I8(row30[j]);
  s.I8(G::ActorsField31[i]);
  s.I32(G::ActorsField32[i]);
  s.I8(G::ActorTimer[i]);
  s.I16(G::ActorsField33[i]);
  const rt::Array<int8_t>& row36 = G::ActorsField36[i];
  for (int32_t j = 0; j < row36.Length(); ++j) s.I8(row36[j]);
  s.I16(G::ActorsField37[i][0]);
  s.I16(G::ActorsField37[i][1]);
  s.I8(G::ActorsField34[i]);
  s.I8(G::ActorTableGRow[i]);
  s.I8(G::ActorsField35[i]);
  s.I8(G::ActorsField40[i]);
  s.I8(G::ActorsField41[i]);
  // Also the number of pairs moved further down in this slot, so it must stay ahead of that loop.
  // It is signed; 0 or less means no pairs.
  s.I8(G::ActorsField42[i]);
  s.I8(G::ActorsField43[i]);
  s.I16(G::ActorsField44[i]);
  s.I8(G::ActorsField45[i]);
  s.I8(G::ActorsField46[i]);
  s.I16(G::ActorsField47[i]);
  s.I16(G::ActorsField48[i]);
  s.I16(G::ActorTileRow[i]);
  s.I16(G::ActorTileCol[i]);
  const rt::Array<int32_t>& first = G::ActorsField49[i];
  const rt::Array<int32_t>& second = G::ActorsField50[i];
  // The two rows alternate, one value of each per step, up to the count moved earlier in this
  // slot.
  for (int32_t j = 0; j < G::ActorsField42[i]; ++j) {
    s.I32(first[j]);
    s.I32(second[j]);
  }
  s.I16(G::ActorsField51[i]);
  s.I16(G::ActorsField52[i]);
  s.I8(G::ActorsField53[i]);
  s.I8(G::ActorBonusRow[i]);
  s.I32(G::ActorsField54[i]);
  s.I32(G::ActorsField55[i]);
  s.I16(G::ActorsField56[i]);
  s.I8(G::ActorsField57[i]);
  s.I8(G::ActorsField58[i]);
}

template <class S>
void Actors(S& s) {
  s.I32(G::ActorHighWater);
  s.I32(G::FreeActorSlot);
  // The in-use values of this pool are 32 bits wide, where the buildings and map sprites use 8.
  for (int32_t i = 0; i < G::ActorHighWater; ++i) s.I32(G::ActorActive[i]);
  for (int32_t i = 0; i < G::ActorHighWater; ++i)
    if (G::ActorActive[i] >= 1) Actor(s, i);
}

template <class S>
void Grids(S& s) {
  // The bounds are moved before the cells, so a read walks the size of the saved map and not that
  // of the map in memory.
  s.I32(G::MapRows);
  s.I32(G::MapCols);
  // Both bounds included: a map of R rows and C columns keeps (R + 1) x (C + 1) cells.
  for (int32_t r = 0; r <= G::MapRows; ++r) {
    // Row r of the three grids is handed over together with the last column as an inclusive bound.
    // With 10 rows and 20 columns that makes 11 calls of 21 cells, 231 cells in all.
    const rt::Array<int8_t>& tiles = G::TileGrid[r];
    const rt::Array<int8_t>& heights = G::HeightGrid[r];
    const rt::Array<int16_t>& objects = G::ObjectGrid[r];
    s.Cells(tiles, heights, objects, G::MapCols);
  }
}

// Holds further columns of tables whose first columns were moved earlier. It relies on RoleCount
// from section 9 and TableJCount from section 3, so it cannot be read on its own.
template <class S>
void Closing(S& s) {
  for (int32_t i = 0; i < 15; ++i) {
    s.I32(G::ProgressField45[i]);
    s.I32(G::ProgressField46[i]);
  }
  s.I32(G::ProgressField47);
  s.I32(G::ProgressField48);
  // Each level is walked with the length of the array in memory, so rows of different lengths are
  // allowed, but the reading build must have the same shape as the writing one.
  for (int32_t a = 0; a < G::ValueGrid.Length(); ++a)
    for (int32_t b = 0; b < G::ValueGrid[a].Length(); ++b) {
      const rt::Array<int16_t>& line = G::ValueGrid[a][b];
      for (int32_t c = 0; c < line.Length(); ++c) s.I16(line[c]);
    }
  s.I32(G::ProgressField19);
  for (int32_t i = 0; i < G::BuildingKindCount; ++i) s.I8(G::BuildingKindFlagA[i]);
  for (int32_t i = 0; i < G::RoleCount; ++i) s.I8(G::RoleTableField09[i]);
  for (int32_t i = 0; i < G::TableICount; ++i) s.I8(G::TableIField02[i]);
  for (int32_t i = 0; i < G::TableJCount; ++i) {
    s.I32(G::TableJUnlock[i]);
    s.I8(G::TableJState[i]);
  }
  for (int32_t i = 0; i < G::BuildingKindCount; ++i) s.I8(G::BuildingKindFlagB[i]);
  s.I32(G::ValueOverrideActive);
  s.I32(G::ValueOverride);
  s.I32(G::IconOverride);
  // Always written; read only from streams of the version that carries them (read in section 1).
  if constexpr (S::kReading)
    if (!s.everything && G::DataVersion < kCharacterTextsVersion) return;
  // Starts at 1, as the text of character 0 is in the per-row section. A stream of version 104
  // ends before these texts and a plain read leaves those in memory as they are; from 105 on they
  // are read.
  for (int32_t i = 1; i < G::CharacterCount; ++i) s.Text(G::CharacterTextKey[i]);
}

// The numbers are the order in the stream and the index into the names of GameSectionName, so a
// section that moves has to move in both. A number outside 0 to 13 does nothing.
template <class S>
void Section(S& s, int32_t k) {
  switch (k) {
    case 0: return Header(s);
    case 1: return Events(s);
    case 2: return MessageLog(s);
    case 3: return TableJAndValues(s);
    case 4: return TableI(s);
    case 5: return Buildings(s);
    case 6: return MapSprites(s);
    case 7: return ProgressAndMoney(s);
    case 8: return View(s);
    case 9: return RowState(s);
    case 10: return Paths(s);
    case 11: return Actors(s);
    case 12: return Grids(s);
    case 13: return Closing(s);
  }
}

// No section records its length, so none can be skipped: section k begins where section k - 1
// stopped reading.
template <class S>
void AllSections(S& s) {
  for (int32_t k = 0; k < save::kGameSections; ++k) Section(s, k);
}

}  // namespace

void GameMain::WriteGameData(const rt::Ref<vmf::StreamOutput>& out) {
  save::OnMainThread([&out] { save::WriteWalk(out, [](save::StreamWriter& w) { AllSections(w); }); });
}

// Reads straight into the live record. A stream that breaks off leaves the sections read so far
// changed; TryReadGameData is the call that puts the old values back.
void GameMain::ReadGameData(const rt::Ref<vmf::InputStreamBase>& in) {
  save::OnMainThread([&in] {
    save::StreamReader r(in);
    AllSections(r);
  });
}

// Reads a save and, when that fails, restores the record from a copy taken in memory, then passes
// the failure on, so the caller still learns of it.
void GameMain::TryReadGameData(const rt::Ref<vmf::InputStreamBase>& in) {
  save::OnMainThread([&in] {
    const auto snapshot = rt::New<vmf::ByteArrayOutput>();
    // The copy must be complete before the first byte is read, because Header already overwrites
    // fields of the record.
    WriteGameData(snapshot);
    const rt::ByteArray before = snapshot->ToArray();
    try {
      ReadGameData(in);
    } catch (...) {
      // The snapshot holds the counts the failed read may have changed, so reading it back puts
      // every saved field back; slots and rows the save leaves out (not in use, past a count) may
      // keep what the failed read put there, as no save holds them. Its character texts are read
      // whatever its version says: the failed read may have set them.
      const auto back = rt::New<vmf::ByteArrayInput>(before);
      // The reader is made here and not through ReadGameData, since its flag has to be set before
      // the walk. Without it a snapshot holding version 104 would stop before the character texts
      // and keep those of the failed read.
      save::StreamReader r(back);
      r.everything = true;
      AllSections(r);
      throw;
    }
  });
}

namespace save {

const char* GameSectionName(int32_t k) {
  static const char* const names[kGameSections] = {
      "header",          "event state",   "message log",     "Table J and game values", "Table I",
      "building pool",   "map sprites",   "progress, money and ledger", "calendar, scroll and view",
      "per-row state",   "walker paths",  "walker pool",     "map grids",               "closing values and texts"};
  return k >= 0 && k < kGameSections ? names[k] : "";
}

// Reads like ReadGameData but reports each section once it is complete. When a section raises,
// done has not been called for it, so the last number reported is the last section that was read
// whole. Nothing is put back.
void ReadGameSections(const rt::Ref<vmf::InputStreamBase>& in, const std::function<void(int32_t)>& done) {
  save::OnMainThread([&in, &done] {
    StreamReader r(in);
    for (int32_t k = 0; k < kGameSections; ++k) {
      Section(r, k);
      // Called between two sections, when the fields up to section k are set and the stream stands
      // at the start of the next one.
      done(k);
    }
  });
}

}  // namespace save
}  // namespace game
