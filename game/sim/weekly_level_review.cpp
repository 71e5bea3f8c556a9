// The weekly level review of class-5 kinds: the level follows the months their buildings stand
// and never falls.
#include <string>

#include "framework/base/string_util.h"
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {

// Raises the level of class 5 kinds from the summed age of their buildings. RoleActorCounts must
// already be filled, as the level also depends on role 15.
void GameMain::ReviewKindLevels() {
  PendingSections::Note("ReviewKindLevels");
  rt::Array<int32_t> age(BuildingKindCapacity);
  for (int32_t b = 0; b < BuildingSlots; ++b)
    if (BuildingInUse[b] >= 1 && BuildingState[b] == 0 && BuildingKindClass[BuildingKind[b]] == 5)
      age[BuildingKind[b]] += (Week - BuildingsField03[b]) / 4 + 1;
  for (int32_t k = 0; k < BuildingKindCount; ++k) {
    const int32_t d = TableEParamBonus[k][1][0];
    // A kind without a divisor has no level to review.
    if (BuildingKindUnlockStage[k] < 1 || BuildingKindClass[k] != 5 || BuildingKindPlacedCount[k] < 0 || age[k] < 1 ||
        d < 1)
      continue;
    // With age 24, divisor 2 and three actors of role 15, the level is 24 / 8 + 4 / 2 + 5 = 10.
    const int32_t level = age[k] / (d * 4) + (RoleActorCounts[15] + 1) / 2 + 5;
    const int32_t old = BuildingKindPlacedCount[k];
    if (level <= old) continue;
    int32_t increase = level - old;
    // Stops the level at 99: from 97 towards 103 the increase becomes 2. At 99 it becomes 0 and
    // the kind is skipped.
    if (old + increase >= 100) increase = 99 - old;
    if (increase < 1) continue;
    const int32_t now = old + increase;
    BuildingKindPlacedCount[k] = static_cast<int8_t>(now);
    // Only a level that lands on a multiple of ten is announced: 7 to 10 opens a message, 8 to 12
    // does not.
    if (now % 10 != 0) continue;
    const rt::String argument = GetText(BuildingKindTextKey[k]) + vmf::StringUtil::kArgumentSeparator +
                                rt::String(std::to_string(now).c_str());
    const texts::Key key = BuildingKindId[k] == 94 ? texts::KindLevelMessageMain : texts::KindLevelMessage;
    OpenMessage(0, -1, GetTextWith(Text(key), argument), 0);
  }
}

}  // namespace game
