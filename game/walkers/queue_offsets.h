// The waiting spots in front of a door, in 20/600 of a tile from the door, for the places after
// the capacity: B steps away from the door towards the road, A along it. The door side turns and
// signs them (the waypoint section). Authored here until the game's data build provides them.
#pragma once

#include <array>
#include <cstdint>

namespace game {

inline constexpr std::array<int8_t, 8> QueueOffsetsA = {6, 10, 14, 18, 22, 26, 30, 34};
inline constexpr std::array<int8_t, 8> QueueOffsetsB = {36, 38, 40, 42, 44, 44, 44, 44};

}  // namespace game
