// Tab-separated source files of data/: UTF-8, LF, a header row, '#' comment lines and blank lines
// skipped. Every failure names the file and its line.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace datagen {

struct DataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TsvRow {
  int line = 0;
  std::vector<std::string> cells;
};

struct TsvFile {
  std::string path;
  std::vector<std::string> header;
  std::vector<TsvRow> rows;
  // The cell of the named column; a missing column stops with the file and line.
  const std::string& Cell(const TsvRow& row, const std::string& column) const;
  int Int(const TsvRow& row, const std::string& column) const;
  [[noreturn]] void Fail(int line, const std::string& what) const;
};

// Reads a file whole; a missing file stops with its path.
std::string ReadFile(const std::string& path);
// Parses the text of a tab-separated file. With exactColumns every row must have as many cells
// as the header; otherwise rows may end early (missing cells read as absent).
TsvFile ParseTsv(const std::string& path, const std::string& text, bool exactColumns = true);
TsvFile ReadTsv(const std::string& path, bool exactColumns = true);
// Splits on one character, keeping empty pieces.
std::vector<std::string> Split(const std::string& text, char separator);
// A whole decimal 32-bit number, or throws DataError with `where`.
int ParseInt(const std::string& text, const std::string& where);
// The text as a C++ string literal (UTF-8 bytes kept, quotes, backslashes and controls escaped).
std::string CppString(const std::string& text);
// Writes the file whole (always, so the build sees the output newer than its sources).
void WriteFile(const std::string& path, const std::string& text);

}  // namespace datagen
