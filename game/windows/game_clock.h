// One game tick of the menu-time counters: the frame counter always, the two animation counters
// only while no menu is open and the placement modes allow them, the tick count always.
#pragma once

namespace game {

class GameClock {
 public:
  static void Tick();
};

}  // namespace game
