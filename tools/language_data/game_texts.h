// The game's texts (data/texts/*.tsv: id, ja, en, note) as both language containers write them:
// the tables archive's text entry ("ja TAB en" lines) and the embedded language archive's primary
// base file and "en" file, numbered alike. Plain C++: the language-data builder links nothing of
// the framework.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vmf_tools {

struct GameText {
  std::string id, ja, en;
  std::string where;  // "file:line"
};

// Every row of every .tsv of the folder, files in name order. A fault (a short row, a text the
// containers cannot carry) raises std::runtime_error naming the file and line. Empty texts are
// kept; rows without a Japanese text are left out of the containers.
std::vector<GameText> ReadGameTexts(const std::filesystem::path& folder);

// The rows once per Japanese text, in first-seen order, rows without one left out.
std::vector<GameText> DistinctTexts(const std::vector<GameText>& texts);

// One line per row whose Japanese text an earlier row gives another English text: a container
// keyed by the Japanese text holds only the first.
std::vector<std::string> Conflicts(const std::vector<GameText>& texts);

// The tables archive's text entry; the dash keys, which that table rewrites, are left out.
std::string TextEntry(const std::vector<GameText>& texts);

// Numbered lines ("N,\"text\"") of the base file and the translation file: the given built-in
// lines first, unchanged, then the game's texts numbered on from the built-ins' largest number.
struct NumberedFiles {
  std::string primaryBase, english;
};
NumberedFiles NumberedTexts(const std::string& builtInBase, const std::string& builtInEnglish,
                            const std::vector<GameText>& texts);

}  // namespace vmf_tools
