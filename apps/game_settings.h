// The game's shipped values of the framework's switches, copied over the development defaults by
// the core's awake. The desktop program is the shipped product, so it takes the device's branches.
#pragma once

#include "framework/app/config.h"

namespace vmf_apps {

class GameSettings : public vmf::Config {
  RT_CLASS("game.GameSettings")

 public:
  static inline bool OffDevice = false;
  static inline bool DebugMode = false;
  static inline bool CountDraws = false;

  // Makes the class and its fields known to the core's search for the settings class.
  static void Register();
};

}  // namespace vmf_apps
