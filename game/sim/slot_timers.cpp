// The status slots of the map sprites: timers, their end, and the effects that complete on slot 3
// of a walker's sprite (a payment, an income and a training gain).
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether any of a sprite's six timers runs (is above zero), the six tested at once. Without SSE2,
// per 16-bit lane the sum sets the lane's top bit when its low 15 bits are not all clear (it cannot
// carry into the next lane), so with the lane's own top bit it marks the non-zero lanes; the clear
// top bit of the value then keeps the positive ones.
inline bool AnyOfSixRuns(const int16_t* t) {
  uint64_t low;
  uint32_t high;
  std::memcpy(&low, t, sizeof low);
  std::memcpy(&high, t + 4, sizeof high);
#if defined(__SSE2__)
  const __m128i v = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<int64_t>(low)),
                                       _mm_cvtsi32_si128(static_cast<int32_t>(high)));
  return _mm_movemask_epi8(_mm_cmpgt_epi16(v, _mm_setzero_si128())) != 0;
#else
  constexpr uint64_t kLow15 = 0x7FFF7FFF7FFF7FFFull, kTop = 0x8000800080008000ull;
  const auto positive = [&](uint64_t x) { return (((x & kLow15) + kLow15) | x) & ~x & kTop; };
  return (positive(low) | positive(high)) != 0;
#endif
}

[[gnu::noinline]] bool AnyOfRuns(const int16_t* t, int32_t n) {
  return std::any_of(t, t + n, [](int16_t v) { return v > 0; });
}

bool AnyRuns(const rt::Array<int16_t>& row) {
  const int16_t* t = row.Data();
  const int32_t n = row.Length();
  return n == 6 ? AnyOfSixRuns(t) : AnyOfRuns(t, n);
}

#if defined(__SSE2__)
constexpr int32_t kGroup = 8;
// A six-timer row's store is its length and then its six timers: sixteen bytes, read in one load.
static_assert(rt::Array<int16_t>::ElementOffset() == sizeof(int32_t));
// Whether none of eight sprites in a row has a timer running, each with a six-timer row: the
// common case, told apart with one test of the rows' largest timers. Whether a sprite is in use
// does not matter, as one without a running timer is passed over either way. Anything else (a
// missing or other-length row, a running timer) is left to the test one by one.
inline bool QuietGroup(const rt::Array<int16_t>* rows) {
  __m128i top = _mm_setzero_si128();
  for (int32_t i = 0; i < kGroup; ++i) {
    const void* const store = rows[i].StoreBytes();
    if (!store) return false;
    int32_t length;
    std::memcpy(&length, store, sizeof length);
    if (length != 6) return false;
    top = _mm_max_epi16(top, _mm_loadu_si128(static_cast<const __m128i*>(store)));
  }
  // The low four bytes are the length's.
  return (_mm_movemask_epi8(_mm_cmpgt_epi16(top, _mm_setzero_si128())) & 0xFFF0) == 0;
}
#endif

// The first sprite from `s` on, below `end`, in use and with a timer running; `end` if none. Both
// pools hold every sprite below `end`.
[[gnu::noinline]] int32_t NextRunning(const int8_t* inUse, const rt::Array<int16_t>* rows, int32_t s, int32_t end) {
  while (s < end) {
#if defined(__SSE2__)
    if (end - s >= kGroup) {
      // A group that is not quiet is looked at one by one, so a running sprite costs one group.
      const int32_t groupEnd = s + kGroup;
      if (!QuietGroup(rows + s))
        for (; s < groupEnd; ++s)
          if (inUse[s] == 1 && AnyRuns(rows[s])) return s;
      s = groupEnd;
      continue;
    }
#endif
    if (inUse[s] == 1 && AnyRuns(rows[s])) return s;
    ++s;
  }
  return end;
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
    G::AddMoney(amount, G::BuildingKindUpkeepCategory[G::BuildingKind[G::ActorsField14[a]]]);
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
  // replaces a pool), in a tight scan over the sprites both pools hold; a sprite past either
  // pool's end is looked at one by one, for the failure its access raises.
  const PoolView<int8_t> inUse(MapSpriteInUse);
  const PoolView<rt::Array<int16_t>> rows(MapSpritesField17);
  const int32_t inBoth = std::min(inUse.Length(), rows.Length());
  int32_t s = 0;
  while (true) {
    // The high-water mark is read again after every running sprite.
    const int32_t highWater = MapSpriteHighWater;
    const int32_t scanEnd = std::min(highWater, inBoth);
    if (s < scanEnd) s = NextRunning(inUse.Data(), rows.Data(), s, scanEnd);
    if (s >= highWater) break;
    if (s >= scanEnd && (inUse[s] != 1 || !AnyRuns(rows[s]))) {
      ++s;
      continue;
    }
    // No completion gives a sprite new timer or duration rows (only their values change), so the
    // rows are looked up once; the durations when the first running timer needs them.
    const rt::Array<int16_t>& row = rows[s];
    int16_t* timers = row.Data();
    const int32_t n = row.Length();
    const rt::Array<int16_t>* durations = nullptr;
    for (int32_t k = 0; k < n; ++k) {
      if (timers[k] < 1) continue;
      timers[k] = static_cast<int16_t>(timers[k] + 1);
      if (k == 3 && MapSpritesField04[s] == 0) CompleteSlot3(s);
      if (!durations) durations = &MapSpritesField18[s];
      if (timers[k] > (*durations)[k]) timers[k] = 0;
    }
    ++s;
  }
}

}  // namespace game
