// A test seam at the start of each map tick's input: the game installs no step, so in play it
// only counts the ticks; the simulation tool (vmf_sim) and tests install a step that plays their
// scripted input on the map there.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

class GameMain;

struct MapTickSeam {
  static inline int32_t Calls = 0;
  static inline std::function<void(GameMain&)> Step;
};

}  // namespace game
