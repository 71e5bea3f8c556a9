// The device's identity towards the game's web server, kept in the engine's preferences (an
// owner-only file): the stored web value the server issues for this device and the device token,
// twelve characters of a random GUID. Neither is ever written to the log.
#pragma once

#include <cstdint>

#include "runtime/string.h"

namespace game {

class WebIdentity {
 public:
  static constexpr const char* kStoredKey = "game.web.value";
  // Where earlier builds kept the value: the first through the preferences' prefix, the second
  // as a bare engine key. Read once, when the key above was never written, then deleted.
  static constexpr const char* kOldStoredKey = "game.web.stored";
  static constexpr const char* kOldBareStoredKey = "vmf.web.value";
  static constexpr const char* kTokenKey = "game.web.device";
  static constexpr int32_t kTokenLength = 12;
  static constexpr const char* kClearedLog = "Web: the stored web value was cleared";

  // Read on the main thread; a worker waits for it. The empty text when none. A value under an
  // old key moves to the one key first.
  static rt::String GetStoredValue();
  static bool HasStoredValue() { return !GetStoredValue().IsEmpty(); }
  // Main thread (posted and waited for elsewhere); saves the preferences.
  static void SetStoredValue(const rt::String& value);
  static void ClearStored();
  // The stored token; one is made and stored when there is none.
  static rt::String GetDeviceToken();
  // The first twelve characters of a new random GUID in 32-digit form.
  static rt::String CreateDeviceToken();
  // A random GUID's 32 lower-case hexadecimal digits (version 4, from the system's random source).
  static std::string NewGuidDigits();
};

}  // namespace game
