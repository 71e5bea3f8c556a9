// A map's source file (data/maps/mapN.txt): its name id, size, the legend of tile characters and
// three character grids, one line per row: tiles (by the legend), height levels (0 to 9) and
// terrain codes (0 to 9, then a, b, c for 10 to 12).
//
//   # comment lines
//   name    MapName0
//   size    ROWS    COLS
//   legend  CHAR    TILE KIND    meaning
//   tiles / levels / terrain, each followed by ROWS lines of COLS characters
#pragma once

#include <map>
#include <string>
#include <vector>

namespace datagen {

struct MapSource {
  std::string path;
  std::string nameId;
  int rows = 0, cols = 0;
  std::map<char, int> legend;      // tile character -> tile kind
  std::map<int, char> legendChar;  // tile kind -> its character
  std::vector<std::string> tiles, levels, terrain;
  int Tile(int r, int c) const { return legend.at(tiles[static_cast<size_t>(r)][static_cast<size_t>(c)]); }
  int Level(int r, int c) const { return levels[static_cast<size_t>(r)][static_cast<size_t>(c)] - '0'; }
  int Terrain(int r, int c) const;
};

// The character of a terrain code, or '?' outside 0 to 12.
char TerrainChar(int code);
// Parses a map source; failures (DataError) name the file and line.
MapSource ParseMapSource(const std::string& path, const std::string& text);
MapSource ReadMapSource(const std::string& path);

}  // namespace datagen
