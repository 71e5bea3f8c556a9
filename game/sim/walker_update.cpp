// The section of the step after the flyers: the role rows' pending walker calls become events,
// the walkers move one tick, and the groups' member counts are taken for the group pass.
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"

namespace game {

rt::Array<uint8_t> GameMain::UpdateWalkers() {
  PendingSections::Note("UpdateWalkers");
  for (int32_t r = 0; r < RoleCount; ++r) {
    // A pending call stays pending while the queue is full, so it is not lost.
    if (RoleTableField06[r] >= 1 && RoleTableField10[r] >= 0 && QueueEvent(19, RoleTableField10[r], 0))
      RoleTableField10[r] = -1;
  }
  UpdateActors();
  rt::Array<uint8_t> counts(ActorPathsField03.Length());
  for (int32_t a = 0; a < ActorHighWater; ++a)
    if (ActorActive[a] >= 1 && ActorsField33[a] >= 0)
      counts[ActorsField33[a]] = static_cast<uint8_t>(counts[ActorsField33[a]] + 1);
  return counts;
}

}  // namespace game
