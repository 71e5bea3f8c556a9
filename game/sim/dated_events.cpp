// Inside the week rollover: the week-count milestones (weeks whose draw succeeded) and the events
// of fixed dates, yearly and four-yearly cycles and value thresholds.
#include "game/sim/pending_sections.h"
#include "game/state/game_main.h"

namespace game {
namespace {

struct Milestone {
  int32_t weeks;
  int32_t flag;
};
// Tested in this order, not by threshold.
constexpr Milestone kMilestones[] = {{28, 0},   {44, 1},    {60, 2},    {108, 3},  {156, 4},  {204, 5},  {252, 6},
                                     {300, 7},  {348, 8},   {396, 9},   {540, 17}, {636, 18}, {732, 19}, {828, 20},
                                     {1164, 25}, {1884, 26}, {3324, 27}, {444, 28}, {492, 29}, {4716, 36}, {9564, 37}};

int32_t YearPosition() { return GameMain::Week % 48; }
int32_t YearIndex() { return GameMain::Week / 48; }

// A cycle's opening event (11, param); its flag is set only when the event was stored, as with
// the once-events, so that the closing event follows only an opening that was raised.
void OpenCycle(int32_t flag, int32_t param) {
  if (GameMain::EventInts200[flag] != 0) return;
  if (GameMain::QueueEvent(11, param, 0)) GameMain::EventInts200[flag] = 1;
}

}  // namespace

void GameMain::GrantWeekMilestones() {
  PendingSections::Note("GrantWeekMilestones");
  for (const Milestone& m : kMilestones)
    if (Week >= m.weeks) GrantProgressFlag(m.flag);
}

void GameMain::RunDatedEventsBeforeUpkeep() {
  PendingSections::Note("RunDatedEventsBeforeUpkeep");
  const int32_t position = YearPosition();
  if (position == 44 && BuildingKindUnlockStage[BuildingKindRowOfId[81]] == 3) {
    if (BuildingKindCounts[81] != 0)
      QueueEvent(16, 1, 0);
    else
      RaiseOnce(EventShorts200, 9, 38, 0);
  }
  if (position == 20 && BuildingKindCounts[32] >= 1) QueueEvent(17, 1, 0);
  if (position == 32)
    for (int32_t i = 0; i <= 3; ++i) ParamGlobalBonus[i] = 0;
}

void GameMain::RunDatedEventsAfterUpkeep() {
  PendingSections::Note("RunDatedEventsAfterUpkeep");
  // The upkeep between the two halves leaves the category counts alone.
  const int32_t categories = CountPresentCategories();
  const int32_t position = YearPosition();
  const int32_t year = YearIndex();
  if (Week == 24) RaiseOnce(EventShorts200, 9, 23, 0);
  if (Week == 34) RaiseOnce(EventInts200, 8, 53, 0);
  if (Progress2288 <= 50) RaiseOnce(EventInts200, 8, 63, 0);
  if (DeadlineWeek - 48 == Week) QueueEvent(6, 0, 0);
  if (position == 39) QueueEvent(14, 0, 0);
  if (Week >= 88 && Progress2288 >= 101) RaiseOnce(EventInts200, 8, 56, 0);
  if (year % 4 == 1) {
    if (position == 17 && GameStage >= 3) OpenCycle(50, 1);
    if (position == 28 && EventInts200[50] == 1) {
      EventInts200[50] = 0;
      QueueEvent(15, 0, 0);
    }
  }
  if (year % 4 == 3) {
    if (position == 17 && GameStage >= 3 && RoleActorCounts[38] >= 1 &&
        (RoleActorCounts[29] >= 1 || RoleActorCounts[45] >= 1) && categories >= 8 && BuildingKindCounts[63] >= 1)
      OpenCycle(51, 2);
    if (position == 28 && EventInts200[51] == 1) {
      EventInts200[51] = 0;
      QueueEvent(15, 1, 0);
    }
  }
}

}  // namespace game
