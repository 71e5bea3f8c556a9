#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "framework/draw/draw_context.h"
#include "framework/text/language.h"
#include "game/walkers/start_walks.h"
#include "tests/game/data/data_support.h"
#include "tools/data_dump/dump_maps.h"
#include "tools/data_gen/map_source.h"

namespace game_test {
namespace {

using game::GameMain;

datagen::MapSource Source(int32_t id) {
  return datagen::ReadMapSource(DataPath("maps/map" + std::to_string(id) + ".txt"));
}

// The source grids as the dump prints them: the tiles by the legend's kinds.
std::string SourceGrids(const datagen::MapSource& map) {
  std::string tiles = "tiles\n", levels = "levels\n", terrain = "terrain\n";
  for (int32_t r = 0; r < map.rows; ++r) {
    for (int32_t c = 0; c < map.cols; ++c) tiles += ".#~"[map.Tile(r, c)];
    tiles += '\n';
    levels += map.levels[static_cast<size_t>(r)] + '\n';
    terrain += map.terrain[static_cast<size_t>(r)] + '\n';
  }
  return tiles + levels + terrain;
}

std::vector<std::pair<int32_t, int32_t>> Footprint(int32_t kindId, int32_t row, int32_t col) {
  switch (GameMain::BuildingKindFootprint[GameMain::BuildingKindRowOfId[kindId]]) {
    case 1:
      return {{row, col}, {row - 1, col}};
    case 2:
      return {{row, col}, {row, col - 1}};
    case 3:
      return {{row, col}, {row - 1, col}, {row, col - 1}, {row - 1, col - 1}};
    default:
      return {{row, col}};
  }
}

// Each start building stands on open, flat ground of the map text and PlaceBuilding gives it the
// next slot; the loader itself does not look at the results.
TEST_F(GameDataRecord, EveryStartBuildingIsPlacedOnOpenFlatGround) {
  for (int32_t id = 0; id <= 5; ++id) {
    SCOPED_TRACE("map " + std::to_string(id));
    game::MasterDataSet alone = *game::BuiltInMasterData();
    alone.maps[5] = alone.maps[static_cast<size_t>(id)];
    game::InstallMasterData(&alone);
    NewGame(7);
    const auto starts = game::StartBuildings(id);
    ASSERT_EQ(starts.size(), std::vector<size_t>({9, 15, 19, 25, 22, 113})[static_cast<size_t>(id)]);
    for (size_t i = 0; i < starts.size(); ++i) {
      const auto& [kind, row, col] = starts[i];
      SCOPED_TRACE("building " + std::to_string(i));
      for (const auto& [r, c] : Footprint(kind, row, col)) {
        ASSERT_TRUE(r >= 2 && c >= 2 && r < GameMain::MapRows - 2 && c < GameMain::MapCols - 2);
        EXPECT_EQ(GameMain::TileGrid[r][c], 0) << r << "," << c;
        EXPECT_EQ(GameMain::HeightGrid[r][c] % 20, 0) << r << "," << c;
      }
      EXPECT_EQ(GameMain::PlaceBuilding(kind, row, col, 0, 1, 0), static_cast<int32_t>(i));
    }
  }
  game::InstallMasterData(nullptr);
  EXPECT_TRUE(game::CheckMapStarts().empty()) << game::CheckMapStarts()[0];
}

TEST_F(GameDataRecord, EachMapLoadsAsItsSourceDescribes) {
  for (int32_t id : {0, 1, 2, 3, 4, 5, 7}) {
    SCOPED_TRACE("map " + std::to_string(id));
    const datagen::MapSource source = Source(id <= 5 ? id : 5);
    NewGame(id);
    EXPECT_EQ(GameMain::MapRows, source.rows);
    EXPECT_EQ(GameMain::MapCols, source.cols);
    EXPECT_LE(std::max(GameMain::MapRows, GameMain::MapCols), 31);
    EXPECT_EQ(data_dump::MapGrids(), SourceGrids(source));
    // Two adjacent roads on row 0 or column 0 would send the road rules outside the grids.
    for (int32_t i = 0; i + 1 < 31; ++i) {
      EXPECT_FALSE(GameMain::TileGrid[0][i] == 1 && GameMain::TileGrid[0][i + 1] == 1) << "row 0, column " << i;
      EXPECT_FALSE(GameMain::TileGrid[i][0] == 1 && GameMain::TileGrid[i + 1][0] == 1) << "column 0, row " << i;
    }
    // Roads carry the shapes the game's road rules give them: laying each again changes nothing.
    std::vector<int16_t> shapes;
    for (int32_t r = 0; r < GameMain::MapRows; ++r)
      for (int32_t c = 0; c < GameMain::MapCols; ++c) shapes.push_back(GameMain::ObjectGrid[r][c]);
    for (int32_t r = 0; r < GameMain::MapRows; ++r)
      for (int32_t c = 0; c < GameMain::MapCols; ++c)
        if (GameMain::TileGrid[r][c] == 1) GameMain::MatchTileRule(r, c, 0, 0);
    size_t n = 0;
    for (int32_t r = 0; r < GameMain::MapRows; ++r)
      for (int32_t c = 0; c < GameMain::MapCols; ++c, ++n)
        EXPECT_EQ(GameMain::ObjectGrid[r][c], shapes[n]) << r << "," << c;
    if (id == 7) {
      EXPECT_EQ(GameMain::BuildingSlots, 0);
      continue;
    }
    // The camera centre lies over a playable tile (diamonds 60 x 30, row and column down-right).
    const double u = (GameMain::CameraCentreX - 30) / 30.0, v = (GameMain::CameraCentreY - 15) / 15.0;
    const int32_t row = static_cast<int32_t>(std::lround((u + v) / 2)),
                  col = static_cast<int32_t>(std::lround((v - u) / 2));
    EXPECT_TRUE(row >= 2 && col >= 2 && row < GameMain::MapRows - 2 && col < GameMain::MapCols - 2)
        << "camera over " << row << "," << col;
  }
}

// The ground reads as one surface: neighbouring cells meet at the same height at every shared
// corner (a step without its slope leaves a hole down to the sky), and open ground on a slope
// carries a ground code the ground pass draws (it draws no sloped piece for code 0). Maps 2 and 3
// still hold steps without slopes (a road at a hill's foot, cliffs of two levels) and are left out
// of the first check.
TEST_F(GameDataRecord, TheGroundMeetsAtEveryCornerAndEverySlopeIsDrawn) {
  // Raised corners by slope shape: top, right, bottom, left on the screen.
  static const char* const kRaised[13] = {"0000", "1100", "1001", "0011", "0110", "1000", "1101",
                                          "0001", "0100", "1011", "1110", "0111", "0010"};
  for (int32_t id = 0; id <= 5; ++id) {
    SCOPED_TRACE("map " + std::to_string(id));
    NewGame(id);
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, std::string>> corners;
    for (int32_t r = 2; r < GameMain::MapRows - 2; ++r)
      for (int32_t c = 2; c < GameMain::MapCols - 2; ++c) {
        const int32_t h = GameMain::HeightGrid[r][c], shape = h % 20;
        ASSERT_TRUE(shape >= 0 && shape <= 12) << r << "," << c;
        if (GameMain::TileGrid[r][c] == 0 && shape != 0) EXPECT_GE(GameMain::ObjectGrid[r][c], 1) << r << "," << c;
        if (id == 2 || id == 3) continue;
        // The top corner of cell (r, c) is grid point (r, c); right (r + 1, c), bottom (r + 1, c + 1), left (r, c + 1).
        const std::pair<int32_t, int32_t> points[4] = {{r, c}, {r + 1, c}, {r + 1, c + 1}, {r, c + 1}};
        for (int32_t k = 0; k < 4; ++k) {
          const int32_t z = h / 20 + (kRaised[shape][k] - '0');
          const std::string cell = std::to_string(r) + "," + std::to_string(c);
          const auto [it, added] = corners.emplace(points[k], std::make_pair(z, cell));
          EXPECT_TRUE(added || it->second.first == z) << "cell " << cell << " meets " << it->second.second
                                                      << " at another height";
        }
      }
  }
}

TEST_F(GameDataRecord, TheInventoryCountsTextsTablesAndMaps) {
  const std::vector<std::string> lines = data_dump::GameDataInventory(DataPath(""));
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("master table building_kinds: 110 rows"));
  EXPECT_TRUE(has("master table kind_levels: 158 rows"));
  EXPECT_TRUE(has("texts map: 64 ids, ja 64, en 64"));
  EXPECT_TRUE(has("map 5: 28 x 28, 113 of 113 start buildings placed"));
  EXPECT_TRUE(has("map 0: 23 x 23, 9 of 9 start buildings placed"));
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// Report 3 and the final evaluation name the map they are played on, in both languages: map 0
// and map 5, the one added to the map table.
TEST_F(GameDataRecord, TheReportAndTheFinalEvaluationNameTheMap) {
  for (int32_t language : {0, 1}) {
    for (int32_t map : {0, 5}) {
      vmf::Language::ForcedIndex = language;
      vmf::Language::ClearCache();
      NewGame(map);
      auto g = rt::New<vmf::DrawContext>(240, 240);
      g->get_CurrentStyle()->Set(1, true);
      GameMain::DefaultDrawContext = g;
      rt::Ref<GameMain> scene = rt::New<GameMain>();
      const datagen::TextRow* row = SourceTexts().Find("MapName" + std::to_string(map));
      ASSERT_NE(row, nullptr);
      const std::string name = language == 0 ? row->ja : row->en;
      const std::string where = "map " + std::to_string(map) + " language " + std::to_string(language);
      ASSERT_TRUE(GameMain::QueueEvent(9, 3, 0));
      scene->ProcessEvents();
      const std::string report = GameMain::MessageLogTextB[0].ToUtf8();
      EXPECT_NE(report.find(name), std::string::npos) << where << ": " << report;
      EXPECT_EQ(report.find('{'), std::string::npos) << where << ": " << report;
      CloseWindows();
      ASSERT_TRUE(GameMain::QueueEvent(5, 0, 0));
      scene->ProcessEvents();
      std::string shown;
      for (int32_t i = 0; i < GameMain::NoticeLineCount; ++i) shown += GameMain::NoticeLines[i].ToUtf8();
      EXPECT_NE(shown.find(name), std::string::npos) << where << ": " << shown;
      EXPECT_EQ(shown.find('{'), std::string::npos) << where << ": " << shown;
      CloseWindows();
      EXPECT_EQ(GameMain::EventErrorCount, 0) << where;
    }
  }
  // The translations cached in English must not reach the tests after this one.
  vmf::Language::ForcedIndex = -1;
  vmf::Language::ClearCache();
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// The data build's walk check: every shipped start town walks, and one lane taken away (map 1's
// lane by the harbour workshop) leaves a home whose work is 19 steps off, named with what it
// cannot reach.
TEST_F(GameDataRecord, EveryStartHomeWalksToWorkAndAShop) {
  const auto finish = [] {
    for (int32_t pass = 0; pass < 2000; ++pass) GameMain::RunConstructionPass();
  };
  for (int32_t map = 0; map <= 5; ++map) {
    NewGame(map);
    finish();
    EXPECT_EQ(game::CheckStartWalks(map), std::vector<std::string>{}) << "map " << map;
  }
  NewGame(1);
  ASSERT_EQ(GameMain::TileGrid[13][15], 1);
  GameMain::TileGrid[13][15] = 0;
  finish();
  EXPECT_EQ(game::CheckStartWalks(1),
            std::vector<std::string>{"map 1: home 1 (kind 3 at 18,16) reaches no work place within 12 steps "
                                     "(nearest 19 steps)"});
}

}  // namespace
}  // namespace game_test
