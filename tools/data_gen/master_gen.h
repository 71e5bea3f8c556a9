// The master tables (data/master/*.tsv, one file per table, columns in registration order, text
// columns by text id) turned into the C++ source of the game's compiled-in master data set.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/data_gen/texts_check.h"

namespace datagen {

struct MasterSource {
  std::string cpp;                    // the source defining game::BuiltInMasterData
  std::map<std::string, int> rows;    // rows per table file
  std::vector<std::string> problems;  // file:line: what, for every row that cannot be used
};

// Reads every table of the folder; text ids resolve to their Japanese text, the key the game
// looks texts up by. The map texts come from the maps source (game::BuiltInMapTexts).
MasterSource GenerateMaster(const std::string& masterDir, const TextSet& texts);

}  // namespace datagen
