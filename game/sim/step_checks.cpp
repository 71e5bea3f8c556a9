// The weekly checks of the step: first-time category flags, the stage check, the encounter week
// with the value override, the periodic counter, the selected-row deadline and the category
// recount, and the two checks of every simulated tick (the one-shot event and the bonus flag).
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/intmath.h"

namespace game {
namespace {

struct CategoryFlag {
  int32_t flag;
  int32_t tableCId;
};
constexpr CategoryFlag kCategoryFlags[] = {{14, 12}, {15, 6}, {16, 4}, {22, 16}, {23, 15}, {24, 19}};

int32_t CategoriesPresent() {
  int32_t n = 0;
  for (int32_t i = 0; i < GameMain::TableCCount; ++i)
    if (GameMain::TableCCounts[i] > 0) ++n;
  return n;
}

}  // namespace

bool GameMain::GrantProgressFlag(int32_t flag) {
  if (ProgressField55[flag] != 0) return false;
  ProgressField55[flag] = 1;
  ProgressField53 = rt::AddWrap(ProgressField53, 1);
  return true;
}

int32_t GameMain::CountPresentCategories() { return CategoriesPresent(); }

void GameMain::RunCategoryFlags() {
  PendingSections::Note("RunCategoryFlags");
  for (const CategoryFlag& f : kCategoryFlags)
    if (ProgressField55[f.flag] == 0 && TableCCounts[f.tableCId] >= 1) GrantProgressFlag(f.flag);
}

void GameMain::RunOneShotEvent() {
  PendingSections::Note("RunOneShotEvent");
  // Marked done only once the event is stored: a full queue tries again next tick.
  if (EventShorts200[64] != 1) return;
  if (QueueEvent(11, 6, 0)) EventShorts200[64] = 2;
}

void GameMain::CheckStagePromotion() {
  PendingSections::Note("CheckStagePromotion");
  // Levels that ran past a signed byte are brought back into range.
  for (int32_t i = 0; i <= 6; ++i)
    if (TableIField01[i] > 99 || TableIField01[i] < 0) TableIField01[i] = 99;
  int32_t staff = 0;
  int32_t seniors = 0;
  for (int32_t a = 0; a < ActorHighWater; ++a) {
    if (ActorActive[a] != 1) continue;
    ++staff;
    if (RoleId[CharacterFlag[ActorCharacter[a]]] > 4) ++seniors;
  }
  const int32_t categories = CategoriesPresent();
  bool due = false;
  switch (GameStage) {
    case 0: due = staff >= 5; break;
    case 1: due = seniors >= 3 && staff >= 11; break;
    case 2: due = categories >= 6 && seniors >= 5 && staff >= 16; break;
    case 3: due = categories >= 18 && seniors >= 14 && Progress2288 <= 8 && staff >= 19 && Money >= 6000; break;
    default: break;
  }
  // The processor raises the stage; until it has, the event comes again each week.
  if (due) QueueEvent(10, 0, 0);
}

void GameMain::ScanEncounters() {
  PendingSections::Note("ScanEncounters");
  EventInts200[58] = rt::AddWrap(EventInts200[58], 1);
  RunEncounterScan();
  // An end week that far ahead is discarded without a message.
  if (rt::SubWrap(ValueOverrideActive, Week) >= 100) ValueOverrideActive = 0;
  if (ValueOverrideActive == Week) {
    ValueOverrideActive = 0;
    OpenMessage(0, -1, Text(texts::ValueOverrideEnded), 0);
  }
}

void GameMain::RunPeriodicCounter() {
  PendingSections::Note("RunPeriodicCounter");
  EventInts200[57] = rt::AddWrap(EventInts200[57], 1);
  if (EventInts200[57] == 28) OpenMessage(0, -1, Text(texts::PeriodicEventNotice), 0);
  if (EventInts200[57] >= 32) {
    EventInts200[57] = -Rand(5);
    QueueEvent(20, 0, 0);
  }
}

void GameMain::CheckSelectedRowDeadline() {
  PendingSections::Note("CheckSelectedRowDeadline");
  if (SelectedTableJRow >= 0 && ProgressField24 == Week) QueueEvent(18, 0, 0);
}

void GameMain::RecountCategories() {
  PendingSections::Note("RecountCategories");
  CountByCategory();
}

void GameMain::CheckBonusFlag() {
  PendingSections::Note("CheckBonusFlag");
  if (EventShorts30[8] != 0) return;
  int32_t sum = 0;
  for (int32_t i = 0; i <= 3; ++i) sum = rt::AddWrap(sum, ParamGlobalBonus[i]);
  if (sum < 1) return;
  RaiseOnceAt(EventShorts30, 8, 11, 3, 0);
}

}  // namespace game
