// The TAB-separated tables of data/, read for every data tool: UTF-8, LF line ends, a header row,
// empty lines and lines starting with '#' skipped. A failure (DataError) names the file and line.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vmf_tools {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TsvRow {
  std::string file;
  int line = 0;
  std::vector<std::string> cells;
  std::shared_ptr<const std::map<std::string, size_t>> columns;

  // The cell of the named column; empty when the row ends before it. An unknown column is a fault.
  const std::string& Get(const std::string& column) const;
  // The cell as a whole decimal 32-bit number.
  int Int(const std::string& column) const;
  // "file:line: what"
  [[noreturn]] void Fail(const std::string& what) const;
};

struct Tsv {
  std::string file;
  std::vector<std::string> header;
  std::shared_ptr<const std::map<std::string, size_t>> columns;
  std::vector<TsvRow> rows;

  bool Has(const std::string& column) const { return columns && columns->count(column) != 0; }
  [[noreturn]] void Fail(int line, const std::string& what) const;
};

enum class TsvRows {
  kFull,         // every row has a cell for every column
  kMayEndEarly,  // a row may stop before the last columns, whose cells then read as empty
};

// A row with more cells than the header, a header naming a column twice, a carriage return anywhere
// and a required column missing from the header are faults.
Tsv ParseTsv(const std::string& file, const std::string& text, TsvRows rows = TsvRows::kFull,
             const std::vector<std::string>& required = {});
Tsv ReadTsv(const std::string& path, TsvRows rows = TsvRows::kFull, const std::vector<std::string>& required = {});

// A file's bytes; a file that cannot be read is a fault naming its path.
std::string ReadFile(const std::string& path);
// Splits on one character, keeping empty pieces.
std::vector<std::string> Split(const std::string& text, char separator);
// A whole decimal 32-bit number ("-" allowed, no "+" and no spaces), or a fault naming `where`.
int ParseInt(const std::string& text, const std::string& where);

}  // namespace vmf_tools
