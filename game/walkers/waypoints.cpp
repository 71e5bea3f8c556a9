// A travelling walker from waypoint to waypoint: arrival, the queue at the destination's door,
// admission with its seat, the path end; and the two waiting states that follow.
#include <string>

#include "game/state/game_main.h"
#include "game/walkers/planning.h"
#include "game/walkers/queue_offsets.h"
#include "game/walkers/walker_motion.h"
#include "game/walkers/walker_pools.h"

namespace game {
namespace {

using G = GameMain;

template <class P>
void ArriveAtWaypoint(const P& p, int32_t i) {
  G::SimTraceMarker = 1081;
  int32_t t = p.Target(i);
  const int32_t n = p.Points(i);
  const int32_t reach = walker_motion::ArrivalReach(p, i);
  const int32_t wx = p.PathX(i)[t], wy = p.PathY(i)[t];
  if (G::WeightedDistance(p.X(i), p.Y(i), wx, wy) > reach) return;
  p.X(i) = static_cast<int16_t>(wx);
  p.Y(i) = static_cast<int16_t>(wy);
  if (t == 0 && G::ActorTableGRow[i] > 0) p.Timer(i) = 1;
  if (t == n - 2) {
    // Before the door a ride ends and a queue number is taken.
    if (p.Ride(i) >= 1 && G::TileGrid[p.X(i) / 600][p.Y(i) / 600] != 2) {
      G::ActorTableGRow[i] = 0;
      p.Timer(i) = 1;
    }
    const int32_t b = p.Destination(i);
    if (b < 0 || G::ActorsField46[i] != 0) {
      G::ActorsField44[i] = 0;
      t = n - 2;
      p.Admission(i) = 2;
    } else {
      if (p.Admission(i) == 0) {
        G::ActorsField44[i] = G::BuildingsField09[b];
        G::BuildingsField09[b] = static_cast<int16_t>(G::BuildingsField09[b] + 1);
        G::ActorsField23[i] = 1;
      }
      t = n - 2;
      p.Admission(i) = 1;
    }
  }
  if ((p.Admission(i) == 0 || p.Admission(i) == 2) && t < n) ++t;
  p.Target(i) = static_cast<int8_t>(t);
}

template <class P>
void WaitInQueue(const P& p, int32_t i) {
  const int32_t b = p.Destination(i);
  if (b < 0 || p.Admission(i) != 1) return;
  G::SimTraceMarker = 1082;
  const int32_t c = G::BuildingsField15[b];
  const int32_t q = G::ActorsField44[i];
  const int32_t n = p.Points(i);
  if (q < c || c == 0) {
    p.Admission(i) = 2;
    p.Target(i) = static_cast<int8_t>(n - 1);
    return;
  }
  const int32_t k = q > static_cast<int32_t>(QueueOffsetsA.size()) ? 7 : q - c;
  const int32_t A = QueueOffsetsA[static_cast<size_t>(k)], B = QueueOffsetsB[static_cast<size_t>(k)];
  int32_t ox = 0, oy = 0;
  switch (G::ActorsField45[i]) {
    case 1: ox = A, oy = -B; break;
    case 2: ox = B, oy = -A; break;
    case 3: ox = A, oy = B; break;
    case 4: ox = -B, oy = -A; break;
    default: break;
  }
  ox = static_cast<int8_t>(ox);
  oy = static_cast<int8_t>(oy);
  const int32_t t = p.Target(i);
  p.PathX(i)[t] = static_cast<int16_t>(p.PathX(i)[n - 1] + ox * 20);
  p.PathY(i)[t] = static_cast<int16_t>(p.PathY(i)[n - 1] + oy * 20);
  // Moves up only when nobody holds the number below its own.
  for (int32_t j = 0; j < G::ActorHighWater; ++j)
    if (j != i && G::ActorsField14[j] == b && G::ActorsField44[j] == q - 1 && G::ActorActive[j] == 1) return;
  G::ActorsField44[i] = static_cast<int16_t>(q - 1);
  G::DebugLog(rt::String::FromUtf8("walker queue: moved up to number " + std::to_string(q - 1)));
}

// The lowest seat no other admitted walker of the destination holds; seat 0 is never given.
int32_t FreeSeat(int32_t i, int32_t b) {
  // One scratch entry per possible seat, so a full set of low seats never reads stale entries.
  const int32_t seats = G::ActorPoolSize + 1;
  for (int32_t s = 0; s < seats; ++s) G::HistoryBuffer[s] = 0;
  G::HistoryBuffer[0] = 1;
  for (int32_t j = 0; j < G::ActorHighWater; ++j)
    if (j != i && G::ActorActive[j] > 0 && G::ActorsField14[j] == b &&
        (G::ActorsField47[j] != 0 || G::ActorsField48[j] != 0))
      G::HistoryBuffer[G::ActorsField24[j]] = 1;
  int32_t seat = 0;
  while (G::HistoryBuffer[seat] != 0) ++seat;
  return seat;
}

template <class P>
void FinalLeg(const P& p, int32_t i) {
  if (p.Admission(i) != 2) return;
  G::SimTraceMarker = 1083;
  const int32_t n = p.Points(i);
  const int32_t b = p.Destination(i);
  if (n > 0 && G::ActorsField47[i] == 0 && G::ActorsField48[i] == 0) {
    G::ActorsField47[i] = static_cast<int16_t>(p.PathX(i)[n - 1]);
    G::ActorsField48[i] = static_cast<int16_t>(p.PathY(i)[n - 1]);
    if (b >= 0) {
      if (G::ActorsField46[i] == 0) G::BuildingsField14[b] = static_cast<int8_t>(G::BuildingsField14[b] + 1);
      G::ActorsField24[i] = static_cast<int16_t>(FreeSeat(i, b));
      G::UpdateActorEvents(i);
      // Party members stand apart inside.
      if (G::ActorsField31[i] == 1) {
        p.PathX(i)[n - 1] -= 100;
        p.PathY(i)[n - 1] += 50;
      } else if (G::ActorsField31[i] >= 2) {
        p.PathX(i)[n - 1] += 180;
        p.PathY(i)[n - 1] -= 100;
      }
    }
  }
  int32_t t = p.Target(i);
  if (t < n) return;
  G::SimTraceMarker = 1084;
  // A full list has no entry past its last waypoint: park on the last one, which the position
  // takes below, rather than fail in every tick from now on.
  if (t >= p.PathX(i).Length()) {
    t = n - 1;
    p.Target(i) = static_cast<int8_t>(t);
  }
  p.Cycle(i) = 0;
  if (n > 0) {
    p.X(i) = p.PathX(i)[n - 1];
    p.Y(i) = p.PathY(i)[n - 1];
  }
  const int32_t g = G::ActorsField33[i];
  const int32_t sprite = p.Sprite(i);
  if (g >= 0) {
    if (G::ActorPathsField06[g] == 0) G::ActorPathsField06[g] = 1;
    G::ActorPathsField09[g][G::ActorPathsField07[g]] = static_cast<int16_t>(i);
    G::ActorPathsField07[g] += 1;
    if (G::ActorPathsField07[g] == G::ActorPathsField08[g]) {
      G::ActorPathsField05[g] = 1;
      G::SetSlotStatus(0, SelectedTableJIs(2) ? 65 : 32, 0, 30, sprite);
    }
  }
  // The step then finds the walker on its target and does not move it.
  p.PathX(i)[t] = p.X(i);
  p.PathY(i)[t] = p.Y(i);
  if (b < 0) {
    p.Wait(i) = 25;
    p.State(i) = 0;
  } else {
    if (G::ActorsField31[i] <= 0) {
      if (b == p.Home(i)) {
        p.State(i) = 0;
        p.Wait(i) = 10;
        if (G::ActorsField26[i] == 1) G::ActorsField26[i] = 0;
        G::ActorsField53[i] = 0;
        G::MapSpritesField14[sprite] = 0;
      } else {
        p.State(i) = 2;
      }
    } else {
      p.State(i) = 4;
    }
    p.Ride(i) = 0;
  }
  G::ActorsField05[i] = 0;
  p.Admission(i) = 0;
}

}  // namespace

void GameMain::VisitTick(int32_t i) {
  SimTraceMarker = 1085;
  UpdateActorEvents(i);
  ActorsField05[i] += 1;
}

void GameMain::PartyWaitTick(int32_t i) {
  SimTraceMarker = 1086;
  const int32_t g = ActorsField33[i];
  ActorsField05[i] += 1;
  int32_t frame;
  if (ActorPathsField05[g] < 1) {
    const int32_t v = ActorsField05[i] % 130;
    frame = v < 86 ? 3 : v < 100 ? 6 : v < 115 ? 3 : 6;
  } else {
    frame = ActorsField31[i] == 1 ? 3 : 9;
  }
  ActorsField09[i] = static_cast<int16_t>(frame);
  if (ActorPathsField05[g] == 0 && ActorsField05[i] > 200) ActorPathsField05[g] = 999;
}

namespace {

template <class P>
void Follow(const P& p, int32_t i) {
  ArriveAtWaypoint(p, i);
  WaitInQueue(p, i);
  FinalLeg(p, i);
}

}  // namespace

void GameMain::FollowPath(int32_t i) { Follow(CheckedWalkerPools{}, i); }

void FollowSeenPath(const SeenWalkerPools& pools, int32_t i) { Follow(pools, i); }

}  // namespace game
