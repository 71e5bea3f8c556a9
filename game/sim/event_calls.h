// The event processor's operations the step calls, through one seam each so the step does not
// depend on where they live. Until the processor's own versions are in, each only records its
// call (the walker loop already rebuilds RoleActorCounts on every simulated tick).
#pragma once

#include "game/sim/pending_sections.h"

namespace game::event_calls {

// Rebuilds the active walkers per role id (RoleActorCounts).
inline void CountByCategory() { PendingSections::Note("CountByCategory"); }
// Sizes the map grids anew after a building was finished.
inline void AllocateMapGrids() { PendingSections::Note("AllocateMapGrids"); }

}  // namespace game::event_calls
