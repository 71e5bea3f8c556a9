// A TAB-separated table with a header row, read for the data builders: UTF-8, LF line ends,
// empty lines and lines starting with '#' skipped. A failure names the file and the line.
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

  // The cell of the named column; empty when the row is short. An unknown column is a fault.
  const std::string& Get(const std::string& column) const;
  int Int(const std::string& column) const;
  // "file:line: what"
  [[noreturn]] void Fail(const std::string& what) const;
};

struct Tsv {
  std::string file;
  std::vector<std::string> header;
  std::shared_ptr<std::map<std::string, size_t>> columns = std::make_shared<std::map<std::string, size_t>>();
  std::vector<TsvRow> rows;

  bool Has(const std::string& column) const { return columns->count(column) != 0; }
};

// Reads the table; required columns must be in the header.
Tsv ReadTsv(const std::string& path, const std::vector<std::string>& required = {});
Tsv ParseTsv(const std::string& text, const std::string& name, const std::vector<std::string>& required = {});

std::vector<std::string> SplitOn(const std::string& s, char sep);
int ParseInt(const std::string& s, const std::string& where);

}  // namespace vmf_tools
