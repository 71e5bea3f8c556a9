// vmf_sim: runs the game's simulation headless.
//
//   vmf_sim --dump-state                 the record's field index: group, field, type, length, initial
//   vmf_sim --check-data [--fixture]     names the data missing for the record, then loads every map
//                                        of the master data and names a starting building not in place
//   vmf_sim --dump-master-data [--fixture]   every master table, in the current language's layout
//   vmf_sim --map M --dump [--fixture]   the map's grids and its building list after loading
//   vmf_sim --seed S (--weeks N | --years Y) [--speed 0|1] [--fixture] [--map M] [--script FILE]
//           [--dump] [--trace-walker A] [--wander] [--log-events] [--screenshot WEEK:FILE]...
//
// A run starts a game as the boot scene and the menus will (the random source from the seed, the
// master tables registered, a running game, map M loaded when given, the speed setting), pushes
// the map scene on the game's scene stack and runs scene updates until N weeks have rolled over.
// After each rollover it prints one line of key=value pairs:
//   week step money year_in year_out month_in month_out buildings upkeep walkers sprites failed
//   finished building warnings upgrades roads walker_states arrivals failed_searches outside groups
//   reviewed dissolved replacements merges levels chain stage flags flyers drifters statuses
//   encounters periodic milestone_draw events prizes unlocked season combinations score failures
//   autosaves guard
// (buildings: class:count of the buildings in use; upkeep: their weekly upkeep; sprites: map
// sprites in use/high-water mark; failed: refused placements and groups of the script; events: type:count of
// the events the event processor served so far; prizes: prizes booked when windows closed;
// unlocked: kinds made available; combinations: combination ids present; score: the final score;
// groups: walker groups alive; reviewed, dissolved, replacements, merges: group reviews and
// dissolutions, building replacements and merges since the start; levels: id:level of the
// class-5 kinds above level 0; chain: weeks whose step-16 chain raised an event;
// failures: event rules that failed; finished and building: buildings done and
// under construction; warnings: buildings showing the no-road status; upgrades: buildings of kind
// 67; roads: road tiles; walker_states: state:count of the active walkers; arrivals: paths
// ended; failed_searches: sends without a way; outside: walkers off the map; flags: the progress
// flags granted; flyers: with a sprite/over the map; drifters: their kinds/respawns so far;
// statuses: sprite status slots running; encounters: encounter flags raised/the weekly encounter
// counter; periodic: the periodic counter; milestone_draw: the rollover's draw, 0 when the week
// milestones were tested), and at the end
//   ticks=T guard=G missing_images=I
// and, with --dump, the building list. The in-game menu is a player who confirms every window at
// once (game/windows/popup_window.h). --log-events also prints one line per served event when its
// windows have closed: "event type= param= value= states= entries= prize= money=" (the menu
// states closed, the kinds of the log entries written, the prize left pending, the money after).
// A map run starts with the combination scan, as the main scene does. --fixture installs the program's built-in constant tables
// and the fixture master data (until the game's data is built in).
// --script FILE replays map input, on the first tick of a frame, as the map input will:
//   "<update> money <amount> <category>"  books money in that scene update (counted from 1);
//   "WEEK[.STEP] place KIND ROW COL"       tests the placement, then places (no price booked);
//   "WEEK[.STEP] build KIND ROW COL"       buys as the map input's select key in placement mode
//                                          does with the cursor on the tile: a building at its
//                                          price and land price, a road kind's one-tile line at
//                                          its price (a refused placement when nothing is bought);
//   "WEEK[.STEP] remove ROW COL"           removes the building on the tile;
//   "WEEK[.STEP] road ROW COL [LEVEL]"     tests a road of that level (0 when not given), then lays it;
//   "WEEK[.STEP] unroad ROW COL"           removes the level-0 road on the tile;
//   "WEEK[.STEP] send ACTOR ROW COL"       sends the walker on foot to the building on the tile over
//                                          the roads, as planning's departure will (a failed search
//                                          when there is no way or no such walker);
//   "WEEK[.STEP] reset ACTOR"              puts the walker back home (ResetActor);
//   "WEEK[.STEP] event TYPE PARAM VALUE"   queues a game event, as the in-game menu does;
//   "WEEK[.STEP] group A B BUILDING"       fills a free slot of the group table with walkers A and B
//                                          waiting at building slot BUILDING, as the walkers will (a
//                                          refused group when no slot is free, a walker is inactive
//                                          or grouped, or the building is not in use);
// each at the first frame from that week and step on; '#' starts a comment.
// --trace-walker A prints, after every scene update that ran a tick (one tick at speed 0), walker
// A's position, waypoint index/count, approach phase, queue number, seat, state and frame.
// The scene stack's draw follows every update: its logic alone (SceneStack::DrawUnseen), painted
// only for the frames kept: --screenshot WEEK:FILE writes the frame of the first loop pass from
// week WEEK on as a PNG (repeatable). missing_images: the draws of an empty image slot in the
// frames painted (the packs' pictures are not loaded here), counted instead of logged.
// --years Y runs Y years of 48 weeks with the yearly summary and the whole-run checks of
// apps/sim/soak.h; a failed check exits with status 1.
// --wander sends walkers beside their own planning: idle walkers, and walkers that have visited
// for 100 ticks, are sent to buildings drawn from the run's own random source (seeded with S).
// Bad arguments or a bad script line: a message naming it on standard error and exit status 2,
// before the first tick; missing data or a failing map: exit status 1. Refused so: a map the data
// set does not ship, more than 1000 years (or 48000 weeks), a money category outside 0 to 6, a
// placement onto water, a road or a building (the start town's, or one the script placed or a
// road it laid before), and an event no rule takes (event_rules::EventRefusal).
#pragma once

#include <string>
#include <vector>

namespace sim {

int Main(const std::vector<std::string>& args);
// Reads a run script's text as --script FILE does, before any data is loaded: false with the
// message naming the bad line.
bool CheckScript(const std::string& name, const std::string& text, std::string& why);

}  // namespace sim
