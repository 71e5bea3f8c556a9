/*
 * Turns tab-separated text into rows whose cells are looked up by column name. ReadTsv loads a
 * file for ParseTsv, which takes the first line that is neither empty nor a comment as the header
 * and splits later ones with SplitOn. The rows share one name-to-index map, which Get searches.
 */
#include "tools/art/tsv.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace vmf_tools {

namespace {
// Get returns a reference, so the empty result for a short row needs an object that outlives the
// call.
const std::string kEmpty;
}

const std::string& TsvRow::Get(const std::string& column) const {
  const auto it = columns->find(column);
  if (it == columns->end()) Fail("no column \"" + column + "\"");
  return it->second < cells.size() ? cells[it->second] : kEmpty;
}

int TsvRow::Int(const std::string& column) const {
  return ParseInt(Get(column), file + ":" + std::to_string(line) + ": column " + column);
}

void TsvRow::Fail(const std::string& what) const {
  throw DataError(file + ":" + std::to_string(line) + ": " + what);
}

std::vector<std::string> SplitOn(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    // Empty pieces are kept so cells stay aligned with their columns: "a\t\tb" gives three, and an
    // empty string gives one.
    const size_t next = s.find(sep, at);
    out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return out;
    at = next + 1;
  }
}

int ParseInt(const std::string& s, const std::string& where) {
  int v = 0;
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, v);
  // from_chars stops at the first character it can't use, so "12x" is caught by the end check;
  // overflow sets ec.
  if (s.empty() || r.ec != std::errc() || r.ptr != end) throw DataError(where + ": \"" + s + "\" is not a number");
  return v;
}

Tsv ParseTsv(const std::string& text, const std::string& name, const std::vector<std::string>& required) {
  Tsv t;
  t.file = name;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') throw DataError(name + ":" + std::to_string(number) + ": CR line end");
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = SplitOn(line, '\t');
    if (t.header.empty()) {
      t.header = cells;
      // If a header name repeats, the last index wins.
      for (size_t i = 0; i < cells.size(); ++i) (*t.columns)[cells[i]] = i;
      continue;
    }
    if (cells.size() > t.header.size())
      throw DataError(name + ":" + std::to_string(number) + ": more cells than the header has");
    t.rows.push_back(TsvRow{name, number, std::move(cells), t.columns});
  }
  if (t.header.empty()) throw DataError(name + ": no header row");
  for (const std::string& c : required)
    if (!t.Has(c)) throw DataError(name + ": the header lacks column \"" + c + "\"");
  return t;
}

Tsv ReadTsv(const std::string& path, const std::vector<std::string>& required) {
  // Binary mode keeps any CR in the text, so ParseTsv can reject it on every platform.
  std::ifstream f(path, std::ios::binary);
  if (!f) throw DataError(path + ": cannot read");
  std::ostringstream s;
  s << f.rdbuf();
  Tsv t = ParseTsv(s.str(), path, required);
  return t;
}

}  // namespace vmf_tools
