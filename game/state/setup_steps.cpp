// Numbered state updates requested by the event processor, the in-game menu and the clock.
#include "game/state/game_main.h"
#include "game/state/state_text.h"

namespace game {
namespace {

using G = GameMain;

// A row in state 2 becomes 3; a row in state 0 becomes 1 when its condition holds.
template <typename Cond>
void Advance(rt::Array<int8_t>& states, int32_t count, Cond cond) {
  // Runs every tick: within the array's length the rows are stepped through in place.
  if (count > 0 && !states.IsNull() && count <= states.Length()) {
    int8_t* const p = states.Data();
    for (int32_t i = 0; i < count; ++i) {
      if (p[i] == 2) p[i] = 3;
      else if (p[i] == 0 && cond(i)) p[i] = 1;
    }
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (states[i] == 2) states[i] = 3;
    else if (states[i] == 0 && cond(i)) states[i] = 1;
  }
}

// The same for a condition that reads only tables seen in place (it cannot fail): every row's
// condition is taken and every row written back, unchanged where neither rule holds, so the rows
// are stepped through without a branch each.
template <typename Cond>
void AdvanceAll(rt::Array<int8_t>& states, int32_t count, Cond cond) {
  if (count > 0 && !states.IsNull() && count <= states.Length()) {
    int8_t* const p = states.Data();
    for (int32_t i = 0; i < count; ++i) {
      const int8_t v = p[i];
      const bool c = cond(i);
      p[i] = v == 2 ? int8_t{3} : v == 0 && c ? int8_t{1} : v;
    }
    return;
  }
  Advance(states, count, cond);
}

// A table a condition reads, seen in place when every row the pass can ask about lies within
// it; null otherwise (the condition then reads it as the table, failing where it fails).
template <typename T>
const T* Within(const rt::Array<T>& table, int32_t count) {
  return !table.IsNull() && count <= table.Length() ? table.Data() : nullptr;
}

}  // namespace

void GameMain::RunSetupStep(int32_t step, int32_t cursor) {
  switch (step) {
    case 1:
      if (MessageLogKind[0] == 1) {
        EventsField07 = 3;
        SwapImage(4, 3);
        PlaySound(1, 2);
        ShowNoticeBox(GetTextWith(Text(texts::SetupLogAlert), MessageLogTextA[0]), 0, 0, 15, 3);
        NoticeStyle = 0;
        MenuState = 29;
      } else {
        ShowNotice(GetTextWith(Text(texts::SetupLogNotice), MessageLogTextA[0]), 0);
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
      MenuState = 32;
      break;
    case 3:
      for (int32_t a = 0; a < ActorHighWater; ++a)
        if (ActorActive[a] > 0 && ActorsField26[a] == 2) ActorsField26[a] = 0;
      break;
    case 4:
      AdvanceAll(BuildingKindFlagA, BuildingKindCount, [](int32_t) { return false; });
      AdvanceAll(RoleTableField09, RoleCount, [](int32_t) { return false; });
      {
        // The conditions' tables are seen in place when the whole pass lies within them; the rows
        // stepped change none of them, nor the stage.
        const int8_t* const col2 = Within(TableICol2, TableICount);
        const int8_t* const col4 = Within(TableICol4, TableICount);
        const int32_t stage = GameStage;
        if (col2 && col4)
          AdvanceAll(TableIField02, TableICount, [=](int32_t i) { return col2[i] == 2 || stage >= col4[i]; });
        else
          Advance(TableIField02, TableICount,
                  [](int32_t i) { return G::TableICol2[i] == 2 || G::GameStage >= G::TableICol4[i]; });
        if (const int8_t* const flagsA = Within(MapFlagsA, TableCCount))
          AdvanceAll(MapFlagsB, TableCCount, [=](int32_t i) { return flagsA[i] == 1; });
        else
          Advance(MapFlagsB, TableCCount, [](int32_t i) { return G::MapFlagsA[i] == 1; });
        const int32_t* const kindClass = Within(BuildingKindClass, BuildingKindCount);
        const int8_t* const kindCol4 = Within(BuildingKindCol4, BuildingKindCount);
        const auto openKind = [](int32_t col4, int32_t c) { return col4 >= 3 && (c == 1 || c == 2 || c == 3 || c == 5); };
        if (kindClass && kindCol4)
          AdvanceAll(BuildingKindFlagB, BuildingKindCount, [=](int32_t i) { return openKind(kindCol4[i], kindClass[i]); });
        else
          Advance(BuildingKindFlagB, BuildingKindCount, [=](int32_t i) {
            const int32_t c = G::BuildingKindClass[i];
            return openKind(G::BuildingKindCol4[i], c);
          });
        if (const int32_t* const jCol2 = Within(TableJCol2, TableJCount))
          AdvanceAll(TableJState, TableJCount, [=](int32_t i) { return jCol2[i] >= 2; });
        else
          Advance(TableJState, TableJCount, [](int32_t i) { return G::TableJCol2[i] >= 2; });
      }
      break;
    default:
      break;
  }
}

void GameMain::RunSetupStepFromTop(int32_t type) { RunSetupStep(type, 0); }

}  // namespace game
