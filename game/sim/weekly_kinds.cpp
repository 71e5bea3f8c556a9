// The kind state check, the role counts with the TableJ unlocks, and the season.
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {

// Adds to a kind's counter or makes the kind available. In state 3 the amount is added and
// reported; in state 1 or 2 the kind moves to 3 first. With state 1, counter 4 and amount 3, the
// kind ends in state 3 with counter 7. Other states change nothing.
void GameMain::CheckBuildingState(int32_t kindId, int32_t amount) {
  const int32_t row = BuildingKindRowOfId[kindId];
  const rt::String name = GetText(BuildingKindTextKey[row]);
  // The state is tested before it can change: a kind reaching 3 here gets one message.
  const int32_t state = BuildingKindUnlockStage[row];
  if (BuildingKindPlacedCount[row] >= 0 && state == 3) {
    BuildingKindPlacedCount[row] = static_cast<int8_t>(BuildingKindPlacedCount[row] + amount);
    OpenMessage(0, -1, GetTextWith(Text(texts::KindCounterMessage), name), 0);
  }
  if (state == 1 || state == 2) {
    BuildingKindUnlockStage[row] = 3;
    // A negative counter marks a kind that is not counted: it still becomes available, but its
    // counter is left alone.
    if (BuildingKindPlacedCount[row] >= 0)
      BuildingKindPlacedCount[row] = static_cast<int8_t>(BuildingKindPlacedCount[row] + amount);
    OpenMessage(0, -1, GetTextWith(Text(texts::KindStateMessage), name), 0);
  }
}

namespace {

// A TableJ id and its condition, which receives the number of role rows above id 4 that have
// active actors.
struct Unlock {
  int32_t id;
  bool (*holds)(int32_t roles);
};

int32_t C(int32_t id) { return GameMain::RoleActorCounts[id]; }

// The ten TableJ ids in the order they are tried.
const Unlock kUnlocks[] = {
    {0, [](int32_t) { return true; }},
    {1, [](int32_t) { return true; }},
    {2, [](int32_t) { return true; }},
    {3, [](int32_t m) { return m > 1; }},
    {6, [](int32_t) { return C(8) > 0; }},
    {4, [](int32_t) { return C(18) > 0; }},
    {5, [](int32_t) { return C(21) > 0 && C(38) > 0; }},
    {7, [](int32_t) { return C(16) > 0 && C(46) > 0; }},
    {8, [](int32_t) { return C(21) > 0 && C(32) > 0; }},
    {9, [](int32_t) { return C(66) > 4 && C(58) > 0 && C(55) > 0; }},
};

}  // namespace

// Recounts active actors by role id, then tries the TableJ unlocks. The recount has to come first
// because the conditions read RoleActorCounts.
void GameMain::CountByCategory() {
  RoleActorCounts = rt::Array<int32_t>(RoleCountLength);
  for (int32_t a = 0; a < ActorHighWater; ++a)
    if (ActorActive[a] == 1) RoleActorCounts[RoleId[CharacterFlag[ActorCharacter[a]]]] += 1;
  int32_t m = 0;
  for (int32_t l = 0; l < RoleCount; ++l)
    if (RoleActorCounts[RoleId[l]] > 0 && RoleId[l] > 4) ++m;
  HistoryCount = 0;
  for (const Unlock& u : kUnlocks) {
    const int32_t row = TableJRowOfId[u.id];
    // An id the master data lacks has no row to unlock.
    if (row >= TableJCount || TableJId[row] != u.id) continue;
    // Only a row at 1 can unlock, and it moves to 2, so later calls pass it over.
    if (TableJUnlock[row] != 1 || GameStage < 0 || !u.holds(m)) continue;
    TableJUnlock[row] = 2;
    HistoryBuffer[HistoryCount] = row;
    HistoryCount = HistoryCount + 1;
  }
  // However many rows unlocked in this call, one message is opened, and it names the first in the
  // order of kUnlocks.
  if (HistoryCount >= 1)
    OpenMessage(0, -1, GetTextWith(Text(texts::TableJUnlocked), GetText(TableJTextKey[HistoryBuffer[0]])), 0);
}

void GameMain::UpdateSeason() {
  PendingSections::Note("UpdateSeason");
  // The month runs from 0 to 11 with four weeks each: week 57 gives 14 - 12 = 2, which starts
  // season 0. Months 11, 0 and 1 fall to season 3. Seasons therefore turn in the weeks where
  // RunWeekRollover finds Week % 12 == 8 and asks for a redraw.
  const int32_t month = Week / 4 - (Week / 48) * 12;
  const int32_t season = month >= 2 && month <= 4 ? 0 : month >= 5 && month <= 7 ? 1 : month >= 8 && month <= 10 ? 2 : 3;
  Season = season;
  if (PreviousSeason != season) {
    SwapImage(3, season);
    PreviousSeason = season;
  }
  SwapImage(5, season == 2 ? 2 : season == 3 ? 1 : 0);
  SwapImage(7, season == 3 ? 1 : 0);
  SwapImage(6, season == 3 ? 4 : 3);
  SwapImage(8, season == 3 ? 6 : 5);
}

}  // namespace game
