// The end of a walker's visit: what it takes away from the building, then its mood, growth,
// training, shifts and the news and level counts of the visit.
#pragma once

#include <cstdint>

namespace game {

// The role id of a character's role row, -1 for a character without one.
int32_t RoleIdOfCharacter(int32_t character);

// At most one award for the visit just ended; true when the walker took one.
bool GiveVisitAward(int32_t actor);

// The after-visit steps, told whether the walker took an award.
void RunAfterVisit(int32_t actor, bool awarded);

}  // namespace game
