// One tick of every walker: the slot test, the tile lookup and cache, the role count, the
// countdowns, the destination check, the planning gate and the sections in their order.
#include "game/state/game_main.h"
#include "game/walkers/home_upgrade.h"
#include "game/walkers/walker_motion.h"
#include "game/walkers/walker_pools.h"
#include "game/walkers/walker_seams.h"
#include "game/walkers/weighted_distance.h"

namespace game {
namespace {

using G = GameMain;

LastSeenWalkerPools lastSeen;

// The path following, then the step. A walker short of its waypoint and neither queueing nor on
// its final leg is left as it was by the path following (which would only measure the distance and
// set its marker), so the pass measures that itself and steps toward the waypoint it read.
[[gnu::always_inline]] inline void FollowAndStep(const SeenWalkerPools& p, int32_t i, int32_t b) {
  G::SimTraceMarker = 1081;
  const int32_t t = p.Target(i);
  const int32_t reach = walker_motion::ArrivalReach(p, i);
  int32_t wx = p.PathX(i)[t], wy = p.PathY(i)[t];
  const int32_t admission = p.Admission(i);
  const int32_t x = p.X(i), y = p.Y(i);
  if (WeightedDistanceOf(x, y, wx, wy) <= reach || admission == 1 || admission == 2) {
    FollowSeenPath(p, i);
    G::SimTraceMarker = 1107;
    const int32_t target = p.Target(i);
    wx = p.PathX(i)[target];
    wy = p.PathY(i)[target];
  } else {
    G::SimTraceMarker = 1107;
  }
  walker_motion::StepTo(p, i, b, wx, wy);
}
void FollowAndStep(const CheckedWalkerPools&, int32_t i, int32_t b) {
  G::FollowPath(i);
  G::StepActor(i, b);
}
void Fly(const SeenWalkerPools& p, int32_t i) { FlySeen(p, i); }
void Fly(const CheckedWalkerPools&, int32_t i) { G::FlyActor(i); }
// Nearly every walker's sprite lies in the sprite pools: its entries are then read unchecked.
[[gnu::always_inline]] inline void Place(const SeenWalkerPools& p, int32_t i) {
  if (p.HoldsSprite(p.Sprite(i))) [[likely]]
    walker_motion::Place(HeldSpritePools(p), i);
  else
    walker_motion::Place(p, i);
}
void Place(const CheckedWalkerPools&, int32_t i) { G::PlaceActorSprite(i); }

template <class P>
void TickWalker(const P& p, int32_t i) {
  // The anchor of the second figure is taken only in frames 24 to 27: the others pass it by here.
  const auto anchor = [&] {
    G::SimTraceMarker = 1093;
    if (p.Figure(i) >= 24 && p.Figure(i) <= 27) G::CaptureActorAnchor(i);
  };
  if (p.Active(i) < 1) return;
  G::SimTraceMarker = 900;
  const int32_t row = p.X(i) / 600, col = p.Y(i) / 600;
  // The building the walker stood in when its update began, for the whole iteration.
  const int32_t b = p.Tiles(row)[col] == 3 ? p.Objects(row)[col] : -2;
  if (row != p.TileRow(i) || col != p.TileCol(i)) {
    p.TileRow(i) = static_cast<int16_t>(row);
    p.TileCol(i) = static_cast<int16_t>(col);
    if (p.X(i) >= 1200 && p.Y(i) >= 1200 && row < G::MapRows - 2 && col < G::MapCols - 2 && p.Tiles(row)[col] == 1) {
      G::SimTraceMarker = 1102;
      G::CountPassersBy(i, row, col);
    }
  }
  G::SimTraceMarker = 901;
  const int32_t role = p.CharacterRole(p.Character(i));
  if (role >= 0) p.RoleCount(p.RoleIdOf(role)) += 1;
  if (p.Wait(i) > 0) p.Wait(i) -= 1;
  if (p.Cooldown(i) > 0) p.Cooldown(i) -= 1;
  G::SimTraceMarker = 1114;
  // The periodic step leaves a walker alone whose timer neither runs nor is out of range: it is
  // called for those only while a seam watches the sections.
  if (WalkerSeams::Seen || p.Timer(i) >= 1 || p.Timer(i) == -128) G::UpdateActorPeriodic(i);
  G::SimTraceMarker = 902;
  const int32_t state = p.State(i);
  const int32_t d = p.Destination(i);
  if (state != 0 && state != 6 && d >= 0 && !(p.BuildingUsed(d) != 0 && p.BuildingStateOf(d) == 0)) p.State(i) = 0;

  if (p.Wait(i) != 0 || p.Timer(i) != 0) {
    anchor();
    return;
  }
  G::SimTraceMarker = 903;
  const int32_t home = p.Home(i);
  const int32_t convoy = p.Convoy(i);
  const bool convoyOk = convoy == -1 || (convoy >= 0 && G::ActorPathsField16[convoy][0] == i);
  if (home >= 0 && convoyOk && p.State(i) == 0 && (b != home || p.BuildingStateOf(home) == 0)) {
    G::SimTraceMarker = 1103;
    G::PlanActorTrip(i, b);
  }
  G::SimTraceMarker = 1106;
  UpgradeHome(p, i, b);
  if (p.State(i) == 2) G::VisitTick(i);
  if (p.State(i) == 4) G::PartyWaitTick(i);
  if (p.State(i) == 1) FollowAndStep(p, i, b);
  if (p.State(i) == 11) Fly(p, i);
  Place(p, i);
  anchor();
}

// A slot outside some walker pool: rare, and kept out of the pass's own code.
[[gnu::noinline]] void TickChecked(int32_t i) { TickWalker(CheckedWalkerPools{}, i); }

}  // namespace

void GameMain::UpdateActors() {
  // The counts start from zero every pass: a store nothing else holds is cleared in place, which
  // no reader can tell from a new one.
  if (RoleActorCounts.IsSoleReference() && RoleActorCounts.Length() == RoleCountLength)
    RoleActorCounts.Fill(0);
  else
    RoleActorCounts = rt::Array<int32_t>(RoleCountLength);
  // The walker pools are seen in place for the pass (no section replaces one): a slot in every
  // pool is read unchecked, any other through the pools' own checks, failing where they fail.
  // The pools seen are those of the last pass while none has been replaced since.
  const SeenWalkerPools seen = lastSeen.ForPass();
  // The high-water mark is read again before every slot.
  for (int32_t i = 0; i < ActorHighWater; ++i) {
    if (seen.Holds(i)) {
      TickWalker(seen, i);
    } else {
      TickChecked(i);
    }
  }
  SimTraceMarker = 15000;
}

}  // namespace game
