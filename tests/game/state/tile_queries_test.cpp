// Roads laid, removed and re-shaped; clearing costs, building scores and the derived lists.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "runtime/exceptions.h"
#include "tests/game/support/small_map.h"

namespace {

using G = game::GameMain;

// One call of MatchTileRule with the map around it. The result is 0 for refused, 1 for laid or, in
// mode 2, possible, and 2 for removed.
struct RoadCase {
  const char* name;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> roads;  // row, col, object value before
  int32_t row, col, level, mode;
  int32_t result;
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> after;  // row, col, tile, object
};

// Joins the small map with the case table, so each case runs as a test of its own on a fresh map.
class MatchTileRuleTest : public game_test::SmallMap, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(MatchTileRuleTest, LaysRemovesAndReshapes) {
  const RoadCase& k = GetParam();
  // The roads go in with the given values and are not shaped to fit each other, so a neighbour
  // that ends up with another value was re-shaped by the call.
  for (const auto& [r, c, v] : k.roads) Road(r, c, v);
  EXPECT_EQ(G::MatchTileRule(k.row, k.col, k.level, k.mode), k.result);
  for (const auto& [r, c, t, v] : k.after) {
    EXPECT_EQ(G::TileGrid[r][c], t) << "tile " << r << "," << c;
    EXPECT_EQ(G::ObjectGrid[r][c], v) << "object " << r << "," << c;
  }
}

// Modes are 0 to lay, 1 to remove and 2 to test without writing. Level 0 values lie below 20,
// while levels 1 and 2 start at 40 and 60 and add 0 for horizontal, 1 for vertical and 2 for a
// crossing. Roads join within their own band. Removing leaves tile 0 with object 1. On this 10 x
// 10 map rows 1 and 8 and column 1 are refused in the modes tried.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTileRuleTest,
    ::testing::Values(
        RoadCase{"lone_road", {}, 4, 4, 0, 0, 1, {{4, 4, 1, 5}}},
        RoadCase{"test_changes_nothing", {{4, 5, 4}}, 4, 4, 0, 2, 1, {{4, 4, 0, 0}, {4, 5, 1, 4}}},
        RoadCase{"right_and_below_gives_8", {{4, 5, 5}, {5, 4, 5}}, 4, 4, 0, 0, 1, {{4, 4, 1, 8}, {4, 5, 1, 4}}},
        RoadCase{"horizontal_run", {{4, 3, 5}, {4, 5, 5}}, 4, 4, 0, 0, 1, {{4, 3, 1, 4}, {4, 4, 1, 4}, {4, 5, 1, 4}}},
        RoadCase{"crossing_gives_10", {{3, 4, 5}, {5, 4, 5}, {4, 3, 5}, {4, 5, 5}}, 4, 4, 0, 0, 1, {{4, 4, 1, 10}}},
        RoadCase{"three_way_12", {{3, 4, 5}, {5, 4, 5}, {4, 5, 5}}, 4, 4, 0, 0, 1, {{4, 4, 1, 12}}},
        RoadCase{"rule_14_diagonal_run", {{5, 4, 5}, {5, 3, 5}, {6, 4, 5}}, 4, 4, 0, 0, 1, {{4, 4, 1, 16}}},
        RoadCase{"rule_16_diagonal_run", {{4, 5, 5}, {3, 5, 5}, {4, 6, 5}}, 4, 4, 0, 0, 1, {{4, 4, 1, 17}}},
        RoadCase{"on_code_5_refused", {{4, 4, 5}}, 4, 4, 0, 0, 0, {{4, 4, 1, 5}}},
        RoadCase{"relaid_and_reshaped", {{4, 4, 9}, {4, 5, 4}}, 4, 4, 0, 0, 1, {{4, 4, 1, 4}}},
        RoadCase{"level_1_band_40", {}, 4, 4, 1, 0, 1, {{4, 4, 1, 40}}},
        RoadCase{"level_2_horizontal", {{4, 5, 60}}, 4, 4, 2, 0, 1, {{4, 4, 1, 60}, {4, 5, 1, 60}}},
        RoadCase{"level_2_vertical", {{5, 4, 60}}, 4, 4, 2, 0, 1, {{4, 4, 1, 61}, {5, 4, 1, 61}}},
        RoadCase{"level_1_crossing", {{3, 4, 40}, {5, 4, 40}, {4, 3, 40}, {4, 5, 40}}, 4, 4, 1, 0, 1, {{4, 4, 1, 42}}},
        RoadCase{"level_1_no_diagonal_rules", {{5, 4, 40}, {5, 3, 40}, {6, 4, 40}}, 4, 4, 1, 0, 1, {{4, 4, 1, 41}}},
        RoadCase{"same_level_refused", {{4, 4, 63}}, 4, 4, 2, 0, 0, {{4, 4, 1, 63}}},
        RoadCase{"bands_do_not_join", {{4, 5, 5}}, 4, 4, 2, 0, 1, {{4, 4, 1, 60}, {4, 5, 1, 5}}},
        RoadCase{"negative_level", {}, 4, 4, -1, 0, 0, {{4, 4, 0, 0}}},
        RoadCase{"remove_band_1_refused", {{4, 4, 25}}, 4, 4, 0, 1, 0, {{4, 4, 1, 25}}},
        RoadCase{"remove_45", {{4, 4, 45}}, 4, 4, 0, 1, 2, {{4, 4, 0, 1}}},
        RoadCase{"remove_reshapes", {{4, 3, 4}, {4, 4, 4}, {5, 3, 8}}, 4, 4, 0, 1, 2, {{4, 4, 0, 1}, {4, 3, 1, 5}}},
        RoadCase{"other_mode", {}, 4, 4, 0, 3, 0, {{4, 4, 0, 0}}},
        RoadCase{"border_row_1", {{1, 5, 5}}, 1, 4, 0, 0, 0, {{1, 4, 0, 0}, {1, 5, 1, 5}}},
        RoadCase{"border_row_size_minus_2", {{8, 5, 5}}, 8, 5, 0, 1, 0, {{8, 5, 1, 5}}},
        RoadCase{"border_col_1_test", {}, 4, 1, 0, 2, 0, {{4, 1, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

using TileQueries = game_test::SmallMap;

// Slope is the height's remainder by 20. 25 leaves 5 and is refused; -21 leaves -1, since C++
// division rounds towards zero, and is accepted. A remainder made positive would be 19 instead.
TEST_F(TileQueries, SteepTileAndBuildingTileDoNotTakeARoad) {
  G::HeightGrid[4][4] = 25;  // remainder 5
  EXPECT_EQ(G::MatchTileRule(4, 4, 0, 0), 0);
  G::HeightGrid[4][4] = -21;  // remainder -1
  EXPECT_EQ(G::MatchTileRule(4, 4, 0, 2), 1);
  G::TileGrid[5][5] = 3;
  EXPECT_EQ(G::MatchTileRule(5, 5, 0, 0), 0);
}

TEST_F(TileQueries, FarCellsAreReadOnlyBehindRoads) {
  // A ring cell on row 1 whose rule would read row -1: only when row 0 holds the near roads.
  Road(1, 4, 5);
  // Laying here also re-shapes the road at (1,4). Its diagonal rule looks at the near cells on row
  // 0 first, and as they are empty the far cell on row -1 is never read.
  EXPECT_EQ(G::MatchTileRule(2, 4, 0, 0), 1);
  // Starting the record anew also drops the map size, so it has to be set again before roads are
  // placed.
  G::InitializeRecord();
  G::MapRows = G::MapCols = 10;
  Road(1, 4, 5);
  Road(0, 4, 5);
  Road(0, 3, 5);
  // Now (0,4) and (0,3) satisfy the near part of the rule, so the far cell is read and the index
  // -1 throws.
  EXPECT_THROW(G::MatchTileRule(2, 4, 0, 0), rt::IndexOutOfRangeException);
}

// A road costs 10 and a tile of type 2 costs 350, while an empty tile costs nothing. For buildings
// the kind decides: a fixed sum, or four times the score for kind id 30.
TEST_F(TileQueries, TileCostByTile) {
  Kind(1, 30, 1, 0);
  Kind(2, 10, 3, 0);
  Kind(3, 31, 2, 0);
  Building(0, 1, 3, 3);
  Building(1, 2, 3, 6);
  Building(2, 3, 6, 6);
  Road(5, 5, 4);
  G::TileGrid[6][3] = 2;
  EXPECT_EQ(G::TileCost(5, 5), 10);
  EXPECT_EQ(G::TileCost(6, 3), 350);
  EXPECT_EQ(G::TileCost(3, 3), 4 * G::GetTileBuildingInfo(3, 3));
  EXPECT_EQ(G::TileCost(3, 6), 10);
  EXPECT_EQ(G::TileCost(6, 6), 80);
  EXPECT_EQ(G::TileCost(7, 7), 0);
}

// The score is the base of 1000 plus a sum that starts at 50. The multipliers work on the sum
// alone, never on the base.
TEST_F(TileQueries, BuildingScore) {
  G::ConstantsField21 = 1000;
  Kind(1, 30, 1, 0);
  Kind(2, 31, 3, 3);
  Kind(3, 9, 3, 0);
  Kind(4, 40, 5, 0);
  EXPECT_EQ(G::GetTileBuildingInfo(4, 4), 1050);  // no building
  Building(0, 1, 4, 4);
  EXPECT_EQ(G::GetTileBuildingInfo(4, 4), 1053);  // itself
  G::BuildingsField08[0] = 4;                      // level part 6 x 4 + 4
  EXPECT_EQ(G::GetTileBuildingInfo(4, 4), 1053 + 28);
  G::BuildingsField08[0] = 0;
  Road(3, 4, 7);    // band 0: 6
  Road(5, 5, 45);   // band 2: 5
  Road(5, 4, 65);   // band 3: 8
  Road(5, 3, 85);   // band 4: 10
  Road(3, 3, 25);   // band 1 counts nowhere
  Road(3, 5, 105);  // nor from 100 up
  // The four roads that count add 6 + 5 + 8 + 10 = 29.
  EXPECT_EQ(G::GetTileBuildingInfo(4, 4), 1053 + 29);
  // A four-tile building beside it counts once; a kind-9 building adds 9; class 5 raises n.
  Building(1, 2, 4, 3 - 0);  // covers (3,2),(3,3)->overwrites road,(4,2),(4,3)
  const int32_t withBig = G::GetTileBuildingInfo(4, 4);
  // Two of its tiles touch the building at (4,4), but it adds its 3 once. The road it covers at
  // (3,3) was worth nothing, so no road points are lost.
  EXPECT_EQ(withBig, 1053 + 29 - 0 + 3);
  // Both cells belong to building 1, and the score is worked out for the building rather than for
  // the cell asked about.
  EXPECT_EQ(G::GetTileBuildingInfo(3, 3), G::GetTileBuildingInfo(4, 3));
  G::TableCCount = 2;
  G::TableCTotalBonus[1] = 50;
  G::BuildingsField16[1][1] = 1;  // the neighbour's mark raises the multiplier to 150
  // The sum is 85, and 85 x 150 / 100 is 127 after the fraction is dropped, giving 1127.
  EXPECT_EQ(G::GetTileBuildingInfo(4, 4), 1000 + (withBig - 1000) * 150 / 100);
  G::TableJId[2] = 5;
  G::SelectedTableJRow = 2;
  // The second factor is applied to the already rounded 127: 127 x 110 / 100 is 139, giving 1139.
  // Multiplying both factors first would give 140, so the order of the divisions matters.
  EXPECT_EQ(G::GetTileBuildingInfo(4, 4), 1000 + (withBig - 1000) * 150 / 100 * 110 / 100);
  // The selected row's factor holds here too, turning 50 into 55, but the mark on building 1 is
  // too far away to count.
  EXPECT_EQ(G::GetTileBuildingInfo(7, 7), 1055);
}

// The base is left at 0 here, so the scores are the bare sums. The steps between them are 5, 7, 6,
// 22, 10 and 20, so the gain per neighbour is not constant and each total is listed.
TEST_F(TileQueries, ClassFiveNeighboursAndKindNine) {
  Kind(1, 30, 1, 0);
  Kind(3, 9, 3, 0);
  Kind(4, 40, 5, 0);
  Building(0, 1, 4, 4);
  const int32_t cells[6][2] = {{3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 5}, {5, 3}};
  const int32_t expected[7] = {53, 58, 65, 71, 93, 103, 123};  // n 0..6 class-5 neighbours
  EXPECT_EQ(G::GetTileBuildingInfo(4, 4), expected[0]);
  for (int32_t n = 1; n <= 6; ++n) {
    Building(n, 4, cells[n - 1][0], cells[n - 1][1]);
    EXPECT_EQ(G::GetTileBuildingInfo(4, 4), expected[n]) << n;
  }
  Building(7, 3, 5, 5);
  EXPECT_EQ(G::GetTileBuildingInfo(4, 4), 123 + 9);
  // The grids still point at building 7, so its 9 points go away because of the in-use flag alone.
  G::BuildingInUse[7] = 0;
  EXPECT_EQ(G::GetTileBuildingInfo(4, 4), 123);
}

// 80 and 150 already belong to the band above. The result goes from 1 straight to 3 at 150.
TEST_F(TileQueries, LevelOfBands) {
  const int32_t cases[][2] = {{-5, 0}, {79, 0}, {80, 1}, {149, 1}, {150, 3}, {9999, 3}};
  for (const auto& [v, band] : cases) EXPECT_EQ(G::LevelOf(v), band) << v;
}

// A cell counts when it is empty and its band, the level divided by 20, is at least that of the
// middle cell. Equal bands count, and so does the middle cell itself, which gives 9 on flat
// ground.
TEST_F(TileQueries, CountHigherNeighbours) {
  for (int32_t r = 3; r <= 5; ++r)
    for (int32_t c = 3; c <= 5; ++c) G::LevelGrid[r][c] = 45;  // band 2
  EXPECT_EQ(G::CountHigherNeighbours(4, 4), 9);
  G::LevelGrid[3][3] = 39;  // band 1: lower
  G::TileGrid[5][5] = 1;    // not empty
  G::LevelGrid[3][5] = 99;  // higher counts
  // (3,3) drops out by its band and (5,5) by its tile; (3,5) moves from band 2 to band 4 and still
  // counts.
  EXPECT_EQ(G::CountHigherNeighbours(4, 4), 7);
  G::TileGrid[4][4] = 2;  // the tile itself only when empty
  EXPECT_EQ(G::CountHigherNeighbours(4, 4), 6);
}

// The first call sees an empty record and writes five items. The 77 in slot 5 survives, so slots
// past MenuItemCount can hold old values and must not be read as items.
TEST_F(TileQueries, BuildItemListCountsRolesByIdAndListsKinds) {
  G::MenuItemIds[5] = 77;
  G::BuildItemList();
  EXPECT_EQ(G::MenuItemCount, 5);
  EXPECT_EQ((std::vector<int32_t>{G::MenuItemIds[0], G::MenuItemIds[1], G::MenuItemIds[2], G::MenuItemIds[3],
                                  G::MenuItemIds[4], G::MenuItemIds[5]}),
            (std::vector<int32_t>{0, 1, 3, 4, 5, 77}));
  G::GameStage = 1;
  G::RoleId[2] = 40;
  G::CharacterFlag[5] = 2;
  G::RoleTableField07[2] = 3;
  G::ActorHighWater = 3;
  for (int32_t a : {0, 2}) {
    G::ActorActive[a] = 1;
    G::ActorCharacter[a] = 5;
  }
  // Active value 2 keeps this actor out of the count, though its character has the same role as
  // the other two.
  G::ActorActive[1] = 2;
  G::ActorCharacter[1] = 5;
  Kind(1, 30, 1, 0);
  Kind(2, 12, 3, 0);
  Building(0, 1, 3, 3);
  Building(1, 2, 3, 5);
  Building(2, 1, 5, 5);
  Building(3, 1, 6, 6);
  // Building 3 has kind id 30 as well, but being out of use it is neither counted nor listed.
  G::BuildingInUse[3] = 0;
  G::BuildItemList();
  EXPECT_EQ(G::MenuItemCount, 6);
  EXPECT_EQ(G::MenuItemIds[2], 2);
  EXPECT_EQ(G::RoleActorCounts.Length(), G::RoleCapacity);
  // Counts are kept by role id: CharacterFlag[5] is 2 and RoleId[2] is 40, so actors 0 and 2 are
  // found at 40 and nothing at row number 2.
  EXPECT_EQ(G::RoleActorCounts[40], 2);
  EXPECT_EQ(G::RoleActorCounts[2], 0);
  EXPECT_EQ(G::RoleTableField07[2], 10);
  EXPECT_EQ(G::BuildingKindCounts[30], 2);
  EXPECT_EQ(G::BuildingKindCounts[12], 1);
  // Under each kind id the building numbers are packed in rising order: 0 and 2 for id 30, and 1
  // for id 12.
  EXPECT_EQ(G::BuildingsField17[30][0], 0);
  EXPECT_EQ(G::BuildingsField17[30][1], 2);
  EXPECT_EQ(G::BuildingsField17[12][0], 1);
  G::ClearPreviousMenuState();
  EXPECT_EQ(G::PreviousMenuState, -1);
}

}  // namespace
