// The home upgrade's gates, over either way of reading the walker pools (walker_pools.h): an idle
// walker with a standing home draws every tick for a look, and looks when the draw hits while it
// stands in its home outside a party. The walker pass has the gates inlined; the look is a call.
#pragma once

#include <cstdint>

#include "game/state/game_main.h"
#include "game/walkers/walker_seams.h"

namespace game {

// The look at home h by walker i standing in it: the upgrade along the chain when money and
// neighbours allow.
void LookAtActorHome(int32_t i, int32_t h);

template <class P>
[[gnu::always_inline]] inline void UpgradeHome(const P& p, int32_t i, int32_t b) {
  WalkerSeams::Note("UpgradeActorHome", i);
  GameMain::SimTraceMarker = 1106;
  const int32_t h = p.Home(i);
  // A walker without a home has nothing to upgrade.
  if (p.State(i) != 0 || h < 0 || p.BuildingStateOf(h) != 0) return;
  if (GameMain::Rand(10) != 0) return;
  if (b < 0 || b != h || p.PartyRole(i) != 0) return;
  LookAtActorHome(i, h);
}

}  // namespace game
