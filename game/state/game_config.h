// The game's settings class: its static fields carry the game's values of framework switches, each
// named after the Config field it overrides. The core finds the class through the registry and
// copies the fields over the development defaults by name (Config::ApplySettings).
#pragma once

#include <cstdint>

#include "framework/app/config.h"
#include "runtime/string.h"

namespace game {

class GameConfig : public vmf::Config {
  RT_CLASS("game.GameConfig")

 public:
#define GAME_CONFIG_FIELD(type, name, value) static type name;
#include "game/state/game_config_fields.inc"
#undef GAME_CONFIG_FIELD

  // Makes the class and its fields known to the registry (once).
  static void Register();

  // The game's own switch, no framework field: the image cache's second server.
  static inline bool AlternateServer = false;
};

}  // namespace game
