#include "tools/language_data/game_texts.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "framework/text/language_texts.h"
#include "tools/tsv/tsv.h"

namespace fs = std::filesystem;

namespace vmf_tools {

namespace {

// What stands for a line break inside the tables entry.
constexpr const char* kBreakStandIn = "\\n";

// An empty text is kept: an English form may be nothing at all (a Japanese name suffix).
void Check(const std::string& text, const std::string& where, const char* language) {
  if (text.empty()) return;
  // The numbered files drop quotes at either end of a text, and the tables entry reads its
  // line-break mark as one.
  if (text.front() == '"' || text.back() == '"')
    throw std::runtime_error(where + ": the " + language + " text begins or ends with '\"'");
  if (text.find(kBreakStandIn) != std::string::npos)
    throw std::runtime_error(where + ": the " + language + " text holds \"\\n\"");
}

int LargestNumber(const std::string& lines) {
  int largest = 0;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    std::string number = line.substr(0, comma);
    number.erase(std::remove(number.begin(), number.end(), '"'), number.end());
    try {
      largest = std::max(largest, std::stoi(number));
    } catch (...) {
    }
  }
  return largest;
}

std::string WithLineEnd(std::string s) {
  if (!s.empty() && s.back() != '\n') s += '\n';
  return s;
}

}  // namespace

std::vector<GameText> ReadGameTexts(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".tsv") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<GameText> texts;
  for (const fs::path& f : files) {
    // A text's place is its file's name and line.
    const Tsv table = ParseTsv(f.filename().string(), ReadFile(f.string()), TsvRows::kMayEndEarly);
    for (const TsvRow& row : table.rows) {
      GameText t;
      t.where = row.file + ":" + std::to_string(row.line);
      if (row.cells.size() < 3) row.Fail("a row needs id, ja and en");
      t.id = row.cells[0];
      t.ja = row.cells[1];
      t.en = row.cells[2];
      Check(t.ja, t.where, "ja");
      Check(t.en, t.where, "en");
      texts.push_back(std::move(t));
    }
  }
  return texts;
}

std::vector<GameText> DistinctTexts(const std::vector<GameText>& texts) {
  std::vector<GameText> out;
  std::map<std::string, size_t> seen;
  for (const GameText& t : texts) {
    if (t.ja.empty()) continue;  // nothing to look up
    auto [it, fresh] = seen.emplace(t.ja, out.size());
    if (fresh) {
      out.push_back(t);
    }
  }
  return out;
}

std::vector<std::string> Conflicts(const std::vector<GameText>& texts) {
  std::vector<std::string> out;
  std::map<std::string, const GameText*> first;
  for (const GameText& t : texts) {
    if (t.ja.empty()) continue;
    auto [it, fresh] = first.emplace(t.ja, &t);
    if (!fresh && it->second->en != t.en)
      out.push_back(t.where + ": \"" + t.ja + "\" is \"" + it->second->en + "\" at " + it->second->where +
                    ", \"" + t.en + "\" here; the containers keep the first");
  }
  return out;
}

std::string TextEntry(const std::vector<GameText>& texts) {
  std::string out;
  for (const GameText& t : DistinctTexts(texts)) {
    // The text table gives these keys the wide dash whatever their row says; left out, they
    // stay as written.
    if (t.ja == vmf::language_texts::kDashKey || t.ja == vmf::language_texts::kDashKeyWide) continue;
    out += t.ja + "\t" + t.en + "\n";
  }
  return out;
}

NumberedFiles NumberedTexts(const std::string& builtInBase, const std::string& builtInEnglish,
                            const std::vector<GameText>& texts) {
  NumberedFiles files{WithLineEnd(builtInBase), WithLineEnd(builtInEnglish)};
  int number = std::max(LargestNumber(builtInBase), LargestNumber(builtInEnglish));
  for (const GameText& t : DistinctTexts(texts)) {
    const std::string n = std::to_string(++number);
    files.primaryBase += n + ",\"" + t.ja + "\"\n";
    files.english += n + ",\"" + t.en + "\"\n";
  }
  return files;
}

}  // namespace vmf_tools
