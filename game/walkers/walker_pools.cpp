// The pools seen across passes: the check that each is still the live pool, and the holding of
// the stores when they are seen anew.
#include "game/walkers/walker_pools.h"

namespace game {

const SeenWalkerPools& LastSeenWalkerPools::ForPass() {
  if (seen_ && Live()) {
    seen_->Renew();
  } else {
#define GAME_HOLD_POOL(member, field) held_.field = G::field;
    GAME_SEEN_SLOT_POOLS(GAME_HOLD_POOL)
    GAME_SEEN_OTHER_POOLS(GAME_HOLD_POOL)
#undef GAME_HOLD_POOL
    seen_.emplace();
  }
  return *seen_;
}

bool LastSeenWalkerPools::Live() const {
#define GAME_SAME_POOL(member, field) &&G::field == held_.field
  return true GAME_SEEN_SLOT_POOLS(GAME_SAME_POOL) GAME_SEEN_OTHER_POOLS(GAME_SAME_POOL);
#undef GAME_SAME_POOL
}

}  // namespace game
