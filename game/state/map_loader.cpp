/*
 * Fills the map state of GameMain from a map's text and a built-in table of starting buildings.
 * LoadMap splits the text into three layers, ReadLayer decodes each one into a grid from pairs of
 * value and count, and the buildings, unlock stages, counts and flags follow. The master tables
 * must be registered first, because LoadMap turns kind ids into table rows. The layers come before
 * the buildings, since layer 1 writes ObjectGrid, which holds the slots of placed buildings
 * afterwards. CheckMapStarts runs this path for the map ids of the installed set and compares the
 * outcome with the same table.
 */
#include <string>
#include <vector>

#include "framework/base/boxed_int.h"
#include "framework/base/random_source.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "runtime/intmath.h"

namespace game {
namespace {

// The kind is a kind id, not a table row; the tile is given as row, then column. The tag goes to
// PlaceBuilding as its last argument.
struct StartBuilding {
  int32_t kind, row, col, spriteTag;
};
// The kind is again an id, and the value is narrowed to int8_t when LoadMap stores it.
struct KindValue {
  int32_t kind, value;
};
// The order of the buildings matters: CheckMapStarts expects entry i of the list in building slot
// i.
struct MapStart {
  int32_t cameraX, cameraY;
  std::vector<StartBuilding> buildings;
  std::vector<KindValue> unlocks;     // BuildingKindUnlockStage
  std::vector<KindValue> alternates;  // BuildingKindPlacedCount
};

// Reads nested pairs of kind and {row, column} and gives each building sprite tag 0, so {3, {12,
// 14}} becomes {3, 12, 14, 0}.
std::vector<StartBuilding> Untagged(std::initializer_list<std::pair<int32_t, std::pair<int32_t, int32_t>>> list) {
  std::vector<StartBuilding> out;
  for (const auto& [kind, tile] : list) out.push_back({kind, tile.first, tile.second, 0});
  return out;
}

// The position in the table is the map id, 0 to 5, so entries must not be reordered. The table is
// built on the first call and lives until the program ends, which keeps the returned reference
// valid.
const std::vector<MapStart>& StartTable() {
  static const std::vector<MapStart> table = {
      {130, 450,
       {{39, 16, 11, 0}, {39, 16, 12, 0}, {9, 16, 14, 0}, {16, 18, 14, 1}, {61, 20, 13, 0}, {7, 14, 14, 0},
        {61, 19, 12, 0}, {17, 15, 14, 0}, {61, 15, 10, 0}},
       {{61, 3}, {45, 2}, {10, 3}},
       {{61, 3}}},
      {20, 439,
       Untagged({{3, {12, 14}}, {3, {18, 16}}, {70, {8, 14}}, {7, {13, 16}}, {9, {15, 14}}, {16, {14, 16}},
                 {76, {14, 17}}, {88, {16, 14}}, {88, {14, 14}}, {88, {9, 13}}, {99, {6, 14}}, {61, {18, 23}},
                 {61, {18, 24}}, {99, {6, 13}}, {99, {10, 15}}}),
       {{99, 2}, {61, 3}, {19, 2}, {114, 2}},
       {{99, 2}, {61, 3}}},
      {25, 288,
       {{3, 8, 5, 0},    {39, 4, 10, 0},  {7, 10, 8, 0},   {76, 11, 10, 1}, {30, 7, 10, 1},
        {61, 13, 15, 0}, {61, 13, 16, 0}, {10, 11, 18, 0}, {10, 8, 17, 0},  {10, 16, 14, 0},
        {10, 8, 13, 0},  {10, 4, 9, 0},   {10, 3, 10, 0},  {10, 5, 13, 0},  {9, 8, 10, 0},
        {62, 13, 10, 0}, {105, 10, 9, 1}, {90, 11, 9, 0},  {94, 12, 7, 0}},
       {{19, 2}, {35, 2}, {10, 3}, {62, 3}, {61, 3}, {94, 3}, {90, 3}},
       {{61, 5}, {94, 4}, {90, 4}}},
      {22, 364,
       Untagged({{39, {12, 5}},  {39, {5, 7}},   {7, {8, 5}},    {9, {12, 14}},  {109, {12, 13}}, {66, {15, 14}},
                 {93, {12, 10}}, {10, {10, 14}}, {10, {12, 15}}, {10, {16, 13}}, {10, {8, 8}},    {10, {12, 4}},
                 {10, {13, 5}},  {61, {7, 20}},  {61, {6, 18}},  {61, {6, 17}},  {61, {4, 15}},   {61, {3, 15}},
                 {61, {2, 15}},  {69, {21, 4}},  {69, {22, 6}},  {69, {25, 8}},  {93, {14, 10}},  {115, {8, 19}},
                 {5, {8, 7}}}),
       {{69, 3}, {93, 3}, {78, 2}, {5, 2}, {10, 3}, {61, 3}},
       {{69, 2}, {93, 4}}},
      {5, 257,
       {{39, 9, 7, 0},   {3, 7, 5, 0},    {64, 9, 10, 0},  {7, 7, 10, 0},   {73, 7, 8, 0},   {9, 7, 9, 0},
        {8, 8, 20, 0},   {10, 7, 20, 0},  {87, 7, 19, 0},  {10, 6, 12, 0},  {10, 5, 7, 0},   {95, 8, 15, 0},
        {98, 10, 16, 0}, {98, 10, 15, 0}, {98, 10, 14, 0}, {118, 7, 11, 0}, {10, 7, 14, 0},  {10, 7, 15, 0},
        {10, 7, 16, 0},  {10, 7, 17, 0},  {10, 10, 17, 0}, {111, 10, 10, 1}},
       {{95, 3}, {98, 3}, {102, 2}, {4, 1}, {30, 1}, {64, 3}, {73, 3}, {8, 3}},
       {{95, 4}, {98, 2}}},
      {-177, 481,
       Untagged({{39, {12, 5}},  {39, {5, 7}},   {110, {21, 6}}, {110, {20, 6}}, {110, {19, 6}}, {110, {19, 8}},
                 {110, {20, 8}}, {110, {21, 8}}, {110, {22, 8}}, {22, {17, 13}}, {22, {17, 14}}, {22, {16, 15}},
                 {22, {17, 15}}, {72, {19, 18}}, {72, {18, 19}}, {15, {10, 19}}, {15, {11, 19}}, {15, {12, 19}},
                 {15, {13, 19}}, {15, {12, 17}}, {15, {11, 17}}, {15, {10, 17}}, {38, {6, 16}},  {38, {7, 16}},
                 {38, {8, 16}},  {38, {10, 16}}, {38, {10, 15}}, {38, {14, 16}}, {38, {14, 17}}, {38, {14, 15}},
                 {38, {12, 12}}, {72, {14, 8}},  {72, {14, 7}},  {72, {14, 6}},  {72, {12, 7}},  {15, {4, 9}},
                 {15, {4, 11}},  {110, {15, 23}}, {110, {16, 23}}, {110, {17, 23}}, {110, {18, 23}},
                 {110, {19, 23}}, {110, {20, 23}}, {38, {12, 21}}, {38, {11, 21}}, {38, {10, 21}}, {38, {9, 21}},
                 {38, {8, 17}},  {38, {11, 12}}, {38, {10, 12}}, {38, {10, 11}}, {38, {10, 10}}, {38, {7, 12}},
                 {38, {8, 13}},  {7, {8, 5}},    {9, {12, 14}},  {109, {12, 13}}, {66, {15, 14}}, {93, {12, 10}},
                 {10, {10, 14}}, {10, {12, 15}}, {10, {16, 13}}, {10, {8, 8}},   {10, {12, 4}},  {10, {13, 5}},
                 {61, {7, 20}},  {61, {6, 18}},  {61, {6, 17}},  {85, {5, 15}},  {61, {3, 15}},  {61, {2, 15}},
                 {69, {21, 4}},  {69, {22, 6}},  {69, {25, 8}},  {93, {14, 10}}, {115, {8, 19}}, {78, {24, 14}},
                 {5, {8, 7}},    {7, {23, 8}},   {88, {23, 9}},  {88, {22, 9}},  {88, {21, 9}},  {88, {20, 9}},
                 {116, {19, 9}}, {116, {19, 10}}, {85, {20, 12}}, {85, {20, 14}}, {7, {12, 16}},  {93, {20, 24}},
                 {93, {19, 24}}, {93, {18, 24}}, {93, {17, 24}}, {93, {16, 24}}, {30, {13, 21}}, {30, {13, 20}},
                 {30, {10, 20}}, {30, {11, 20}}, {30, {12, 20}}, {65, {16, 21}}, {7, {17, 21}},  {7, {18, 21}},
                 {7, {19, 21}},  {7, {19, 19}},  {7, {17, 17}},  {7, {16, 17}},  {105, {13, 24}}, {105, {11, 24}},
                 {105, {12, 24}}, {94, {9, 23}}, {94, {8, 23}},  {94, {8, 24}},  {94, {9, 24}},  {94, {9, 25}}}),
       {},
       {}},
  };
  return table;
}

std::string Quote(const rt::String& s) { return "'" + s.ToUtf8() + "'"; }

// Reads one layer into its grid; failures name the map, the layer and the piece.
template <typename Store>
void ReadLayer(int32_t mapId, int32_t layer, const rt::String& text, const rt::String& separator, Store store) {
  const rt::Array<rt::String> pieces = GameMain::SplitTrimmed(text, separator);
  int32_t index = 0;
  // The piece number counts from 0 over the whole layer, including the two size pieces at its
  // start.
  const auto where = [&](int32_t piece) {
    return "map " + std::to_string(mapId) + ", layer " + std::to_string(layer) + ", piece " + std::to_string(piece);
  };
  // The length is checked before parsing, so a value whose count is missing is reported as a layer
  // that ends early, with its position.
  const auto number = [&](int32_t piece) -> int32_t {
    if (piece >= pieces.Length())
      throw rt::IndexOutOfRangeException(rt::String::FromUtf8(where(piece) + ": the layer ends early"));
    // Each failure is raised again as its own type with the position in front, so a caller that
    // catches by type still works.
    try {
      return vmf::BoxedInt::Parse(pieces[piece]);
    } catch (const rt::FormatException& e) {
      throw rt::FormatException(rt::String::FromUtf8(where(piece) + " " + Quote(pieces[piece]) + ": ") + e.Message());
    } catch (const rt::OverflowException& e) {
      throw rt::OverflowException(rt::String::FromUtf8(where(piece) + " " + Quote(pieces[piece]) + ": ") + e.Message());
    }
  };
  // Every layer starts with its own row and column numbers. MapRows and MapCols keep those of the
  // layer read last.
  const int32_t rows = number(index++);
  const int32_t cols = number(index++);
  GameMain::MapRows = rows;
  GameMain::MapCols = cols;
  // The cell number runs on across the pairs and is not reset for each one: a pair "5, 3" followed
  // by "7, 2" fills cells 0 to 2 with 5 and cells 3 and 4 with 7. A count of 0 or less writes
  // nothing.
  int32_t cell = 0;
  while (index < pieces.Length()) {
    const int32_t valuePiece = index++;
    const int32_t value = number(valuePiece);
    const int32_t count = number(index++);
    for (int32_t i = 0; i < count; ++i, ++cell) {
      try {
        // Cells run down a column before moving to the next: with 12 rows, cell 30 is row 6 of
        // column 2. The row number is therefore the divisor, and a layer of 0 rows fails here at
        // its first cell.
        store(rt::Rem(cell, rows), rt::Div(cell, rows), value);
      } catch (const rt::IndexOutOfRangeException& e) {
        throw rt::IndexOutOfRangeException(
            rt::String::FromUtf8(where(valuePiece) + ": cell " + std::to_string(cell) + " lies outside the grids: ") +
            e.Message());
      } catch (const rt::DivideByZeroException& e) {
        throw rt::DivideByZeroException(rt::String::FromUtf8(where(valuePiece) + ": a layer of 0 rows: ") +
                                        e.Message());
      }
    }
  }
}

}  // namespace

// Needs the registered master tables and the record's arrays. InitMasterData calls it for map 0 at
// its end when the game is running.
void GameMain::LoadMap(int32_t mapId) {
  const MasterDataSet& set = InstalledMasterData();
  // Ids outside 0 to 4 share the sixth text. Id 5 also has an entry in the start table, while an
  // id such as 7 gets the same text without starting buildings.
  const int32_t textIndex = mapId >= 0 && mapId <= 4 ? mapId : 5;
  const rt::String text = rt::String::FromUtf8(set.maps[textIndex]);
  const rt::Array<rt::String> layers = SplitTrimmed(text, Text(texts::MapLayerSeparator));
  // Too few layers fail before any grid is written; layers after the third are ignored.
  if (layers.Length() < 3)
    throw rt::IndexOutOfRangeException(rt::String::FromUtf8("map " + std::to_string(mapId) + " has " +
                                                            std::to_string(layers.Length()) + " layers, not 3"));
  const rt::String separator = Text(texts::DigitGroupSeparator);
  ReadLayer(mapId, 0, layers[0], separator, [](int32_t r, int32_t c, int32_t v) { TileGrid[r][c] = static_cast<int8_t>(v); });
  ReadLayer(mapId, 1, layers[1], separator,
            [](int32_t r, int32_t c, int32_t v) { ObjectGrid[r][c] = static_cast<int16_t>(v); });
  ReadLayer(mapId, 2, layers[2], separator,
            [](int32_t r, int32_t c, int32_t v) { HeightGrid[r][c] = static_cast<int8_t>(v); });

  for (int32_t i = 0; i < 4; ++i) ProgressField41[i] = 20;
  for (int32_t i = 0; i < 4; ++i) ProgressField42[i] = 50;
  for (int32_t id : {0, 6, 5, 11, 14, 13, 20}) MapFlagsA[TableCRowOfId[id]] = 1;
  // Looks at every row of the table, so a row whose flag was already 1 before this load gets its
  // second flag too.
  for (int32_t r = 0; r < TableCCount; ++r)
    if (MapFlagsA[r] == 1) MapFlagsB[r] = 3;
  // These common stages come before the map's own list, so a map can change them: map 4 sets kinds
  // 4 and 30 back to 1.
  for (int32_t id : {51, 2, 28, 7, 9, 75, 76, 30, 4, 16, 17}) BuildingKindUnlockStage[BuildingKindRowOfId[id]] = 3;

  // For any other id the camera centre keeps its earlier value, and the scroll position below is
  // worked out from that.
  if (mapId >= 0 && mapId <= 5) {
    const MapStart& start = StartTable()[static_cast<size_t>(mapId)];
    CameraCentreX = start.cameraX;
    CameraCentreY = start.cameraY;
    for (const StartBuilding& b : start.buildings) PlaceBuilding(b.kind, b.row, b.col, 0, 1, b.spriteTag);
    for (const KindValue& v : start.unlocks)
      BuildingKindUnlockStage[BuildingKindRowOfId[v.kind]] = static_cast<int8_t>(v.value);
    // Assigns rather than adds, and runs after the placing, so it sets the base to which the count
    // below adds. On map 0 kind 61 gets 3 here and has three starting buildings; if it is a
    // counted kind it ends at 6.
    for (const KindValue& v : start.alternates)
      BuildingKindPlacedCount[BuildingKindRowOfId[v.kind]] = static_cast<int8_t>(v.value);
  }
  CurrentMapId = mapId;
  // For map 0 this gives 130 - 120 = 10 and 450 - 120 = 330.
  ScrollX = CameraCentreX - 120;
  ScrollY = CameraCentreY - 120;
  for (int32_t c = 0; c < MapCols; ++c)
    for (int32_t r = 0; r < MapRows; ++r) RefreshTerrainDecor(r, c);

  // BuildingKind holds a table row, but the counts are indexed by kind id, so each id must be
  // smaller than the length of BuildingKindUnlockStage.
  rt::Array<int32_t> counts(BuildingKindUnlockStage.Length());
  for (int32_t s = 0; s < BuildingSlots; ++s)
    if (BuildingInUse[s] == 1) counts[BuildingKindId[BuildingKind[s]]] += 1;
  // A kind that already stands on the map is raised to stage 3 unless its class is 1. Map 1 lists
  // kind 99 at stage 2 but places three of them, so outside class 1 it ends at 3. Kinds that are
  // not counted keep their placed count.
  for (int32_t r = 0; r < BuildingKindCount; ++r) {
    const int32_t n = counts[BuildingKindId[r]];
    if (n <= 0) continue;
    if (BuildingKindUnlockStage[r] < 3 && BuildingKindClass[r] != 1) BuildingKindUnlockStage[r] = 3;
    if (BuildingKindCounted[r] == 1) BuildingKindPlacedCount[r] = static_cast<int8_t>(BuildingKindPlacedCount[r] + n);
  }
  // Must follow the raising above, so that the flags come from the final stages. Stage 2 sets only
  // the first flag, stage 3 and up only the second, and lower stages leave both as they were.
  for (int32_t r = 0; r < BuildingKindCount; ++r) {
    if (BuildingKindUnlockStage[r] == 2) BuildingKindFlagA[r] = 1;
    if (BuildingKindUnlockStage[r] > 2) BuildingKindFlagB[r] = 3;
  }
  // Here a value of 2 is already enough, unlike the building kinds above.
  for (int32_t i = 0; i < TableJCount; ++i)
    if (TableJUnlock[i] >= 2) TableJState[i] = 3;
  GameFlag772 = 1;
  ProfileField17 = 3;
}

// Keeps the table's order, which CheckMapStarts uses as the slot number, and leaves out the sprite
// tag. An id outside 0 to 5 gives an empty list, matching LoadMap, which places nothing for it.
std::vector<std::array<int32_t, 3>> StartBuildings(int32_t mapId) {
  std::vector<std::array<int32_t, 3>> out;
  if (mapId < 0 || mapId > 5) return out;
  for (const StartBuilding& b : StartTable()[static_cast<size_t>(mapId)].buildings) out.push_back({b.kind, b.row, b.col});
  return out;
}

// Loads every map of the data set on a fresh record; each starting building must stand in order
// on its slot and tile.
std::vector<std::string> CheckMapStarts() {
  std::vector<std::string> out;
  const game::MasterDataSet& set = InstalledMasterData();
  for (int32_t id : set.mapIds) {
    // Resets the record for each map so that buildings of the previous one do not take up slots.
    // The fixed seed gives each map the same random source, and the tables must be registered
    // before LoadMap looks up ids. A failure in these steps lies outside the try and ends the
    // whole check.
    GameMain::InitializeRecord();
    GameMain::Rng = rt::New<vmf::RandomSource>(1);
    GameMain::InitMasterData();
    try {
      GameMain::LoadMap(id);
    } catch (const rt::Exception& e) {
      // A map that fails to load gives one entry, and the check goes on with the next id, because
      // its buildings cannot be judged.
      out.push_back("map " + std::to_string(id) + ": " + e.Message().ToUtf8());
      continue;
    }
    // An oversized map is reported, but its buildings are still compared.
    if (GameMain::MapRows > 31 || GameMain::MapCols > 31) out.push_back("map " + std::to_string(id) + ": larger than 31 x 31");
    const auto starts = StartBuildings(id);
    for (size_t i = 0; i < starts.size(); ++i) {
      const auto& [kind, row, col] = starts[i];
      const int32_t slot = static_cast<int32_t>(i);
      // The slot stores the kind as a table row, so the id is translated before comparing. The
      // tile must also point back to the slot; a later building that took over the tile would show
      // up as a failure of the earlier one.
      const bool placed = GameMain::BuildingInUse[slot] == 1 && GameMain::BuildingRow[slot] == row &&
                          GameMain::BuildingCol[slot] == col &&
                          GameMain::BuildingKind[slot] == GameMain::BuildingKindRowOfId[kind] &&
                          GameMain::ObjectGrid[row][col] == slot;
      if (!placed)
        out.push_back("map " + std::to_string(id) + ": start building " + std::to_string(i) + " kind " +
                      std::to_string(kind) + " at tile " + std::to_string(row) + "," + std::to_string(col) +
                      " is not in place");
    }
  }
  return out;
}

}  // namespace game
