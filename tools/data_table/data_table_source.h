// The online data table's source: a "version<TAB>N" line, then a TAB-separated table whose header
// holds the column codes and whose rows are the table's rows ('#' lines and empty lines skipped).
// It becomes the table text (cells joined by ',', lines by LF, no line end after the last) and the
// blob the client reads: int32 version, int32 text length, the UTF-8 text, big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vmf_tools {

struct DataTableSource {
  int32_t version = 0;
  std::string text;
  size_t rows = 0;
};

// A missing version line, a cell holding ',' and the TSV reader's faults raise DataError naming
// the file and line.
DataTableSource ParseDataTableSource(const std::string& file, const std::string& content);
DataTableSource ReadDataTableSource(const std::string& path);
std::vector<uint8_t> DataTableBlob(const DataTableSource& source);

}  // namespace vmf_tools
