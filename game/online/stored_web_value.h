// The text the game's web server issued for this device, kept in the engine's preferences; it
// travels with the grant requests. The web request scenes register and store it.
#pragma once

#include "engine/core/player_prefs.h"
#include "runtime/string.h"

namespace game {

struct StoredWebValue {
  static constexpr const char* kKey = "vmf.web.value";
  static bool Has() { return Get().Length() > 0; }
  static rt::String Get() { return engine::PlayerPrefs::GetString(kKey); }
  static void Set(const rt::String& value) { engine::PlayerPrefs::SetString(kKey, value); }
};

}  // namespace game
