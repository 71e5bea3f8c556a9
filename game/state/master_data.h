// The rows of the master tables, one row type per registrar with its fields in argument order
// (text columns as text ids), and the seam through which a data set reaches InitMasterData: the
// game's compiled-in set or a test's fixture set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct LabelRow {
  int32_t flag;
  std::string textKey;
  int32_t x, y, width;
};

struct BuildingKindRow {
  int32_t id;
  std::string textKey;
  int32_t price, unlockStage, icon, upkeep, counted, spare, kindClass, spriteId, upkeepCategory, width, height,
      footprint, stageTicks;
  std::array<int32_t, 4> quad;
};

struct KindLevelRow {
  int32_t kindId, points;
  std::array<int32_t, 4> bonus;
  int32_t second;
  std::array<int32_t, 4> extra;
};

struct TableCRow {
  int32_t id;
  std::string textKey;
  int32_t totalBonus, amount;
  std::array<int32_t, 4> kinds;
};

struct RoleRow {
  int32_t id;
  std::string textKey;
  int32_t grade;
  std::array<int32_t, 4> requirements;
  std::array<int32_t, 4> values;
};

struct CharacterRow {
  int32_t id;
  std::string nameKey;
  int32_t type, value, icon, body, baseValue;
  std::array<int32_t, 4> params;
};

struct TableGRow {
  int32_t id;
  std::string textKey;
  int32_t spare, walkerValue, compositeBonus;
};

struct ParamBonusRow {
  int32_t id;
  std::string textKey;
  int32_t badge;
  std::array<int32_t, 4> bonus;
};

struct TableIRow {
  int32_t id, unlock;
  std::string textKey;
  int32_t unlockStage, icon, target, spare;
  std::array<int32_t, 4> quad;
  std::string textKey2;
};

struct TableJRow {
  int32_t id, unlock;
  std::string textKey;
  int32_t cappedValue, spare, face, body;
  std::array<int32_t, 4> quadA, quadB;
  std::string textKey2, textKey3;
};

struct SpriteFrameRow {
  std::array<int32_t, 15> values;
};

struct TableMRow {
  std::string textKey, textKey2;
};

// The number of sprite-frame groups and the first frame number of each.
inline constexpr int32_t SpriteFrameGroupCount = 19;
inline constexpr std::array<int32_t, SpriteFrameGroupCount> SpriteFrameGroupStarts = {
    0, 16, 90, 100, 120, 140, 145, 150, 155, 160, 180, 190, 200, 210, 220, 240, 250, 260, 280};

struct MasterDataSet {
  // The label rows of the base language and of the others, each followed by its last row.
  std::vector<LabelRow> labelsBase, labelsOther;
  LabelRow lastLabelBase, lastLabelOther;
  std::vector<BuildingKindRow> kinds;
  std::vector<TableCRow> tableC;
  std::vector<RoleRow> roles;
  std::vector<KindLevelRow> kindLevels;
  std::vector<CharacterRow> characters;
  std::vector<TableGRow> tableG;
  std::vector<ParamBonusRow> paramBonus;
  std::vector<TableIRow> tableI;
  std::vector<TableJRow> tableJ;
  // One list per group, in group order (at most SpriteFrameGroupCount).
  std::vector<std::vector<SpriteFrameRow>> frameGroups;
  std::vector<TableMRow> tableM;
  // The KindLevel weights of levels 1 to 4, in percent.
  std::array<int32_t, 4> weightsA, weightsB;
  // Map texts: ids 0 to 4, then the one every other id uses.
  std::array<std::string, 6> maps;
  // The map ids the set's maps are played with (the data check loads each).
  std::vector<int32_t> mapIds;
};

// The set InitMasterData and LoadMap read; the game's own set unless a fixture set is installed.
// The set must outlive its use.
void InstallMasterData(const MasterDataSet* set);
const MasterDataSet& InstalledMasterData();
// The game's compiled-in set (generated from data/master and data/maps into game_data).
const MasterDataSet* BuiltInMasterData();
// The game's six map texts, generated from data/maps: ids 0 to 4, then the one every other id uses.
const std::array<std::string, 6>& BuiltInMapTexts();
// The starting buildings LoadMap places for a map id, in order: kind id, row, column.
std::vector<std::array<int32_t, 3>> StartBuildings(int32_t mapId);
// Loads every map of the installed set on a fresh record (the record is left as the last load
// made it) and names each map that fails to load, is larger than 31 x 31 or has a starting
// building not on its slot and tile in order.
std::vector<std::string> CheckMapStarts();

// A small set for tests and `vmf_sim --fixture`: a dozen kinds of every class and footprint, a few
// roles and characters, and one 12 x 12 map with roads as the sixth map text.
const MasterDataSet& FixtureMasterData();
// The same set with a 31 x 31 street grid as the sixth map text (roads on every fourth row and
// column from 2 to 26, and on row and column 28), a full road network for the walkers' and weekly
// rules' tests; played as map 7, so no start buildings are placed.
const MasterDataSet& FixtureStreetMasterData();
// The street set with the kinds of the weekly rules and the replacement: the shop that merges
// with the plaza on its left into a market, the park the merge advances, the cottage that becomes
// a manor, and levels for the class-5 kinds.
const MasterDataSet& FixtureDistrictMasterData();
// The tiles next to the streets where StreetGridBuildings puts one-tile buildings, in order.
std::vector<std::array<int32_t, 2>> StreetGridLots();
// The map text of a grid per layer (rows x cols, [row][col]), cells in column order.
std::string EncodeMapText(const std::vector<std::vector<std::vector<int32_t>>>& layers);

}  // namespace game
