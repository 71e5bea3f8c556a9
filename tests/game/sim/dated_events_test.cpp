/*
 * Checks which events the simulation queues, and which week milestones it grants, as the weeks go
 * by. Milestone tests mostly set the clock to the last tick of a week and step the whole
 * simulation, so that a real rollover happens; the others set the week and call the dated-event
 * functions directly, then read the queue back. Progress lives in the game's static fields and
 * carries over from one call to the next, which is how events that come once are told from those
 * that repeat. The table of cases therefore resets those fields before each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "game/state/game_main.h"
#include "tests/game/support/fresh_record.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using G = GameMain;
using Event = std::tuple<int32_t, int32_t, int32_t>;

class DatedEvents : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    scene = rt::New<GameMain>();
    G::GameRunning = 1;
    G::EventShorts30[0] = 3;
    G::Progress984 = 0;
    Quiet();
  }
  // Values that keep the threshold events quiet unless a case asks for them.
  static void Quiet() {
    // 60 lies between the tested values that raise events, 50 below and 101 above.
    G::Progress2288 = 60;
    // Cases that unlock kind 81 write row 4 of BuildingKindUnlockStage, so the two must agree.
    G::BuildingKindRowOfId[81] = 4;
  }
  static std::vector<Event> Queued() {
    std::vector<Event> out;
    for (int32_t i = 0; i < G::EventQueueType.Length(); ++i)
      if (G::EventQueueType[i] != 0) out.emplace_back(G::EventQueueType[i], G::EventQueueParam[i], G::EventQueueValue[i]);
    return out;
  }
  static void ClearQueue() {
    for (int32_t i = 0; i < G::EventQueueType.Length(); ++i) G::EventQueueType[i] = 0;
  }
  static std::vector<Event> DatedAt(int32_t week) {
    // Only this week's events are to be returned; flags set by earlier calls are kept.
    ClearQueue();
    G::Week = week;
    G::RunDatedEventsBeforeUpkeep();
    G::RunDatedEventsAfterUpkeep();
    return Queued();
  }
  void RollFrom(int32_t week) {
    G::Week = week;
    // Step 21 and tick 12 end the week, so a single step reaches week + 1.
    G::StepOfWeek = 21;
    G::TickOfStep = 12;
    G::StepSimulation(*scene, 0);
  }
  static int32_t Granted() {
    int32_t n = 0;
    for (int32_t i = 0; i < 64; ++i) n += G::ProgressField55[i];
    return n;
  }
  rt::Ref<GameMain> scene;
};

TEST_F(DatedEvents, MilestonesOnlyAtRolloversWhoseDrawSucceeded) {
  game_test::RecordingRand rec;
  const int32_t count = G::ProgressField53;
  rec.Replay({1});
  RollFrom(27);  // week 28 reached, the draw fails
  EXPECT_EQ(G::ProgressField55[0], 0);
  rec.Replay({2});
  RollFrom(40);
  EXPECT_EQ(Granted(), 0);
  // The grant missed at week 28 is made up at week 42, the first rollover here with a draw of 0.
  rec.Replay({0});
  RollFrom(41);
  EXPECT_EQ(G::ProgressField55[0], 1);
  EXPECT_EQ(Granted(), 1);
  EXPECT_EQ(G::ProgressField53, count + 1);
  rec.Replay({0});
  RollFrom(43);  // week 44: flag 1 only, flag 0 is not counted again
  EXPECT_EQ(Granted(), 2);
  EXPECT_EQ(G::ProgressField53, count + 2);
  // At week 500 the rows due are 0-9, 28 and 29 (444 and 492 come after 3324 in the table).
  rec.Replay({0});
  RollFrom(499);
  // Twelve flags are due. The rows are not in week order, so a walk that stopped at the first row
  // not yet due would miss 28 and 29.
  for (int32_t flag = 0; flag < 64; ++flag) {
    const bool due = flag <= 9 || flag == 28 || flag == 29;
    EXPECT_EQ(G::ProgressField55[flag], due ? 1 : 0) << flag;
  }
  EXPECT_EQ(G::ProgressField53, count + 12);
  G::Week = 9564;
  G::GrantWeekMilestones();
  EXPECT_EQ(Granted(), 21);
}

TEST_F(DatedEvents, DatesThresholdsAndYearlyEvents) {
  struct Case {
    const char* what;
    int32_t week;
    std::function<void()> setup;
    std::vector<Event> first, again;
  };
  const std::vector<Case> cases = {
      {"kind 81 available and built",
       92,
       [] {
         G::BuildingKindUnlockStage[4] = 3;
         G::BuildingKindCounts[81] = 1;
       },
       {{16, 1, 0}},
       {{16, 1, 0}}},
      {"kind 81 available, not built", 92, [] { G::BuildingKindUnlockStage[4] = 3; }, {{9, 38, 0}}, {}},
      {"kind 81 not available",
       92,
       [] {
         G::BuildingKindUnlockStage[4] = 2;
         G::BuildingKindCounts[81] = 1;
       },
       {},
       {}},
      {"kind 32 at position 20", 68, [] { G::BuildingKindCounts[32] = 1; }, {{17, 1, 0}}, {{17, 1, 0}}},
      {"kind 32 elsewhere", 69, [] { G::BuildingKindCounts[32] = 1; }, {}, {}},
      {"week 24", 24, [] {}, {{9, 23, 0}}, {}},
      {"week 72, position 24", 72, [] {}, {}, {}},
      {"week 34", 34, [] {}, {{8, 53, 0}}, {}},
      {"value at 50", 130, [] { G::Progress2288 = 50; }, {{8, 63, 0}}, {}},
      {"a year before the deadline", 636, [] {}, {{6, 0, 0}}, {{6, 0, 0}}},
      {"position 39", 87, [] {}, {{14, 0, 0}}, {{14, 0, 0}}},
      {"value 101 after week 88", 89, [] { G::Progress2288 = 101; }, {{8, 56, 0}}, {}},
      {"value 101 before week 88", 86, [] { G::Progress2288 = 101; }, {}, {}},
  };
  for (const Case& c : cases) {
    Reset();
    Quiet();
    c.setup();
    EXPECT_EQ(DatedAt(c.week), c.first) << c.what;
    // The same week again without a reset: an event that comes once is gone, while one that
    // repeats, as at week 636, is queued anew.
    EXPECT_EQ(DatedAt(c.week), c.again) << c.what;
  }
  // The bonus is cleared at position 32 only.
  G::ParamGlobalBonus[2] = 5;
  // Week 79 is position 31 of its 48-week year and week 80 is position 32.
  DatedAt(79);
  EXPECT_EQ(G::ParamGlobalBonus[2], 5);
  DatedAt(80);
  EXPECT_EQ(G::ParamGlobalBonus[2], 0);
}

TEST_F(DatedEvents, BothFourYearlyCyclesCloseWhatTheyOpened) {
  // Cycle A opens in years 1 and 5 and cycle B in year 3, at position 17, and each closes at
  // position 28 if its flag in EventInts200 is set: 65 is 48 + 17 and 76 is 48 + 28.
  G::GameStage = 3;
  EXPECT_EQ(DatedAt(65), (std::vector<Event>{{11, 1, 0}}));  // year 1, position 17
  EXPECT_EQ(G::EventInts200[50], 1);
  EXPECT_EQ(DatedAt(76), (std::vector<Event>{{15, 0, 0}}));  // position 28
  EXPECT_EQ(G::EventInts200[50], 0);
  EXPECT_EQ(DatedAt(76), std::vector<Event>{});
  EXPECT_EQ(DatedAt(113), std::vector<Event>{});  // year 2
  // Year 3 tests cycle B: it needs roles 38 and 29 or 45, 8 categories and a kind-63 building.
  G::RoleActorCounts[38] = 1;
  G::RoleActorCounts[45] = 1;
  G::BuildingKindCounts[63] = 1;
  G::TableCCount = 10;
  // Seven categories with a count are one short of the eight; row 9 supplies the last, and lies
  // within the TableCCount of 10.
  for (int32_t i = 0; i < 7; ++i) G::TableCCounts[i] = 1;
  EXPECT_EQ(DatedAt(161), std::vector<Event>{});
  G::TableCCounts[9] = 2;
  EXPECT_EQ(DatedAt(161), (std::vector<Event>{{11, 2, 0}}));
  EXPECT_EQ(DatedAt(172), (std::vector<Event>{{15, 1, 0}}));
  EXPECT_EQ(G::EventInts200[51], 0);
  // Year 5 opens cycle A again; stage 2 does not.
  EXPECT_EQ(DatedAt(257), (std::vector<Event>{{11, 1, 0}}));
  // Year 5 opened the cycle and nothing has closed it, so the flag is cleared by hand; otherwise
  // week 268 would still have a cycle to close.
  G::EventInts200[50] = 0;
  G::GameStage = 2;
  EXPECT_EQ(DatedAt(257), std::vector<Event>{});
  EXPECT_EQ(DatedAt(268), std::vector<Event>{});  // nothing opened, nothing closed
}

}  // namespace
}  // namespace game
