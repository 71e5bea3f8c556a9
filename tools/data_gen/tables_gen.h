// The game state record's constant tables (data/tables/state_tables.tsv) turned into the C++
// source of game::GameStateData. Rows give their values, name a formula the generator knows (the
// arctangent and walk direction tables and the tile neighbourhood offsets), or name a table file
// (source "file", relative to this one) whose row of the same name holds the values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datagen {

struct TablesSource {
  std::string cpp;
  std::map<std::string, std::vector<int32_t>> tables;
};

// The values of a formula table, or an empty list for an unknown name.
std::vector<int32_t> FormulaTable(const std::string& name);
TablesSource GenerateTables(const std::string& tablesFile);

}  // namespace datagen
