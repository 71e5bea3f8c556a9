// The engine's preferences under a per-application key prefix, so applications hosted by one
// program keep apart. The prefix follows the configuration at every call.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace vmf {

class PrefsStore {
 public:
  // Put in front of every key of the home application in shared mode; a base name never starts
  // with it.
  static constexpr const char* kSharedPrefix = "~shared~";
  static constexpr const char* kDeleteAllRefused = "Deleting all preferences is refused while applications share them.";

  static rt::String MakeKey(const rt::String& key);
  static int32_t GetInt(const rt::String& key, int32_t defaultValue = 0);
  static float GetFloat(const rt::String& key, float defaultValue = 0.0f);
  static rt::String GetString(const rt::String& key, const rt::String& defaultValue = rt::String::Empty());
  static void SetInt(const rt::String& key, int32_t value);
  static void SetFloat(const rt::String& key, float value);
  static void SetString(const rt::String& key, const rt::String& value);
  static bool HasKey(const rt::String& key);
  static void DeleteKey(const rt::String& key);
  static void Save();
  // Refused with rt::Exception in shared mode.
  static void DeleteAll();
};

}  // namespace vmf
