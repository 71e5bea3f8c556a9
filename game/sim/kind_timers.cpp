// The closing sections of a simulated tick: per-kind timers and stages on every tenth tick, the
// countdown to the next TableI level and a requested reallocation of the map grids.
#include <string>

#include "framework/base/string_util.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/pool_view.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {

void GameMain::RunKindTimers() {
  PendingSections::Note("RunKindTimers");
  SimTraceMarker = 17010;
  // The kinds' pools are seen in place, each access failing as the pool's own: nothing here
  // replaces one (queueing an event writes the queue's values only).
  const PoolView<int8_t> unlockStage(BuildingKindUnlockStage), level(BuildingKindLevel),
      placedCount(BuildingKindPlacedCount);
  const PoolView<int16_t> field03(BuildingKindTableField03), counts(BuildingKindCounts);
  const PoolView<int32_t> kindId(BuildingKindId), kindClass(BuildingKindClass);
  for (int32_t k = 0; k < BuildingKindCount; ++k) {
    if (unlockStage[k] < 1) continue;
    if (level[k] >= 4) level[k] = 4;
    SimTraceMarker = 17020;
    if (field03[k] >= 1) {
      field03[k] = static_cast<int16_t>(field03[k] + 1);
      if (field03[k] > ViewField13) {
        field03[k] = 0;
        SimTraceMarker = 17030;
        QueueEvent(1, 0, k);
      }
    }
    SimTraceMarker = 17040;
    // Counts are those of the last rebuild; a kind without a threshold (negative) never qualifies.
    if (counts[kindId[k]] < placedCount[k] && unlockStage[k] <= 2 && kindClass[k] != 1) unlockStage[k] = 3;
  }
}

void GameMain::RunLevelCountdown() {
  PendingSections::Note("RunLevelCountdown");
  if (ProgressField27 < 1) return;
  ProgressField27 = rt::AddWrap(ProgressField27, 1);
  if (ProgressField27 < ProgressField28) return;
  ProgressField27 = 0;
  const int32_t row = ProgressField29;
  TableIField01[row] = static_cast<int8_t>(TableIField01[row] + 1);
  // The name and the level are the template's two arguments.
  const rt::String arguments = GetText(TableITextKey[row]) + rt::String(vmf::StringUtil::kArgumentSeparator) +
                               rt::String(std::to_string(TableIField01[row]).c_str());
  OpenMessage(0, -1, GetTextWith(Text(texts::TableILevelTemplate), arguments), 0);
}

void GameMain::RunGridReallocation() {
  PendingSections::Note("RunGridReallocation");
  if (ProgressField63 != 1) return;
  ProgressField63 = 0;
  SimTraceMarker = 17610;
  AllocateMapGrids();
}

}  // namespace game
