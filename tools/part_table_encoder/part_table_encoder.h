// Encodes image part tables (the system itself only reads them): the grid form, a header and
// cells of parts, and the keyed-row form, rows of a four-byte key and parts. Values are written
// as given, so tests can also write tables a reader must refuse (negative counts, cut-off data).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vmf_tools {

// Image index (-1 = the owner), x and y inside the cell, source x, y, width and height.
using PartRecord = std::array<int16_t, 7>;

struct PartCell {
  std::vector<PartRecord> parts;
  // The count byte; default: the number of parts.
  int count = -1000;
};

struct KeyedRow {
  std::array<uint8_t, 4> key{};
  std::vector<PartRecord> parts;
  int count = -1000;
};

struct GridTable {
  int cellWidth = 0, cellHeight = 0;  // written as bytes: 0-254 and 0-255
  int columns = 0, rows = 0;          // signed bytes
  std::vector<PartCell> cells;        // rows x columns, row by row
};

std::vector<uint8_t> EncodeGrid(const GridTable& table);
// rowCount: the count byte; default the number of rows.
std::vector<uint8_t> EncodeKeyed(const std::vector<KeyedRow>& rows, int rowCount = -1000);

// The text form, one item a line ('#' starts a comment):
//   grid CELL_W CELL_H COLUMNS ROWS   then, per cell row by row: cell, followed by its part lines
//   keyed                             then, per row: row K0 K1 K2 K3, followed by its part lines
//   part IMAGE X Y SX SY W H
// Raises std::runtime_error naming the line for a text it cannot read.
std::vector<uint8_t> EncodeText(const std::string& text);

}  // namespace vmf_tools
