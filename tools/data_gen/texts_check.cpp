/*
 * Gathers text rows from several tab-separated files into one set indexed by id, and turns faults
 * into messages rather than stopping at the first. LoadTexts reads the files and passes paths and
 * contents to ParseTexts, which checks a row by itself and then against the rows kept before it,
 * so file order decides which row counts as first. The problems list is only appended to.
 * CheckIdsPresent needs the finished set.
 */
#include "tools/data_gen/texts_check.h"

#include "tools/tsv/tsv.h"

namespace datagen {

using vmf_tools::DataError;
using vmf_tools::ReadFile;
using vmf_tools::Tsv;
using vmf_tools::TsvRow;

namespace {

// Characters no text may hold: the argument separator of templates, the part separator, the
// no-translate mark, line breaks of every kind (the separator variants included) and escapes,
// which the compiled tables would turn into control characters.
const std::vector<std::pair<std::string, std::string>>& Forbidden() {
  // Pairs the bytes to search for with the name a problem gives them; U+2028 is written as its
  // three UTF-8 bytes, so a plain substring search finds it.
  static const std::vector<std::pair<std::string, std::string>> list = {
      {"|", "the argument separator '|'"},
      {"\t", "a TAB"},
      {"\n", "a line feed"},
      {"\r", "a carriage return"},
      {"\b", "the no-translate mark"},
      {"\xE2\x80\xA8", "the line separator U+2028"},
      {"\\", "a backslash escape"},
  };
  return list;
}

// An English cell may stay empty where the note says so: texts such as name suffixes that the
// second language does without.
constexpr const char* kNoEnglishMark = "[no en]";

}  // namespace

// The pointer leads into rows, so it holds only until a row is added.
const TextRow* TextSet::Find(const std::string& id) const {
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : &rows[it->second];
}

// Only one to three digits between braces count: "{12}" gives 12, while "{}", "{1234}" and
// "{name}" give nothing. A repeated number is held once, so comparing two texts ignores how often
// and in what order they use it.
std::set<int> Placeholders(const std::string& text) {
  std::set<int> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    size_t j = i + 1;
    int n = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i < 4) n = n * 10 + (text[j++] - '0');
    if (j > i + 1 && j < text.size() && text[j] == '}') out.insert(n);
  }
  return out;
}

TextSet ParseTexts(const std::vector<std::pair<std::string, std::string>>& files, std::vector<std::string>& problems) {
  TextSet set;
  std::map<std::string, size_t> byJa;
  for (const auto& [path, text] : files) {
    Tsv file;
    try {
      file = vmf_tools::ParseTsv(path, text, vmf_tools::TsvRows::kMayEndEarly);
    } catch (const DataError& e) {
      // A TAB inside a text shows as a row with more cells than the header.
      problems.push_back(std::string(e.what()) + " (a text holds a TAB?)");
      continue;
    }
    if (file.header.size() < 4 || file.header[0] != "id" || file.header[1] != "ja" || file.header[2] != "en") {
      problems.push_back(path + ":1: the header must be id, ja, en, note");
      continue;
    }
    for (const TsvRow& r : file.rows) {
      TextRow row;
      row.file = path;
      row.line = r.line;
      const auto cell = [&](size_t i) { return i < r.cells.size() ? r.cells[i] : std::string(); };
      row.id = cell(0);
      row.ja = cell(1);
      row.en = cell(2);
      row.note = cell(3);
      const std::string where = path + ":" + std::to_string(r.line) + ": " + row.id + ": ";
      // A short row is reported here and skips the next test. There, two empty languages pass, an
      // empty English passes only if the note begins with the mark, and an empty Japanese beside
      // English is a problem whatever the note says.
      if (r.cells.size() < 3) {
        problems.push_back(where + "the row lacks " + std::string(r.cells.size() < 2 ? "both languages" : "English"));
      } else if (row.ja.empty() != row.en.empty() && !(row.en.empty() && row.note.rfind(kNoEnglishMark, 0) == 0)) {
        problems.push_back(where + "the row lacks " + std::string(row.ja.empty() ? "Japanese" : "English"));
      }
      for (const auto& [text, lang] : {std::pair{row.ja, "ja"}, std::pair{row.en, "en"}})
        for (const auto& [bad, name] : Forbidden())
          if (text.find(bad) != std::string::npos) problems.push_back(where + "the " + lang + " text holds " + name);
      if (Placeholders(row.ja) != Placeholders(row.en))
        problems.push_back(where + "ja and en hold different placeholders");
      if (set.byId.count(row.id)) {
        const TextRow& first = set.rows[set.byId[row.id]];
        problems.push_back(where + "the id is defined twice (first at " + first.file + ":" +
                           std::to_string(first.line) + ")");
        // The first definition stays in force; the repeated row is dropped before it can enter
        // byJa.
        continue;
      }
      if (!row.ja.empty()) {
        // Later rows are compared with the first row of the same Japanese text. With English A, B,
        // A under three ids, only the second is reported, and all three rows are kept.
        auto it = byJa.find(row.ja);
        if (it != byJa.end() && set.rows[it->second].en != row.en) {
          const TextRow& first = set.rows[it->second];
          problems.push_back(where + "the Japanese text of " + first.id + " (" + first.file + ":" +
                             std::to_string(first.line) + ") with another English text");
        } else if (it == byJa.end()) {
          byJa[row.ja] = set.rows.size();
        }
      }
      // The size before the push is the new row's index, and the id has to be read before the row
      // is moved away.
      set.byId[row.id] = set.rows.size();
      set.rows.push_back(std::move(row));
    }
  }
  return set;
}

TextSet LoadTexts(const std::vector<std::string>& files, std::vector<std::string>& problems) {
  std::vector<std::pair<std::string, std::string>> contents;
  for (const std::string& f : files) {
    try {
      contents.emplace_back(f, ReadFile(f));
    } catch (const DataError& e) {
      problems.push_back(e.what());
    }
  }
  return ParseTexts(contents, problems);
}

void CheckIdsPresent(const TextSet& texts, const std::vector<std::pair<std::string, std::string>>& used,
                     std::vector<std::string>& problems) {
  // An empty id passes as no text; an undefined one is reported for each entry that uses it.
  for (const auto& [id, user] : used)
    if (!id.empty() && !texts.Find(id)) problems.push_back(user + ": text id '" + id + "' is not defined");
}

}  // namespace datagen
