// The reader of a legacy saved game: big-endian rows in the order of the old stream, straight
// into the game state. Counts are taken when their loop starts; nothing is cleared first, and
// every store goes through the checked arrays, so a count past an array is an index failure.
#include <string>

#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/storage/serializer.h"
#include "game/app/legacy_import.h"
#include "game/state/game_main.h"
#include "runtime/exceptions.h"

namespace game {
namespace legacy {

namespace {

using G = GameMain;
using S = vmf::Serializer;
using In = rt::Ref<vmf::InputStreamBase>;

// Each read moves the stream forward and nothing seeks back, so the order and width of the calls
// below are the file's layout: one call added, dropped or widened shifts everything after it. The
// number in a method's name is the width in the stream; the target may have another type, and the
// value is cast to it.
class Reader {
 public:
  explicit Reader(const In& in) : in_(in) {}
  int32_t I32() { return S::ReadInt32(in_); }
  int32_t I16() { return S::ReadInt16(in_); }
  int32_t U8() { return S::ReadUInt8(in_); }
  rt::String Text() { return ReadText(in_); }

  // Reads one value of the row's encoding into a scalar or an element.
  template <typename T>
  void Into32(T& dst) { dst = static_cast<std::decay_t<T>>(I32()); }
  template <typename T>
  void Into16(T& dst) { dst = static_cast<std::decay_t<T>>(I16()); }
  // A stored 255 lands as 255 in an int32_t target but as -1 in an int8_t one, which Holds then
  // counts as empty.
  template <typename T>
  void Into8(T& dst) { dst = static_cast<std::decay_t<T>>(U8()); }
  template <typename A>
  void Into32(const A& a, int32_t i) { a[i] = static_cast<typename A::value_type>(I32()); }
  template <typename A>
  void Into16(const A& a, int32_t i) { a[i] = static_cast<typename A::value_type>(I16()); }
  template <typename A>
  void Into8(const A& a, int32_t i) { a[i] = static_cast<typename A::value_type>(U8()); }

 private:
  In in_;
};

// A stored byte read as a signed byte of at least 1 (1 to 127).
bool Holds(int8_t stored) { return stored >= 1; }

void Debug(const std::string& line) {
  if (vmf::Config::DebugMode) vmf::Log::Print(rt::String::FromUtf8("legacy game: " + line));
}

// DataVersion is the first value of the stream and is needed again at its end, where
// FlagsAndOverrides decides by it whether more texts follow.
void HeadAndEvents(Reader& r) {
  r.Into32(G::DataVersion);
  G::ProgressField30 = r.Text();
  Debug("name " + G::ProgressField30.ToUtf8());
  r.Into32(G::Week);
  r.Into32(G::GameFlag772);
  for (int32_t i = 0; i < 30; ++i) r.Into16(G::EventShorts30, i);
  for (int32_t i = 0; i < 200; ++i) r.Into16(G::EventShorts200, i);
  for (int32_t i = 0; i < 200; ++i) r.Into32(G::EventInts200, i);
  r.Into32(G::EventState);
  // The queue is stored entry by entry, three ints each, 192 bytes in all. Splitting this into one
  // loop per array would put values in the wrong places.
  for (int32_t i = 0; i < 16; ++i) {
    r.Into32(G::EventQueueType, i);
    r.Into32(G::EventQueueParam, i);
    r.Into32(G::EventQueueValue, i);
  }
  r.Into32(G::MessageLogCount);
  // A row is two texts, an int and a byte, and a count of zero or less reads none.
  for (int32_t i = 0, n = G::MessageLogCount; i < n; ++i) {
    const rt::String a = r.Text();
    G::MessageLogTextA[i] = a;
    G::MessageLogTextB[i] = r.Text();
    r.Into32(G::MessageLogValue, i);
    r.Into8(G::MessageLogKind, i);
  }
}

void TableJAndProgress(Reader& r) {
  r.Into32(G::TableJCount);
  for (int32_t i = 0, n = G::TableJCount; i < n; ++i) {
    // This is a handle on the row's own array, so writing through it fills TableJField01 in place.
    const rt::Array<int32_t> quad = G::TableJField01[i];
    for (int32_t k = 0; k < 4; ++k) r.Into32(quad, k);
    r.Into32(G::TableJLevel, i);
  }
  r.Into32(G::SelectedTableJRow);
  for (int32_t* f : {&G::ProgressField22, &G::ProgressField23, &G::ProgressField24, &G::ProgressField25,
                     &G::ProgressField26})
    r.Into32(*f);
  r.Into32(G::PlacementMode);
  for (int32_t* f : {&G::ProgressField27, &G::ProgressField28, &G::ProgressField29}) r.Into32(*f);
  // TableICount is not read from the stream. It must already hold the count the save was written
  // with, and the same goes for TableCCount, BuildingKindCount and CharacterCount further down; a
  // different count shifts every later read.
  for (int32_t i = 0, n = G::TableICount; i < n; ++i) {
    r.Into8(G::TableIUnlock, i);
    r.Into8(G::TableIField01, i);
  }
}

// All in-use bytes come first, then records for the held slots alone: bytes 1, 0, 1 are followed
// by two records, for slots 0 and 2. A slot that is not held takes no further bytes, and its other
// fields keep what they had before.
void Buildings(Reader& r) {
  r.Into32(G::BuildingSlots);
  const int32_t slots = G::BuildingSlots;
  for (int32_t i = 0; i < slots; ++i) r.Into8(G::BuildingInUse, i);
  for (int32_t i = 0; i < slots; ++i) {
    if (!Holds(G::BuildingInUse[i])) continue;
    G::BuildingName[i] = r.Text();
    r.Into16(G::BuildingRow, i);
    r.Into16(G::BuildingCol, i);
    r.Into32(G::BuildingTimer, i);
    r.Into32(G::BuildingsField01, i);
    r.Into32(G::BuildingsField02, i);
    r.Into32(G::BuildingsField03, i);
    r.Into16(G::BuildingKind, i);
    r.Into16(G::BuildingsField04, i);
    r.Into16(G::BuildingsField07, i);
    r.Into8(G::BuildingsField06, i);
    r.Into8(G::BuildingState, i);
    r.Into8(G::BuildingsField08, i);
    r.Into16(G::BuildingSpriteId, i);
    r.Into16(G::BuildingsField09, i);
    r.Into32(G::BuildingsField10, i);
    r.Into32(G::BuildingsField11, i);
    r.Into16(G::BuildingsField12, i);
    // BuildingsField12, read just above, is the length of this list and so has to be loaded first.
    // The flags after it are sized by TableCCount instead.
    const rt::Array<int16_t> list = G::BuildingsField13[i];
    for (int32_t j = 0, n = G::BuildingsField12[i]; j < n; ++j) r.Into16(list, j);
    r.Into8(G::BuildingsField14, i);
    r.Into8(G::BuildingsField15, i);
    const rt::Array<int8_t> flags = G::BuildingsField16[i];
    for (int32_t j = 0, n = G::TableCCount; j < n; ++j) r.Into8(flags, j);
  }
}

// Uses the same two passes as Buildings, with the high-water mark as the bound of both.
void MapSprites(Reader& r) {
  r.Into32(G::MapSpriteHighWater);
  r.Into32(G::FreeMapSprite);
  const int32_t n = G::MapSpriteHighWater;
  for (int32_t i = 0; i < n; ++i) r.Into8(G::MapSpriteInUse, i);
  for (int32_t i = 0; i < n; ++i) {
    if (!Holds(G::MapSpriteInUse[i])) continue;
    r.Into8(G::MapSpritesField01, i);
    r.Into16(G::MapSpritesField02, i);
    r.Into16(G::MapSpritesField03, i);
    r.Into8(G::MapSpritesField04, i);
    r.Into16(G::MapSpritesField05, i);
    r.Into16(G::MapSpritesField06, i);
    r.Into32(G::MapSpriteX, i);
    r.Into32(G::MapSpriteY, i);
    for (auto* f : {&G::MapSpritesField07, &G::MapSpritesField08, &G::MapSpritesField09, &G::MapSpritesField10,
                    &G::MapSpritesField11, &G::MapSpritesField12, &G::MapSpritesField13})
      r.Into16(*f, i);
    r.Into8(G::MapSpritesField14, i);
    r.Into16(G::MapSpritesField15, i);
    for (int32_t j = 0; j < 6; ++j) {
      r.Into16(G::MapSpritesField17[i], j);
      // A value below 1 ends the sub-slot after its 2 bytes; otherwise 12 more follow, 14 in all.
      // That is why MapSpritesField17 is read ahead of MapSpritesField16.
      if (G::MapSpritesField17[i][j] < 1) continue;
      r.Into16(G::MapSpritesField16[i], j);
      r.Into16(G::MapSpritesField18[i], j);
      r.Into32(G::MapSpritesField19[i], j);
      r.Into32(G::MapSpritesField20[i], j);
    }
  }
}

void ProgressAndMoney(Reader& r) {
  for (int32_t* f : {&G::Progress2288, &G::ProgressField33, &G::ProgressField34, &G::CurrentMapId, &G::GameStage,
                     &G::ProgressField35})
    r.Into32(*f);
  for (int32_t i = 0; i < 4; ++i) {
    r.Into32(G::ParamGlobalBonus, i);
    r.Into32(G::ProgressField41, i);
    r.Into32(G::ProgressField42, i);
  }
  r.Into32(G::Progress984);
  // The array's own length gives the number of rows. A row whose first value is below 1 takes 4
  // bytes; any other has ten more ints and takes 44.
  for (int32_t i = 0, n = G::ProgressField01.Length(); i < n; ++i) {
    r.Into32(G::ProgressField01, i);
    if (G::ProgressField01[i] < 1) continue;
    for (auto* f : {&G::ProgressField02, &G::ProgressField03, &G::ProgressField04, &G::ProgressField05,
                    &G::ProgressField06, &G::ProgressField07, &G::ProgressField08, &G::ProgressField11,
                    &G::ProgressField12, &G::ProgressField13})
      r.Into32(*f, i);
  }
  // These rows are never cut short: each is five ints. The length of ProgressField14 serves all
  // five arrays, so the other four must be at least as long.
  for (int32_t i = 0, n = G::ProgressField14.Length(); i < n; ++i)
    for (auto* f : {&G::ProgressField14, &G::ProgressField15, &G::ProgressField16, &G::ProgressField17,
                    &G::ProgressField18})
      r.Into32(*f, i);
  r.Into32(G::CompanyLevel);
  r.Into32(G::ProgressField44);
  r.Into32(G::Money);
  Debug("money " + std::to_string(G::Money));
  // 7 by 2 by 3 ints, 168 bytes, with the last index moving fastest.
  for (int32_t a = 0; a < 7; ++a)
    for (int32_t b = 0; b < 2; ++b)
      for (int32_t c = 0; c < 3; ++c) r.Into32(G::Ledger[a][b], c);
}

void ClockAndMasterState(Reader& r) {
  // The pointers stand in stream order, so this list must not be sorted or regrouped.
  for (int32_t* f : {&G::StepOfWeek, &G::TickOfStep, &G::ScrollX, &G::ScrollY, &G::CursorRow, &G::CursorCol,
                     &G::CursorMode, &G::CursorVisible, &G::CameraCentreX, &G::CameraCentreY, &G::ViewField02,
                     &G::ViewField03, &G::ViewField04, &G::ViewField11, &G::ViewField12, &G::ViewField14})
    r.Into32(*f);
  for (int32_t i = 0, n = G::TableCCount; i < n; ++i) r.Into32(G::TableCCounts, i);
  for (int32_t i = 0, n = G::BuildingKindCount; i < n; ++i) {
    r.Into8(G::BuildingKindUnlockStage, i);
    r.Into8(G::BuildingKindPlacedCount, i);
    r.Into32(G::BuildingKindTableField06, i);
    r.Into32(G::BuildingKindPriceStep, i);
    r.Into16(G::BuildingKindTableField02, i);
    r.Into16(G::BuildingKindTableField03, i);
  }
  for (int32_t* f : {&G::ProgressField50, &G::ProgressField51, &G::ProgressField52, &G::ProgressField53,
                     &G::ProgressField54})
    r.Into32(*f);
  for (int32_t i = 0; i < 64; ++i) r.Into8(G::ProgressField55, i);
  // Replaces the count held in the state; FlagsAndOverrides later loops up to this same value.
  r.Into32(G::RoleCount);
  for (int32_t i = 0, n = G::RoleCount; i < n; ++i) {
    r.Into8(G::RoleTableField06, i);
    r.Into8(G::RoleTableField07, i);
    r.Into16(G::RoleTableField08, i);
  }
}

// Only character 0 has its text, value and icon here. The texts of the others stand at the very
// end of the stream, and only from a certain data version on.
void Characters(Reader& r) {
  G::CharacterTextKey[0] = r.Text();
  r.Into16(G::CharacterValue, 0);
  r.Into16(G::CharacterIcon, 0);
  Debug("character 0 " + G::CharacterTextKey[0].ToUtf8() + " " + std::to_string(G::CharacterValue[0]) + " " +
        std::to_string(G::CharacterIcon[0]));
  for (int32_t i = 0, n = G::CharacterCount; i < n; ++i) {
    r.Into8(G::CharacterState, i);
    r.Into8(G::CharacterActor, i);
    r.Into8(G::CharacterFlag, i);
    const rt::Array<int16_t> base = G::CharacterBaseParams[i];
    const rt::Array<int16_t> params = G::CharacterParams[i];
    // The length of base serves both arrays, so params must be at least as long. Values alternate,
    // base first, and are not stored as two separate runs.
    for (int32_t j = 0; j < base.Length(); ++j) {
      r.Into16(base, j);
      r.Into16(params, j);
    }
  }
}

void ActorPaths(Reader& r) {
  for (int32_t i = 0, n = G::ActorPathsField03.Length(); i < n; ++i) {
    r.Into8(G::ActorPathsField03, i);
    if (!Holds(G::ActorPathsField03[i])) continue;
    for (auto* f : {&G::ActorPathsField04, &G::ActorPathsField05, &G::ActorPathsField06, &G::ActorPathsField07,
                    &G::ActorPathsField08})
      r.Into32(*f, i);
    // The pair count is the last of the five ints just read. A count of 3 reads 12 bytes here, and
    // the two closing ints come after them.
    for (int32_t j = 0, m = G::ActorPathsField08[i]; j < m; ++j) {
      r.Into16(G::ActorPathsField09[i], j);
      r.Into16(G::ActorPathsField10[i], j);
    }
    r.Into32(G::ActorPathsField11, i);
    r.Into32(G::ActorPathsField12, i);
  }
  for (int32_t i = 0, n = G::ActorPathsField13.Length(); i < n; ++i) {
    r.Into8(G::ActorPathsField13, i);
    if (!Holds(G::ActorPathsField13[i])) continue;
    r.Into8(G::ActorPathsField14, i);
    r.Into16(G::ActorPathsField15, i);
    for (int32_t j = 0, m = G::ActorPathsField14[i]; j < m; ++j) r.Into16(G::ActorPathsField16[i], j);
    // The length of row 0 is used for every row and does not come from the stream. Each step takes
    // 7 bytes: one byte and three shorts.
    for (int32_t j = 0, m = G::ActorPathsField17[0].Length(); j < m; ++j) {
      r.Into8(G::ActorPathsField17[i], j);
      r.Into16(G::ActorPathsField18[i], j);
      r.Into16(G::ActorPathsField19[i], j);
      r.Into16(G::ActorPathsField20[i], j);
    }
  }
}

// Two passes again, as for the map sprites, but the active marks are full ints here and are
// compared directly, without Holds.
void Actors(Reader& r) {
  r.Into32(G::ActorHighWater);
  r.Into32(G::FreeActorSlot);
  const int32_t n = G::ActorHighWater;
  for (int32_t i = 0; i < n; ++i) r.Into32(G::ActorActive, i);
  for (int32_t i = 0; i < n; ++i) {
    if (G::ActorActive[i] < 1) continue;
    for (auto* f : {&G::ActorsField02, &G::ActorsField03, &G::ActorsField04}) r.Into16(*f, i);
    r.Into32(G::ActorsField05, i);
    r.Into32(G::ActorsField06, i);
    r.Into8(G::ActorsField07, i);
    r.Into16(G::ActorsField08, i);
    r.Into16(G::ActorsField09, i);
    r.Into8(G::ActorsField10, i);
    r.Into8(G::ActorsField11, i);
    r.Into32(G::ActorX, i);
    r.Into32(G::ActorY, i);
    r.Into16(G::ActorsField13, i);
    r.Into16(G::ActorsField14, i);
    r.Into8(G::ActorsField15, i);
    r.Into8(G::ActorsField16, i);
    for (auto* f : {&G::ActorsField17, &G::ActorsField18, &G::ActorsField19, &G::ActorsField20}) r.Into16(*f, i);
    r.Into32(G::ActorsField21, i);
    r.Into16(G::ActorCharacter, i);
    r.Into8(G::ActorsField22, i);
    r.Into8(G::ActorsField23, i);
    r.Into16(G::ActorsField24, i);
    r.Into16(G::ActorsField25, i);
    r.Into8(G::ActorsField26, i);
    r.Into16(G::ActorsField27, i);
    r.Into16(G::ActorsField28, i);
    r.Into8(G::ActorsField29, i);
    // The length comes from the state's own array, not from the stream, and so does that of
    // ActorsField36 below. Resizing either array changes how many bytes are read.
    for (int32_t j = 0, m = G::ActorsField30[i].Length(); j < m; ++j) r.Into8(G::ActorsField30[i], j);
    r.Into8(G::ActorsField31, i);
    r.Into32(G::ActorsField32, i);
    r.Into8(G::ActorTimer, i);
    r.Into16(G::ActorsField33, i);
    for (int32_t j = 0, m = G::ActorsField36[i].Length(); j < m; ++j) r.Into8(G::ActorsField36[i], j);
    r.Into16(G::ActorsField37[i], 0);
    r.Into16(G::ActorsField37[i], 1);
    for (auto* f : {&G::ActorsField34, &G::ActorTableGRow, &G::ActorsField35, &G::ActorsField40, &G::ActorsField41,
                    &G::ActorsField42, &G::ActorsField43})
      r.Into8(*f, i);
    r.Into16(G::ActorsField44, i);
    r.Into8(G::ActorsField45, i);
    r.Into8(G::ActorsField46, i);
    for (auto* f : {&G::ActorsField47, &G::ActorsField48, &G::ActorTileRow, &G::ActorTileCol}) r.Into16(*f, i);
    // ActorsField42 was read among the bytes above and counts these pairs: a value of 2 reads 16
    // bytes.
    for (int32_t j = 0, m = G::ActorsField42[i]; j < m; ++j) {
      r.Into32(G::ActorsField49[i], j);
      r.Into32(G::ActorsField50[i], j);
    }
    r.Into16(G::ActorsField51, i);
    r.Into16(G::ActorsField52, i);
    r.Into8(G::ActorsField53, i);
    r.Into8(G::ActorBonusRow, i);
    r.Into32(G::ActorsField54, i);
    r.Into32(G::ActorsField55, i);
    r.Into16(G::ActorsField56, i);
    r.Into8(G::ActorsField57, i);
    r.Into8(G::ActorsField58, i);
  }
}

void MapAndGrids(Reader& r) {
  r.Into32(G::MapRows);
  r.Into32(G::MapCols);
  // Both bounds included, as the old stream wrote them.
  for (int32_t row = 0, rows = G::MapRows; row <= rows; ++row)
    for (int32_t col = 0, cols = G::MapCols; col <= cols; ++col) {
      // A cell takes 4 bytes. With MapRows 40 and MapCols 30 the loops visit 41 by 31 cells, 1271
      // cells or 5084 bytes, so each grid needs one row and one column more than the two values
      // say.
      r.Into8(G::TileGrid[row], col);
      r.Into8(G::HeightGrid[row], col);
      r.Into16(G::ObjectGrid[row], col);
    }
  for (int32_t i = 0, n = G::ProgressField45.Length(); i < n; ++i) {
    r.Into32(G::ProgressField45, i);
    r.Into32(G::ProgressField46, i);
  }
  r.Into32(G::ProgressField47);
  r.Into32(G::ProgressField48);
  // Lengths are taken anew at each level, so inner arrays may differ in length. The stream gives
  // no sizes for this grid.
  for (int32_t a = 0; a < G::ValueGrid.Length(); ++a)
    for (int32_t b = 0; b < G::ValueGrid[a].Length(); ++b)
      for (int32_t c = 0; c < G::ValueGrid[a][b].Length(); ++c) r.Into16(G::ValueGrid[a][b], c);
  r.Into32(G::ProgressField19);
}

// Loops on RoleCount and TableJCount as earlier sections read them, so it cannot run ahead of
// those.
void FlagsAndOverrides(Reader& r) {
  for (int32_t i = 0, n = G::BuildingKindCount; i < n; ++i) r.Into8(G::BuildingKindFlagA, i);
  for (int32_t i = 0, n = G::RoleCount; i < n; ++i) r.Into8(G::RoleTableField09, i);
  for (int32_t i = 0, n = G::TableICount; i < n; ++i) r.Into8(G::TableIField02, i);
  for (int32_t i = 0, n = G::TableJCount; i < n; ++i) {
    r.Into32(G::TableJUnlock, i);
    r.Into8(G::TableJState, i);
  }
  for (int32_t i = 0, n = G::BuildingKindCount; i < n; ++i) r.Into8(G::BuildingKindFlagB, i);
  r.Into32(G::ValueOverrideActive);
  r.Into32(G::ValueOverride);
  r.Into32(G::IconOverride);
  vmf::Log::Print(rt::String::FromUtf8("legacy game: data version " + std::to_string(G::DataVersion)));
  // Below 105 reading stops here, and characters from 1 on keep the text keys they had. From 105
  // on each of them has a text; index 0 is left out because Characters has already read it.
  if (G::DataVersion < 105) return;
  for (int32_t i = 1, n = G::CharacterCount; i < n; ++i) G::CharacterTextKey[i] = r.Text();
}

}  // namespace

rt::String ReadText(const In& in) {
  const int32_t n = S::ReadInt32(in);
  if (n < 0) throw rt::FormatException(rt::String::FromUtf8("a text of " + std::to_string(n) + " bytes"));
  // Bytes missing at the end of the data count as zeros, which the trimming removes anyway, so
  // the buffer never outgrows the data.
  const int32_t available = in->Available();
  // A length of 1000 with 12 bytes left gives a buffer of 12, and a negative Available counts as
  // none. With size 0 the read is skipped and an empty buffer is decoded.
  const int32_t size = n < available ? n : (available < 0 ? 0 : available);
  const rt::ByteArray bytes(size);
  if (size > 0) in->Read(bytes, 0, size);
  return DecodeTrimmed(bytes, size);
}

// Each section starts at the byte where the one before it stopped, so this order is fixed. Values
// go straight into the live state: when a read or a store throws, everything loaded up to then
// stays, and the caller is left with a partly replaced game.
void ReadSavedGame(const In& in) {
  Reader r(in);
  HeadAndEvents(r);
  TableJAndProgress(r);
  Buildings(r);
  MapSprites(r);
  ProgressAndMoney(r);
  ClockAndMasterState(r);
  Characters(r);
  ActorPaths(r);
  Actors(r);
  MapAndGrids(r);
  FlagsAndOverrides(r);
}

}  // namespace legacy
}  // namespace game
