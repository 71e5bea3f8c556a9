// Stand-ins of the walker sections later parts of the game build (boarding and alighting, the
// passer-by count, planning, the home upgrade, the visit routine): each does nothing but tell
// the test seam its name and walker.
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
