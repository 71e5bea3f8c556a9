// Parameter rules: the small value functions over kinds, buildings, characters and walkers.
// All divisions truncate toward zero (plain C++ integer division).
#include "game/state/composite_value.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {

// Answers for 0 to 3 from the parameters and for 4 to 7 from the extras, each with the bonus of
// the kind's current level, and 0 for other numbers. Only the upper end is limited, to 100 and 5.
int32_t GameMain::GetKindParam(int32_t kind, int32_t p) {
  const int32_t level = BuildingKindLevel[kind];
  if (p >= 0 && p <= 3) {
    // Reading also lowers the stored value to 100 before the bonus is added. A stored 120 with a
    // bonus of -5 becomes 100 in the record and returns 95.
    if (BuildingKindParams[kind][p] > 100) BuildingKindParams[kind][p] = 100;
    const int32_t v = BuildingKindParams[kind][p] + TableEParamBonus[kind][p][level];
    return v > 100 ? 100 : v;
  }
  if (p >= 4 && p <= 7) {
    const int32_t q = p - 4;
    const int32_t v = TableEExtraBonus[kind][q][level] + BuildingKindExtras[kind][q];
    return v > 5 ? 5 : v;
  }
  return 0;
}

// Takes a kind's id, whereas GetKindParam and GetLevelledValue take its row.
int32_t GameMain::GetKindValue(int32_t id) { return BuildingKindUnlockStage[BuildingKindRowOfId[id]]; }

int32_t GameMain::GetLevelledValue(int32_t kind, int32_t c) {
  const int32_t L = CompanyLevel;
  if (c >= 0 && c <= 3) {
    const int32_t v = (L * 8 + 100) * BuildingKindQuad[kind][c];
    // Each level adds 8 percent. Results above 100 are cut down to whole tens: level 5 with a
    // value of 90 gives 140 * 90 = 12600, which returns 120 and not 126.
    int32_t r = v <= 10099 ? v / 100 : (v / 1000) * 10;
    if (r > 500) r = 500;
    return r < 0 ? 0 : r;
  }
  if (c == 4) {
    // The price is halved with truncation before the 10 percent per level is added: 2999 at level
    // 3 gives 1499, then 1948.
    const int32_t h = BuildingKindPrice[kind] / 2;
    const int32_t r = (L * 10 + 100) * h / 100;
    return r < 0 ? 0 : r;
  }
  return 0;
}

// Scales the sum of level value, weighted step and kind rank by the building's TableC bonuses, and
// limits the result to 1 to 99. It also writes LastRank and may lower the kind's stored level to
// 4. With base 12, g 2, b 3, e 4 and s 115, t is 2530 and the rank 25.
int32_t GameMain::ComputeRank(int32_t slot) {
  const int32_t k = BuildingKind[slot];
  SimTraceMarker = 734201;
  if (BuildingKindLevel[k] > 3) BuildingKindLevel[k] = 4;
  const int32_t level = BuildingKindLevel[k];
  SimTraceMarker = 734202;
  const int32_t base = TableEGridB[k][level];
  SimTraceMarker = 734207;
  const int32_t g0 = TableEGridB[k][0];
  const int32_t g = g0 < 6 ? 1 : g0 <= 10 ? 2 : g0 <= 20 ? 3 : 4;
  SimTraceMarker = 734210;
  const int32_t x = BuildingKindTableField01[k];
  const int32_t b = x < 1 ? 0 : x == 1 ? 2 : x <= 3 ? x + 1 : x <= 15 ? 6 : 8;
  SimTraceMarker = 734220;
  const int32_t e = BuildingKindRank[k];
  SimTraceMarker = 734230;
  int32_t s = 100;
  for (int32_t i = 0; i < TableCCount; ++i)
    if (BuildingsField16[slot][i] > 0) s += TableCTotalBonus[i];
  SimTraceMarker = 734240;
  const int32_t t = s * (base + g * b + e);
  int32_t rank = t <= 9999 ? t / 100 : 99;
  if (rank < 2) rank = 1;
  LastRank = rank;
  return rank;
}

// Returns a score, not the count n. A parameter qualifies from 84 percent of its requirement, and
// fewer than four qualifying give a fixed 5, 5, 10 or 15.
int32_t GameMain::CountQualifiedParams(int32_t actor, int32_t role) {
  const int32_t ch = ActorCharacter[actor];
  int32_t n = 0, s = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t p = GetCharacterParam(ch, i);
    const int32_t r = RoleRequirements[role][i];
    if (r * 84 / 100 <= p) ++n;
    // For a requirement of 50, a parameter of 70 scores 19, 50 scores 15 and 42 scores 7. Four
    // scores of 15 return 63.
    s += p >= r + 20 ? 19 : p >= r ? 15 : p >= r * 60 / 100 ? 7 : 5;
  }
  static const int32_t kFew[4] = {5, 5, 10, 15};
  if (n < 4) return kFew[n];
  const int32_t v = s + 3;
  return v < 5 ? 5 : v > 95 ? 95 : v;
}

int32_t GameMain::GetCompositeValue(int32_t actor, int32_t g) {
  int32_t v = CharacterBaseValue[ActorCharacter[actor]];
  if (g > 0) {
    // A TableG row above 0 counts only if the actor holds it; otherwise the whole result is 0, not
    // the base value.
    if (ActorsField36[actor][g] < 1) return 0;
    v += TableGCompositeBonus[g];
  }
  return CompositeValueOf(v, ActorsField40[actor]);
}

int32_t GameMain::StepBonus(int32_t v) {
  struct Step {
    int32_t upTo, bonus;
  };
  // The first step whose limit is not below v wins, so limits must stay in ascending order. 44
  // gives 0, 45 gives 1, and anything above 100 falls through to 0.
  static const Step kSteps[] = {{10, -5}, {15, -4}, {20, -3}, {28, -2}, {35, -1}, {44, 0}, {52, 1}, {55, 2},
                                {60, 3},  {72, 4},  {87, 5},  {91, 6},  {93, 7},  {95, 8}, {98, 9}, {100, 10}};
  for (const Step& s : kSteps)
    if (v <= s.upTo) return s.bonus;
  return 0;
}

// Returns 0 once the limit is reached, 1 from 80 percent of it and 2 below that. For a limit of
// 50, 39 gives 2 and 40 gives 1.
int32_t GameMain::GradeTableJValue(int32_t row, int32_t c, int32_t v) {
  const int32_t limit = TableJQuadB[row][c];
  if (v >= limit) return 0;
  return v < limit * 80 / 100 ? 2 : 1;
}

rt::String GameMain::GetTableGValueText(int32_t g) {
  // A bonus of 999 or more means there is no figure to show; 998 is the highest one printed.
  if (TableGCompositeBonus[g] < 999) return Text(texts::TableGValuePrefix) + FormatInt(TableGCompositeBonus[g]);
  return Text(texts::TableGNoValue);
}

void GameMain::AddParamDeltas(int32_t d0, int32_t d1, int32_t d2, int32_t d3, int32_t e0, int32_t e1, int32_t e2,
                              int32_t e3, int32_t actor) {
  if (ActorActive[actor] != 1) return;
  const int32_t ch = ActorCharacter[actor];
  const int32_t d[4] = {d0, d1, d2, d3};
  const int32_t e[4] = {e0, e1, e2, e3};
  for (int32_t i = 0; i < 4; ++i) {
    // The sum is narrowed to 16 bits before the cap below sees it, so deltas have to keep it
    // within that range. There is no lower limit.
    CharacterBaseParams[ch][i] = static_cast<int16_t>(CharacterBaseParams[ch][i] + d[i]);
    CharacterParams[ch][i] = static_cast<int16_t>(CharacterParams[ch][i] + e[i]);
  }
  for (int32_t i = 0; i < 4; ++i) {
    if (CharacterBaseParams[ch][i] > 100) CharacterBaseParams[ch][i] = 100;
    if (CharacterParams[ch][i] > 100) CharacterParams[ch][i] = 100;
  }
}

}  // namespace game
