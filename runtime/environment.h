// Folders of the user's environment, as the managed runtime's special folders give them.
#pragma once

#include "runtime/string.h"

namespace rt {

class Environment {
 public:
  // The user's application-data folder: $XDG_CONFIG_HOME, else $HOME/.config; empty when neither is set.
  static String ApplicationDataFolder();
};

}  // namespace rt
