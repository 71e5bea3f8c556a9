// vmf_sim: runs the game's simulation headless.
//
//   vmf_sim --dump-state                 the record's field index: group, field, type, length, initial
//   vmf_sim --check-data [--fixture]     names the constant tables and texts missing for the record
//   vmf_sim --seed S --weeks N [--speed 0|1] [--fixture] [--script FILE]
//
// A run starts a game as the boot scene and the menus will (the random source from the seed, a
// running game, the speed setting), pushes the map scene on the game's scene stack and runs scene
// updates until N weeks have rolled over, on the fresh record's empty map. After each rollover it
// prints one line of key=value pairs:
//   week step money year_in year_out month_in month_out events autosaves guard
// (events: type:count of the events handed to the event processor so far), and at the end
//   ticks=T guard=G
// --fixture installs the program's built-in constant tables (until the game's data is built in).
// --script FILE replays map input: lines "<update> money <amount> <category>" book money through
// the map input on the first tick of that scene update (counted from 1); '#' starts a comment.
// Bad arguments or a bad script: a message on standard error and exit status 2; missing data:
// exit status 1.
#pragma once

#include <string>
#include <vector>

namespace sim {

int Main(const std::vector<std::string>& args);

}  // namespace sim
