// What a visit leaves behind when it ends: points of a paired walker, a transport, a parameter
// bonus or found money; then, for a walker without an award, its mood or the growth of the town
// values and its training; and for everyone the shifts with role tries, role news and the
// kind's level count. The order of the random draws, and which are skipped, is the game's.
#include "framework/app/config.h"
#include "game/state/game_main.h"
#include "game/walkers/planning.h"
#include "game/walkers/visit.h"
#include "game/walkers/visit_record.h"
#include "runtime/intmath.h"

namespace game {
namespace {

using G = GameMain;

// The indices one visit needs, read once: walker i, building b, its kind row k with that kind's id
// and class, sprite s, character c and the role id, -1 without a role row.
struct Visit {
  int32_t i, b, k, id, kindClass, s, c, role;
};

// The walker's destination must be 0 or more, since it indexes the building pools unchecked;
// UpdateActorEvents returns earlier for a negative one.
Visit Of(int32_t i) {
  Visit v{};
  v.i = i;
  v.b = G::ActorsField14[i];
  v.k = G::BuildingKind[v.b];
  v.id = G::BuildingKindId[v.k];
  v.kindClass = G::BuildingKindClass[v.k];
  v.s = G::ActorsField27[i];
  v.c = G::ActorCharacter[i];
  v.role = RoleIdOfCharacter(v.c);
  return v;
}

// n is a transport id; the flags are kept by table row, hence the lookup.
bool Has(const Visit& v, int32_t n) { return G::ActorsField36[v.i][G::TableGRowOfId[n]] != 0; }

// Gives transport n, with its once-report when once is 0 or more.
void Give(const Visit& v, int32_t n, int32_t once) {
  const int32_t g = G::TableGRowOfId[n];
  G::ActorsField36[v.i][g] = 1;
  G::ActorTableGRow[v.i] = static_cast<int8_t>(g);
  G::SetSlotStatus(0, 31, 0, 50, v.s);
  if (once >= 0) G::RaiseOnce(G::EventShorts200, 9, once, v.i);
}

// One of transports 4 to 7 at random for a character type below 2 that has none of them. Anyone
// else falls through to transport 12, which needs role 33 and at least one of the four still
// lacking.
bool Award65(const Visit& v) {
  const bool any = Has(v, 4) || Has(v, 5) || Has(v, 6) || Has(v, 7);
  if (!any && G::CharacterType[v.c] < 2) {
    Give(v, 4 + G::Rand(4), 25);
    G::GrantProgressFlag(31);
    return true;
  }
  const bool all = Has(v, 4) && Has(v, 5) && Has(v, 6) && Has(v, 7);
  if (!all && !Has(v, 12) && v.role == 33) {
    Give(v, 12, 53);
    return true;
  }
  return false;
}

// A chance to find money, or transport 10, once the counter has run up.
bool Award118(const Visit& v) {
  // The tests stand in this order so that the random draw happens only once the counter has
  // reached 50.
  if (G::EventInts200[62] < 50) return false;
  if (G::Rand(4) != 0) return false;
  if (G::ActorsField20[v.i] >= 100) return false;
  // Restarts the counter at 0 down to -5 before the outcome is known, so a walker who already has
  // transport 10 uses up the chance and gets nothing.
  G::EventInts200[62] = -G::Rand(6);
  const int32_t r = G::Rand(100);
  if (r < 19) {
    if (Has(v, 10)) return false;
    Give(v, 10, -1);
    G::EventInts200[59] = 1;
    G::QueueEvent(8, 59, v.i);
    return true;
  }
  // Of 100 rolls, 19 mean the transport, 57 (19 to 75) the amount 100 and 24 the amount 200.
  const int32_t amount = r < 76 ? 100 : 200;
  const int32_t news = r < 76 ? 60 : 61;
  G::SetSlotStatus(0, 35, 0, 50, v.s);
  G::ActorsField20[v.i] = static_cast<int16_t>(G::ActorsField20[v.i] + amount);
  G::EventInts200[news] = 1;
  G::QueueEvent(8, news, v.i);
  return true;
}

// Gives a bonus row only to a walker whose row is still -1 and whose parameter 2 is at least 50.
// The candidates go through the shared HistoryBuffer, and the draw is made even when there is just
// one.
bool Award111(const Visit& v) {
  if (G::ActorBonusRow[v.i] != -1 || G::GetCharacterParam(v.c, 2) < 50) return false;
  G::HistoryCount = 0;
  auto add = [](int32_t row) { G::HistoryBuffer[G::HistoryCount++] = row; };
  const int32_t r = v.role;
  const int32_t category = G::CharacterType[v.c];
  if (category == 2 || category == 3 || r == 13 || r == 28 || r == 62 || r == 66) {
    add(2);
  } else if (r == 49 || r == 35 || r == 55 || r == 67) {
    add(3);
  } else {
    add(0);
    add(1);
  }
  G::ActorBonusRow[v.i] = static_cast<int8_t>(G::HistoryBuffer[G::Rand(G::HistoryCount)]);
  G::ActorsField53[v.i] = 1;
  G::SetSlotStatus(0, 44, 0, 50, v.s);
  if (G::RaiseOnce(G::EventInts200, 8, 26, v.i)) G::EventInts200[58] = 0;
  return true;
}

bool HomeKindIs(const Visit& v, int32_t id) {
  const int32_t home = G::ActorsField13[v.i];
  return home >= 0 && G::BuildingKindId[G::BuildingKind[home]] == id;
}

bool KindAward(const Visit& v) {
  switch (v.id) {
    case 64:
      if (Has(v, 2) || G::CharacterType[v.c] >= 2) return false;
      Give(v, 2, 24);
      return true;
    case 113:
      if (Has(v, 1)) return false;
      Give(v, 1, 52);
      return true;
    case 65: return Award65(v);
    case 66:
      if (Has(v, 8)) return false;
      Give(v, 8, 26);
      G::GrantProgressFlag(32);
      return true;
    case 71:
      if (Has(v, 9) || v.role != 40 || !HomeKindIs(v, 72) || G::GameStage <= 3) return false;
      Give(v, 9, 27);
      return true;
    case 40:
      if (Has(v, 14) || v.role != 51) return false;
      Give(v, 14, 54);
      return true;
    case 62:
      if (Has(v, 13) || v.role != 61) return false;
      Give(v, 13, 55);
      return true;
    case 109:
      if (Has(v, 10) || v.role != 36) return false;
      Give(v, 10, 56);
      return true;
    case 116:
      if (Has(v, 11) || v.role != 63) return false;
      Give(v, 11, 57);
      return true;
    case 118: return Award118(v);
    case 111: return Award111(v);
    default:
      // Kind 86 only raises its report; returning false lets the visit go on to mood or growth.
      if (v.id == 86) G::RaiseOnce(G::EventShorts200, 9, 42, v.i);
      return false;
  }
}

// The training step toward the building's value, drawn only when needed.
int32_t TrainingStep(int32_t d) {
  // Wider gaps take larger steps: a gap of 10 gives 0 to 3, a gap of 30 gives 4 to 8. Only a gap
  // of 0 or 1 can be overstepped.
  if (d < 6) return G::Rand(3);
  if (d < 16) return G::Rand(4);
  if (d < 26) return G::Rand(5) + 2;
  if (d < 51) return G::Rand(5) + 4;
  if (d < 76) return G::Rand(5) + 5;
  return G::Rand(5) + 8;
}

int32_t GrowthChance(int32_t value) {
  if (value < 50) return 90;
  if (value < 100) return 70;
  if (value < 200) return 50;
  if (value < 300) return 30;
  if (value < 500) return 15;
  return 8;
}

void GrowTownValues(const Visit& v) {
  const bool j1 = SelectedTableJIs(1);
  const int32_t r = G::Rand(100);
  const int32_t p = G::GetCharacterParam(v.c, 3);
  // The character's parameter 3 sets the chance: 40 gives 50 in 100, and 80 or more always passes.
  // A selected row 1 skips the test, though the roll is still drawn.
  if (!j1 && r >= p * 100 / 80) return;
  int32_t list[4] = {}, gain[4] = {};
  int32_t count = 0;
  for (int32_t j = 0; j < 4; ++j) {
    const int32_t e = G::GetKindParam(v.k, j + 4);
    if (e < 1) continue;
    int32_t a = G::Rand(e + 1);
    // Replaces the amount after the draw, so the number of draws is the same with or without row
    // 1.
    if (j1) a = e < 3 ? 2 : e;
    const int32_t chance = GrowthChance(G::ProgressField41[j]);
    const int32_t q = G::Rand(100);
    if (a >= 1 && q < chance) {
      list[count++] = j;
      G::AddGridValue(0, j, a);
      G::ProgressField41[j] = rt::AddWrap(G::ProgressField41[j], a);
      gain[j] = a;
    }
  }
  if (count == 0) return;
  // Every value that grew keeps its gain, but one balloon is shown, for a grown value picked at
  // random.
  const int32_t pick = list[G::Rand(count)];
  G::SetSlotStatus(2, pick, gain[pick], 50, v.s);
}

// Pulls each base parameter toward the building's value e: up when e is 45 or more, down when it
// is 35 or less; from 36 to 44 it stays. The matching CharacterParams level follows slowly upwards
// and never drops here except to the cap of 100.
void Train(const Visit& v) {
  for (int32_t p = 0; p < 4; ++p) {
    int32_t value = G::CharacterBaseParams[v.c][p];
    int32_t level = G::CharacterParams[v.c][p];
    // Bands of twenty: 1 to 20 is band 1, 21 to 40 band 2. Going from 39 to 42 moves from band 2
    // to 3 and shows a rise below.
    const int32_t before = (value - 1) / 20 + 1;
    const int32_t e = G::GetKindParam(v.k, p);
    if (e >= 45 && e - value >= 0) {
      value += TrainingStep(e - value);
      if (level + 5 < value && G::Rand(100) < 60) level += 1;
    } else if (e <= 35 && value - e >= 0) {
      int32_t loss = TrainingStep(value - e);
      // The level holds the value up: a loss that would leave it more than 10 below the level is
      // dropped three times in four.
      if (value - loss < level - 10 && G::Rand(100) < 75) loss = 0;
      value -= loss;
    }
    if (value > 100) value = 100;
    if (value < 1) value = 1;
    if (level > 100) level = 100;
    G::CharacterBaseParams[v.c][p] = static_cast<int16_t>(value);
    G::CharacterParams[v.c][p] = static_cast<int16_t>(level);
    const int32_t after = (value - 1) / 20 + 1;
    if (after > before) G::SetSlotStatus(1, p, 1, 50, v.s);
    if (after < before) G::SetSlotStatus(1, p, -1, 50, v.s);
  }
}

// The closing balloon of a kind-116 ride; true when one was set.
bool RideEnd(const Visit& v) {
  const int32_t r = G::Rand(100);
  if (r < 81) {
    G::SetSlotStatus(0, 71, 0, 40, v.s);
    return true;
  }
  if (r <= 90) {
    G::SetSlotStatus(0, 72, 0, 40, v.s);
    return true;
  }
  return false;
}

// Counts a work visit and, from the eighth on (the fifth with row 7 selected), may run a role try.
void CountShift(const Visit& v, bool grew, bool rideBalloon) {
  if (grew && !rideBalloon && G::Rand(3) == 0) G::ActorsField17[v.i] = 41;
  const int32_t n = G::ActorsField21[v.i] = rt::AddWrap(G::ActorsField21[v.i], 1);
  const bool j7 = SelectedTableJIs(7);
  if (n < (j7 ? 5 : 8)) return;
  const int32_t tries = j7 ? 3 : v.role < 5 ? 1 : 4;
  // Rand(1) always passes, so roles below 5, including -1 for none, try at once; 4 passes half the
  // time, 3 two times in three. A miss keeps the count, so the next shift tries again.
  if (G::Rand(tries) >= 2) return;
  G::ActorsField21[v.i] = 0;
  VisitRecord::RoleTries += 1;
  G::RunActorEvents(v.i);
  if (G::EventInts200[28] > 95) G::RaiseOnce(G::EventShorts200, 9, 66, v.i);
  if (G::EventInts200[28] > 239) G::RaiseOnce(G::EventShorts200, 9, 67, v.i);
}

}  // namespace

bool GiveVisitAward(int32_t i) {
  const Visit v = Of(i);
  // This bonus of 2 to 9 points comes first and replaces whatever the building's kind would give.
  if (G::ActorsField26[i] == 2 && G::ProgressField23 == 1) {
    const int32_t r = G::Rand(8);
    G::SetSlotStatus(3, 5, r + 2, 50, v.s);
    G::ProgressField25 = rt::AddWrap(G::ProgressField25, r + 2);
    return true;
  }
  return KindAward(v);
}

void RunAfterVisit(int32_t i, bool awarded) {
  const Visit v = Of(i);
  bool grows = false, rideBalloon = false;
  if (vmf::Config::DebugMode && G::ConstantsField09 == 3) {
    G::SetSlotStatus(3, 4, 100, 50, v.s);
  } else {
    bool mood = false;
    // An award skips the draw, but a workplace visit still makes it, because the class is tested
    // last.
    if (!awarded && G::Rand(4) == 0 && v.kindClass != 3) {
      int32_t m = G::Rand(20) + 10;
      const int32_t roleRow = G::CharacterFlag[v.c];
      // Without a role row there is no role value for the balloon to raise.
      if (roleRow >= 0) {
        const int32_t e = G::RoleTableField07[roleRow];
        // Keeps role value and mood together within 100: with e at 85 a draw of 20 becomes 15. At
        // 100 nothing is left, and the visit counts as growth instead.
        if (m + e > 100) m = 100 - e;
        if (m > 0) {
          G::SetSlotStatus(3, 4, m, 50, v.s);
          mood = true;
        }
      }
    }
    grows = !awarded && !mood;
    if (grows) {
      VisitRecord::GrowthStages += 1;
      GrowTownValues(v);
      if (v.kindClass == 2) Train(v);
      if (v.id == 116) rideBalloon = RideEnd(v);
    }
  }
  // Shifts count for awarded walkers and in the debug case too; grows is then false, which only
  // rules out the value 41 set there.
  if (v.kindClass == 3) CountShift(v, grows, rideBalloon);
  if ((v.role == 6 || v.role == 9) && v.id == 20) G::RaiseOnce(G::EventInts200, 8, 9, i);
  if ((v.role == 52 || v.role == 36) && v.id == 36) G::RaiseOnce(G::EventInts200, 8, 10, i);
  if (v.kindClass == 2) {
    G::BuildingKindTableField04[v.k] = rt::AddWrap(G::BuildingKindTableField04[v.k], 1);
    const int32_t level = G::BuildingKindLevel[v.k];
    // The level picks the threshold column: with 50 there, the fiftieth visit queues the event, as
    // does each later one while the level stays. Testing level < 4 first keeps the column in
    // range.
    if (level < 4 && G::TableEGridA[v.k][0] >= 1 && G::TableEGridA[v.k][level] - G::BuildingKindTableField04[v.k] <= 0)
      G::QueueEvent(12, v.k, 0);
  }
}

}  // namespace game
