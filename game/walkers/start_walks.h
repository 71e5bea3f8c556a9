// Whether a loaded map's start town walks: every start home reaches a work place and a shop over
// the roads within the usual walking range (the middle of the characters' on-foot ranges), by the
// route search the walkers use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct StartWalk {
  int32_t slot, kind, row, col;
  int32_t work, shop;  // the shortest route to a work place and to a shop; -1 none by road
};

// The walking range the check holds the homes to.
int32_t StartWalkRange();
// Every home standing on the map GameMain holds, with its shortest routes.
std::vector<StartWalk> StartWalks();
// One line per home of map `mapId` (loaded) that reaches no work place or no shop in range,
// naming the map, the home and what it cannot reach.
std::vector<std::string> CheckStartWalks(int32_t mapId);

}  // namespace game
