// The yearly review (type 4) and the final evaluation (type 5).
#include "game/sim/event_rules.h"

#include "game/app/settings_slots.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {
namespace event_rules {

using G = GameMain;

// Clears the per-building counters, lists the class 1 kinds that stand on the map, then totals
// their yearly figure over the actors attached to them.
void YearlyReview() {
  G::BuildItemList();
  for (int32_t b = 0; b < G::BuildingSlots; ++b) {
    if (G::BuildingInUse[b] != 1) continue;
    // Reached through a building in use, so a kind with no building keeps its old value; several
    // buildings of one kind just clear it again.
    G::BuildingKindTableField06[G::BuildingKind[b]] = 0;
    G::BuildingsField10[b] = 0;
    G::BuildingsField11[b] = 0;
    G::BuildingsField01[b] = 0;
    G::BuildingsField02[b] = 0;
  }
  G::MenuEntryCount = 0;
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindClass[k] == 1 && G::BuildingKindCounts[G::BuildingKindId[k]] > 0)
      G::MenuEntries[G::MenuEntryCount++] = k;
  // Last year's total must be saved before the next line zeroes it for the new sum.
  G::ProgressField47 = G::ProgressField48;
  G::ProgressField48 = 0;
  for (int32_t i = 0; i < G::MenuEntryCount; ++i) {
    const int32_t e = G::MenuEntries[i];
    // The sum runs per actor, not per building: three active actors attached to one building add
    // its part three times.
    for (int32_t a = 0; a < G::ActorHighWater; ++a) {
      if (G::ActorActive[a] <= 0) continue;
      const int32_t b = G::ActorsField13[a];
      if (b < 0) continue;
      const int32_t kind = G::BuildingKind[b];
      if (G::BuildingKindClass[kind] != 1 || kind != e) continue;
      const int32_t r = G::GetTileBuildingInfo(G::BuildingRow[b], G::BuildingCol[b]);
      // Each product is truncated before it is added.
      const int64_t part = static_cast<int64_t>(G::BuildingKindQuad[e][0]) * r / 100;
      // With a table value of 250 and r = 85 the part is 21250 / 100 = 212, the remainder being
      // dropped for each actor.
      G::ProgressField48 = rt::AddWrap(G::ProgressField48, static_cast<int32_t>(part));
    }
  }
  G::ListTop = 0;
  G::ListCursor = 0;
  G::MenuField14 = 0;
  G::MenuCursor = 0;
  G::MenuField13 = 0;
  G::SetMenu(MenuWindow::kStaffSummary);
  G::ShowNotice(Text(texts::YearlyReviewNotice), MenuWindow::kStaffSummary);
}

// Both bounds are inclusive: 3000 gives 21000 - 6500 = 14500, while 3001 is in the last band and
// gives 18001. Negative money takes the first band and lowers the score.
int32_t MoneyComponent(int32_t m) {
  if (m <= 1000) return rt::MulWrap(m, 5);
  if (m <= 3000) return rt::SubWrap(rt::MulWrap(m, 7), 6500);
  return rt::AddWrap(m, 15000);
}

// Entries 0 to 6 are points, 7 and 8 are percentages on top of 100. Points of 40000 with 6 and 24
// give 40000 * 130 / 100 = 52000; the 64-bit product cannot overflow before the division.
int32_t FinalScore(const rt::Array<int32_t>& c) {
  int64_t sum = 0;
  for (int32_t i = 0; i <= 6; ++i) sum += c[i];
  const int64_t percent = static_cast<int64_t>(c[7]) + c[8] + 100;
  return static_cast<int32_t>(sum * percent / 100);
}

void FinalEvaluation() {
  G::AppRef->Settings->Ints[settings_slot::kFinalSeen] = 1;
  // The current track is remembered before it is overwritten.
  G::PreviousBgm = G::CurrentBgm;
  G::CurrentBgm = 5;
  G::PlaySound(0, 5);
  G::ProfileField10 = 1;
  G::MenuField04[0] = 0;

  int32_t walkers = 0, money = 0, params = 0, roles = 0;
  for (int32_t a = 0; a < G::ActorHighWater; ++a) {
    if (G::ActorActive[a] != 1) continue;
    const int32_t c = G::ActorCharacter[a];
    ++walkers;
    money = rt::AddWrap(money, G::ActorsField20[a]);
    for (int32_t i = 0; i < 4; ++i) params = rt::AddWrap(params, G::CharacterBaseParams[c][i]);
    if (G::CharacterFlag[c] > 4) ++roles;
  }
  int32_t shops = 0, combinations = 0;
  for (int32_t b = 0; b < G::BuildingSlots; ++b)
    if (G::BuildingInUse[b] == 1 && G::BuildingKindClass[G::BuildingKind[b]] == 2) ++shops;
  // A row counts once however many buildings have it, hence the break at the first match.
  for (int32_t row = 0; row < G::TableCCount; ++row) {
    for (int32_t b = 0; b < G::BuildingSlots; ++b) {
      if (G::BuildingInUse[b] == 1 && G::BuildingsField16[b][row] > 0) {
        ++combinations;
        break;
      }
    }
  }
  int32_t levels = 0;
  // The + 1 lets a kind at level 0 still count as one.
  for (int32_t k = 0; k < G::BuildingKindCount; ++k)
    if (G::BuildingKindUnlockStage[k] > 2 || G::BuildingKindCounts[G::BuildingKindId[k]] >= 1)
      levels = rt::AddWrap(levels, G::BuildingKindLevel[k] + 1);

  const rt::Array<int32_t> c = G::ProgressField49;
  c[0] = MoneyComponent(G::Money);
  c[1] = rt::MulWrap(walkers, 1000);
  c[2] = rt::MulWrap(shops, 500);
  c[3] = rt::MulWrap(levels, 500);
  c[4] = rt::MulWrap(money, 20);
  c[5] = rt::MulWrap(params, 8);
  // Stage 0 already earns 7000; stage 2 earns 21000.
  c[6] = rt::AddWrap(rt::MulWrap(G::GameStage, 7000), 7000);
  c[7] = rt::MulWrap(roles, 2);
  c[8] = rt::MulWrap(combinations, 6);
  G::ProgressField44 = FinalScore(c);

  G::MenuField01 = 0;
  G::MenuField02 = 0;
  G::MenuField13 = 0;
  G::ListTop = 0;
  // A year is 48 weeks and is shown from 1: week 47 is year 1, week 48 year 2.
  G::ShowNotice(G::GetTextWith(Text(texts::FinalEvaluationNotice), Join({Number(G::Week / 48 + 1), MapName()})),
                MenuWindow::kEvaluation);
}

}  // namespace event_rules
}  // namespace game
