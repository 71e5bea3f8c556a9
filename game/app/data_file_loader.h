// Reads the saved settings file without touching the live application object and answers, under
// ScoreKey, the first five best scores of the system record as (map number, score) pairs. It also
// hands out the save key holder. No caller in the game yet; the save-data handler will serve it.
#pragma once

#include <cstdint>

#include "framework/storage/record_table.h"
#include "game/app/app_manager.h"
#include "runtime/array.h"
#include "runtime/ordered_map.h"
#include "runtime/string.h"

namespace game {

class DataFileLoader : public rt::Object {
  RT_CLASS("game.DataFileLoader")

 public:
  static constexpr const char* ScoreKey = "scores";
  using Result = rt::OrderedMap<rt::String, rt::Array<rt::Array<int64_t>>>;

  // The settings record of file 0 of store 0; null when the file is missing, empty, damaged or
  // unreadable.
  static rt::Ref<vmf::RecordTable> ReadSettingsRecord();
  // False (no answer) where ReadSettingsRecord gives null; a null key list raises the null failure.
  static bool Load(const rt::Array<rt::String>& keys, Result& out);
  // A key listed twice raises the argument failure; the record's stream is closed on every path.
  static Result Parse(const rt::Ref<vmf::RecordTable>& record, const rt::Array<rt::String>& keys);
  static rt::Ref<KeyBytes> GetKeyHolder();
};

}  // namespace game
