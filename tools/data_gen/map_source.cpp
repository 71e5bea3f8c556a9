/*
 * Turns a map's text into a MapSource in one pass over its lines. Outside a grid a line is a
 * keyword with tab-separated cells; tiles, levels and terrain switch to grid mode, where the next
 * lines are taken as rows until the grid is full. The size must therefore come before the grids,
 * and the legend before the tiles. A failed check throws, so the caller never gets a half-read
 * map.
 */
#include "tools/data_gen/map_source.h"

#include "tools/tsv/tsv.h"

namespace datagen {

using vmf_tools::DataError;
using vmf_tools::ParseInt;
using vmf_tools::ReadFile;
using vmf_tools::Split;

namespace {

constexpr const char* kTerrainChars = "0123456789abc";

}  // namespace

char TerrainChar(int code) { return code >= 0 && code <= 12 ? kTerrainChars[code] : '?'; }

// Undoes TerrainChar: '7' gives 7 and 'b' gives 1 + 10 = 11. It relies on the parser having let in
// only 0 to 9 and a to c.
int MapSource::Terrain(int r, int c) const {
  const char ch = terrain[static_cast<size_t>(r)][static_cast<size_t>(c)];
  return ch <= '9' ? ch - '0' : ch - 'a' + 10;
}

MapSource ParseMapSource(const std::string& path, const std::string& text) {
  MapSource map;
  map.path = path;
  const std::vector<std::string> lines = Split(text, '\n');
  // Takes the index from 0 and prints the line from 1. It always throws, so the code after a call
  // can count on the check having passed.
  const auto fail = [&](size_t i, const std::string& what) -> void {
    throw DataError(path + ":" + std::to_string(i + 1) + ": " + what);
  };
  if (text.find('\r') != std::string::npos) fail(0, "line ends must be LF only");
  std::vector<std::string>* grid = nullptr;
  std::string gridName;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (grid) {
      // While rows are missing, every line counts as one, so a blank line or a # comment inside a
      // grid fails the width check or the character check.
      if (static_cast<int>(grid->size()) < map.rows) {
        if (static_cast<int>(line.size()) != map.cols)
          fail(i, gridName + " row " + std::to_string(grid->size()) + " has " + std::to_string(line.size()) +
                      " characters, not " + std::to_string(map.cols));
        for (size_t c = 0; c < line.size(); ++c) {
          const char ch = line[c];
          const bool ok = gridName == "tiles"    ? map.legend.count(ch) > 0
                          : gridName == "levels" ? ch >= '0' && ch <= '9'
                                                 : (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'c');
          if (!ok)
            fail(i, gridName + ": '" + std::string(1, ch) + "' at column " + std::to_string(c) + " is not allowed");
        }
        grid->push_back(line);
        continue;
      }
      // The grid is full, and this same line goes on to be read as a keyword line.
      grid = nullptr;
    }
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> cells = Split(line, '\t');
    const std::string& key = cells[0];
    if (key == "name" && cells.size() == 2) {
      map.nameId = cells[1];
    } else if (key == "size" && cells.size() == 3) {
      map.rows = ParseInt(cells[1], path + ":" + std::to_string(i + 1) + ": rows");
      map.cols = ParseInt(cells[2], path + ":" + std::to_string(i + 1) + ": columns");
      if (map.rows < 5 || map.cols < 5 || map.rows > 31 || map.cols > 31) fail(i, "a map is 5 x 5 to 31 x 31 tiles");
    } else if (key == "legend" && cells.size() >= 3 && cells[1].size() == 1) {
      const int kind = ParseInt(cells[2], path + ":" + std::to_string(i + 1) + ": tile kind");
      if (kind < 0 || kind > 2) fail(i, "a map places tile kinds 0 to 2; buildings come from the start table");
      // Two characters may stand for the same kind; both are then read, and legendChar keeps the
      // later one.
      map.legend[cells[1][0]] = kind;
      map.legendChar[kind] = cells[1][0];
    } else if ((key == "tiles" || key == "levels" || key == "terrain") && cells.size() == 1) {
      // rows is 0 until a size has been read, and without it the end of a grid could not be found.
      if (map.rows == 0) fail(i, "the size comes before the grids");
      grid = key == "tiles" ? &map.tiles : key == "levels" ? &map.levels : &map.terrain;
      if (!grid->empty()) fail(i, "the " + key + " grid is given twice");
      gridName = key;
    } else {
      fail(i, "expected name, size, legend, tiles, levels or terrain");
    }
  }
  if (map.nameId.empty()) fail(0, "the map has no name");
  // Catches a grid that is absent or cut short by the end of the file: with 20 rows in the size, a
  // missing one is reported as having 0 rows, not 20.
  for (const auto& [name, g] : {std::pair{"tiles", &map.tiles}, {"levels", &map.levels}, {"terrain", &map.terrain}})
    if (static_cast<int>(g->size()) != map.rows)
      fail(lines.size() - 1, std::string("the ") + name + " grid has " + std::to_string(g->size()) + " rows, not " +
                                 std::to_string(map.rows));
  return map;
}

MapSource ReadMapSource(const std::string& path) { return ParseMapSource(path, ReadFile(path)); }

}  // namespace datagen
