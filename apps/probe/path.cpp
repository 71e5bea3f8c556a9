// vmf_probe path MAPFILE: runs the grid path search over a text map and prints the map with the
// path and its cost. Map cells: a digit is a cell of that cost, '#' a wall, 'S' the start and 'G'
// a goal (both of cost 1); every row has the same length.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "apps/probe/probe.h"
#include "engine/core/files.h"
#include "framework/containers/path_search.h"
#include "runtime/exceptions.h"

namespace {

struct Map {
  std::vector<std::string> rows;
  vmf::IntTriple start{-1, -1, 0};
  std::vector<vmf::IntTriple> goals;
};

// Reads and checks the map; false with a message on stderr for anything malformed.
bool ReadMap(const std::string& file, Map& map) {
  std::istringstream in;
  try {
    const rt::ByteArray bytes = engine::Files::ReadNamedFile(file);
    in.str(std::string(bytes.begin(), bytes.end()));
  } catch (const rt::Exception& e) {
    std::fprintf(stderr, "path: %s\n", e.Message().ToUtf8().c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    map.rows.push_back(line);
  }
  if (map.rows.empty()) {
    std::fprintf(stderr, "path: %s holds no map rows\n", file.c_str());
    return false;
  }
  for (size_t y = 0; y < map.rows.size(); ++y) {
    const std::string& r = map.rows[y];
    if (r.size() != map.rows[0].size()) {
      std::fprintf(stderr, "path: row %zu has %zu cells, row 1 has %zu\n", y + 1, r.size(), map.rows[0].size());
      return false;
    }
    for (size_t x = 0; x < r.size(); ++x) {
      char c = r[x];
      int32_t cx = static_cast<int32_t>(x), cy = static_cast<int32_t>(y);
      if (c == 'S') {
        if (map.start.A >= 0) {
          std::fprintf(stderr, "path: more than one start cell\n");
          return false;
        }
        map.start = vmf::IntTriple(cx, cy, 0);
      } else if (c == 'G') {
        map.goals.emplace_back(cx, cy, 0);
      } else if (c != '#' && (c < '0' || c > '9')) {
        std::fprintf(stderr, "path: unknown cell '%c' at row %zu, column %zu\n", c, y + 1, x + 1);
        return false;
      }
    }
  }
  if (map.start.A < 0 || map.goals.empty()) {
    std::fprintf(stderr, "path: the map needs one start cell S and at least one goal cell G\n");
    return false;
  }
  return true;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vmf_probe path MAPFILE\n");
    return 2;
  }
  Map map;
  if (!ReadMap(args[0], map)) return 2;
  const int32_t h = static_cast<int32_t>(map.rows.size()), w = static_cast<int32_t>(map.rows[0].size());
  rt::Array<rt::Array<int32_t>> grid(h);
  for (int32_t y = 0; y < h; ++y) {
    grid[y] = rt::Array<int32_t>(w);
    for (int32_t x = 0; x < w; ++x) {
      char c = map.rows[y][x];
      grid[y][x] = c == '#' ? -1 : (c == 'S' || c == 'G') ? 1 : c - '0';
    }
  }
  vmf::PathSearch search;
  search.SetGrid(grid);
  auto path = search.FindPath(map.start, map.goals, -1);
  std::vector<std::string> shown = map.rows;
  if (!path.IsNull())
    for (const auto& cell : path) {
      char& c = shown[cell.B][cell.A];
      if (c != 'S' && c != 'G') c = '*';
    }
  for (const auto& r : shown) std::printf("%s\n", r.c_str());
  if (path.IsNull()) {
    std::printf("no path\n");
    return 0;
  }
  const auto& last = path[path.Length() - 1];
  std::printf("cells %d\ncost %d\n", path.Length(), search.Nodes[last.B][last.A]->Cost);
  return 0;
}

probe::Registration reg("path", "MAPFILE", Run);

}  // namespace
