// The section of the step after the flyers: the role rows' pending walker calls become events,
// the walkers move one tick, and the groups' member counts are taken for the group pass.
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/pool_view.h"

namespace game {

rt::Array<uint8_t> GameMain::UpdateWalkers() {
  PendingSections::Note("UpdateWalkers");
  // Read in place: queueing an event and the walker pass replace none of these pools.
  const PoolView<int8_t> calls(RoleTableField06);
  for (int32_t r = 0; r < RoleCount; ++r) {
    // A pending call stays pending while the queue is full, so it is not lost.
    if (calls[r] >= 1 && RoleTableField10[r] >= 0 && QueueEvent(19, RoleTableField10[r], 0)) RoleTableField10[r] = -1;
  }
  UpdateActors();
  rt::Array<uint8_t> counts(ActorPathsField03.Length());
  const PoolView<int32_t> active(ActorActive);
  const PoolView<int16_t> group(ActorsField33);
  const PoolView<uint8_t> members(counts);
  for (int32_t a = 0; a < ActorHighWater; ++a)
    if (active[a] >= 1 && group[a] >= 0) members[group[a]] = static_cast<uint8_t>(members[group[a]] + 1);
  return counts;
}

}  // namespace game
