// The test seam of the walker loop's sections: each section, real or a stand-in of a part still
// to come (the passer-by count, planning, the home upgrade), tells it its name and walker on
// entry; the stand-ins do nothing else.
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
