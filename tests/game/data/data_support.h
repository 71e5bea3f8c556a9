// A fresh record over the game's own compiled-in data (master tables, maps, constant tables),
// and the data sources it was built from, read the way the generators read them.
#pragma once

#include <string>
#include <vector>

#include "game/state/game_main.h"
#include "tests/game/support/game_data_record.h"
#include "tools/data_gen/texts_check.h"
#include "tools/tsv/tsv.h"

namespace game_test {

inline std::string DataPath(const std::string& rel) { return std::string(VMF_SOURCE_DIR) + "/data/" + rel; }

inline const datagen::TextSet& SourceTexts() {
  static const datagen::TextSet texts = [] {
    std::vector<std::string> problems;
    std::vector<std::string> files;
    for (const char* area : {"events", "map", "sim", "state"})
      files.push_back(DataPath(std::string("texts/") + area + ".tsv"));
    return datagen::LoadTexts(files, problems);
  }();
  return texts;
}

// The Japanese text of a text id: the key the tables hold.
inline std::string KeyOf(const std::string& id) {
  if (id.empty()) return "";
  const datagen::TextRow* row = SourceTexts().Find(id);
  return row ? row->ja : "<no text " + id + ">";
}

}  // namespace game_test
