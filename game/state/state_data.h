// The constant tables of the game state record. A set of tables is installed here before the
// record is initialised: the game's own (GameStateData), the run program's small built-in set or
// a test's fixture file. Tables missing at initialisation leave their arrays zero, and a missing
// dimension table leaves its grid null; CheckStateData names them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

struct StateTable {
  const char* Name;
  int32_t Length;  // values the table must hold
};

// Every table the record copies, with its length.
const std::vector<StateTable>& StateTables();

using StateData = std::map<std::string, std::vector<int32_t>>;

// Parses the table text: one table per line, its name then its values, separated by blanks;
// '#' starts a comment line. Raises rt::FormatException naming the line for a bad number, an
// unknown name, a repeated name, a wrong count of values or dimensions smaller than the game
// indexes (the ledger at least 7 x 2 x 3, the value grid at least 1 x 5 x 4); nothing is
// installed then.
StateData ParseStateData(const std::string& text);

// Installs the tables the next record initialisation copies (replacing any installed before).
void InstallStateData(const StateData& data);
const StateData& InstalledStateData();

// The names of the tables missing from the installed data (or not fitting it), in table order.
std::vector<std::string> CheckStateData();

// The small built-in set of `vmf_sim --fixture` and tests: the direction tables computed, the
// other tables with small authored values.
StateData BuiltInStateData();

// The game's own tables, generated from data/tables into game_data.
StateData GameStateData();

}  // namespace game
