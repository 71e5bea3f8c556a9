// Departures made from outside planning, for the run program's scripts and tests: a walker sent
// on foot to a building, and walkers sent at random.
#pragma once

#include <cstdint>
#include <random>

namespace game {

// Routes the walker from its tile to the building covering (row, col) in route mode and, with a
// way found, departs it on foot with planning's departure fields (no transport, no balloons);
// returns the route length. Without a way (or without a building there) it counts the failure
// as planning does: a wait of 50 ticks, and the fifth failure in a row resets the walker.
// Returns -1 then.
int32_t SendActor(int32_t actor, int32_t row, int32_t col);

// Sends every idle walker, and every walker that has visited for 100 ticks, to an open building
// drawn from the caller's own random source, never from the game's. Returns the failed
// searches.
int32_t WanderActors(std::mt19937& random);

}  // namespace game
