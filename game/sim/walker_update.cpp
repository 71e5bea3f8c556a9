// The section of the step after the flyers: the role rows' pending walker calls become events,
// the walkers move one tick, and the groups' member counts are taken for the group pass.
#include <cstdint>
#include <cstring>

#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/pool_view.h"

namespace game {
namespace {

// Whether any of the eight calls from `p` is pending (1 to 127).
bool AnyCallIn(const int8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7fULL, kHigh = 0x8080808080808080ULL;
  // A byte's high bit after the sum is set when its low seven bits are not all clear.
  const uint64_t nonZeroLow = ((w & kLow) + kLow) & kHigh;
  return (nonZeroLow & ~w) != 0;
}

}  // namespace

rt::Array<uint8_t> GameMain::UpdateWalkers() {
  PendingSections::Note("UpdateWalkers");
  // Read in place: queueing an event and the walker pass replace none of these pools.
  const PoolView<int8_t> calls(RoleTableField06);
  for (int32_t r = 0; r < RoleCount;) {
    // Few rows have a call pending: eight rows in the pool are looked at together, and passed
    // over when none holds a call.
    if (r + 8 <= RoleCount && r + 8 <= calls.Length() && !AnyCallIn(calls.Data() + r)) {
      r += 8;
      continue;
    }
    for (const int32_t end = r + 8; r < end && r < RoleCount; ++r) {
      // A pending call stays pending while the queue is full, so it is not lost.
      if (calls[r] >= 1 && RoleTableField10[r] >= 0 && QueueEvent(19, RoleTableField10[r], 0)) RoleTableField10[r] = -1;
    }
  }
  UpdateActors();
  rt::Array<uint8_t> counts(ActorPathsField03.Length());
  const PoolView<int32_t> active(ActorActive);
  const PoolView<int16_t> group(ActorsField33);
  const PoolView<uint8_t> members(counts);
  // A count store cannot move the high-water mark: with every slot below it in both pools, the
  // slots are read unchecked.
  const int32_t slots = ActorHighWater;
  if (slots <= active.Length() && slots <= group.Length()) {
    const int32_t* const a = active.Data();
    const int16_t* const g = group.Data();
    for (int32_t k = 0; k < slots; ++k)
      if (a[k] >= 1 && g[k] >= 0) members[g[k]] = static_cast<uint8_t>(members[g[k]] + 1);
  } else {
    for (int32_t k = 0; k < ActorHighWater; ++k)
      if (active[k] >= 1 && group[k] >= 0) members[group[k]] = static_cast<uint8_t>(members[group[k]] + 1);
  }
  return counts;
}

}  // namespace game
