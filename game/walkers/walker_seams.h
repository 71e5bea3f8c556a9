// A test seam of the walker loop: the sections (boarding and alighting, the passer-by count,
// planning, the home upgrade, the visit routine) tell it their name and walker when they run,
// so tests see the loop's order and gates.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

struct WalkerSeams {
  static inline std::function<void(const char* section, int32_t actor)> Seen;
  static void Note(const char* section, int32_t actor) {
    if (Seen) Seen(section, actor);
  }
};

}  // namespace game
