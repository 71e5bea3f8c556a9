// Numbered state updates requested by the event processor, the in-game menu and the clock.
#include "game/state/game_main.h"
#include "game/state/state_snapshot.h"
#include "game/state/state_text.h"

namespace game {
namespace {

using G = GameMain;

// A row in state 2 becomes 3; a row in state 0 becomes 1 when its condition holds.
template <typename Cond>
void Advance(rt::Array<int8_t>& states, int32_t count, Cond cond) {
  for (int32_t i = 0; i < count; ++i) {
    if (states[i] == 2) states[i] = 3;
    else if (states[i] == 0 && cond(i)) states[i] = 1;
  }
}

// The same for a condition that may be asked of any row below count without failing (it reads
// its tables in place): runs every tick, so within the array's length every row is written
// (most with the value it had) and asked, and the loop goes many rows at a time.
template <typename Cond>
void AdvanceInPlace(rt::Array<int8_t>& states, int32_t count, Cond cond) {
  if (count <= 0 || states.IsNull() || count > states.Length()) {
    Advance(states, count, cond);
    return;
  }
  int8_t* const p = states.Data();
  for (int32_t i = 0; i < count; ++i) {
    const int8_t v = p[i];
    const bool opens = (v == 0) & cond(i);
    p[i] = v == 2 ? int8_t{3} : opens ? int8_t{1} : v;
  }
}

// A table a condition reads, seen in place when every row the pass can ask about lies within
// it; null otherwise (the condition then reads it as the table, failing where it fails).
template <typename T>
const T* Within(const rt::Array<T>& table, int32_t count) {
  return !table.IsNull() && count <= table.Length() ? table.Data() : nullptr;
}

// What the row pass of step 4 reads and writes: the counts, the stage, the rows' states and the
// conditions' tables, each pool whole; false, with the copy forgotten, when a pool is missing.
bool TakeRowPassState(StateSnapshot& snapshot) {
  snapshot.Begin();
  snapshot.AddValue(G::BuildingKindCount);
  snapshot.AddValue(G::RoleCount);
  snapshot.AddValue(G::TableICount);
  snapshot.AddValue(G::TableCCount);
  snapshot.AddValue(G::TableJCount);
  snapshot.AddValue(G::GameStage);
  const bool whole =
      snapshot.Add(G::BuildingKindFlagA) && snapshot.Add(G::RoleTableField09) && snapshot.Add(G::TableIField02) &&
      snapshot.Add(G::TableIUnlock) && snapshot.Add(G::TableIUnlockStage) && snapshot.Add(G::MapFlagsB) &&
      snapshot.Add(G::MapFlagsA) && snapshot.Add(G::BuildingKindFlagB) && snapshot.Add(G::BuildingKindClass) &&
      snapshot.Add(G::BuildingKindUnlockStage) && snapshot.Add(G::TableJState) && snapshot.Add(G::TableJUnlock);
  if (!whole) snapshot.Forget();
  return whole;
}

}  // namespace

void GameMain::RunSetupStep(int32_t step, int32_t cursor) {
  switch (step) {
    case 1:
      if (MessageLogKind[0] == 1) {
        EventsField07 = 3;
        SwapImage(4, 3);
        PlaySound(1, 2);
        ShowNoticeBox(GetTextWith(Text(texts::SetupLogAlert), MessageLogTextA[0]), MenuWindow::kNone, 0, 15, 3);
        NoticeStyle = 0;
        SetMenu(MenuWindow::kEventNotice);
      } else {
        ShowNotice(GetTextWith(Text(texts::SetupLogNotice), MessageLogTextA[0]), MenuWindow::kNone);
        NoticeStyle = 0;
      }
      break;
    case 2:
      RoleActorCounts = rt::Array<int32_t>(RoleCapacity);
      for (int32_t a = 0; a < ActorHighWater; ++a)
        if (ActorActive[a] == 1) RoleActorCounts[RoleId[CharacterFlag[ActorCharacter[a]]]] += 1;
      MenuEntryCount = 0;
      for (int32_t o = 0; o < RoleCount; ++o)
        if (RoleTableField06[o] == 1) MenuEntries[MenuEntryCount++] = o;
      ListTop = 0;
      ListCursor = 0;
      MenuField14 = 0;
      MenuCursor = cursor;
      SetMenu(MenuWindow::kRoleList);
      break;
    case 3:
      for (int32_t a = 0; a < ActorHighWater; ++a)
        if (ActorActive[a] > 0 && ActorsField26[a] == 2) ActorsField26[a] = 0;
      break;
    case 4: {
      // The state a whole pass left, taken after it: a pass over that state again changes nothing
      // (no row is left in state 2, and every row left in state 0 asks the same tables again), so
      // while every byte the pass reads is as it left it, the pass is skipped.
      static StateSnapshot settled;
      if (TakeRowPassState(settled) && settled.Unchanged()) break;
      settled.Forget();
      AdvanceInPlace(BuildingKindFlagA, BuildingKindCount, [](int32_t) { return false; });
      AdvanceInPlace(RoleTableField09, RoleCount, [](int32_t) { return false; });
      {
        // The conditions' tables are seen in place when the whole pass lies within them; the rows
        // stepped change none of them, nor the stage.
        const int8_t* const unlock = Within(TableIUnlock, TableICount);
        const int8_t* const unlockStage = Within(TableIUnlockStage, TableICount);
        const int32_t stage = GameStage;
        if (unlock && unlockStage)
          AdvanceInPlace(TableIField02, TableICount,
                         [=](int32_t i) { return (unlock[i] == 2) | (stage >= unlockStage[i]); });
        else
          Advance(TableIField02, TableICount,
                  [](int32_t i) { return G::TableIUnlock[i] == 2 || G::GameStage >= G::TableIUnlockStage[i]; });
        if (const int8_t* const flagsA = Within(MapFlagsA, TableCCount))
          AdvanceInPlace(MapFlagsB, TableCCount, [=](int32_t i) { return flagsA[i] == 1; });
        else
          Advance(MapFlagsB, TableCCount, [](int32_t i) { return G::MapFlagsA[i] == 1; });
        const int32_t* const kindClass = Within(BuildingKindClass, BuildingKindCount);
        const int8_t* const kindUnlockStage = Within(BuildingKindUnlockStage, BuildingKindCount);
        const auto openKind = [](int32_t unlockStage, int32_t c) {
          return (unlockStage >= 3) & ((c == 1) | (c == 2) | (c == 3) | (c == 5));
        };
        if (kindClass && kindUnlockStage)
          AdvanceInPlace(BuildingKindFlagB, BuildingKindCount,
                         [=](int32_t i) { return openKind(kindUnlockStage[i], kindClass[i]); });
        else
          Advance(BuildingKindFlagB, BuildingKindCount, [=](int32_t i) {
            const int32_t c = G::BuildingKindClass[i];
            return openKind(G::BuildingKindUnlockStage[i], c);
          });
        if (const int32_t* const jUnlock = Within(TableJUnlock, TableJCount))
          AdvanceInPlace(TableJState, TableJCount, [=](int32_t i) { return jUnlock[i] >= 2; });
        else
          Advance(TableJState, TableJCount, [](int32_t i) { return G::TableJUnlock[i] >= 2; });
      }
      if (TakeRowPassState(settled)) settled.Unchanged();
      break;
    }
    default:
      break;
  }
}

void GameMain::RunSetupStepFromTop(int32_t type) { RunSetupStep(type, 0); }

}  // namespace game
