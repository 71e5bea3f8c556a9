/*
 * Builds fixed game data sets in code and hands them out by reference. MakeFixture fills the base
 * set with literal and computed rows, and EncodeMapText turns its tile, object and height grids
 * into one map text. The street and district accessors start from another MakeFixture result,
 * replace the map at index 5 and, for the district, append kinds and level rows. Each set is built
 * once and then kept, so Text has to return the right separators before the first accessor call.
 * StreetGridLots lists positions that fit StreetMap, so the two have to change together.
 */
#include <string>

#include "game/state/master_data.h"
#include "game/state/state_text.h"

namespace game {

// Run-length encodes each layer as rows, columns, then value and count pairs, with a separator
// line between layers. With spaces for the number separator, the tiles of FixtureMap begin 12 12 0
// 30 1 1 0 11: thirty zeros, one road tile, eleven zeros.
std::string EncodeMapText(const std::vector<std::vector<std::vector<int32_t>>>& layers) {
  const std::string number = Text(texts::DigitGroupSeparator).ToUtf8();
  const std::string layer = Text(texts::MapLayerSeparator).ToUtf8();
  std::string out;
  for (size_t l = 0; l < layers.size(); ++l) {
    const auto& grid = layers[l];
    const size_t rows = grid.size();
    // The first row sets the width for the whole grid, so no later row may be shorter. An empty
    // grid counts as 0 by 0 and yields just those two numbers.
    const size_t cols = rows ? grid[0].size() : 0;
    std::string text = std::to_string(rows) + number + std::to_string(cols);
    int32_t value = 0, count = 0;
    for (size_t n = 0; n < rows * cols; ++n) {
      // Cells are walked down each column before moving right, so a run can carry on from the
      // bottom of one column into the top of the next. With 12 rows, n = 30 is row 6 of column 2.
      const int32_t v = grid[n % rows][n / rows];
      if (count > 0 && v != value) {
        text += number + std::to_string(value) + number + std::to_string(count);
        count = 0;
      }
      value = v;
      ++count;
    }
    // The loop writes a run only when a different value follows it, so the last run has to be
    // written here.
    if (count > 0) text += number + std::to_string(value) + number + std::to_string(count);
    out += (l ? "\n" + layer + "\n" : "") + text;
  }
  return out;
}

namespace {

std::string FixtureMap() {
  const int32_t size = 12;
  std::vector<std::vector<int32_t>> tiles(size, std::vector<int32_t>(size, 0));
  std::vector<std::vector<int32_t>> objects(size, std::vector<int32_t>(size, 0));
  std::vector<std::vector<int32_t>> heights(size, std::vector<int32_t>(size, 1));
  // A road across row 6 and down column 6 of the playable area, raised ground in one corner.
  for (int32_t i = 2; i <= size - 3; ++i) {
    tiles[6][i] = 1;
    objects[6][i] = 21;
    tiles[i][6] = 1;
    // At i = 6 both lines meet, and since this write comes last the crossing keeps 22 rather than
    // 21.
    objects[i][6] = 22;
  }
  for (int32_t r = 2; r <= 4; ++r)
    for (int32_t c = 8; c <= 9; ++c) heights[r][c] = 41;
  return EncodeMapText({tiles, objects, heights});
}

// True for 2, 6, 10, 14, 18, 22, 26 and 28. The last is tested apart because it is off the step of
// four; it closes the grid at the edge that StreetMap fills.
bool StreetLine(int32_t i) { return (i >= 2 && i <= 26 && (i - 2) % 4 == 0) || i == 28; }

// Lays streets along the rows and columns that StreetLine picks, inside 2 to 28 of a 31 by 31
// grid. That leaves blocks of three by three tiles, and strips one tile wide at row 27 and column
// 27.
std::string StreetMap() {
  const int32_t size = 31;
  std::vector<std::vector<int32_t>> tiles(size, std::vector<int32_t>(size, 0));
  std::vector<std::vector<int32_t>> objects(size, std::vector<int32_t>(size, 0));
  std::vector<std::vector<int32_t>> heights(size, std::vector<int32_t>(size, 1));
  for (int32_t r = 2; r <= 28; ++r)
    for (int32_t c = 2; c <= 28; ++c) {
      if (!StreetLine(r) && !StreetLine(c)) continue;
      tiles[r][c] = 1;
      // A crossing gets 23, a tile on a street row alone 21, and one on a street column alone 22.
      objects[r][c] = StreetLine(r) && StreetLine(c) ? 23 : StreetLine(r) ? 21 : 22;
    }
  return EncodeMapText({tiles, objects, heights});
}

MasterDataSet MakeFixture() {
  MasterDataSet set;
  // The two label lists share ids and keys but differ in layout. Here the third value is the
  // running sum of the fifth (0, 40, 70), while labelsOther keeps it at 0 and steps the fourth
  // value by 10. The last labels carry on each pattern with 90 and 30.
  set.labelsBase = {{0, "LabelMoney", 0, 0, 40}, {1, "LabelWeek", 40, 0, 30}, {2, "", 70, 0, 20}};
  set.labelsOther = {{0, "LabelMoney", 0, 0, 40}, {1, "LabelWeek", 0, 10, 30}, {2, "", 0, 20, 20}};
  set.lastLabelBase = {0, "LabelClose", 90, 0, 24};
  set.lastLabelOther = {0, "LabelClose", 0, 30, 24};
  // id, key, price, unlock stage, icon, upkeep, counted, spare, class, sprite, category, width, height, footprint,
  // stage length, quad.
  set.kinds = {
      {1, "Kiosk", 300, 3, 0, 10, 0, 0, 1, 1, 1, 60, 53, 0, 150, {10, 20, 30, 40}},
      {2, "Shop", 800, 3, 1, 20, 0, 0, 2, 2, 2, 60, 51, 0, 0, {5, 5, 5, 5}},
      {3, "Hall", 1500, 1, 2, 30, 1, 1, 3, 3, 3, 60, 51, 1, 100, {0, 0, 0, 0}},
      {4, "Wing", 2999, 1, 3, 15, 0, 2, 4, 4, 4, 60, 55, 2, 166, {1, 2, 3, 4}},
      {5, "Garden", 3000, 0, 4, 5, 1, 0, 5, 5, 5, 120, 72, 3, 0, {7, 7, 7, 7}},
      {6, "Fountain", 499, 3, 5, 1, 0, 0, 6, 6, 6, 60, 40, 0, 1, {0, 0, 0, 0}},
      {7, "Gate", 500, 3, 6, 2, 0, 0, 7, 7, 0, 60, 45, 0, 9, {0, 0, 0, 0}},
      {8, "Tower", 999, 0, 0, 3, 0, 0, 10, -1, 1, 90, 80, 1, 10, {2, 2, 2, 2}},
      {9, "Office", 1000, 0, 1, 4, 0, 0, 11, -2, 2, 60, 50, 0, 0, {0, 0, 0, 0}},
      {10, "Studio", 5000, 0, 2, 40, 0, 0, 1, 10, 3, 120, 90, 3, 250, {9, 9, 9, 9}},
      {11, "Arcade", 1200, 0, 3, 25, 1, 0, 2, 11, 4, 60, 51, 2, 0, {3, 3, 3, 3}},
      {14, "Stall", 200, 3, 4, 0, 0, 0, 3, 12, 5, 60, 42, 0, 0, {0, 0, 0, 0}},
      // What a Gate becomes once its score is high enough.
      {67, "Gatehouse", 900, 3, 6, 3, 0, 0, 7, 13, 0, 60, 50, 0, 9, {0, 0, 0, 0}},
  };
  for (int32_t id = 0; id < 32; ++id) {
    // Moves id 19 to the end: rows 0 to 18 hold their own number, rows 19 to 30 hold ids 20 to 31,
    // and row 31 holds id 19.
    const int32_t tid = id < 19 ? id : id == 31 ? 19 : id + 1;
    if (tid > 31) continue;
    set.tableC.push_back({tid, "Group" + std::to_string(tid), 3 + tid, 50 - tid, {tid % 12 + 1, 0, 0, 0}});
  }
  // The ids are deliberately out of order, so a role's row cannot be taken from its id; id 35, for
  // instance, is row 1.
  for (int32_t id : {0, 35, 20, 40, 38, 66, 50, 1})
    set.roles.push_back({id, "Role" + std::to_string(id), 10 + id, {id % 5, 1, 2, 3}, {0, 50, 100, id}});
  // The first value is a kind id and may repeat, as kind 4 does with three rows whose second
  // values are 0, -100 and 999.
  set.kindLevels = {
      {1, 100, {1, 2, 3, 4}, 10, {0, 1, 0, 1}},     {1, 2000, {9, 10, 11, 12}, 50, {4, 4, 4, 4}},
      {2, 5, {0, 0, 0, 0}, 1, {0, 0, 0, 0}},        {2, 17, {2, 2, 2, 2}, 7, {2, 2, 2, 2}},
      {3, 50, {0, 0, 0, 0}, 0, {0, 0, 0, 0}},       {4, 0, {0, 0, 0, 0}, 0, {0, 0, 0, 0}},
      {4, -100, {-4, -4, -4, -4}, -8, {-1, -1, -1, -1}}, {4, 999, {0, 0, 0, 0}, 0, {0, 0, 0, 0}},
  };
  // id, name key, type, value, icon, body, base value, params.
  set.characters = {
      {1, "Aki", 0, 10, 1, 0, 7, {50, 50, 50, 50}},   {2, "Ben", 1, 11, 2, 0, 8, {55, 45, 60, 40}},
      {3, "Chie", 2, 12, 3, 0, 9, {30, 70, 50, 50}},  {5, "Dan", 3, 13, 4, 7, 10, {50, 50, 50, 50}},
      {11, "Emi", 0, 14, 5, 0, 11, {70, 70, 70, 70}}, {12, "Fumi", 1, 15, 6, 0, 12, {40, 60, 45, 55}},
      {92, "Gen", 2, 16, 7, 0, 13, {-20, 127, 0, 50}}, {36, "Hana", 3, 17, 8, 0, 18, {60, 60, 60, 60}},
  };
  // Ids 0 to 14 cover each TableG id named in the flag list of SpawnCharacterActor, the highest
  // being 14.
  for (int32_t id = 0; id < 15; ++id)
    set.tableG.push_back({id, "Item" + std::to_string(id), id % 4, id * 10, id == 3 ? 999 : id * 5});
  for (int32_t id = 0; id < 4; ++id) set.paramBonus.push_back({id, "Bonus" + std::to_string(id), id, {id, 0, 1, 2}});
  for (int32_t id = 1; id <= 3; ++id)
    set.tableI.push_back({id, id % 2, "Stock" + std::to_string(id), id, id * 4, id % 3, 50, {10, 20, 30, 40},
                          "StockNote" + std::to_string(id)});
  for (int32_t id = 0; id < 3; ++id)
    set.tableJ.push_back({id, 1 + id % 2, "Plan" + std::to_string(id), id * 100, 10 + id, id, id,
                          {1, 2, 3, 4}, {10, 20, 30, 40}, "PlanNote" + std::to_string(id), "PlanAsk" + std::to_string(id)});
  // Every group gets two rows, whose fourth value is 0 and then 20. The last value is -1 for
  // groups 0 and 1 and otherwise the group modulo 11, so group 13 gets 2.
  for (int32_t g = 0; g < SpriteFrameGroupCount; ++g) {
    std::vector<SpriteFrameRow> rows;
    for (int32_t i = 0; i < 2; ++i)
      rows.push_back({{g, i, 0, 20 * i, 20, 20, 0, 0, 0, 0, 16, 16, i % 2, 1 + i, g < 2 ? -1 : g % 11}});
    set.frameGroups.push_back(rows);
  }
  for (int32_t i = 0; i < 5; ++i) set.tableM.push_back({"Topic" + std::to_string(i), "TopicNote" + std::to_string(i)});
  set.weightsA = {25, 50, 75, 100};
  set.weightsB = {20, 45, 70, 100};
  set.maps[5] = FixtureMap();
  set.mapIds = {7};
  return set;
}

}  // namespace

// The local static is built on the first call and lives until the program ends, so callers may
// keep the reference.
const MasterDataSet& FixtureMasterData() {
  static const MasterDataSet set = MakeFixture();
  return set;
}

const MasterDataSet& FixtureStreetMasterData() {
  // The lambda lets the copy be changed before it becomes the const set, and leaves the base set
  // untouched.
  static const MasterDataSet set = [] {
    MasterDataSet s = MakeFixture();
    s.maps[5] = StreetMap();
    return s;
  }();
  return set;
}

const MasterDataSet& FixtureDistrictMasterData() {
  static const MasterDataSet set = [] {
    MasterDataSet s = MakeFixture();
    s.maps[5] = StreetMap();
    // New kinds go after the 13 base rows, so those keep their positions and these take rows 13 to
    // 18.
    s.kinds.push_back({27, "Bakery", 700, 3, 1, 10, 0, 0, 2, 2, 2, 60, 51, 0, 0, {4, 4, 4, 4}});
    s.kinds.push_back({94, "Plaza", 900, 3, 4, 5, 1, 0, 5, 5, 5, 60, 40, 0, 0, {2, 2, 2, 2}});
    s.kinds.push_back({86, "Market", 1500, 1, 1, 20, 0, 0, 2, 2, 2, 60, 51, 0, 0, {6, 6, 6, 6}});
    s.kinds.push_back({89, "Park", 1200, 3, 4, 5, 1, 0, 5, 5, 5, 60, 40, 0, 0, {3, 3, 3, 3}});
    s.kinds.push_back({28, "Cottage", 300, 3, 0, 5, 0, 0, 1, 1, 1, 60, 53, 0, 0, {5, 5, 5, 5}});
    s.kinds.push_back({39, "Manor", 900, 1, 0, 10, 0, 0, 1, 1, 1, 60, 53, 0, 0, {8, 8, 8, 8}});
    // Level rows refer to kinds by id, here to two of the kinds appended above.
    s.kindLevels.push_back({94, 10, {0, 1, 0, 0}, 0, {0, 0, 0, 0}});
    s.kindLevels.push_back({89, 10, {0, 2, 0, 0}, 0, {0, 0, 0, 0}});
    return s;
  }();
  return set;
}

// Returns row and column pairs for the 31 by 31 street map, going block by block.
std::vector<std::array<int32_t, 2>> StreetGridLots() {
  // The four corners of every block between the streets: each borders two streets.
  std::vector<std::array<int32_t, 2>> lots;
  // Blocks start one tile after each street, at 3, 7 and so on up to 27, and offsets 0 and 2 reach
  // their corners. From 27 the offset 2 would give 29, beyond the last street, so the bound drops
  // it. That leaves 13 values each way, or 169 lots.
  for (int32_t r = 3; r <= 27; r += 4)
    for (int32_t c = 3; c <= 27; c += 4)
      for (const auto& [dr, dc] : {std::pair{0, 0}, {0, 2}, {2, 0}, {2, 2}})
        if (r + dr <= 27 && c + dc <= 27) lots.push_back({r + dr, c + dc});
  return lots;
}

}  // namespace game
