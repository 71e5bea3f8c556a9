/*
 * Turns table text into named arrays of 32-bit values and holds the one installed set. StateTables
 * is the single list of names and lengths that parsing, checking and the built-in set follow.
 * ParseStateData builds its result apart from the installed set and throws at the first bad line,
 * so failed text changes nothing. CheckStateData measures whatever was installed against the same
 * list and the same smallest dimensions.
 */
#include "game/state/state_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "runtime/exceptions.h"

namespace game {
namespace {

// Empty until the first install and replaced as a whole by each one. InstalledStateData hands out
// a reference to it, so a holder sees later installs.
StateData g_installed;

[[noreturn]] void Fail(int32_t line, const std::string& what) {
  throw rt::FormatException(rt::String(("state tables, line " + std::to_string(line) + ": " + what).c_str()));
}

// The smallest dimensions the game's code indexes: ledger categories 0 to 6, income and expense,
// three periods; value grid plane 0 rows 0 to 4, columns 0 to 3.
const std::map<std::string, std::vector<int32_t>>& SmallestDimensions() {
  static const std::map<std::string, std::vector<int32_t>> smallest = {{"LedgerDimensions", {7, 2, 3}},
                                                                       {"ValueGridDimensions", {1, 5, 4}}};
  return smallest;
}

// A table without an entry above fits. Otherwise each dimension must reach its minimum: ledger {7,
// 2, 2} fails on the third value, value grid {12, 5, 4} passes.
bool Fits(const std::string& name, const std::vector<int32_t>& values) {
  auto it = SmallestDimensions().find(name);
  if (it == SmallestDimensions().end()) return true;
  for (size_t i = 0; i < it->second.size(); ++i)
    if (i >= values.size() || values[i] < it->second[i]) return false;
  return true;
}

const StateTable* FindTable(const std::string& name) {
  for (const StateTable& t : StateTables())
    if (name == t.Name) return &t;
  return nullptr;
}

}  // namespace

const std::vector<StateTable>& StateTables() {
  static const std::vector<StateTable> tables = {
      {"ValueGridDimensions", 3}, {"ConstTableA66", 66},   {"ConstTableB66", 66},   {"ConstByteTables", 25 + 34},
      {"WorldConstTables", 13 * 12}, {"WalkTableA", 240},  {"WalkTableB", 240},     {"ArcTanTable", 15 * 16},
      {"TerrainConstA", 5},         {"TerrainConstC", 5},  {"TerrainConstD", 5},    {"ActorConstA", 49},
      {"ActorConstB", 49},          {"LedgerDimensions", 3}, {"TerrainTableA", 17}, {"TerrainTableB", 17},
      {"TerrainTableC", 17},        {"AnimatedCells", 47}, {"AnimatedLifts", 47},   {"MarkWidths", 5},
      {"SettingsLayout", 10},       {"OverviewColours", 12}, {"CharacterStripTable", 3},
      {"FloatWidth", 4},            {"FloatHeight", 4},    {"FloatShadowX", 4},     {"FloatShadowY", 4},
      {"FloatShadowWidth", 4},      {"FloatShadowHeight", 4},
      {"ItemPopHeights", 15},       {"BadgeBounceHeights", 7}, {"IncomeBounceHeights", 7},
      {"ExpenseBounceHeights", 10}, {"MoneyRiseOffsets", 16},  {"CoinBounceOffsets", 26},
      {"JumpTable", 29},            {"ExamFrameTable", 53},
      {"CeremonyFrames", 53},
      {"GalleryPoseSequence", 23},
  };
  return tables;
}

StateData ParseStateData(const std::string& text) {
  StateData data;
  std::istringstream lines(text);
  std::string line;
  int32_t lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    std::istringstream cells(line);
    std::string name;
    // A blank line yields no name. '#' counts only at the start of the first word; after the
    // values it would be read as a cell and rejected.
    if (!(cells >> name) || name[0] == '#') continue;
    const StateTable* table = FindTable(name);
    if (!table) Fail(lineNo, "unknown table '" + name + "'");
    if (data.count(name)) Fail(lineNo, "table '" + name + "' given twice");
    std::vector<int32_t> values;
    std::string cell;
    while (cells >> cell) {
      size_t used = 0;
      long long v = 0;
      try {
        // stoll throws on text without a number and on overflow; used is then 0 and the test below
        // fails, as a cell is never empty. For 12x it uses 2 of 3 characters, which fails there
        // too.
        v = std::stoll(cell, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != cell.size() || v < INT32_MIN || v > INT32_MAX) Fail(lineNo, "'" + cell + "' is not a 32-bit number");
      values.push_back(static_cast<int32_t>(v));
    }
    if (static_cast<int32_t>(values.size()) != table->Length)
      Fail(lineNo, "table '" + name + "' needs " + std::to_string(table->Length) + " values, has " +
                       std::to_string(values.size()));
    if (!Fits(name, values)) Fail(lineNo, "table '" + name + "' is smaller than the game indexes");
    // Stored only after every check, so the duplicate test above sees complete tables.
    data[name] = std::move(values);
  }
  return data;
}

void InstallStateData(const StateData& data) { g_installed = data; }

const StateData& InstalledStateData() { return g_installed; }

std::vector<std::string> CheckStateData() {
  std::vector<std::string> missing;
  for (const StateTable& t : StateTables()) {
    auto it = g_installed.find(t.Name);
    // A set can be installed without passing through the parser, so length and dimensions are
    // tested again here.
    if (it == g_installed.end() || static_cast<int32_t>(it->second.size()) != t.Length || !Fits(t.Name, it->second))
      missing.push_back(t.Name);
  }
  return missing;
}

StateData BuiltInStateData() {
  StateData d;
  constexpr double kPi = 3.14159265358979323846;
  // Walk entry k: the x and y step x 100 of direction (k - 60) x 1.5 degrees; 0 degrees along +x,
  // 90 along -y.
  std::vector<int32_t> walkX, walkY;
  for (int32_t k = 0; k < 240; ++k) {
    // k = 60 gives (100, 0) and k = 120 gives (0, -100); the 240 entries make one full turn,
    // starting at -90 degrees.
    const double rad = (k - 60) * 1.5 * kPi / 180.0;
    walkX.push_back(static_cast<int32_t>(std::lround(std::cos(rad) * 100.0)));
    walkY.push_back(static_cast<int32_t>(std::lround(-std::sin(rad) * 100.0)));
  }
  d["WalkTableA"] = walkX;
  d["WalkTableB"] = walkY;
  // Row r, column c: the angle of the step (c, r) in 4096 units per turn.
  std::vector<int32_t> arc;
  // Row 0 is left out, its angle being 0 in each column, so step (c, r) sits at index (r - 1) * 16
  // + c. Step (1, 1) is an eighth of a turn: 512 at index 1.
  for (int32_t r = 1; r < 16; ++r)
    for (int32_t c = 0; c < 16; ++c)
      arc.push_back(static_cast<int32_t>(std::lround(std::atan2(r, c) / (2 * kPi) * 4096.0)));
  d["ArcTanTable"] = arc;
  d["LedgerDimensions"] = {7, 2, 3};
  d["ValueGridDimensions"] = {12, 5, 4};
  // The 7 x 7 tiles around a walker, ring by ring from its own tile outwards (the passer-by
  // count reads the first nine: the tile and its eight neighbours).
  std::vector<int32_t> ringRows, ringCols;
  // The rings hold 1 + 8 + 16 + 24 = 49 tiles, the length of both tables; one index in the two
  // lists names one tile.
  for (int32_t ring = 0; ring <= 3; ++ring)
    for (int32_t dr = -ring; dr <= ring; ++dr)
      for (int32_t dc = -ring; dc <= ring; ++dc)
        if (std::max(std::abs(dr), std::abs(dc)) == ring) {
          ringRows.push_back(dr);
          ringCols.push_back(dc);
        }
  d["ActorConstA"] = ringRows;
  d["ActorConstB"] = ringCols;
  // The drawing and walker tables get small distinct values, so tests see where each is read.
  for (const StateTable& t : StateTables()) {
    // Tables computed above stay; the rest run from -8 to 8 and repeat after 17 entries.
    if (d.count(t.Name)) continue;
    std::vector<int32_t> v;
    for (int32_t i = 0; i < t.Length; ++i) v.push_back(i % 17 - 8);
    d[t.Name] = v;
  }
  return d;
}

}  // namespace game
