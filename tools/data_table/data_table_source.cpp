/*
 * Converts the online data table from its tab-separated source to comma-joined text and then to
 * the binary blob. ParseDataTableSource takes the version off the first line that counts and
 * leaves the remainder to the TSV parser; DataTableBlob puts version and length before the text.
 */
#include "tools/data_table/data_table_source.h"

#include "tools/tsv/tsv.h"

namespace vmf_tools {

namespace {

constexpr const char* kVersionKey = "version";

// Taking the value unsigned keeps the shifts plain for a negative version as well; 258 is written
// as 0, 0, 1, 2.
void AppendInt32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

std::string Joined(const std::vector<std::string>& cells, const std::string& where) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    // The table has no quoting: a comma would split the cell.
    if (cells[i].find(',') != std::string::npos) throw DataError(where + ": a cell holds ','");
    line += (i ? "," : "") + cells[i];
  }
  return line;
}

}  // namespace

DataTableSource ParseDataTableSource(const std::string& file, const std::string& content) {
  // The version line is taken out and left empty, so the table's line numbers stay the file's.
  std::vector<std::string> lines = Split(content, '\n');
  DataTableSource out;
  bool found = false;
  // Only the first line that is neither blank nor a comment may be the version; anything else
  // there fails at once.
  for (size_t i = 0; i < lines.size() && !found; ++i) {
    if (lines[i].empty() || lines[i][0] == '#') continue;
    const std::vector<std::string> cells = Split(lines[i], '\t');
    const std::string where = file + ":" + std::to_string(i + 1);
    if (cells.size() != 2 || cells[0] != kVersionKey) throw DataError(where + ": the first line is not \"version<TAB>N\"");
    out.version = ParseInt(cells[1], where);
    lines[i].clear();
    found = true;
  }
  if (!found) throw DataError(file + ": no version line");
  std::string rest;
  for (size_t i = 0; i < lines.size(); ++i) rest += (i ? "\n" : "") + lines[i];
  const Tsv table = ParseTsv(file, rest);
  out.text = Joined(table.header, file + ": header");
  for (const TsvRow& row : table.rows) {
    std::vector<std::string> cells = row.cells;
    // Brings the row to the header's width: under three columns, cells a and b would give "a,b,".
    cells.resize(table.header.size());
    out.text += "\n" + Joined(cells, file + ":" + std::to_string(row.line));
  }
  out.rows = table.rows.size();
  return out;
}

DataTableSource ReadDataTableSource(const std::string& path) { return ParseDataTableSource(path, ReadFile(path)); }

std::vector<uint8_t> DataTableBlob(const DataTableSource& source) {
  std::vector<uint8_t> blob;
  AppendInt32(blob, static_cast<uint32_t>(source.version));
  // The length counts bytes, not characters, so it matches what is appended next.
  AppendInt32(blob, static_cast<uint32_t>(source.text.size()));
  blob.insert(blob.end(), source.text.begin(), source.text.end());
  return blob;
}

}  // namespace vmf_tools
