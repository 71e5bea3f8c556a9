// A record filled with seeded values for the save-stream tests, the section sizes the streams must
// take, and the bytes of the record as the writer makes them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "game/state/game_main.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace save_test {

using G = game::GameMain;

// Builds records for the save-stream tests and works out how long the written sections must be.
// FillRecord puts seeded values in the record through FillValue and then bounds the counts;
// DesignRecord lays chosen edge cases over that. WriteRecord turns the live record into bytes and
// Over turns bytes into an input. SectionSizes reads the same live record, so its figures fit only
// bytes written before the record changes again.
template <class T>
struct IsArray : std::false_type {};
template <class T>
struct IsArray<rt::Array<T>> : std::true_type {};

// Goes down through nested arrays to their elements. A null array stays null, and a type with no
// branch here is left as it is.
template <class T>
void FillValue(T& v, std::mt19937& g) {
  if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> ||
                std::is_same_v<T, int64_t>) {
    v = static_cast<T>(static_cast<uint64_t>(g()) << 32 | g());
  } else if constexpr (std::is_same_v<T, rt::String>) {
    v = rt::String(("t" + std::to_string(g() % 100000)).c_str());
  } else if constexpr (IsArray<T>::value) {
    if (v.IsNull()) return;
    for (int32_t i = 0; i < v.Length(); ++i) FillValue(v[i], g);
  }
}

// Picks the fields FillRecord fills. A lone int8_t, int16_t or int64_t field isn't taken, though
// FillValue sets such values as array elements.
template <class T>
constexpr bool Fillable() {
  return IsArray<T>::value || std::is_same_v<T, rt::String> || std::is_same_v<T, int32_t>;
}

// Every number, text and array element of the record gets a value of the seed; the registered
// row counts of the master tables stay. The stored counts are then set to what the streams take.
inline void FillRecord(uint32_t seed) {
  std::mt19937 g(seed);
  const int32_t tableI = G::TableICount, tableC = G::TableCCount, kinds = G::BuildingKindCount,
                characters = G::CharacterCount;
  int32_t* capacities[] = {&G::MapSpritePoolSize, &G::BuildingPoolSize, &G::TableCCapacity, &G::BuildingKindCapacity,
                           &G::RoleCapacity, &G::CharacterCapacity, &G::ActorPoolSize};
  // The fill overwrites int32_t fields, capacities among them. They are put back before the loops
  // below use the pool sizes as array bounds.
  int32_t kept[7];
  for (int32_t k = 0; k < 7; ++k) kept[k] = *capacities[k];
  using namespace game;
#define GM_GROUP(name)
// FillRecord is no template, so the untaken branch is still compiled: FillValue must accept the
// type of each listed field.
#define GM_FIELD(type, name, ...) \
  if constexpr (Fillable<type>()) FillValue(G::name, g);
#include "game/state/record_fields.inc"
#undef GM_FIELD
#undef GM_GROUP
  for (int32_t k = 0; k < 7; ++k) *capacities[k] = kept[k];
  G::TableICount = tableI;
  G::TableCCount = tableC;
  G::BuildingKindCount = kinds;
  G::CharacterCount = characters;
  G::DataVersion = 105;
  G::MessageLogCount = 5;
  G::TableJCount = 7;
  G::RoleCount = 9;
  // With no slots in use, sections 5, 6 and 11 shrink to their fixed 4, 8 and 8 bytes, whatever
  // the fill put in the use flags.
  G::BuildingSlots = 0;
  G::MapSpriteHighWater = 0;
  G::ActorHighWater = 0;
  // These fields are lengths of lists inside a row. The remainders keep them at 0 to 3 here, and
  // at 0 to 16 and 0 to 64 below; a raw random value could be negative or huge.
  for (int32_t i = 0; i < G::BuildingPoolSize; ++i) G::BuildingsField12[i] = static_cast<int16_t>(g() % 4);
  for (int32_t i = 0; i < 32; ++i) G::ActorPathsField08[i] = static_cast<int32_t>(g() % 17);
  for (int32_t i = 0; i < 8; ++i) G::ActorPathsField14[i] = static_cast<int8_t>(g() % 17);
  for (int32_t i = 0; i < G::ActorPoolSize; ++i) G::ActorsField42[i] = static_cast<int8_t>(g() % 65);
  G::MapRows = 3;
  G::MapCols = 4;
}

// The designed state of the round trip: every section used, with the edge values the layout has.
inline void DesignRecord() {
  // The fill has to come first, since it would overwrite the values set below.
  FillRecord(1);
  G::ProgressField30 = "Harbour town";
  G::MessageLogTextA[1] = rt::String();
  G::MessageLogTextB[2] = rt::String::Empty();
  G::MessageLogKind[3] = -7;
  G::BuildingSlots = 6;
  // Only values of 1 or more count as used, so slots 0, 3 and 4 get a full row. The settings below
  // aim at those slots: the longest list in 0, an empty list and a null name in 3, an empty name
  // in 4.
  const int8_t buildingUse[] = {1, 0, -1, 2, 1, 0};
  for (int32_t i = 0; i < 6; ++i) G::BuildingInUse[i] = buildingUse[i];
  G::BuildingsField12[0] = 3;
  G::BuildingsField12[3] = 0;
  G::BuildingName[3] = rt::String();
  G::BuildingName[4] = rt::String::Empty();
  G::BuildingState[0] = -100;
  G::MapSpriteHighWater = 5;
  const int8_t spriteUse[] = {1, 0, 1, -1, 3};
  for (int32_t i = 0; i < 5; ++i) G::MapSpriteInUse[i] = spriteUse[i];
  // Three of the six heads are at least 1, so sprite 0 takes 35 + 3 * 14 + 3 * 2 = 83 bytes.
  const int16_t heads[] = {1, 0, -2, 5, 0, 1};
  for (int32_t j = 0; j < 6; ++j) G::MapSpritesField17[0][j] = heads[j];
  const int32_t rows[] = {1, 0, -1, 4, 0, 0, 2, 0};
  for (int32_t i = 0; i < 8; ++i) G::ProgressField01[i] = rows[i];
  G::CharacterTextKey[0] = rt::String();
  G::CharacterTextKey[2] = rt::String::Empty();
  // Entries 0, 3, 6 and so on are used, the others hold 0 or -5. Entry 0 gets the longest list, 29
  // + 4 * 16 = 93 bytes, and entry 3 an empty one.
  for (int32_t i = 0; i < 32; ++i) G::ActorPathsField03[i] = static_cast<int8_t>(i % 3 == 0 ? 1 : (i % 3 == 1 ? 0 : -5));
  G::ActorPathsField08[0] = 16;
  G::ActorPathsField08[3] = 0;
  for (int32_t i = 0; i < 8; ++i) G::ActorPathsField13[i] = static_cast<int8_t>(i % 2 == 0 ? 2 : 0);
  G::ActorPathsField14[0] = 16;
  G::ActorPathsField14[2] = 0;
  G::ActorHighWater = 6;
  // Rows 0, 3 and 4 are written. Row 0 has the longest list and takes 131 + 8 * 64 = 643 bytes,
  // row 3 just 131.
  const int32_t active[] = {1, 0, -1, 7, 1, 0};
  for (int32_t i = 0; i < 6; ++i) G::ActorActive[i] = active[i];
  G::ActorsField42[0] = 64;
  G::ActorsField42[3] = 0;
  G::ActorTimer[3] = -128;
  G::MapRows = 22;
  G::MapCols = 22;
}

inline rt::ByteArray WriteRecord() {
  const auto out = rt::New<vmf::ByteArrayOutput>();
  G::WriteGameData(out);
  return out->ToArray();
}

// A negative length means the whole array; a smaller one makes an input that ends early.
inline rt::Ref<vmf::ByteArrayInput> Over(const rt::ByteArray& bytes, int32_t length = -1) {
  return rt::New<vmf::ByteArrayInput>(bytes, 0, length < 0 ? bytes.Length() : length);
}

// A four-byte length and the UTF-8 bytes, so "ab" takes 6. Null and empty both take 4.
inline int32_t TextBytes(const rt::String& s) {
  return 4 + (s.IsNull() ? 0 : static_cast<int32_t>(s.ToUtf8().size()));
}

// The byte count of each of the fourteen sections the record makes, from the layout's rules.
inline std::vector<int32_t> SectionSizes() {
  std::vector<int32_t> s(14, 0);
  s[0] = 12 + TextBytes(G::ProgressField30);
  s[1] = 1456;
  s[2] = 4;
  for (int32_t i = 0; i < G::MessageLogCount; ++i)
    s[2] += TextBytes(G::MessageLogTextA[i]) + TextBytes(G::MessageLogTextB[i]) + 5;
  s[3] = 4 + 20 * G::TableJCount + 40;
  s[4] = 2 * G::TableICount;
  s[5] = 4 + G::BuildingSlots;
  for (int32_t i = 0; i < G::BuildingSlots; ++i)
    if (G::BuildingInUse[i] >= 1) s[5] += 45 + TextBytes(G::BuildingName[i]) + 2 * G::BuildingsField12[i] + G::TableCCount;
  s[6] = 8 + G::MapSpriteHighWater;
  for (int32_t i = 0; i < G::MapSpriteHighWater; ++i) {
    if (G::MapSpriteInUse[i] < 1) continue;
    s[6] += 35;
    for (int32_t j = 0; j < 6; ++j) s[6] += G::MapSpritesField17[i][j] >= 1 ? 14 : 2;
  }
  s[7] = 348;
  for (int32_t i = 0; i < 8; ++i) s[7] += G::ProgressField01[i] >= 1 ? 40 : 0;
  s[8] = 64;
  s[9] = 128 + 1540 + 20 + 64 + 4 + 4 * G::RoleCount + TextBytes(G::CharacterTextKey[0]) + 4 + 1729;
  // The Part's figure holds the registered 32 Table C rows, 110 kinds and 91 characters; the
  // fixture registers its own counts.
  s[9] += 4 * (G::TableCCount - 32) + 14 * (G::BuildingKindCount - 110) + 19 * (G::CharacterCount - 91);
  for (int32_t i = 0; i < 32; ++i) s[10] += G::ActorPathsField03[i] >= 1 ? 29 + 4 * G::ActorPathsField08[i] : 1;
  for (int32_t i = 0; i < 8; ++i) s[10] += G::ActorPathsField13[i] >= 1 ? 452 + 2 * G::ActorPathsField14[i] : 1;
  s[11] = 8 + 4 * G::ActorHighWater;
  for (int32_t i = 0; i < G::ActorHighWater; ++i)
    if (G::ActorActive[i] >= 1) s[11] += 131 + 8 * G::ActorsField42[i];
  // Both sides count one more than the stored size: 22 by 22 gives 8 + 23 * 23 * 4 = 2124 bytes.
  s[12] = 8 + (G::MapRows + 1) * (G::MapCols + 1) * 4;
  int32_t cells = 0;
  // Inner arrays may differ in length, so the cells are counted from the arrays themselves.
  for (int32_t a = 0; a < G::ValueGrid.Length(); ++a)
    for (int32_t b = 0; b < G::ValueGrid[a].Length(); ++b) cells += G::ValueGrid[a][b].Length();
  s[13] = 120 + 8 + 2 * cells + 4 + 2 * G::BuildingKindCount + G::RoleCount + G::TableICount + 5 * G::TableJCount + 12;
  // Starts at 1 because text key 0 is already counted in section 9.
  for (int32_t i = 1; i < G::CharacterCount; ++i) s[13] += TextBytes(G::CharacterTextKey[i]);
  return s;
}

inline bool Same(const rt::ByteArray& a, const rt::ByteArray& b) { return a.ToVector() == b.ToVector(); }

// The sum of the first upTo sizes is also the offset at which section upTo starts; a larger upTo
// gives the whole length.
inline int32_t Sum(const std::vector<int32_t>& v, size_t upTo) {
  int32_t t = 0;
  for (size_t i = 0; i < upTo && i < v.size(); ++i) t += v[i];
  return t;
}

// Highest byte first. The casts keep a top byte of 128 or more from being shifted into the sign
// bit of an int.
inline int32_t Int32At(const rt::ByteArray& b, int32_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
                              static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3]);
}

// The reverse of Int32At: 65 is stored as 0, 0, 0, 65.
inline void PutInt32At(rt::ByteArray& b, int32_t at, int32_t v) {
  for (int32_t k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (24 - 8 * k));
}

}  // namespace save_test
