/*
 * Checks how GameMain::LoadMap turns a map text into the tile, object and height grids, places the
 * start buildings, sets unlocks and scroll, and refreshes the terrain. The tests prepare a
 * MasterDataSet, install it by pointer, run the load and read the result from GameMain's static
 * fields, while TerrainDecorCalls records the refreshed tiles. Changed data must be installed
 * before LoadMap, and because the static state outlives a load, cases that start afresh call Reset
 * first.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/build/terrain_decor.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "runtime/exceptions.h"
#include "tests/game/support/master_record.h"

namespace game {
namespace {

using game_test::MasteredRecord;

class MapLoad : public MasteredRecord {
 protected:
  // Loads map 7 (the sixth text) from the given text.
  void Load(const std::string& text) {
    set = FixtureMasterData();
    set.maps[5] = text;
    InstallMasterData(&set);
    GameMain::LoadMap(7);
  }
  // Must outlive the load: the installed pointer is read later too, as the last test shows when it
  // edits a map text and gets a new result without installing again.
  MasterDataSet set;
};

// A layer is rows, columns, then pairs of value and count that fill down each column. In
// 7,3,9,0,2,2 the 7 fills rows 0 to 2 of column 0, the 9 fills none, and the 2 takes row 3 and
// then row 0 of column 1.
TEST_F(MapLoad, LayerFormatCases) {
  struct Case {
    const char* text;
    int32_t row, col, tile, object, height;
  };
  // Layers: tile / object / height; cells in column order.
  const Case cases[] = {
      {"4,5,7,3,9,0,2,2 / 4,5,0,1 / 4,5,0,1", 2, 0, 7, -99, -99},
      {"4,5,7,3,9,0,2,2 / 4,5,0,1 / 4,5,0,1", 3, 0, 2, -99, -99},
      {"4,5,7,3,9,0,2,2 / 4,5,0,1 / 4,5,0,1", 0, 1, 2, -99, -99},
      {"4,5,7,3,9,0,2,2 / 4,5,0,1 / 4,5,0,1", 1, 1, -99, -99, -99},
      {",,4,, 5,\n\n 7 , 1,, / /\n4,5,3,2,70000,1 / 4,5, 300, 1,", 0, 0, 7, 3, 44},
      {"4,5,300,1 / 4,5,0,2,70000,1 / 4,5,-1,2", 2, 0, -99, 4464, -99},
      {"4,5,300,1 / 4,5,0,2,70000,1 / 4,5,-1,2", 0, 0, 44, 0, -1},
      {"4,5,1,-3,5,1 / 4,5 / 4,5 / 9,9,9,9", 0, 0, 5, -99, -99},
  };
  // Values narrow as they are stored: tile and height 300 become 300 - 256 = 44, object 70000
  // becomes 70000 - 65536 = 4464. Blank pieces and layers are skipped, a negative count writes
  // nothing and a fourth layer is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // -99 occurs in no text, so a cell that still holds it was not written.
    for (int32_t r = 0; r < 32; ++r)
      for (int32_t k = 0; k < 32; ++k) {
        GameMain::TileGrid[r][k] = -99;
        GameMain::ObjectGrid[r][k] = -99;
        GameMain::HeightGrid[r][k] = -99;
      }
    Load(c.text);
    EXPECT_EQ(GameMain::TileGrid[c.row][c.col], c.tile);
    EXPECT_EQ(GameMain::ObjectGrid[c.row][c.col], c.object);
    EXPECT_EQ(GameMain::HeightGrid[c.row][c.col], c.height);
    EXPECT_EQ(GameMain::MapRows, 4);
    EXPECT_EQ(GameMain::MapCols, 5);
  }
}

// Layers and pieces are numbered from 0, so the x in the first text is piece 4. Cells written
// before the fault stay: a load that fails is not rolled back.
TEST_F(MapLoad, FailuresStopTheLoadAndNameMapAndPiece) {
  struct Case {
    const char* text;
    const char* where;
    int32_t tileAt00;
  };
  const Case cases[] = {
      {"4,5,7,2,x,1 / 4,5 / 4,5", "map 7, layer 0, piece 4 'x'", 7},
      {"4,5,7,2 / 4,5,3 / 4,5", "map 7, layer 1, piece 3", 7},
      {"4,5,7,2 / 4,5 / 33,1,1,40", "map 7, layer 2, piece 2: cell 32", 7},
      {"4,5,7,2 / 4,5", "has 2 layers", 7},
      {"4,5,7,2 / 0,5,1,1 / 4,5", "map 7, layer 1, piece 2: a layer of 0 rows", 7},
      {"4,5,7,2 / 4,5 / 4,99999999999", "map 7, layer 2, piece 1 '99999999999'", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A finished load would set ScrollX to 1000 - 120 = 880, so a 5 left standing shows the load
    // never got that far.
    GameMain::CameraCentreX = 1000;
    GameMain::ScrollX = 5;
    GameMain::GameFlag772 = 0;
    TerrainDecorCalls::Tiles.clear();
    try {
      Load(c.text);
      ADD_FAILURE() << "no failure";
    } catch (const rt::Exception& e) {
      EXPECT_NE(e.Message().ToUtf8().find(c.where), std::string::npos) << e.Message().ToUtf8();
    }
    // The text with two layers is left out, so the 7 in its row is not compared.
    if (std::string(c.where) != "has 2 layers") {
      EXPECT_EQ(GameMain::TileGrid[0][0], c.tileAt00);
    }
    // Nothing after the failing point happened.
    EXPECT_EQ(GameMain::ScrollX, 5);
    EXPECT_EQ(GameMain::GameFlag772, 0);
    EXPECT_TRUE(TerrainDecorCalls::Tiles.empty());
  }
}

TEST_F(MapLoad, FixtureMapLoadsWithoutStartBuildingsAndRefreshesByColumn) {
  GameMain::CameraCentreX = 200;
  GameMain::CameraCentreY = 300;
  // Cleared first, so the 3 checked below must come from this load.
  GameMain::BuildingKindUnlockStage[KindRow(9)] = 0;
  GameMain::LoadMap(7);
  EXPECT_EQ(GameMain::MapRows, 12);
  EXPECT_EQ(GameMain::TileGrid[6][3], 1);
  EXPECT_EQ(GameMain::HeightGrid[3][8], 41);
  EXPECT_EQ(GameMain::BuildingSlots, 0);
  EXPECT_EQ(GameMain::CurrentMapId, 7);
  EXPECT_EQ(GameMain::ScrollX, 80);
  EXPECT_EQ(GameMain::ScrollY, 180);
  ASSERT_EQ(TerrainDecorCalls::Tiles.size(), 144u);
  // Rows run fastest: entry 1 is row 1 of column 0, and entry 12, after 12 rows, starts column 1.
  EXPECT_EQ(TerrainDecorCalls::Tiles[1], std::make_pair(1, 0));
  EXPECT_EQ(TerrainDecorCalls::Tiles[12], std::make_pair(0, 1));
  // The unlocks of every game, and the flags that follow from them.
  EXPECT_EQ(GameMain::BuildingKindUnlockStage[KindRow(9)], 3);
  EXPECT_EQ(GameMain::BuildingKindFlagB[KindRow(9)], 3);
  EXPECT_EQ(GameMain::BuildingKindFlagA[KindRow(3)], 0);
  EXPECT_EQ(GameMain::MapFlagsB[GameMain::TableCRowOfId[20]], 3);
  EXPECT_EQ(GameMain::MapFlagsB[GameMain::TableCRowOfId[1]], 0);
  EXPECT_EQ(GameMain::TableJState[1], 3);
  EXPECT_EQ(GameMain::TableJState[0], 0);
  EXPECT_EQ(GameMain::ProgressField42[3], 50);
  EXPECT_EQ(GameMain::GameFlag772, 1);
}

TEST_F(MapLoad, BuildingsOnTheMapRaiseTheirKindAndAddToTheAlternate) {
  // Buildings standing from before the load are counted as the map's own.
  GameMain::MapRows = 12;
  GameMain::MapCols = 12;
  for (int32_t i = 0; i < 2; ++i) ASSERT_GE(GameMain::PlaceBuilding(3, 3, 3 + 2 * i, 0, 1, 0), 0);
  ASSERT_GE(GameMain::PlaceBuilding(10, 9, 9, 0, 1, 0), 0);
  // Set after placing, so the load alone changes it: 126 + 2 buildings = 128, which an int8_t
  // holds as -128.
  GameMain::BuildingKindPlacedCount[KindRow(3)] = 126;
  GameMain::LoadMap(7);
  EXPECT_EQ(GameMain::BuildingKindUnlockStage[KindRow(3)], 3);
  EXPECT_EQ(GameMain::BuildingKindPlacedCount[KindRow(3)], -128);  // an 8-bit add
  EXPECT_EQ(GameMain::BuildingKindUnlockStage[KindRow(10)], 0);    // class 1 keeps its stage
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The start table over the fixture map: kinds the fixture lacks land on kind row 0.
TEST_F(MapLoad, StartTableByMapId) {
  struct Case {
    int32_t mapId;
    size_t buildings;
    int32_t cameraX, cameraY;
  };
  const Case cases[] = {{0, 9, 130, 450},   {1, 15, 20, 439},  {2, 19, 25, 288},
                        {3, 25, 22, 364},   {4, 22, 5, 257},   {5, 113, -177, 481}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapId);
    Reset();
    set = FixtureMasterData();
    // Each case's map gets the fixture's text, so the cases differ only through the start table;
    // ids 5 and 7 share text 5.
    set.maps[static_cast<size_t>(c.mapId < 5 ? c.mapId : 5)] = set.maps[5];
    InstallMasterData(&set);
    GameMain::InitMasterData();
    // Emptied just before the load, so 144 is one refresh per tile of a 12 by 12 map and the
    // buildings add none.
    TerrainDecorCalls::Tiles.clear();
    GameMain::LoadMap(c.mapId);
    const auto starts = StartBuildings(c.mapId);
    ASSERT_EQ(starts.size(), c.buildings);
    EXPECT_EQ(GameMain::BuildingSlots, static_cast<int32_t>(c.buildings));
    EXPECT_EQ(GameMain::CameraCentreX, c.cameraX);
    EXPECT_EQ(GameMain::ScrollY, c.cameraY - 120);
    // In order: slot i holds start building i, placed as a map load (state 1, no refresh of its own).
    for (size_t i = 0; i < starts.size(); ++i) {
      const int32_t slot = static_cast<int32_t>(i);
      EXPECT_EQ(GameMain::BuildingRow[slot], starts[i][1]);
      EXPECT_EQ(GameMain::BuildingCol[slot], starts[i][2]);
      EXPECT_EQ(GameMain::BuildingState[slot], 1);
    }
    EXPECT_EQ(TerrainDecorCalls::Tiles.size(), 144u);
  }
  // Map 4 sets kind 4 back to stage 1 after the unlocks of every game.
  EXPECT_TRUE(StartBuildings(7).empty());
  Reset();
  set.maps[4] = set.maps[5];
  InstallMasterData(&set);
  GameMain::InitMasterData();
  GameMain::LoadMap(4);
  EXPECT_EQ(GameMain::BuildingKindUnlockStage[KindRow(4)], 1);
  EXPECT_EQ(GameMain::BuildingKindFlagA[KindRow(4)], 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(MapLoad, CheckMapStartsNamesABuildingNotInPlace) {
  set = FixtureMasterData();
  EXPECT_TRUE(CheckMapStarts().empty());
  // Map 0 on the fixture map, with kind row 0 (where its unknown kinds land) two tiles wide: the
  // second building at (16, 12) covers the first at (16, 11).
  set.maps[0] = set.maps[5];
  set.mapIds = {0};
  set.kinds[0].footprint = 2;
  InstallMasterData(&set);
  const std::vector<std::string> problems = CheckMapStarts();
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems[0], "map 0: start building 0 kind 39 at tile 16,11 is not in place");
  // The space after the 1 keeps building 10 and up from matching.
  for (const std::string& p : problems) EXPECT_EQ(p.find("start building 1 "), std::string::npos) << p;
  set.maps[0] = "12,12 / 12,12";
  EXPECT_NE(CheckMapStarts().at(0).find("map 0 has 2 layers"), std::string::npos);
}

}  // namespace
}  // namespace game
