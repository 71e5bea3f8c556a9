// Stand-in of the departure that planning (party outings, trip choice, route search and
// departure) will make, for the run program and tests until planning lands: a walker on foot is
// sent over the grid to the building on a tile.
#pragma once

#include <cstdint>
#include <random>

namespace game {

// Routes the walker from its tile to the building covering (row, col) in route mode and, with a
// way found, departs it as planning will (state 1, destination set, the movement fields
// cleared); returns the route length. Without a way (or without a building there) it counts the
// failure as planning does: a wait of 50 ticks, and the fifth failure in a row resets the walker.
// Returns -1 then.
int32_t SendActor(int32_t actor, int32_t row, int32_t col);

// Stands in for planning in runs and benchmarks: every idle walker, and every walker that has
// visited for 100 ticks (the visit routine that ends visits is missing too), is sent to an open
// building drawn from the caller's own random source, never from the game's. Returns the
// failed searches.
int32_t WanderActors(std::mt19937& random);

}  // namespace game
