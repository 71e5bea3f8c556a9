// The deadline check and the week rollover with its month and year steps and ledger periods.
#include "framework/base/system_calls.h"
#include "game/sim/pass_record.h"
#include "game/state/game_main.h"
#include "runtime/intmath.h"

namespace game {
namespace {

// Clears one period of every ledger category, income and expense.
void ClearPeriod(int32_t period) {
  for (int32_t c = 0; c < GameMain::Ledger.Length(); ++c) {
    GameMain::Ledger[c][0][period] = 0;
    GameMain::Ledger[c][1][period] = 0;
  }
}

}  // namespace

void GameMain::RunWeekRollover(GameMain& scene) {
  if (StepOfWeek == 2 && TickOfStep == 0 && Week >= DeadlineWeek && ProgressField44 == 0) QueueEvent(5, 0, 0);
  if (StepOfWeek < 22) return;

  vmf::SystemCalls::CollectGarbage();
  StepOfWeek = 0;
  Week = rt::AddWrap(Week, 1);
  EventInts200[62] = rt::AddWrap(EventInts200[62], 1);
  EventInts200[28] = rt::AddWrap(EventInts200[28], 1);
  ClearPeriod(2);
  // Drawn at every rollover: the order of draws is behaviour.
  if (Rand(3) == 0) GrantWeekMilestones();

  if (Week % 4 == 0) {
    vmf::SystemCalls::CollectGarbage();
    scene.AutosaveRequested = true;
    ClearPeriod(1);
    if (GameStage >= 1 && BuildingKindUnlockStage[BuildingKindRowOfId[120]] >= 3) RaiseOnce(EventShorts200, 9, 39, 0);
    if (GameStage >= 2) RaiseOnce(EventShorts200, 9, 36, 0);
  }

  if (PassRecord::WeekRolled) PassRecord::WeekRolled();
  if (Week % 48 == 12) {
    const int32_t n = ProgressField45.Length();
    for (int32_t k = n - 1; k >= 1; --k) {
      ProgressField45[k] = ProgressField45[k - 1];
      ProgressField46[k] = ProgressField46[k - 1];
    }
    int32_t income = 0;
    for (int32_t c = 0; c <= 3; ++c) income = rt::AddWrap(income, Ledger[c][0][0]);
    ProgressField46[0] = income;
    ClearPeriod(0);
    QueueEvent(4, 0, 0);
  }

  UpdateSeason();
  if (Week % 12 == 8) {
    WorldDirty = 0;
    RequestRedraw();
  }
  RunDatedEventsBeforeUpkeep();
  if (Week % 4 == 0) ChargeUpkeep();
  RunDatedEventsAfterUpkeep();
}

void GameMain::ChargeUpkeep() {
  for (int32_t b = 0; b < BuildingSlots; ++b) {
    if (BuildingInUse[b] != 1) continue;
    const int32_t row = BuildingKind[b];
    const int32_t cost = BuildingKindUpkeep[row];
    BuildingKindTableField06[row] = rt::SubWrap(BuildingKindTableField06[row], cost);
    BuildingsField01[b] = rt::SubWrap(BuildingsField01[b], cost);
    // An upkeep of 0 is still booked (as income of 0).
    AddMoney(-static_cast<int64_t>(cost), BuildingKindUpkeepCategory[row]);
  }
}

}  // namespace game
