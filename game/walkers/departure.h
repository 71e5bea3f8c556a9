// Stand-in of the departure that planning (party outings, trip choice, route search and
// departure) will make, for the run program and tests until planning lands: a walker on foot is
// sent over the grid to the building on a tile.
#pragma once

#include <cstdint>

namespace game {

// Routes the walker from its tile to the building covering (row, col) in route mode and, with a
// way found, departs it as planning will (state 1, destination set, the movement fields
// cleared); returns the route length. Without a way (or without a building there) it counts the
// failure as planning does: a wait of 50 ticks, and the fifth failure in a row resets the walker.
// Returns -1 then.
int32_t SendActor(int32_t actor, int32_t row, int32_t col);

}  // namespace game
