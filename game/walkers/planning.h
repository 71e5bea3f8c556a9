// The planning sections of the walker loop, run in this order by GameMain::PlanActorTrip for an
// idle walker the planning gate let through: a party outing, the trip choice with its amount,
// then the route search and the departure. b is the start-of-update building index.
#pragma once

#include <cstdint>

#include "game/state/game_main.h"

namespace game {

// A TableJ row is selected and has this id. Inline: every planning walker asks it.
inline bool SelectedTableJIs(int32_t id) {
  return GameMain::SelectedTableJRow >= 0 && GameMain::TableJId[GameMain::SelectedTableJRow] == id;
}

// Whether the walker can cover the way between two tiles: a grid route exists (a length query
// that changes no walker) and some transport row, walking included, reaches that far.
bool RoutePossible(int32_t actor, int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol);

// While one lives, its owner changes none of the state the route searches read (the map grids
// and sizes, the buildings' places, kinds, states and sprites, the kinds' footprints and
// passages, the sprites' flags, the neighbour steps): the searches made meanwhile compare that
// state with their kept copy once, at the first, instead of at every search. Nests.
class RouteStateHold {
 public:
  RouteStateHold();
  ~RouteStateHold();
  RouteStateHold(const RouteStateHold&) = delete;
  RouteStateHold& operator=(const RouteStateHold&) = delete;

  // Whether a hold is open and a search in it already found the state usable (and took it).
  static bool Taken() { return depth_ > 0 && taken_; }
  // Set by a search in an open hold that found the state usable.
  static void NoteTaken() { taken_ = depth_ > 0; }

 private:
  static inline int32_t depth_ = 0;
  static inline bool taken_ = false;
};

// Starts a party outing to a class-4 building with a companion; the party's destination when a
// pair was formed, else -1 (the walker's cooldown tells why it failed).
int32_t StartPartyOuting(int32_t actor, int32_t b);

// The trip's target building, -1 for none: the party's destination when one was just formed
// (partyTarget >= 0), a companion's party destination, or the destination choice; then sets the
// trip amount and the special-visit flag.
int32_t ChooseTrip(int32_t actor, int32_t b, int32_t partyTarget);

// Searches the route to the target tile and departs the walker, or counts the failure (a wait
// of 50 ticks, the fifth failure in a row resets the walker). Returns the route length, negative
// when there is no route, and 0 without a target tile (nothing happens then).
int32_t DepartActor(int32_t actor, int32_t target, int32_t targetRow, int32_t targetCol, int32_t b);

// What the walkers' planning and home upgrades have done since the record was last cleared, for
// the run program and tests: nothing here is part of the game state.
struct TripRecord {
  // Departures by the class of their destination (2 leisure, 3 work, 4 party), home separately.
  static inline int64_t Leisure = 0, Work = 0, Party = 0, Home = 0, Other = 0;
  static inline int64_t FailedSearches = 0, PartiesFormed = 0, HomeUpgrades = 0;
  static void Clear() { Leisure = Work = Party = Home = Other = FailedSearches = PartiesFormed = HomeUpgrades = 0; }
};

}  // namespace game
