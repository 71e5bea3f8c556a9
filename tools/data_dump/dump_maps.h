// The game data subcommands of vmf_data_dump (maps and tables), and what the inventory counts of
// them. The maps print back through the game's own loader, the tables after InitMasterData.
#pragma once

#include <string>
#include <vector>

namespace data_dump {

using Args = std::vector<std::string>;

// map N: the map loaded through GameMain.LoadMap, its grids in the form of its source file.
int DumpMap(const Args& args);
// maps DATA [--walks]: every map checked: the texts name it as its source (DATA/maps) does, in
// both languages, and each start home reaches a work place and a shop by road within walking
// range (--walks: every home's shortest routes). 1 when a check fails, each problem on stderr.
int CheckMaps(const Args& args);
// tables: the row count of every master table and the values of the constant tables.
int DumpTables(const Args& args);

// The grids of the map GameMain holds in the source file's form: tiles (buildings standing on
// open ground print as open ground), levels and terrain, each headed by its name.
std::string MapGrids();
// Lines for the inventory, read from the source folder DATA: texts per area and language,
// rows per master table, and each map with its size and the start buildings placed.
std::vector<std::string> GameDataInventory(const std::string& dataDir);

}  // namespace data_dump
