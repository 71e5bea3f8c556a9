/*
 * Checks the parser of map sources by building small map texts, reading one good map and feeding
 * it damaged ones. A helper puts the tile, level and terrain grids into one text with fixed
 * opening lines, so the expected line numbers follow from its layout. Each refusal must come as a
 * DataError that holds the expected words.
 */
#include "tools/data_gen/map_source.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/tsv/tsv.h"

namespace datagen {
namespace {

using vmf_tools::DataError;

std::string Map(const std::string& size, const std::string& tiles, const std::string& levels = "00000\n",
                const std::string& terrain = "00000\n") {
  return "name\tMapName0\nsize\t" + size + "\nlegend\t.\t0\topen ground\nlegend\t#\t1\troad\ntiles\n" + tiles +
         "levels\n" + levels + "terrain\n" + terrain;
}

TEST(MapSource, ReadsTheGridsAndRefusesWhatTheGameCannotLoad) {
  const std::string five = "5\t5";
  const std::string tiles = ".....\n.....\n..#..\n.....\n.....\n";
  const std::string flat = "00000\n00000\n00000\n00000\n00000\n";
  const MapSource ok = ParseMapSource("m.txt", Map(five, tiles, flat, "00000\n00000\n000c0\n00000\n00000\n"));
  EXPECT_EQ(ok.rows, 5);
  EXPECT_EQ(ok.Tile(2, 2), 1);
  // The indices are row, then column, and terrain is a hexadecimal digit: c is 12, the highest
  // code shown to pass, while d is refused below.
  EXPECT_EQ(ok.Terrain(2, 3), 12);
  struct Case {
    const char* name;
    std::string text, problem;
  };
  const Case cases[] = {
      {"too large", Map("32\t5", tiles, flat, flat), "m.txt:2: a map is 5 x 5 to 31 x 31 tiles"},
      {"short row", Map(five, "....\n", flat, flat), "m.txt:6: tiles row 0 has 4 characters, not 5"},
      {"unknown tile", Map(five, ".....\n..X..\n", flat, flat), "m.txt:7: tiles: 'X' at column 2 is not allowed"},
      {"building tiles", "name\tA\nsize\t5\t5\nlegend\tB\t3\tbuilding\n", "m.txt:3: a map places tile kinds 0 to 2"},
      {"terrain code 13", Map(five, tiles, flat, "0000d\n"), "terrain: 'd' at column 4 is not allowed"},
      {"missing grid", "name\tA\nsize\t5\t5\nlegend\t.\t0\tg\nlegend\t#\t1\troad\ntiles\n" + tiles,
       "the levels grid has 0 rows, not 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseMapSource("m.txt", c.text);
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace datagen
