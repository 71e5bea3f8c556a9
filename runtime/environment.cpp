/*
 * Finds the user's configuration folder from environment variables read afresh on each call,
 * treating an empty variable like an unset one.
 */
#include "runtime/environment.h"

#include <cstdlib>
#include <string>

namespace rt {

String Environment::ApplicationDataFolder() {
  const char* v = std::getenv("XDG_CONFIG_HOME");
  if (v && *v) return String::FromUtf8(v);
  const char* home = std::getenv("HOME");
  if (home && *home) return String::FromUtf8(std::string(home) + "/.config");
  return String::Empty();
}

}  // namespace rt
