// Stand-in of the map input until it lands: the per-tick input replays the run's script, a step
// the run program or a test installs, and counts its calls.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

class GameMain;

struct MapInputScript {
  static inline int32_t Calls = 0;
  static inline std::function<void(GameMain&)> Step;
};

}  // namespace game
