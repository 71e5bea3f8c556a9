// The events waiting in the game's event queue, in slot order, and the queue emptied.
#pragma once

#include <tuple>
#include <vector>

#include "game/state/game_main.h"

namespace game_test {

using Event = std::tuple<int32_t, int32_t, int32_t>;  // type, param, value

inline std::vector<Event> Queued() {
  using G = game::GameMain;
  std::vector<Event> out;
  for (int32_t i = 0; i < G::EventQueueType.Length(); ++i)
    if (G::EventQueueType[i] != 0) out.emplace_back(G::EventQueueType[i], G::EventQueueParam[i], G::EventQueueValue[i]);
  return out;
}

inline void ClearQueue() {
  using G = game::GameMain;
  for (int32_t i = 0; i < G::EventQueueType.Length(); ++i) G::EventQueueType[i] = 0;
}

}  // namespace game_test
