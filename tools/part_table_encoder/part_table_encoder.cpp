/*
 * Encodes part tables, either a grid of cells or a list of keyed rows, as bytes. EncodeText reads
 * the line-based description, checks its ranges and builds the table in memory, then calls
 * EncodeGrid or EncodeKeyed. Those two check nothing themselves, so a caller that fills the
 * structures directly has to keep the values in range.
 */
#include "tools/part_table_encoder/part_table_encoder.h"

#include <sstream>
#include <stdexcept>

namespace vmf_tools {

namespace {

// Keeps the low eight bits only: 256 would be written as 0.
void Byte(std::vector<uint8_t>& out, int v) { out.push_back(static_cast<uint8_t>(v)); }

void Parts(std::vector<uint8_t>& out, const std::vector<PartRecord>& parts) {
  for (const PartRecord& p : parts)
    for (int16_t v : p) {
      // High byte first; the unsigned cast makes the shift work on the bit pattern, so -2 becomes
      // FF FE.
      out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
      out.push_back(static_cast<uint8_t>(v));
    }
}

}  // namespace

std::vector<uint8_t> EncodeGrid(const GridTable& t) {
  std::vector<uint8_t> out;
  Byte(out, t.cellWidth);
  Byte(out, t.cellHeight);
  Byte(out, t.columns);
  Byte(out, t.rows);
  for (const PartCell& c : t.cells) {
    // A count of -1000 means the real number of parts. Any other count is written as given, while
    // the parts still follow in full.
    Byte(out, c.count == -1000 ? static_cast<int>(c.parts.size()) : c.count);
    Parts(out, c.parts);
  }
  return out;
}

std::vector<uint8_t> EncodeKeyed(const std::vector<KeyedRow>& rows, int rowCount) {
  std::vector<uint8_t> out;
  Byte(out, 0xFF);
  Byte(out, rowCount == -1000 ? static_cast<int>(rows.size()) : rowCount);
  for (const KeyedRow& r : rows) {
    // The same -1000 rule applies to the row count above and to each row's part count, which comes
    // before the key bytes.
    Byte(out, r.count == -1000 ? static_cast<int>(r.parts.size()) : r.count);
    for (uint8_t k : r.key) out.push_back(k);
    Parts(out, r.parts);
  }
  return out;
}

std::vector<uint8_t> EncodeText(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool grid = false, keyed = false;
  GridTable table;
  std::vector<KeyedRow> rows;
  auto fail = [&](const std::string& why) {
    throw std::runtime_error("line " + std::to_string(number) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++number;
    // A '#' starts a comment anywhere in the line; lines left without a word are skipped but still
    // counted.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    // Takes exactly n numbers and refuses anything after them, so ints(0) just checks that the
    // line ends. "7.5" fails as well: 7 is read and ".5" is left over.
    auto ints = [&](int n) {
      std::vector<int> v(static_cast<size_t>(n));
      for (int& x : v)
        if (!(words >> x)) fail("expected " + std::to_string(n) + " numbers after " + word);
      std::string extra;
      if (words >> extra) fail("unexpected '" + extra + "'");
      return v;
    };
    if (word == "grid") {
      if (grid || keyed) fail("a second table header");
      auto v = ints(4);
      for (int x : v)
        if (x < 0 || x > 255) fail("header values are 0-255");
      // Columns and rows stop at 127, as do parts and keyed rows, while the cell sizes may use the
      // whole byte.
      if (v[2] > 127 || v[3] > 127) fail("at most 127 columns and rows");
      table.cellWidth = v[0], table.cellHeight = v[1], table.columns = v[2], table.rows = v[3];
      grid = true;
    } else if (word == "keyed") {
      if (grid || keyed) fail("a second table header");
      ints(0);
      keyed = true;
    } else if (word == "cell") {
      if (!grid) fail("cell outside a grid table");
      ints(0);
      table.cells.emplace_back();
    } else if (word == "row") {
      if (!keyed) fail("row outside a keyed table");
      auto v = ints(4);
      KeyedRow r;
      for (int i = 0; i < 4; ++i) {
        if (v[static_cast<size_t>(i)] < 0 || v[static_cast<size_t>(i)] > 255) fail("key values are 0-255");
        r.key[static_cast<size_t>(i)] = static_cast<uint8_t>(v[static_cast<size_t>(i)]);
      }
      rows.push_back(r);
    } else if (word == "part") {
      auto v = ints(7);
      PartRecord p{};
      for (size_t i = 0; i < 7; ++i) {
        // Checked before the cast, which would otherwise wrap 32768 to -32768.
        if (v[i] < -32768 || v[i] > 32767) fail("part values are 16-bit");
        p[i] = static_cast<int16_t>(v[i]);
      }
      // A part belongs to the cell or row opened last. The header checks keep grid and keyed from
      // both being set, so at most one branch applies.
      std::vector<PartRecord>* parts = grid && !table.cells.empty() ? &table.cells.back().parts
                                       : keyed && !rows.empty()     ? &rows.back().parts
                                                                    : nullptr;
      if (!parts) fail("part before its cell or row");
      if (parts->size() >= 127) fail("at most 127 parts a cell or row");
      parts->push_back(p);
    } else {
      fail("unknown item '" + word + "'");
    }
  }
  if (grid) {
    // Known only once all lines are read, so no line is named: 3 columns and 2 rows need exactly 6
    // cell lines, those without parts included.
    if (static_cast<int>(table.cells.size()) != table.columns * table.rows)
      throw std::runtime_error("the grid lists " + std::to_string(table.cells.size()) + " cells, not " +
                               std::to_string(table.columns * table.rows));
    return EncodeGrid(table);
  }
  if (keyed) {
    if (rows.size() > 127) throw std::runtime_error("at most 127 rows");
    return EncodeKeyed(rows);
  }
  throw std::runtime_error("no table: the text needs a grid or keyed line");
}

}  // namespace vmf_tools
