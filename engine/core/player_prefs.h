// The engine's key-value preference store: ints, floats and texts by key, kept in one JSON file a
// person can read and edit (its layout is described in player_prefs.cpp) under the configuration
// folder. Save writes a temporary file and renames it over the old one, so a failed or interrupted
// save never loses the values saved before.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/string.h"

namespace engine {

class PlayerPrefs {
 public:
  static int32_t GetInt(const rt::String& key, int32_t defaultValue = 0);
  static float GetFloat(const rt::String& key, float defaultValue = 0.0f);
  static rt::String GetString(const rt::String& key, const rt::String& defaultValue = rt::String::Empty());
  static void SetInt(const rt::String& key, int32_t value);
  static void SetFloat(const rt::String& key, float value);
  static void SetString(const rt::String& key, const rt::String& value);
  static bool HasKey(const rt::String& key);
  static void DeleteKey(const rt::String& key);
  static void DeleteAll();
  // Writes the store to its file; false (and the old file untouched) when the write fails.
  static bool Save();

  // Where the store lives; the hosts set it from the persistent data path before the first use.
  // Changing it drops the values in memory and loads that file.
  static void SetFilePath(const std::string& path);
  static std::string FilePath();
  // Adds the values of a file in the earlier binary form, for keys the store does not hold yet;
  // false when the file cannot be read or is not of that form (nothing is added then).
  static bool ImportLegacyFile(const std::string& path);
  // Changes whenever a value may have changed (a set, a delete, a load, a new path): a reader that
  // asks often keeps its answer while the revision stays.
  static uint64_t Revision();
  // Forgets everything in memory without touching the file (tests).
  static void ResetForTests();
};

}  // namespace engine
