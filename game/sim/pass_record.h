// What the weekly rules and the building and group passes have done since the record was last
// cleared, for the run program and tests: nothing here is part of the game state.
#pragma once

#include <cstdint>

namespace game {

struct PassRecord {
  static inline int32_t GroupsReviewed = 0;
  static inline int32_t GroupsDissolved = 0;
  static inline int32_t Replacements = 0;
  static inline int32_t Merges = 0;
  static inline int32_t ChainEvents = 0;  // events the step-16 chain raised
  static void Clear() { GroupsReviewed = GroupsDissolved = Replacements = Merges = ChainEvents = 0; }
  // Called at every week rollover once the week has advanced, before a closing year's ledger
  // period is cleared, so a watcher sees the year's bookings whole.
  static inline void (*WeekRolled)() = nullptr;
};

}  // namespace game
