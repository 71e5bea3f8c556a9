/*
 * Turns TAB-separated text into rows whose cells are looked up by column name. ReadTsv loads the
 * file and hands its text to ParseTsv, which splits it into lines, takes the first line that is
 * neither empty nor a '#' line as the header, and checks each later row against it. The rows share
 * one name-to-index map with the table, so a row can still resolve names after its Tsv is gone.
 * Bad input ends in a DataError, never in a partial table.
 */
#include "tools/tsv/tsv.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/core/files.h"
#include "runtime/exceptions.h"

namespace vmf_tools {

namespace {
// Get returns a reference, so the empty result needs an object that outlives the call.
const std::string kEmpty;
}

const std::string& TsvRow::Get(const std::string& column) const {
  const auto it = columns->find(column);
  if (it == columns->end()) Fail("no column \"" + column + "\"");
  // With columns a, b, c and a row of two cells, c has index 2, which is not below 2, so it reads
  // as empty.
  return it->second < cells.size() ? cells[it->second] : kEmpty;
}

int TsvRow::Int(const std::string& column) const {
  return ParseInt(Get(column), file + ":" + std::to_string(line) + ": column " + column);
}

void TsvRow::Fail(const std::string& what) const { throw DataError(file + ":" + std::to_string(line) + ": " + what); }

void Tsv::Fail(int line, const std::string& what) const {
  throw DataError(file + ":" + std::to_string(line) + ": " + what);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    // Text without the separator, even empty text, still gives one piece; "a,,b" split on ','
    // gives "a", "" and "b".
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

int ParseInt(const std::string& text, const std::string& where) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  // from_chars stops quietly at the first character it can't use, so "12x" parses as 12 and only
  // the end check rejects it. Overflow shows up in ec.
  if (text.empty() || r.ec != std::errc() || r.ptr != end) throw DataError(where + ": \"" + text + "\" is not a number");
  return v;
}

std::string ReadFile(const std::string& path) {
  // The engine's bounded reader: a FIFO, a device or a folder named by mistake is refused at once.
  constexpr int64_t kMaxSourceBytes = 64 << 20;
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = engine::Files::ReadWhole(path, kMaxSourceBytes);
  } catch (const rt::Exception& e) {
    throw DataError(e.Message().ToUtf8());  // names the file and why
  }
  if (!bytes) throw DataError(path + ": cannot be read");
  return std::string(bytes->begin(), bytes->end());
}

Tsv ParseTsv(const std::string& file, const std::string& text, TsvRows shape, const std::vector<std::string>& required) {
  Tsv t;
  t.file = file;
  if (const size_t cr = text.find('\r'); cr != std::string::npos)
    t.Fail(1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cr), '\n')),
           "a carriage return: line ends must be LF only");
  // Filled through this non-const pointer while the table and its rows see the same map as const.
  auto columns = std::make_shared<std::map<std::string, size_t>>();
  t.columns = columns;
  const std::vector<std::string> lines = Split(text, '\n');
  bool haveHeader = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Counts skipped lines too, so messages match the line an editor shows.
    const int number = static_cast<int>(i) + 1;
    // A final LF leaves an empty last piece, which is dropped here.
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = Split(line, '\t');
    if (!haveHeader) {
      haveHeader = true;
      for (size_t c = 0; c < cells.size(); ++c)
        if (!columns->emplace(cells[c], c).second) t.Fail(number, "the header names column \"" + cells[c] + "\" twice");
      t.header = std::move(cells);
      continue;
    }
    if (cells.size() > t.header.size() || (shape == TsvRows::kFull && cells.size() != t.header.size()))
      t.Fail(number, "the row has " + std::to_string(cells.size()) + " cells, the header " +
                         std::to_string(t.header.size()));
    t.rows.push_back(TsvRow{file, number, std::move(cells), t.columns});
  }
  if (!haveHeader) t.Fail(1, "the file has no header row");
  for (const std::string& c : required)
    if (!t.Has(c)) throw DataError(file + ": the header lacks column \"" + c + "\"");
  return t;
}

Tsv ReadTsv(const std::string& path, TsvRows rows, const std::vector<std::string>& required) {
  return ParseTsv(path, ReadFile(path), rows, required);
}

}  // namespace vmf_tools
