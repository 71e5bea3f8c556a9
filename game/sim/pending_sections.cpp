// Sections of the step and of the rollover that later parts of the game fill in.
#include "game/sim/pending_sections.h"

#include "game/state/game_main.h"

namespace game {

// Each body here has one effect: it hands its own name to Note, which appends it to Trace and
// passes it to Count. With both null the call does nothing, so the step runs the same untraced.
void GameMain::UpdateSlotTimers() { PendingSections::Note("UpdateSlotTimers"); }
void GameMain::RunCategoryFlags() { PendingSections::Note("RunCategoryFlags"); }
void GameMain::RunOneShotEvent() { PendingSections::Note("RunOneShotEvent"); }
void GameMain::CheckStagePromotion() { PendingSections::Note("CheckStagePromotion"); }
void GameMain::ScanEncounters() { PendingSections::Note("ScanEncounters"); }
void GameMain::RunPeriodicCounter() { PendingSections::Note("RunPeriodicCounter"); }
void GameMain::CheckSelectedRowDeadline() { PendingSections::Note("CheckSelectedRowDeadline"); }
void GameMain::RecountCategories() { PendingSections::Note("RecountCategories"); }
void GameMain::CheckBonusFlag() { PendingSections::Note("CheckBonusFlag"); }
void GameMain::UpdateFlyers() { PendingSections::Note("UpdateFlyers"); }
// StepSimulation's simulated part calls this only when FrameCounter is a multiple of 10, so a
// trace of one tick often lacks the name.
void GameMain::RunKindTimers() { PendingSections::Note("RunKindTimers"); }
void GameMain::RunLevelCountdown() { PendingSections::Note("RunLevelCountdown"); }
void GameMain::RunGridReallocation() { PendingSections::Note("RunGridReallocation"); }
// The scene goes unused, so it has no name here. StepSimulation calls this last, on blocked ticks
// too.
void GameMain::UpdateView(GameMain&) { PendingSections::Note("UpdateView"); }
void GameMain::GrantWeekMilestones() { PendingSections::Note("GrantWeekMilestones"); }
void GameMain::RunDatedEventsBeforeUpkeep() { PendingSections::Note("RunDatedEventsBeforeUpkeep"); }
void GameMain::RunDatedEventsAfterUpkeep() { PendingSections::Note("RunDatedEventsAfterUpkeep"); }

}  // namespace game
