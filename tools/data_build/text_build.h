// The texts and fonts of the resource tree: the tables archive language/tables.vpk, whose text
// entry pairs every Japanese text of data/texts with its English one (the same rows the embedded
// language archive numbers), and the font table fonts.table from data/fonts/fonts.tsv.
#pragma once

#include <filesystem>

namespace vmf_tools {

// Prints the first fault (file and line) and returns false.
bool BuildTextTables(const std::filesystem::path& data, const std::filesystem::path& out);
bool BuildFontTable(const std::filesystem::path& data, const std::filesystem::path& out);

}  // namespace vmf_tools
