/*
 * Checks the game's master tables against the TSV files they come from and against values written
 * out in the tests. InitMasterData fills static arrays on GameMain indexed by registration row,
 * and the RowOfId arrays lead from an id to that row. Expected numbers come from ReadTsv and
 * expected texts from KeyOf, so a mismatch points at either the source data or the registration.
 * Tables that depend on the language are loaded once per language, with ForcedIndex set first,
 * then Reset, then InitMasterData. The kind-level test works on the source file alone. The literal
 * counts and rows are deliberate pins: adding or retuning data means updating them here as well.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/text/language.h"
#include "game/state/state_text.h"
#include "tests/game/data/data_support.h"

namespace game_test {
namespace {

using vmf_tools::ReadTsv;
using vmf_tools::Tsv;
using vmf_tools::TsvRow;
using game::GameMain;

// Every registered column equals its source row, in registration order; text columns hold the
// Japanese text of their id.
TEST_F(GameDataRecord, MasterTablesRoundTripThroughInitMasterData) {
  // Every block below reads the arrays this call fills. Each block has its own scope, so the short
  // names f, g, p and j can be used again for the next table.
  GameMain::InitMasterData();
  {
    const Tsv f = ReadTsv(DataPath("master/building_kinds.tsv"));
    // The count is a literal and the loop length comes from the file. ASSERT stops the test here
    // on a wrong count, before a long run of row mismatches.
    ASSERT_EQ(GameMain::BuildingKindCount, 110);
    for (size_t i = 0; i < f.rows.size(); ++i) {
      const TsvRow& r = f.rows[i];
      const int32_t row = static_cast<int32_t>(i);
      SCOPED_TRACE("kind row " + std::to_string(i));
      // Ids are not row numbers. Looking up the id of file row i and getting i back proves both
      // the id map and the registration order.
      EXPECT_EQ(GameMain::BuildingKindRowOfId[r.Int("id")], row);
      // KeyOf turns an unknown id into a "<no text ...>" marker, so a missing text fails the
      // comparison instead of passing as an empty key. An empty id does give an empty key.
      EXPECT_EQ(GameMain::BuildingKindTextKey[row].ToUtf8(), KeyOf(r.Get("text")));
      EXPECT_EQ(GameMain::BuildingKindPrice[row], r.Int("price"));
      EXPECT_EQ(GameMain::BuildingKindUnlockStage[row], r.Int("unlock_stage"));
      EXPECT_EQ(GameMain::BuildingKindIcon[row], r.Int("icon"));
      EXPECT_EQ(GameMain::BuildingKindUpkeep[row], r.Int("upkeep"));
      EXPECT_EQ(GameMain::BuildingKindCounted[row], r.Int("counted"));
      EXPECT_EQ(GameMain::BuildingKindSpare[row], r.Int("spare"));
      EXPECT_EQ(GameMain::BuildingKindClass[row], r.Int("class"));
      EXPECT_EQ(GameMain::BuildingKindSpriteId[row], r.Int("sprite"));
      EXPECT_EQ(GameMain::BuildingKindUpkeepCategory[row], r.Int("upkeep_category"));
      EXPECT_EQ(GameMain::BuildingKindWidth[row], r.Int("width"));
      EXPECT_EQ(GameMain::BuildingKindHeight[row], r.Int("height"));
      EXPECT_EQ(GameMain::BuildingKindFootprint[row], r.Int("footprint"));
      // The stored duration is not the source number: it is cut down to a multiple of ten and gets
      // 9 added, so 120 to 129 all become 129, and 5 becomes 9. Zero or a negative number is
      // stored as 0, without the 9.
      const int32_t stage = r.Int("stage_ticks");
      EXPECT_EQ(GameMain::BuildingKindStageTicks[row], stage > 0 ? stage / 10 * 10 + 9 : 0);
      for (int q = 0; q < 4; ++q) EXPECT_EQ(GameMain::BuildingKindQuad[row][q], r.Int("quad" + std::to_string(q)));
    }
  }
  {
    const Tsv f = ReadTsv(DataPath("master/roles.tsv"));
    ASSERT_EQ(GameMain::RoleCount, 70);
    for (size_t i = 0; i < f.rows.size(); ++i) {
      const TsvRow& r = f.rows[i];
      const int32_t row = static_cast<int32_t>(i);
      // Roles are compared by file row, as their ids are not in rising order: rows 68 and 69 hold
      // ids 69 and 68.
      EXPECT_EQ(GameMain::RoleId[row], r.Int("id"));
      EXPECT_EQ(GameMain::RoleTextKey[row].ToUtf8(), KeyOf(r.Get("text")));
      EXPECT_EQ(GameMain::RoleGrade[row], r.Int("grade"));
      for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(GameMain::RoleRequirements[row][q], r.Int("req" + std::to_string(q)));
        EXPECT_EQ(GameMain::RoleQuadB[row][q], r.Int("value" + std::to_string(q)));
      }
    }
  }
  {
    const Tsv f = ReadTsv(DataPath("master/characters.tsv"));
    ASSERT_EQ(GameMain::CharacterCount, 91);
    // Character names are stored as the source text with this suffix already joined on, so the
    // bare key alone would not match. The suffix is fetched after the load, through the same text
    // lookup the game offers.
    const std::string suffix = game::Text(game::texts::CharacterNameSuffix).ToUtf8();
    for (size_t i = 0; i < f.rows.size(); ++i) {
      const TsvRow& r = f.rows[i];
      const int32_t row = static_cast<int32_t>(i);
      EXPECT_EQ(GameMain::CharacterId[row], r.Int("id"));
      EXPECT_EQ(GameMain::CharacterName[row].ToUtf8(), KeyOf(r.Get("name")) + suffix);
      EXPECT_EQ(GameMain::CharacterType[row], r.Int("type"));
      EXPECT_EQ(GameMain::CharacterValue[row], r.Int("value"));
      EXPECT_EQ(GameMain::CharacterIcon[row], r.Int("icon"));
      EXPECT_EQ(GameMain::CharacterBody[row], r.Int("body"));
      EXPECT_EQ(GameMain::CharacterBaseValue[row], r.Int("base_value"));
      for (int q = 0; q < 4; ++q)
        EXPECT_EQ(GameMain::CharacterBaseParams[row][q], r.Int("param" + std::to_string(q)));
    }
  }
  {
    const Tsv f = ReadTsv(DataPath("master/table_c.tsv"));
    ASSERT_EQ(GameMain::TableCCount, 32);
    for (size_t i = 0; i < f.rows.size(); ++i) {
      const TsvRow& r = f.rows[i];
      const int32_t row = static_cast<int32_t>(i);
      EXPECT_EQ(GameMain::TableCId[row], r.Int("id"));
      EXPECT_EQ(GameMain::TableCTextKey[row].ToUtf8(), KeyOf(r.Get("text")));
      EXPECT_EQ(GameMain::TableCTotalBonus[row], r.Int("total_bonus"));
      EXPECT_EQ(GameMain::TableCAmount[row], r.Int("amount"));
      for (int q = 0; q < 4; ++q) EXPECT_EQ(GameMain::TableCQuad[row][q], r.Int("kind" + std::to_string(q)));
    }
  }
  {
    const Tsv g = ReadTsv(DataPath("master/table_g.tsv"));
    ASSERT_EQ(GameMain::TableGCount, 15);
    for (size_t i = 0; i < g.rows.size(); ++i) {
      const int32_t row = static_cast<int32_t>(i);
      EXPECT_EQ(GameMain::TableGId[row], g.rows[i].Int("id"));
      EXPECT_EQ(GameMain::TableGTextKey[row].ToUtf8(), KeyOf(g.rows[i].Get("text")));
      EXPECT_EQ(GameMain::TableGCompositeBonus[row], g.rows[i].Int("composite_bonus"));
    }
    // These rows carry no id that is compared, so the row number alone ties a source row to its
    // four bonuses. Reordering the file changes what this block expects.
    const Tsv p = ReadTsv(DataPath("master/param_bonus.tsv"));
    ASSERT_EQ(GameMain::ParamBonusCount, 4);
    for (size_t i = 0; i < p.rows.size(); ++i)
      for (int q = 0; q < 4; ++q)
        EXPECT_EQ(GameMain::ParamBonusValues[static_cast<int32_t>(i)][q],
                  p.rows[i].Int("bonus" + std::to_string(q)));
  }
  {
    const Tsv f = ReadTsv(DataPath("master/table_i.tsv"));
    ASSERT_EQ(GameMain::TableICount, 15);
    for (size_t i = 0; i < f.rows.size(); ++i) {
      const TsvRow& r = f.rows[i];
      const int32_t row = static_cast<int32_t>(i);
      EXPECT_EQ(GameMain::TableIId[row], r.Int("id"));
      EXPECT_EQ(GameMain::TableIUnlockStage[row], r.Int("unlock_stage"));
      EXPECT_EQ(GameMain::TableITextKey2[row].ToUtf8(), KeyOf(r.Get("text2")));
      for (int q = 0; q < 4; ++q) EXPECT_EQ(GameMain::TableIQuad[row][q], r.Int("quad" + std::to_string(q)));
    }
    const Tsv j = ReadTsv(DataPath("master/table_j.tsv"));
    ASSERT_EQ(GameMain::TableJCount, 10);
    for (size_t i = 0; i < j.rows.size(); ++i) {
      const TsvRow& r = j.rows[i];
      const int32_t row = static_cast<int32_t>(i);
      EXPECT_EQ(GameMain::TableJId[row], r.Int("id"));
      EXPECT_EQ(GameMain::TableJCappedValue[row], r.Int("capped_value"));
      EXPECT_EQ(GameMain::TableJTextKey3[row].ToUtf8(), KeyOf(r.Get("text3")));
      for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(GameMain::TableJQuadA[row][q], r.Int("a" + std::to_string(q)));
        EXPECT_EQ(GameMain::TableJQuadB[row][q], r.Int("b" + std::to_string(q)));
      }
    }
    // One row a map, map 5 included: the map's name and its second text.
    ASSERT_EQ(GameMain::TableMCount, 6);
    // No TSV file is read for this table. The row number is the map number, and the text ids are
    // built from it, MapName0 and MapNote0 up to MapName5 and MapNote5.
    for (int32_t m = 0; m < 6; ++m) {
      EXPECT_EQ(GameMain::TableMTextKey[m].ToUtf8(), KeyOf("MapName" + std::to_string(m)));
      EXPECT_EQ(GameMain::TableMTextKey2[m].ToUtf8(), KeyOf("MapNote" + std::to_string(m)));
    }
  }
  {
    // Unlike the tables above, these rows are addressed by their frame column and not by their
    // position in the file: 163 rows are spread over a larger range of frame numbers.
    const Tsv f = ReadTsv(DataPath("master/sprite_frames.tsv"));
    ASSERT_EQ(f.rows.size(), 163u);
    int32_t filled = 0;
    // Counts the non-zero values over frames 0 to 511, listed in the file or not, for comparison
    // with the number the file accounts for.
    for (int32_t frame = 0; frame < 512; ++frame)
      for (int32_t v = 0; v < 15; ++v) filled += GameMain::SpriteFrameRows[frame][v] != 0 ? 1 : 0;
    int32_t expected = 0;
    for (const TsvRow& r : f.rows) {
      const int32_t frame = r.Int("frame");
      for (int32_t v = 0; v < 15; ++v) {
        const int32_t value = r.Int("v" + std::to_string(v));
        EXPECT_EQ(GameMain::SpriteFrameRows[frame][v], value) << "frame " << frame << " value " << v;
        // Each listed value is compared on its own, so equal totals leave no room for a stray
        // non-zero value in an unlisted frame. A frame listed twice would be counted twice here
        // but once in the scan.
        expected += value != 0;
      }
    }
    EXPECT_EQ(filled, expected);  // the frames between groups stay zero
    EXPECT_EQ(GameMain::SpriteFrameCount, 286);
  }
}

TEST_F(GameDataRecord, LabelsTakeTheLayoutOfTheLanguage) {
  const Tsv f = ReadTsv(DataPath("master/labels.tsv"));
  ASSERT_EQ(f.rows.size(), 73u);
  for (const int32_t language : {0, 1}) {
    SCOPED_TRACE(language);
    // The language has to be set before the load, because registration picks the label layout.
    // Changing it afterwards would leave the rows of the earlier language in place.
    vmf::Language::ForcedIndex = language;
    Reset();
    GameMain::InitMasterData();
    // Checked in both passes: if the second load added its rows to those of the first, the count
    // would be 146.
    ASSERT_EQ(GameMain::LabelCount, 73);
    for (size_t i = 0; i < f.rows.size(); ++i) {
      const TsvRow& r = f.rows[i];
      const int32_t row = static_cast<int32_t>(i);
      EXPECT_EQ(GameMain::LabelFlag[row], r.Int("flag"));
      // The key is Japanese in both languages, since KeyOf returns the Japanese text. What changes
      // with the language is the column that names the text id.
      EXPECT_EQ(GameMain::LabelTextKey[row].ToUtf8(), KeyOf(r.Get(language == 0 ? "text" : "text_other")));
      // Only language 0 takes x from the file; the other layout has every label at x 0 and moves
      // just y and width.
      EXPECT_EQ(GameMain::LabelX[row], language == 0 ? r.Int("x") : 0);
      EXPECT_EQ(GameMain::LabelY[row], r.Int(language == 0 ? "y" : "y_other"));
      EXPECT_EQ(GameMain::LabelWidth[row], r.Int(language == 0 ? "width" : "width_other"));
    }
  }
}

// The rows the game's rules single out, as the registrations leave them.
TEST_F(GameDataRecord, RegisteredRowsTheRulesSingleOut) {
  // Tests that read the game arrays load them themselves, so none of them depends on another
  // having run first.
  GameMain::InitMasterData();
  const auto kind = [](int32_t id) { return GameMain::BuildingKindRowOfId[id]; };
  // The count and the check on kind 9 belong together: one row in the whole table has the value 2,
  // and it is that one.
  int32_t availableTwo = 0;
  for (int32_t r = 0; r < GameMain::BuildingKindCount; ++r) availableTwo += GameMain::BuildingKindAvailable[r] == 2;
  EXPECT_EQ(availableTwo, 1);
  EXPECT_EQ(GameMain::BuildingKindAvailable[kind(9)], 2);
  // Both numbers end in 9 because of the rounding described in the round-trip test; 129 stands for
  // a source value from 120 to 129.
  EXPECT_EQ(GameMain::BuildingKindStageTicks[kind(7)], 129);
  EXPECT_EQ(GameMain::BuildingKindStageTicks[kind(24)], 169);
  EXPECT_EQ(GameMain::BuildingKindTop[kind(85)], 87);
  EXPECT_EQ(GameMain::BuildingKindTop[kind(67)], 75);
  EXPECT_EQ(GameMain::BuildingKindPriceStep[kind(121)], 100);
  EXPECT_EQ(GameMain::BuildingKindPriceStep[kind(48)], 1000);
  EXPECT_EQ(GameMain::BuildingKindTextKey[kind(10)], GameMain::BuildingKindTextKey[kind(79)]);
  EXPECT_EQ(GameMain::BuildingKindTextKey[kind(61)], GameMain::BuildingKindTextKey[kind(80)]);
  // Sums the registrations per kind row. With one or two registrations a kind, 158 over 87 kinds
  // means 71 kinds with a first and a second row and 16 with a single one, which matches the 16
  // single rows listed in the next test.
  int32_t registrations = 0, kinds = 0;
  for (int32_t r = 0; r < GameMain::BuildingKindCount; ++r) {
    registrations += GameMain::TableERowsOfKind[r];
    kinds += GameMain::TableERowsOfKind[r] > 0;
  }
  EXPECT_EQ(registrations, 158);
  EXPECT_EQ(kinds, 87);
  // Kind 116: levels 1 to 4 between its two registrations by the weights.
  EXPECT_EQ(GameMain::TableEGridA[kind(116)][0], 30);
  // The second registration lands at level 4: its 4000 points go to grid A and its "second" value
  // of 60 to grid B. The first registration's 30 points are at index 0.
  EXPECT_EQ(GameMain::TableEGridA[kind(116)][4], 4000);
  EXPECT_EQ(GameMain::TableEGridB[kind(116)][4], 60);
  // Runs j from 1 to 3, so the last comparison is level 3 against the registered target at level
  // 4. Grid A must rise at each of these steps, while grid B may stay level.
  for (int32_t j = 1; j < 4; ++j) {
    EXPECT_LT(GameMain::TableEGridA[kind(116)][j], GameMain::TableEGridA[kind(116)][j + 1]);
    EXPECT_LE(GameMain::TableEGridB[kind(116)][j], GameMain::TableEGridB[kind(116)][j + 1]);
  }
  // This is bonus2 of kind 94's single row, whose bonuses are 4, 16, 15 and 0. The middle index
  // therefore selects the bonus column.
  EXPECT_EQ(GameMain::TableEParamBonus[kind(94)][2][0], 15);  // a class 5 kind's adjacency bonus
  EXPECT_EQ(GameMain::TableEGridA[kind(79)][0], 0);
  EXPECT_EQ(GameMain::RoleId[68], 69);
  EXPECT_EQ(GameMain::RoleId[69], 68);
  EXPECT_EQ(GameMain::CharacterFlag[GameMain::CharacterRowOfId[12]], 66);
  EXPECT_EQ(GameMain::CharacterFlag[GameMain::CharacterRowOfId[2]], 46);
  // Character ids run past the number of rows: there are 91 rows, yet id 92 exists and sits in row
  // 13. Using an id directly as a row would read the wrong character.
  EXPECT_EQ(GameMain::CharacterRowOfId[92], 13);
  EXPECT_EQ(GameMain::CharacterParams[1][3], 99);
  for (int32_t id : {8, 9, 10, 11}) EXPECT_EQ(GameMain::TableGCompositeBonus[GameMain::TableGRowOfId[id]], 999);
  EXPECT_EQ(GameMain::TableGTextKey[GameMain::TableGRowOfId[2]], GameMain::TableGTextKey[GameMain::TableGRowOfId[3]]);
  // Row 4 holding id 6 shows that ids in this table skip or change order, so a row cannot be
  // worked out from an id by subtraction.
  EXPECT_EQ(GameMain::TableJId[4], 6);
  EXPECT_EQ(GameMain::TableCId[31], 19);
  // Rows whose values the drawing and the stored files rely on, value for value.
  const struct {
    int32_t frame;
    int16_t values[15];
  } fixedRows[] = {
      {16, {-1, 16, 15, 0, 17, 13, 0, 8, 0, 0, 16, 16, 0, 1, 5}},
      {100, {-4, 7, 25, 0, 25, 25, -3, 0, 0, 0, 16, 16, 0, 1, 0}},
      {103, {-4, 8, 25, 25, 25, 25, 0, 0, 16, 0, 16, 16, 1, 2, 0}},
      {120, {-2, 6, 0, 0, 19, 25, 0, -1, 0, 0, 0, 0, 0, 1, 1}},
      {253, {-15, -8, 71, 0, 30, 50, -2, 4, 32, 0, 16, 16, 0, 1, 8}},
  };
  for (const auto& row : fixedRows)
    for (int32_t v = 0; v < 15; ++v)
      EXPECT_EQ(GameMain::SpriteFrameRows[row.frame][v], row.values[v]) << "frame " << row.frame << " value " << v;
  // Frames 260 to 271 repeat 100 to 111 on sheet 10 instead of 0.
  for (int32_t f = 0; f < 12; ++f)
    for (int32_t v = 0; v < 15; ++v)
      EXPECT_EQ(GameMain::SpriteFrameRows[260 + f][v], v == 14 ? 10 : GameMain::SpriteFrameRows[100 + f][v]) << f;
  // The first 12 frames follow a formula, four groups (a) of three (b). Frame 7 has a = 2 and b =
  // 1, so values 2 and 3 are 16 and 32, value 7 is 3, value 8 is 32 and value 13 is 3.
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t a = i / 3, b = i % 3;
    // The casts are required: the computed entries are int, and braces do not allow narrowing a
    // non-constant int to int16_t.
    const int16_t rule[15] = {0,
                              13,
                              static_cast<int16_t>(16 * b),
                              static_cast<int16_t>(16 * a),
                              16,
                              16,
                              0,
                              static_cast<int16_t>(b == 0 ? 2 : 3),
                              static_cast<int16_t>(16 * a),
                              0,
                              16,
                              16,
                              0,
                              static_cast<int16_t>(a + 1),
                              -1};
    for (int32_t v = 0; v < 15; ++v) EXPECT_EQ(GameMain::SpriteFrameRows[i][v], rule[v]) << i << " " << v;
  }
}

// The kind-level rows the tables give value for value, and every other pair inside the tables'
// bounds, its target at least its first value (kind 46's bonus 0 excepted): tuning the rows left
// open must not move these.
TEST_F(GameDataRecord, KindLevelRowsKeepTheGivenRowsAndBounds) {
  const Tsv f = ReadTsv(DataPath("master/kind_levels.tsv"));
  // This order fixes the indexes used in the rest of the test: v[0] is the points, v[1] to v[4]
  // the bonuses, v[5] "second" and v[6] to v[9] the extras. The literal rows below are written in
  // the same order.
  const char* columns[] = {"points", "bonus0", "bonus1", "bonus2", "bonus3", "second",
                           "extra0", "extra1", "extra2", "extra3"};
  const auto values = [&](const TsvRow& r) {
    std::vector<int> v;
    for (const char* c : columns) v.push_back(r.Int(c));
    return v;
  };
  std::map<std::pair<int, std::string>, std::vector<int>> given = {
      {{10, "single"}, {0, 4, 0, 0, 0, 5, 0, 0, 0, 0}},       {{61, "single"}, {0, 0, 12, 4, 0, 5, 0, 0, 0, 0}},
      {{88, "single"}, {0, 0, 13, 5, 0, 5, 0, 2, 0, 4}},      {{89, "single"}, {0, 1, 14, 6, 0, 5, 2, 0, 4, 0}},
      {{90, "single"}, {0, 1, 13, 8, 0, 5, 0, 2, 0, 4}},      {{91, "single"}, {0, 2, 14, 4, 0, 5, 4, 0, 0, 2}},
      {{92, "single"}, {0, 0, 15, 10, 0, 5, 0, 4, 2, 0}},     {{93, "single"}, {0, 3, 15, 8, 0, 5, 2, 2, 2, 2}},
      {{94, "single"}, {0, 4, 16, 15, 0, 7, 0, 4, 0, 2}},     {{95, "single"}, {0, 2, 16, 10, 0, 5, 2, 0, 4, 4}},
      {{96, "single"}, {0, 2, 17, 12, 0, 5, 0, 0, 4, 2}},     {{97, "single"}, {0, 3, 17, 7, 0, 5, 0, 4, 2, 2}},
      {{98, "single"}, {0, 2, 18, 9, 0, 5, 0, 0, 2, 4}},      {{99, "single"}, {0, 1, 18, 12, 0, 5, 5, 0, 0, 0}},
      {{101, "single"}, {0, 0, 19, 10, 0, 5, 0, 2, 0, 0}},    {{69, "single"}, {0, 1, 19, 8, 0, 5, 5, 0, 0, 4}},
      {{116, "first"}, {30, 60, 70, 50, 50, 40, 0, 2, 0, 4}}, {{116, "second"}, {4000, 75, 85, 55, 60, 60, 0, 4, 2, 5}},
      {{84, "first"}, {500, 30, 30, 80, 80, 2, 0, 0, 3, 2}},  {{84, "second"}, {5000, 40, 40, 99, 90, 30, 0, 0, 5, 5}},
      {{85, "first"}, {300, 50, 50, 50, 50, 5, 3, 3, 3, 3}},  {{85, "second"}, {3000, 50, 50, 50, 50, 10, 3, 3, 3, 3}},
      {{71, "first"}, {40, 80, 85, 70, 60, 20, 4, 4, 4, 5}},  {{71, "second"}, {1200, 98, 99, 99, 99, 28, 5, 5, 5, 5}},
      {{29, "first"}, {150, 75, 65, 50, 50, 3, 0, 0, 0, 1}},  {{29, "second"}, {2000, 80, 70, 60, 60, 10, 0, 0, 0, 1}},
      {{8, "first"}, {150, 50, 50, 50, 50, 3, 2, 2, 2, 2}},   {{8, "second"}, {1500, 80, 80, 80, 80, 7, 4, 4, 4, 4}},
      {{17, "first"}, {35, 45, 45, 45, 45, 3, 3, 1, 0, 0}},   {{17, "second"}, {1250, 50, 55, 75, 55, 11, 5, 4, 1, 2}},
  };
  // Kinds that share one pair of rows are filled in by loops. With these the map holds 44 entries:
  // 16 single rows and 14 kinds with two rows each.
  for (int kind : {67, 68}) {
    given[{kind, "first"}] = {150, 50, 50, 50, 50, 3, 3, 3, 3, 3};
    given[{kind, "second"}] = {3000, 50, 50, 50, 50, 10, 3, 3, 3, 3};
  }
  for (int kind : {73, 74, 75, 78, 30}) {
    given[{kind, "first"}] = {30, 30, 20, 60, 60, 3, 0, 1, 4, 2};
    given[{kind, "second"}] = {950, 75, 30, 75, 70, 11, 1, 2, 5, 4};
  }
  // The largest first value, 500, is below the smallest target, 700. Membership in the two sets
  // therefore already guarantees that points rise from the first registration to the second.
  const std::set<int> firstPoints = {30, 35, 40, 50, 60, 70, 80, 90, 100, 120, 150, 180, 200, 300, 500};
  const std::set<int> targetPoints = {700, 800, 900, 950, 1000, 1200, 1250, 1300, 1500, 2000, 3000, 4000, 5000};
  // Per column after the points: the low and high bound of a first registration, then of a target.
  const int low[2][9] = {{30, 20, 30, 20, 2, 0, 0, 0, 0}, {40, 30, 45, 40, 6, 0, 0, 0, 0}};
  const int high[2][9] = {{90, 85, 90, 85, 40, 4, 5, 5, 5}, {98, 99, 99, 99, 60, 5, 5, 5, 5}};
  size_t seen = 0;
  // Carries the latest first registration over to the row that targets it. The kind is not
  // compared, so the file must keep each second row after its own first row, with no other kind's
  // first row between them.
  std::vector<int> first;
  for (const TsvRow& r : f.rows) {
    const int kind = r.Int("kind");
    const std::string note = r.Get("note");
    const std::vector<int> v = values(r);
    SCOPED_TRACE("kind " + std::to_string(kind) + " " + note);
    if (const auto it = given.find({kind, note}); it != given.end()) {
      EXPECT_EQ(v, it->second);
      ++seen;
    }
    // Single rows have no target, and the listed ones carry 0 points, which is in neither set.
    // Without this skip they would be treated as first registrations and would also overwrite the
    // remembered row.
    if (note == "single") continue;
    const int t = note == "second" ? 1 : 0;
    EXPECT_TRUE((t == 0 ? firstPoints : targetPoints).count(v[0]));
    // The bounds have no column for the points, hence the shift by one: c = 0 is bonus0 in v[1].
    // For a target it must lie from 40 to 98, and kind 71's 98 is exactly on the upper bound.
    for (int c = 0; c < 9; ++c) {
      EXPECT_GE(v[c + 1], low[t][c]) << columns[c + 1];
      EXPECT_LE(v[c + 1], high[t][c]) << columns[c + 1];
    }
    if (t == 0) {
      first = v;
      continue;
    }
    // Starts at 1 because the points are settled by the two sets above.
    for (int c = 1; c < 10; ++c)
      if (!(kind == 46 && c == 1)) EXPECT_GE(v[c], first[c]) << columns[c];
  }
  // A listed row that is missing from the file, or whose note was changed, is never looked up in
  // the loop and would otherwise go unnoticed. This total catches it, and also a listed row that
  // appears twice.
  EXPECT_EQ(seen, given.size());
}

// 443 distinct keys: rows share a key only where the tables say so (kinds 10 and 79, 61 and 80;
// TableG ids 2 and 3, 4 to 7), and both label layouts draw from the same 57.
TEST_F(GameDataRecord, MasterTextKeysAreSharedOnlyWhereTheTablesSaySo) {
  std::set<std::string> all;
  // Returns the number of distinct keys in one table and, as a side effect, adds them to the
  // overall set. The final total depends on every table having passed through here.
  const auto count = [&](auto&& key, int32_t rows) {
    std::set<std::string> keys;
    for (int32_t r = 0; r < rows; ++r) keys.insert(key(r));
    all.insert(keys.begin(), keys.end());
    return keys.size();
  };
  GameMain::InitMasterData();
  // 110 kinds give 108 keys because two pairs of kinds share a name.
  EXPECT_EQ(count([](int32_t r) { return GameMain::BuildingKindTextKey[r].ToUtf8(); }, 110), 108u);
  EXPECT_EQ(count([](int32_t r) { return GameMain::TableCTextKey[r].ToUtf8(); }, 32), 32u);
  EXPECT_EQ(count([](int32_t r) { return GameMain::RoleTextKey[r].ToUtf8(); }, 70), 70u);
  // Counts the source names by character id, since the stored names have the suffix joined on.
  EXPECT_EQ(count([](int32_t r) { return KeyOf("Person" + std::to_string(GameMain::CharacterId[r])); }, 91), 91u);
  // 15 rows give 11 keys: ids 2 and 3 share one, which saves 1, and ids 4 to 7 share another,
  // which saves 3.
  EXPECT_EQ(count([](int32_t r) { return GameMain::TableGTextKey[r].ToUtf8(); }, 15), 11u);
  EXPECT_EQ(count([](int32_t r) { return GameMain::ParamBonusTextKey[r].ToUtf8(); }, 4), 4u);
  // One index walks two columns: r / 2 is the row and r % 2 the column, so r = 7 reads the second
  // text of row 3. Thirty distinct keys mean that no text repeats within a column or between the
  // two.
  EXPECT_EQ(
      count([](int32_t r) { return (r % 2 ? GameMain::TableITextKey2 : GameMain::TableITextKey)[r / 2].ToUtf8(); }, 30),
      30u);
  EXPECT_EQ(count(
                [](int32_t r) {
                  // The same walk over three columns of ten rows: r = 7 gives row 2 and the second
                  // text column.
                  const auto& column = r % 3 == 0   ? GameMain::TableJTextKey
                                       : r % 3 == 1 ? GameMain::TableJTextKey2
                                                    : GameMain::TableJTextKey3;
                  return column[r / 3].ToUtf8();
                },
                30),
            30u);
  EXPECT_EQ(
      count([](int32_t r) { return (r % 2 ? GameMain::TableMTextKey2 : GameMain::TableMTextKey)[r / 2].ToUtf8(); }, 12),
      12u);
  // Labels are collected outside count because they need a load for each language. Rows with an
  // empty key are left out, and a text used by both layouts counts once.
  std::set<std::string> labels;
  for (const int32_t language : {0, 1}) {
    vmf::Language::ForcedIndex = language;
    Reset();
    GameMain::InitMasterData();
    for (int32_t r = 0; r < 73; ++r)
      if (!GameMain::LabelTextKey[r].IsEmpty()) labels.insert(GameMain::LabelTextKey[r].ToUtf8());
  }
  EXPECT_EQ(labels.size(), 57u);
  all.insert(labels.begin(), labels.end());
  // The tables counted above give 108 + 32 + 70 + 91 + 11 + 4 + 30 + 30 + 12 = 388 keys, and the
  // labels add 57. Reaching the full sum of 445 means that no key is shared between two tables or
  // between a table and the labels.
  EXPECT_EQ(all.size(), 445u);  // TableM: a name and a second text for each of the six maps
}

}  // namespace
}  // namespace game_test
