// The status slots of the map sprites: timers, their end, and the effects that complete on slot 3
// of a walker's sprite (a payment, an income and a training gain).
#include <algorithm>

#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "runtime/intmath.h"

namespace game {
namespace {

constexpr int32_t kCounterCap = 30000;

void CountCapped(int16_t& counter) {
  const int32_t v = counter + 1;
  counter = static_cast<int16_t>(v > kCounterCap ? kCounterCap : v);
}

void CompleteSlot3(int32_t s) {
  using G = GameMain;
  const int32_t a = G::MapSpritesField03[s];
  const int32_t type = G::MapSpritesField16[s][3];
  const int32_t t = G::MapSpritesField17[s][3];
  if (type == 2 && t == 50) {
    const int32_t amount = G::ActorsField28[a];
    G::SetSlotStatus(4, 2, amount, 50, s);
    // A walker whose building was reset has no category: the index failure ends the step.
    G::AddMoney(amount, G::BuildingKindCol11[G::BuildingKind[G::ActorsField14[a]]]);
    G::ActorsField20[a] = static_cast<int16_t>(G::ActorsField20[a] - amount);
    CountCapped(G::ActorsField37[a][0]);
  }
  if (type == 3 && t == 50) {
    const int32_t amount = G::ActorsField28[a];
    G::SetSlotStatus(4, 3, amount, 50, s);
    G::ActorsField20[a] = static_cast<int16_t>(G::ActorsField20[a] + amount);
    CountCapped(G::ActorsField37[a][1]);
  }
  if (type == 4 && t == G::MapSpritesField18[s][3]) {
    const int32_t r = G::CharacterFlag[G::ActorCharacter[a]];
    if (G::RoleTableField07[r] <= 99) {
      // Summed in 32 bits and capped before the byte store, so two trainings of one role at once
      // cannot wrap the level negative.
      int32_t level = G::RoleTableField07[r] + static_cast<int8_t>(G::MapSpritesField20[s][3] & 0xFF);
      if (level >= 101) level = 100;
      G::RoleTableField07[r] = static_cast<int8_t>(level);
      if (level >= 100) G::RoleTableField10[r] = G::MapSpritesField03[s];
    }
  }
}

}  // namespace

void GameMain::UpdateSlotTimers() {
  PendingSections::Note("UpdateSlotTimers");
  // Most sprites have no timer running: they are passed over in place (no slot's completion
  // replaces a pool).
  const PoolView<int8_t> inUse(MapSpriteInUse);
  const PoolView<rt::Array<int16_t>> rows(MapSpritesField17);
  for (int32_t s = 0; s < MapSpriteHighWater; ++s) {
    if (inUse[s] != 1) continue;
    const rt::Array<int16_t>& row = rows[s];
    const int16_t* t = row.Data();
    const int32_t n = row.Length();
    const bool running = n == 6 ? ((t[0] > 0) | (t[1] > 0) | (t[2] > 0) | (t[3] > 0) | (t[4] > 0) | (t[5] > 0)) != 0
                                : std::any_of(t, t + n, [](int16_t v) { return v > 0; });
    if (!running) continue;
    rt::Array<int16_t> timers = MapSpritesField17[s];
    for (int32_t k = 0; k < timers.Length(); ++k) {
      if (timers[k] < 1) continue;
      timers[k] = static_cast<int16_t>(timers[k] + 1);
      if (k == 3 && MapSpritesField04[s] == 0) CompleteSlot3(s);
      if (timers[k] > MapSpritesField18[s][k]) timers[k] = 0;
    }
  }
}

}  // namespace game
