/*
 * Reads tab-separated text into a header and rows that remember their line numbers, and offers the
 * number, string literal and file output helpers that go with it. ReadTsv chains ReadFile and
 * ParseTsv; callers then fetch cells by column name through Cell or Int. Faults are thrown as
 * DataError, so the first one ends the work.
 */
#include "tools/data_gen/tsv.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace datagen {

// If the header repeats a name, its first column wins. A known column fails too when the row ended
// before it, which can happen only for files parsed without exactColumns.
const std::string& TsvFile::Cell(const TsvRow& row, const std::string& column) const {
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == column) {
      if (i >= row.cells.size()) Fail(row.line, "the row has no '" + column + "' column");
      return row.cells[i];
    }
  Fail(row.line, "the file has no column '" + column + "'");
}

int TsvFile::Int(const TsvRow& row, const std::string& column) const {
  return ParseInt(Cell(row, column), path + ":" + std::to_string(row.line) + ": column '" + column + "'");
}

void TsvFile::Fail(int line, const std::string& what) const {
  throw DataError(path + ":" + std::to_string(line) + ": " + what);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path + ": cannot be read");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives one piece more than there are separators: "a,,b" split on ',' gives "a", "" and "b", and
// an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

TsvFile ParseTsv(const std::string& path, const std::string& text, bool exactColumns) {
  TsvFile file;
  file.path = path;
  if (const size_t cr = text.find('\r'); cr != std::string::npos)
    file.Fail(1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cr), '\n')),
              "a carriage return: line ends must be LF only");
  const std::vector<std::string> lines = Split(text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Counted before the skip below, so comments and blank lines keep the numbers true to the
    // file. The empty piece after a final LF is skipped there too.
    const int lineNo = static_cast<int>(i) + 1;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = Split(line, '\t');
    if (file.header.empty()) {
      file.header = std::move(cells);
      continue;
    }
    if (cells.size() > file.header.size())
      file.Fail(lineNo, "the row has " + std::to_string(cells.size()) + " cells, the header " +
                            std::to_string(file.header.size()));
    if (exactColumns && cells.size() != file.header.size())
      file.Fail(lineNo, "the row has " + std::to_string(cells.size()) + " cells, the header " +
                            std::to_string(file.header.size()));
    file.rows.push_back({lineNo, std::move(cells)});
  }
  if (file.header.empty()) file.Fail(1, "the file has no header row");
  return file;
}

TsvFile ReadTsv(const std::string& path, bool exactColumns) { return ParseTsv(path, ReadFile(path), exactColumns); }

int ParseInt(const std::string& text, const std::string& where) {
  if (text.empty()) throw DataError(where + ": an empty number");
  // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // The end test catches "12x" and a lone "-"; the wider type lets 2147483648 be seen as too large
  // before the cast. strtoll itself would accept a leading space or '+'.
  if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX || text[0] == ' ' || text[0] == '+')
    throw DataError(where + ": '" + text + "' is not a 32-bit number");
  return static_cast<int>(v);
}

std::string CppString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 0x20) {
      char buf[8];
      // Three octal digits are the most an escape takes, so a digit that follows stays text: byte
      // 1 before '7' becomes \0017.
      std::snprintf(buf, sizeof buf, "\\%03o", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out + "\"";
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed open leaves the stream failed, so this test reports that as well.
  if (!out) throw DataError(path + ": cannot be written");
}

}  // namespace datagen
