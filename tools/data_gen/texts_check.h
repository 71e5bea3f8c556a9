// The game's text rows (data/texts/<area>.tsv: id, ja, en, note) and the checks every build runs
// over them. A problem names the file and line of the row.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace datagen {

struct TextRow {
  std::string file;
  int line = 0;
  std::string id, ja, en, note;
};

struct TextSet {
  std::vector<TextRow> rows;
  std::map<std::string, size_t> byId;  // row index of each id
  // The row of an id, or null.
  const TextRow* Find(const std::string& id) const;
};

// Reads the rows of the files in order. Problems of single rows (a missing language, a text
// holding a reserved character, placeholders that differ) and of pairs of rows (an id defined
// twice, one Japanese text with two English texts) are appended to `problems`; the rows are read
// on regardless, so one run reports them all.
TextSet LoadTexts(const std::vector<std::string>& files, std::vector<std::string>& problems);
// The same over texts already in memory: one (path, contents) pair per file.
TextSet ParseTexts(const std::vector<std::pair<std::string, std::string>>& files, std::vector<std::string>& problems);

// The placeholders {n} of a text, in order of their numbers.
std::set<int> Placeholders(const std::string& text);

// Appends a problem for every id of `used` that no row defines; `user` names who uses them.
void CheckIdsPresent(const TextSet& texts, const std::vector<std::pair<std::string, std::string>>& used,
                     std::vector<std::string>& problems);

}  // namespace datagen
