// Route search and departure: the route to the chosen tile, the transport for the trip, the
// balloons of the departure and the walker's fields for travelling.
#include "game/walkers/departure.h"

#include <vector>

#include "game/state/game_main.h"
#include "game/walkers/planning.h"

namespace game {
namespace {

using G = GameMain;

// Row 0 is included here, though DepartActor leaves it out when it lists transports to choose
// from, as 0 in ActorTableGRow means none chosen.
bool SomeRowCovers(int32_t actor, int32_t length) {
  for (int32_t k = 0; k < G::TableGCount; ++k)
    if (G::GetCompositeValue(actor, k) >= length) return true;
  return false;
}

// Departure balloons share the value 40; the pending one from ActorsField17 is set directly in
// DepartActor with 50.
void Balloon(int32_t kind, int32_t sprite) { G::SetSlotStatus(0, kind, 0, 40, sprite); }

void CountDeparture(int32_t actor, int32_t t) {
  // Home is tested first, so a trip home is counted as such whatever the building's kind. Past
  // this point t must be a valid building row.
  if (t == G::ActorsField13[actor]) {
    ++TripRecord::Home;
    return;
  }
  const int32_t kindClass = G::BuildingKindClass[G::BuildingKind[t]];
  (kindClass == 2 ? TripRecord::Leisure : kindClass == 3 ? TripRecord::Work : kindClass == 4 ? TripRecord::Party
                                                                                              : TripRecord::Other) += 1;
}

// The departure's first fields: the links of the last trip released, the route's length, the
// sprite away from home.
void LeaveStart(int32_t i, int32_t length) {
  const int32_t sprite = G::ActorsField27[i];
  G::ResetActorLinks(i);
  // Clears the count kept by CountFailure, so only failures in a row add up to a reset.
  G::ActorsField58[i] = 0;
  G::ActorsField03[i] = 0;
  // DepartActor reads this length back when it lists transports, so LeaveStart has to run before
  // that.
  G::ActorsField04[i] = static_cast<int16_t>(length);
  G::MapSpritesField14[sprite] = 1;
  G::MapSpritesField15[sprite] = 0;
  G::ActorsField46[i] = 0;
}

void SetDestination(int32_t i, int32_t t) {
  G::ActorsField14[i] = static_cast<int16_t>(t);
  G::ActorsField24[i] = 0;
  G::ActorsField15[i] = 0;
  G::ActorsField16[i] = 0;
}

// The trip counter and the travelling state with the movement fields cleared.
void SetTravelling(int32_t i, int32_t t) {
  // Counts trips since the walker was last sent home: 0 for a trip home, otherwise one more than
  // before.
  G::ActorsField12[i] = t == G::ActorsField13[i] ? 0 : static_cast<int8_t>(G::ActorsField12[i] + 1);
  G::ActorsField19[i] = 1;
  G::ActorTimer[i] = 0;
  // Zero in both fields means no start point is kept, so the next search takes the walker's
  // position at that time.
  G::ActorsField47[i] = 0;
  G::ActorsField48[i] = 0;
  G::ActorsField07[i] = 0;
  G::ActorsField08[i] = 0;
  G::ActorsField43[i] = 0;
  G::ActorsField44[i] = 0;
}

void CountFailure(int32_t i) {
  G::ActorsField58[i] = static_cast<int8_t>(G::ActorsField58[i] + 1);
  G::ActorsField06[i] = 50;
  // The fifth failure in a row resets the walker. This comes last, so the reset has the final say
  // over the two fields written above.
  if (G::ActorsField58[i] > 4) G::ResetActor(i);
}

}  // namespace

bool RoutePossible(int32_t actor, int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol) {
  // Mode 0 asks for the length without writing waypoints. The sign is tested first because a
  // failed search's -1 would pass as a length that is easily covered.
  const int32_t length = G::FindGridRoute(actor, fromRow, fromCol, toRow, toCol, 0, 0, 0);
  return length >= 0 && SomeRowCovers(actor, length);
}

// Returns the route length on departure and a negative value on failure. A negative target tile
// returns 0 and changes nothing.
int32_t DepartActor(int32_t i, int32_t t, int32_t tr, int32_t tc, int32_t b) {
  if (tr < 0 || tc < 0) return 0;
  G::SimTraceMarker = 1105;
  // The start point is kept across failed searches, cleared on departure.
  if (G::ActorsField47[i] == 0 && G::ActorsField48[i] == 0) {
    G::ActorsField47[i] = static_cast<int16_t>(G::ActorX[i]);
    G::ActorsField48[i] = static_cast<int16_t>(G::ActorY[i]);
  }
  // A tile is 600 units wide: position 1500 lies in tile 2.
  const int32_t sr = G::ActorsField47[i] / 600, sc = G::ActorsField48[i] / 600;
  const int32_t h = G::ActorsField13[i];
  int32_t length = G::FindGridRoute(i, sr, sc, tr, tc, 1, 0, 0);
  // A route beyond every row's reach counts as failed, except on the way home or to a building of
  // kind class 10. The -2 then leads into the direct ride below.
  if (length >= 0 && !SomeRowCovers(i, length) && t != h && G::BuildingKindClass[G::BuildingKind[t]] != 10)
    length = -2;
  if (length < 0) {
    // The direct ride of a transport with unlimited range.
    G::HistoryCount = 0;
    for (int32_t k = 0; k < G::TableGCount; ++k)
      if (G::GetCompositeValue(i, k) > 998) {
        G::HistoryBuffer[G::HistoryCount] = k;
        G::HistoryCount = G::HistoryCount + 1;
      }
    if (G::HistoryCount > 0) {
      // Replaces the waypoints with a path by way of the two road tiles and returns 1, not a
      // distance. With a length of 1 the transport choices further down find no candidates, so a
      // row drawn here stays.
      length = G::FindAdjacentRoad(i, sr, sc, tr, tc, 1, 0);
      G::ActorTableGRow[i] = static_cast<int8_t>(G::HistoryBuffer[G::Rand(G::HistoryCount)]);
    }
  }
  if (length < 0) {
    // The start point and the old destination are left as they are, and the caller gets the
    // negative length.
    ++TripRecord::FailedSearches;
    CountFailure(i);
    return length;
  }

  const int32_t sprite = G::ActorsField27[i];
  LeaveStart(i, length);

  // Transports that cover the route, for a route of some waypoints and length.
  G::HistoryCount = 0;
  for (int32_t k = 1; k < G::TableGCount; ++k)
    if (G::ActorsField42[i] >= 3 && G::ActorsField04[i] >= 4 && G::GetCompositeValue(i, k) >= G::ActorsField04[i]) {
      G::HistoryBuffer[G::HistoryCount] = k;
      G::HistoryCount = G::HistoryCount + 1;
    }
  // Row 0 can't cover the route and nothing is chosen yet, so one of the listed transports is
  // drawn. With an empty list the walker still departs, with row 0.
  if (G::GetCompositeValue(i, 0) < length && G::ActorTableGRow[i] == 0) {
    if (G::HistoryCount == 0)
      G::DebugLog("departure: no transport covers the route of walker " + rt::String(std::to_string(i).c_str()));
    else
      G::ActorTableGRow[i] = static_cast<int8_t>(G::HistoryBuffer[G::Rand(G::HistoryCount)]);
  }
  if (length > 8 && G::HistoryCount > 0 && G::ActorTableGRow[i] == 0) {
    // Row 0 would do here, but on routes over 8 a transport is taken one time in four. The row is
    // drawn before the chance, so the game's random source advances by two draws either way.
    const int32_t x = G::HistoryBuffer[G::Rand(G::HistoryCount)];
    if (G::Rand(4) == 0) G::ActorTableGRow[i] = static_cast<int8_t>(x);
  }
  SetDestination(i, t);

  if (t >= 0) {
    const int32_t kindClass = G::BuildingKindClass[G::BuildingKind[t]];
    if (kindClass == 3) {
      // A character without a role row counts as role id 0.
      const int32_t role = G::CharacterFlag[G::ActorCharacter[i]];
      const int32_t id = role >= 0 ? G::RoleId[role] : 0;
      // Only a zero is raised to 1; a value already there is kept.
      if (id > 0 && G::ActorsField26[i] == 0) G::ActorsField26[i] = 1;
      const int32_t r = G::Rand(100);
      // The single draw is split: 0 to 24 gives the first balloon, 25 to 49 the second, and 50 to
      // 99 neither. The balloons for the selected rows 3 and 7 come on top of it.
      if (r < 25)
        Balloon(id != 0 ? 40 : 47, sprite);
      else if (r <= 49)
        Balloon(33, sprite);
      if (SelectedTableJIs(3)) Balloon(66, sprite);
      if (SelectedTableJIs(7)) Balloon(68, sprite);
    } else if (kindClass == 2) {
      // The draw is made only when row 6 is selected, so the order of the two tests affects the
      // random sequence.
      if (SelectedTableJIs(6) && G::Rand(4) == 0) Balloon(67, sprite);
    }
  }
  if (G::ActorsField17[i] > 0) {
    G::SetSlotStatus(0, G::ActorsField17[i], 0, 50, sprite);
    // Cleared once shown, so a pending balloon appears on one departure.
    G::ActorsField17[i] = 0;
  }
  // Applies to trips with b equal to home and a bonus row set. With ActorsField33 at -1 it passes
  // one time in three; any other value passes without a draw.
  if (b == h && !(G::ActorsField33[i] == -1 && G::Rand(3) != 0) && G::ActorBonusRow[i] >= 0) G::ActorsField53[i] = 1;
  SetTravelling(i, t);
  if (t >= 0) CountDeparture(i, t);
  return length;
}

int32_t SendActor(int32_t i, int32_t row, int32_t col) {
  // Only tile type 3 holds a building row in ObjectGrid here; other tiles give -1, which skips the
  // search and counts as a failure.
  const int32_t t = G::TileGrid[row][col] == 3 ? G::ObjectGrid[row][col] : -1;
  if (G::ActorsField47[i] == 0 && G::ActorsField48[i] == 0) {
    G::ActorsField47[i] = static_cast<int16_t>(G::ActorX[i]);
    G::ActorsField48[i] = static_cast<int16_t>(G::ActorY[i]);
  }
  // The route goes to the building's own row and column, so any tile it covers leads to the same
  // target. The length isn't checked against the reach of the transports, as it is in DepartActor.
  const int32_t length = t < 0 ? -1
                                : G::FindGridRoute(i, G::ActorsField47[i] / 600, G::ActorsField48[i] / 600,
                                                   G::BuildingRow[t], G::BuildingCol[t], 1, 0, 0);
  if (length < 0) {
    CountFailure(i);
    return -1;
  }
  LeaveStart(i, length);
  SetDestination(i, t);
  SetTravelling(i, t);
  return length;
}

int32_t WanderActors(std::mt19937& random) {
  std::vector<int32_t> open;
  for (int32_t b = 0; b < G::BuildingSlots; ++b)
    if (G::BuildingInUse[b] == 1 && G::BuildingState[b] == 0) open.push_back(b);
  // Returns before any draw, so the caller's random source is untouched when no building is open.
  if (open.empty()) return 0;
  int32_t failed = 0;
  for (int32_t a = 0; a < G::ActorHighWater; ++a) {
    // Passes over walkers that are inactive, still waiting after a failure, or in the middle of a
    // boarding or alighting script.
    if (G::ActorActive[a] < 1 || G::ActorsField06[a] != 0 || G::ActorTimer[a] != 0) continue;
    const int32_t state = G::ActorsField19[a];
    if (state != 0 && !(state == 2 && G::ActorsField05[a] >= 100)) continue;
    const int32_t b = open[random() % open.size()];
    // The draw may pick the building the walker is at; if it starts on that building's own tile,
    // the search finds no route and this counts as a failure.
    if (SendActor(a, G::BuildingRow[b], G::BuildingCol[b]) < 0) ++failed;
  }
  return failed;
}

}  // namespace game
