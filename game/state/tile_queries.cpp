// Tile and building queries over the map grids: roads laid and re-shaped, clearing costs, the
// building score, display bands, open neighbour counts and the derived menu and kind lists.
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/state/building_score.h"
#include "game/state/game_main.h"

namespace game {
namespace {

// The bonus of the TableC rows a building holds, summed in row order.
int32_t TableCBonus(int32_t b) {
  using G = GameMain;
  const int32_t count = G::TableCCount;
  if (count <= 0) return 0;
  const rt::Array<int8_t>& flags = G::BuildingsField16[b];
  int32_t sum = 0;
  // Raw pointers are used only when both arrays cover all count rows; otherwise the last loop goes
  // through the arrays' own indexing.
  if (!flags.IsNull() && !G::TableCTotalBonus.IsNull() && count <= flags.Length() &&
      count <= G::TableCTotalBonus.Length()) {
    const int8_t* f = flags.Data();
    const int32_t* bonus = G::TableCTotalBonus.Data();
    // Buildings hold few rows: eight flags at a time are passed over while all are clear.
    int32_t k = 0;
    // With count 20, blocks start at 0 and 8 and the tail loop takes 16 to 19, so the eight-byte
    // read stays inside the flags. A negative flag makes a block non-zero but still adds nothing.
    for (; k + 8 <= count; k += 8) {
      uint64_t eight;
      std::memcpy(&eight, f + k, sizeof eight);
      if (eight == 0) continue;
      for (int32_t j = k; j < k + 8; ++j)
        if (f[j] > 0) sum += bonus[j];
    }
    for (; k < count; ++k)
      if (f[k] > 0) sum += bonus[k];
    return sum;
  }
  for (int32_t k = 0; k < count; ++k)
    if (flags[k] > 0) sum += G::TableCTotalBonus[k];
  return sum;
}

bool RoadAt(int32_t r, int32_t c, int32_t band) { return GameMain::TileIs(r, c, 1, band) == 1; }

// One re-shape rule: cells that must be roads (need true) or not (need false), tested in order.
struct Cond {
  int32_t dr, dc;
  bool need;
};
// A rule matches when all its conditions hold. The value it writes stays within 20 of its band's
// base, which keeps the band readable from the value afterwards.
struct ShapeRule {
  std::vector<Cond> conds;
  int32_t level0;  // value written at level 0
  int32_t offset;  // offset from the band's base above level 0; -1: level 0 only
};

// The order matters: Reshape does not stop at a match, so the last matching rule decides, and
// rules for more neighbours come after those for fewer. With roads to the right and below at level
// 0, 4 is written, then 5, then 8.
const std::vector<ShapeRule>& ShapeRules() {
  static const std::vector<ShapeRule> rules = {
      {{{0, 1, true}}, 4, 0},
      {{{0, -1, true}}, 4, 0},
      {{{1, 0, true}}, 5, 1},
      {{{-1, 0, true}}, 5, 1},
      {{{0, -1, true}, {1, 0, true}}, 6, 4},
      {{{0, 1, true}, {-1, 0, true}}, 7, 5},
      {{{0, 1, true}, {1, 0, true}}, 8, 6},
      {{{0, -1, true}, {-1, 0, true}}, 9, 12},
      {{{-1, 0, true}, {1, 0, true}, {0, 1, true}}, 12, 8},
      {{{0, -1, true}, {0, 1, true}, {1, 0, true}}, 13, 9},
      {{{-1, 0, true}, {0, 1, true}, {0, -1, true}}, 14, 10},
      {{{-1, 0, true}, {1, 0, true}, {0, -1, true}}, 15, 13},
      {{{1, 0, true}, {-1, 0, true}, {0, -1, true}, {0, 1, true}}, 10, 2},
      {{{1, 0, true}, {1, -1, true}, {2, 0, true}, {0, -1, false}, {0, 1, false}}, 16, -1},
      {{{-1, 0, true}, {-1, -1, true}, {-2, 0, true}, {0, -1, false}, {0, 1, false}}, 16, -1},
      {{{0, 1, true}, {-1, 1, true}, {0, 2, true}, {-1, 0, false}, {1, 0, false}}, 17, -1},
      {{{0, -1, true}, {-1, -1, true}, {0, -2, true}, {-1, 0, false}, {1, 0, false}}, 17, -1},
  };
  return rules;
}

// Redoes the changed tile and its eight neighbours, since a road's shape depends on the roads
// beside it. After a clearing the centre is no longer a road and is skipped. A road that matches
// no rule keeps its value.
void Reshape(int32_t row, int32_t col, int32_t level, int32_t band) {
  for (int32_t r = row - 1; r <= row + 1; ++r) {
    for (int32_t c = col - 1; c <= col + 1; ++c) {
      if (r < 0 || c < 0 || r >= GameMain::MapRows - 1 || c >= GameMain::MapCols - 1) continue;
      if (!RoadAt(r, c, band)) continue;
      for (const ShapeRule& rule : ShapeRules()) {
        if (level != 0 && rule.offset < 0) continue;
        bool match = true;
        // A failing condition stops the rule: cells further out are read only behind roads.
        for (const Cond& k : rule.conds) {
          if (RoadAt(r + k.dr, c + k.dc, band) != k.need) {
            match = false;
            break;
          }
        }
        if (match) GameMain::ObjectGrid[r][c] = static_cast<int16_t>(level == 0 ? rule.level0 : band + rule.offset);
      }
    }
  }
}

}  // namespace

// Leaves out a border two tiles wide: with 50 rows, rows 2 to 47 are inside. A scan one tile
// around an inner tile therefore stays on the map.
bool GameMain::InInnerArea(int32_t row, int32_t col) {
  return row >= 2 && col >= 2 && row < MapRows - 2 && col < MapCols - 2;
}

// Mode 0 lays a road, mode 1 clears one and mode 2 only asks whether mode 0 would lay. The result
// is 1 for laid or possible, 2 for cleared and 0 for no change. Levels 0, 1, 2 and 3 start from 5,
// 40, 60 and 80; when clearing, level only picks the band to re-shape.
int32_t GameMain::MatchTileRule(int32_t row, int32_t col, int32_t level, int32_t mode) {
  const int32_t band = level == 0 ? 5 : 20 * level + 20;
  if (!InInnerArea(row, col)) return 0;
  int32_t result = 0;
  if (mode == 0 || mode == 2) {
    const int32_t t = TileGrid[row][col];
    const int32_t v = ObjectGrid[row][col];
    // An existing road may be laid over with another level. Level 0 refuses only the value 5,
    // while a higher level refuses its whole band, such as 40 to 59 for level 1.
    bool ok = (t == 0 || t == 1) && level >= 0;
    if (ok) ok = level == 0 ? v != 5 : v / 20 != level + 1;
    if (ok) ok = HeightGrid[row][col] % 20 < 5;
    // Mode 2 must leave before the writes and the re-shaping.
    if (mode == 2) return ok ? 1 : 0;
    if (ok) {
      TileGrid[row][col] = 1;
      ObjectGrid[row][col] = static_cast<int16_t>(band);
      result = 1;
    }
  } else if (mode == 1) {
    const int32_t v = ObjectGrid[row][col];
    // Roads valued 20 to 39 cannot be cleared here; they stay and the result is 0.
    if (TileGrid[row][col] == 1 && !(v >= 20 && v <= 39)) {
      TileGrid[row][col] = 0;
      ObjectGrid[row][col] = 1;
      result = 2;
    }
  } else {
    return 0;
  }
  // Runs for modes 0 and 1 inside the inner area even when the tile itself did not change.
  Reshape(row, col, level, band);
  return result;
}

int32_t GameMain::TileCost(int32_t row, int32_t col) {
  switch (TileGrid[row][col]) {
    case 1:
      return 10;
    case 2:
      return 350;
    case 3: {
      const int32_t k = BuildingKind[ObjectGrid[row][col]];
      // Class and id are both looked up by the kind's row k, not by its id. For class 1 the price
      // is four times the current score, so it moves with the surroundings.
      if (BuildingKindClass[k] == 1) return 4 * GetTileBuildingInfo(row, col);
      return BuildingKindId[k] == 10 ? 10 : 80;
    }
    default:
      return 0;
  }
}

// What the score reads is listed in building_score.h: the construction pass keeps kind-7 scores
// while that is unchanged, so a new read goes into the list and into its snapshot.
int32_t BuildingScore(int32_t row, int32_t col, CountedBuildings* counted) {
  using G = GameMain;
  // Roads in the scan by value band: 0 to 19, 40 to 59, 60 to 79 and 80 to 99. Values 20 to 39 are
  // not counted.
  int32_t c0 = 0, c2 = 0, c3 = 0, c4 = 0;
  // The buildings already counted: at most one per tile of the 4 x 4 scan.
  int32_t seen[16];
  int32_t seenCount = 0;
  // n counts class-5 buildings, which score by their number further down. m is a percentage that
  // grows by the TableC bonus of each building counted.
  int32_t n = 0, score = 50, m = 100, levelByte = 0;
  // A tile that fails this test still gets the base score: 50 at 100 percent, before the TableJ
  // factor and the constant.
  if (G::InInnerArea(row, col) && G::TileGrid[row][col] == 3) {
    const int32_t s = G::ObjectGrid[row][col];
    levelByte = G::BuildingsField08[s];
    const int32_t R = G::BuildingRow[s], C = G::BuildingCol[s];
    const int32_t f = G::BuildingKindFootprint[G::BuildingKind[s]];
    // The stored row and column are the building's last ones, so larger footprints reach one
    // further up or left. Footprint 0 scans 3 x 3 tiles, 1 scans 4 x 3, 2 scans 3 x 4 and 3 scans
    // 4 x 4. Another value scans nothing, but the level part still counts.
    int32_t r0 = R - 1, c0s = C - 1;
    bool scan = true;
    if (f == 1) r0 = R - 2;
    else if (f == 2) c0s = C - 2;
    else if (f == 3) r0 = R - 2, c0s = C - 2;
    else if (f != 0) scan = false;
    for (int32_t r = r0; scan && r <= R + 1; ++r) {
      if (r < 2 || r >= G::MapRows - 2) continue;
      const int32_t first = std::max(c0s, 2), last = std::min(C + 1, G::MapCols - 3);
      if (first > last) continue;
      // The row's object numbers are looked up once a road or a building needs them.
      const rt::Array<int8_t>& tiles = G::TileGrid[r];
      const rt::Array<int16_t>* objects = nullptr;
      const auto objectAt = [&](int32_t c) -> int32_t {
        if (!objects) objects = &G::ObjectGrid[r];
        return (*objects)[c];
      };
      for (int32_t c = first; c <= last; ++c) {
        const int32_t t = tiles[c];
        if (t == 1) {
          const int32_t v = objectAt(c);
          if (v >= 0 && v < 20) ++c0;
          else if (v >= 40 && v < 60) ++c2;
          else if (v >= 60 && v < 80) ++c3;
          else if (v >= 80 && v < 100) ++c4;
        } else if (t == 2) {
          score += 3;
        } else if (t == 3) {
          // The building's own tiles lie in the scan, so while in use it counts itself too, bonus
          // included.
          const int32_t b = objectAt(c);
          if (G::BuildingInUse[b] != 1) continue;
          // As unsigned, a negative number becomes a huge one, so a single comparison covers both
          // ends of the range.
          if (static_cast<uint32_t>(b) >= static_cast<uint32_t>(G::BuildingSlots)) rt::ThrowIndexOutOfRange();
          // A building covering several scanned tiles counts once, at the first tile met.
          if (std::find(seen, seen + seenCount, b) != seen + seenCount) continue;
          seen[seenCount++] = b;
          m += TableCBonus(b);
          const int32_t kind = G::BuildingKind[b];
          if (G::BuildingKindId[kind] == 9) score += 9;
          else if (G::BuildingKindClass[kind] == 5) ++n;
          else score += 3;
        }
      }
    }
  }
  const int32_t L = levelByte;
  int32_t levelPart;
  // The steps join without a drop: levels 2, 3, 4, 5, 6, 7 and 9 give 16, 22, 28, 32, 36, 38 and
  // 42; 10 to 20 give 50.
  if (L < 3) levelPart = 8 * L;
  else if (L < 5) levelPart = 6 * L + 4;
  else if (L < 7) levelPart = 4 * L + 12;
  else if (L < 10) levelPart = 2 * L + 24;
  else if (L < 21) levelPart = 50;
  else levelPart = 75;
  int32_t total = 6 * c0 + 5 * c2 + 8 * c3 + 10 * c4 + score + levelPart;
  // One to five class-5 buildings add 5, 12, 18, 40 and 50, and six or more add 70.
  if (n == 1) total += 5;
  else if (n == 2 || n == 3) total += 6 * n;
  else if (n == 4 || n == 5) total += 10 * n;
  else if (n >= 6) total += 70;
  // Whole-number division drops the fraction: a total of 95 with m = 110 gives 104. The TableJ
  // factor below then works on that rounded value and gives 114.
  int32_t result = total * m / 100;
  if (G::SelectedTableJRow >= 0 && G::TableJId[G::SelectedTableJRow] == 5) result = result * 110 / 100;
  // Only the first count entries are written; a caller must not read slots beyond them.
  if (counted) {
    std::copy(seen, seen + seenCount, counted->slots);
    counted->count = seenCount;
  }
  // The constant is added last, so neither percentage scales it.
  return G::ConstantsField21 + result;
}

int32_t GameMain::GetTileBuildingInfo(int32_t row, int32_t col) { return BuildingScore(row, col, nullptr); }

int32_t GameMain::LevelOf(int32_t value) {
  // 79 gives 0, 80 and 149 give 1, and 150 gives 3; 2 is never returned.
  if (value < 80) return 0;
  return value < 150 ? 1 : 3;
}

// Counts tiles of type 0 whose level step is at least the tile's own, so equal height counts too.
// The tile itself adds one when its type is 0, which makes the range 0 to 9. The caller must pass
// a tile with all eight neighbours on the map.
int32_t GameMain::CountHigherNeighbours(int32_t row, int32_t col) {
  static const int32_t kDr[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  static const int32_t kDc[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  const int32_t own = LevelGrid[row][col] / 20;
  int32_t count = TileGrid[row][col] == 0 ? 1 : 0;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t r = row + kDr[i], c = col + kDc[i];
    if (TileGrid[r][c] == 0 && LevelGrid[r][c] / 20 >= own) ++count;
  }
  return count;
}

void GameMain::BuildItemList() {
  ProgressField62 = GameStage > 0 ? 1 : 0;
  MenuItemCount = 0;
  for (int32_t id = 0; id <= 5; ++id) {
    // Item 2 is left out until GameStage is above 0; later items move up, so a position in the
    // list is not an id.
    if (id == 2 && ProgressField62 == 0) continue;
    MenuItemIds[MenuItemCount] = id;
    ++MenuItemCount;
  }
  RoleActorCounts = rt::Array<int32_t>(RoleCapacity);
  for (int32_t a = 0; a < ActorHighWater; ++a) {
    if (ActorActive[a] != 1) continue;
    // o is a role's row: RoleTableField07 is indexed by that row, but the actor counts by the id
    // found there. The field is only ever raised here, to at least 10.
    const int32_t o = CharacterFlag[ActorCharacter[a]];
    RoleActorCounts[RoleId[o]] += 1;
    if (RoleTableField07[o] < 10) RoleTableField07[o] = 10;
  }
  // Cleared first because each count also serves as the next free position in its id's list.
  for (int32_t i = 0; i < BuildingKindCounts.Length(); ++i) BuildingKindCounts[i] = 0;
  for (int32_t s = 0; s < BuildingSlots; ++s) {
    if (BuildingInUse[s] != 1) continue;
    const int32_t id = BuildingKindId[BuildingKind[s]];
    // Buildings of id 4 in slots 3 and 9 make row 4 begin 3, 9 with count 2. Entries past the
    // count are left from earlier builds and must not be read.
    BuildingsField17[id][BuildingKindCounts[id]] = static_cast<int16_t>(s);
    BuildingKindCounts[id] = static_cast<int16_t>(BuildingKindCounts[id] + 1);
  }
}

void GameMain::ClearPreviousMenuState() { PreviousMenuState = -1; }

// ---------------------------------------------------------------- tile classes and footprints

int32_t GameMain::ClassifyTileA(int32_t row, int32_t col) {
  const int32_t t = TileGrid[row][col];
  const int32_t v = ObjectGrid[row][col];
  if (t == 1) {
    // Values 20 to 39 and from 100 up match no range and give 0.
    if (v >= -19 && v <= 19) return 8;
    if (v >= 40 && v <= 59) return 2;
    if (v >= 60 && v <= 79) return 9;
    if (v >= 80 && v <= 99) return 3;
    return 0;
  }
  if (t == 2) return 1;
  if (t == 3 && BuildingKindId[BuildingKind[v]] == 22) return 6;
  return 0;
}

int32_t GameMain::ClassifyTileB(int32_t row, int32_t col) {
  // The numbers differ from ClassifyTileA's and cannot be mixed: a road of value 65 is 9 there and
  // 3 here, one of value 85 is 3 there and 4 here. Roads of the lowest band and type-2 tiles share
  // 1 here.
  const int32_t t = TileGrid[row][col];
  const int32_t v = ObjectGrid[row][col];
  if (t == 1) {
    if (v >= 0 && v <= 19) return 1;
    if (v >= 40 && v <= 59) return 2;
    if (v >= 60 && v <= 79) return 3;
    if (v >= 80 && v <= 99) return 4;
    return 0;
  }
  return t == 2 ? 1 : 0;
}

int32_t GameMain::IsClass5BuildingAt(int32_t row, int32_t col) {
  // The type test must come first, as the object number is a building slot only on a type-3 tile.
  return TileGrid[row][col] == 3 && BuildingKindClass[BuildingKind[ObjectGrid[row][col]]] == 5 ? 1 : 0;
}

// Gives one flag per direction, in the order of the NeighbourDelta tables: 1 where the neighbour
// qualifies. A tile without a class returns four zeros.
rt::Array<int32_t> GameMain::CollectTiles(int32_t row, int32_t col) {
  rt::Array<int32_t> result(4);
  if (ClassifyTileA(row, col) < 1) return result;
  const int32_t h = HeightGrid[row][col] % 20;
  for (int32_t i = 0; i < 4; ++i) {
    // Height shapes 1 and 3 rule out directions 0 and 2, shapes 2 and 4 rule out 1 and 3; other
    // shapes leave all four.
    if ((i == 0 || i == 2) && (h == 1 || h == 3)) continue;
    if ((i == 1 || i == 3) && (h == 2 || h == 4)) continue;
    const int32_t nr = row + NeighbourDeltaRow[i], nc = col + NeighbourDeltaCol[i];
    if (TileGrid[nr][nc] == 0 || IsClass5BuildingAt(nr, nc) == 1) {
      result[i] = 1;
    } else if (TileGrid[row][col] == 2 && TileGrid[nr][nc] == 1) {
      // From a type-2 tile a neighbouring road qualifies as well, unless its value is 100 to 119.
      const int32_t v = ObjectGrid[nr][nc];
      if (v < 100 || v > 119) result[i] = 1;
    }
  }
  return result;
}

namespace {
// The footprint region: the building's tiles with a ring of one tile.
void FootprintRegion(int32_t slot, int32_t& r0, int32_t& r1, int32_t& c0, int32_t& c1) {
  // Footprint 3 at (10, 10) covers rows and columns 9 to 10, so the region runs from 8 to 11 both
  // ways. The region is not clipped to the map.
  const int32_t R = GameMain::BuildingRow[slot], C = GameMain::BuildingCol[slot];
  const int32_t f = GameMain::BuildingKindFootprint[GameMain::BuildingKind[slot]];
  r0 = (f == 1 || f == 3) ? R - 2 : R - 1;
  c0 = (f == 2 || f == 3) ? C - 2 : C - 1;
  r1 = R + 1;
  c1 = C + 1;
}
bool Class123(int32_t slot) {
  const int32_t k = GameMain::BuildingKindClass[GameMain::BuildingKind[slot]];
  return k == 1 || k == 2 || k == 3;
}
}  // namespace

int32_t GameMain::ComputeAdjacencyBonus(int32_t slot) {
  int32_t r0, r1, c0, c1;
  FootprintRegion(slot, r0, r1, c0, c1);
  // One mark per slot, so a neighbour covering several tiles of the ring adds its bonus once.
  rt::Array<int8_t> seen(BuildingSlots);
  int32_t sum = 0;
  for (int32_t r = r0; r <= r1; ++r) {
    for (int32_t c = c0; c <= c1; ++c) {
      if (!(r > 1 && r < MapRows - 2 && c > 1 && c < MapCols - 2) || TileGrid[r][c] != 3) continue;
      const int32_t s = ObjectGrid[r][c];
      if (s == slot || BuildingInUse[s] != 1 || BuildingState[s] != 0) continue;
      const int32_t k = BuildingKind[s];
      if (BuildingKindClass[k] != 5 || seen[s] != 0) continue;
      seen[s] = 1;
      // The bonus counts twice in the building's own season. Bonuses 6 in season and 4 out of
      // season give 6 + 6 + 4 = 16, and 36 with the base of 20.
      sum += TableEParamBonus[k][2][0];
      if (Season == TableEParamBonus[k][0][0]) sum += TableEParamBonus[k][2][0];
    }
  }
  BuildingAdjacencyScore[slot] = static_cast<int16_t>(sum + 20);
  return sum + 20;
}

void GameMain::AddFootprintCounts(int32_t row, int32_t col, int32_t tableCId) {
  try {
    int32_t r0 = row - 1, r1 = row + 1, c0 = col - 1, c1 = col + 1;
    // Around a building of class 1 to 3 the region follows its footprint; around another tile it
    // stays 3 x 3.
    if (TileGrid[row][col] == 3 && Class123(ObjectGrid[row][col])) FootprintRegion(ObjectGrid[row][col], r0, r1, c0, c1);
    const int32_t j = TableCRowOfId[tableCId];
    for (int32_t r = r0; r <= r1; ++r) {
      for (int32_t c = c0; c <= c1; ++c) {
        if (TileGrid[r][c] != 3) continue;
        const int32_t s2 = ObjectGrid[r][c];
        if (!Class123(s2)) continue;
        // Counted per tile, not per building: one with four tiles in the region gains 4. The cap
        // of 100 keeps the value within a signed byte.
        int32_t v = BuildingsField16[s2][j] + 1;
        if (v > 100) v = 100;
        BuildingsField16[s2][j] = static_cast<int8_t>(v);
      }
    }
  } catch (const rt::Exception& e) {
    // Counts raised before the failure stay raised, and the redraw below is still requested.
    DebugLog(rt::String("AddFootprintCounts failed: ") + e.Message());
  }
  WorldDirty = 0;
  RequestRedraw();
}

// ---------------------------------------------------------------- menu list positions

void GameMain::SaveListPosition(MenuWindow w) {
  // Positions are kept per menu state as signed bytes, so they come back unchanged within -128 to
  // 127.
  const int32_t state = StateNumber(w);
  ListMenuField13Saved[state] = static_cast<int8_t>(MenuField13);
  ListMenuField14Saved[state] = static_cast<int8_t>(MenuField14);
  ListTopSaved[state] = static_cast<int8_t>(ListTop);
  ListCursorSaved[state] = static_cast<int8_t>(ListCursor);
  MenuCursorSaved[state] = static_cast<int8_t>(MenuCursor);
}

void GameMain::RestoreListPosition(MenuWindow w) {
  // Reads the same five values that SaveListPosition stores for this state, so a value added to
  // one must be added to the other.
  const int32_t state = StateNumber(w);
  MenuField13 = ListMenuField13Saved[state];
  MenuField14 = ListMenuField14Saved[state];
  ListTop = ListTopSaved[state];
  ListCursor = ListCursorSaved[state];
  MenuCursor = MenuCursorSaved[state];
}

}  // namespace game
