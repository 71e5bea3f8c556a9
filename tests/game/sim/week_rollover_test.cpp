/*
 * Ends simulated weeks through StepSimulation and checks what the rollover leaves behind. A test
 * prepares static fields, RollFrom puts the clock on the last tick of a week and steps once, and
 * the ledger, the flags, the call trace or the counts of served events show the outcome. Because
 * the whole tick runs, steps a test is not about run too, and some setup exists only to keep them
 * quiet. A waiting event can hold the calendar, so one call does not always reach the next week.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"
#include "tests/game/support/recording_rand.h"

namespace game {
namespace {

using game_test::FreshRecord;
using game_test::RecordingRand;

class Rollover : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    scene = rt::New<GameMain>();
    GameMain::GameRunning = 1;
    GameMain::EventShorts30[0] = 3;  // the start event is behind us
  }
  // Runs the simulated tick that ends week `week` (the rollover to week + 1).
  void RollFrom(int32_t week) {
    // The clock is set by hand, so a test can jump to any week. Nothing the skipped weeks would
    // have done takes place.
    GameMain::Week = week;
    GameMain::StepOfWeek = 21;
    GameMain::TickOfStep = 12;
    GameMain::StepSimulation(*scene, 0);
    CloseWindows();
  }
  // Books 10 + c income and 100 + c expense into every category c.
  static void BookEveryCategory() {
    for (int32_t c = 0; c < GameMain::Ledger.Length(); ++c) {
      // A positive amount is booked as income (row 0), a negative one as expense (row 1) with its
      // sign dropped. Each booking goes into all three periods: 0 for the year, 1 for the month
      // and 2 for the week.
      GameMain::AddMoney(10 + c, c);
      GameMain::AddMoney(-(100 + c), c);
    }
  }
  static bool Cleared(int32_t period) {
    for (int32_t c = 0; c < GameMain::Ledger.Length(); ++c)
      if (GameMain::Ledger[c][0][period] != 0 || GameMain::Ledger[c][1][period] != 0) return false;
    return true;
  }
  // Not the opposite of Cleared: a period emptied for only some categories fails both, which is
  // why the ledger test asks for each.
  static bool Kept(int32_t period) {
    for (int32_t c = 0; c < GameMain::Ledger.Length(); ++c)
      if (GameMain::Ledger[c][0][period] != 10 + c || GameMain::Ledger[c][1][period] != 100 + c) return false;
    return true;
  }
  rt::Ref<GameMain> scene;
};

TEST_F(Rollover, TheWeekStepsRunInOrderWithOneDrawEachRollover) {
  GameMain::Progress984 = 0;  // no flyers: their targets are drawn too
  RecordingRand rec;
  // The rollover's one draw, with bound 3, decides about the milestones: a 0 runs
  // GrantWeekMilestones and a 1 leaves it out.
  rec.Replay({0});
  RollFrom(20);
  std::vector<std::string> t = TakeTrace();
  auto from = std::find(t.begin(), t.end(), "CheckBonusFlag") + 1;
  EXPECT_EQ(std::vector<std::string>(from, from + 4),
            (std::vector<std::string>{"GrantWeekMilestones", "UpdateSeason", "RunDatedEventsBeforeUpkeep",
                                      "RunDatedEventsAfterUpkeep"}));
  EXPECT_EQ(*(from + 4), "UpdateFlyers");
  rec.Replay({1});
  RollFrom(21);
  // Taking the trace also empties it, so this one covers the second rollover alone and
  // UpdateSeason appears once.
  t = TakeTrace();
  EXPECT_EQ(std::count(t.begin(), t.end(), "GrantWeekMilestones"), 0);
  EXPECT_EQ(std::count(t.begin(), t.end(), "UpdateSeason"), 1);
  EXPECT_EQ(rec.Bounds(), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(GameMain::EventInts200[62], 2);
  EXPECT_EQ(GameMain::EventInts200[28], 2);
  // Other ticks of the week make no draw.
  GameMain::StepSimulation(*scene, 0);
  EXPECT_EQ(rec.draws.size(), 2u);
}

TEST_F(Rollover, LedgerPeriodsAreClearedAtTheirWeeks) {
  struct Case {
    int32_t from;
    bool month, year;
  };
  // The week reached decides. 15 clears the week period only, 16 as a multiple of 4 also the
  // month, and 12, 60 and 108, which lie 48 weeks apart, the year as well.
  for (const Case c : {Case{14, false, false}, Case{15, true, false}, Case{59, true, true}, Case{107, true, true},
                       Case{11, true, true}}) {
    Reset();
    // Reset undoes what SetUp stored in the static fields, so both values are set again for each
    // case.
    GameMain::GameRunning = 1;
    GameMain::EventShorts30[0] = 3;
    BookEveryCategory();
    RollFrom(c.from);
    EXPECT_TRUE(Cleared(2)) << c.from;
    EXPECT_EQ(Cleared(1), c.month) << c.from;
    EXPECT_EQ(Kept(1), !c.month) << c.from;
    EXPECT_EQ(Cleared(0), c.year) << c.from;
    EXPECT_EQ(Kept(0), !c.year) << c.from;
    EXPECT_EQ(scene->AutosaveRequested, c.month) << c.from;
    // The scene object outlives Reset, so its request has to be taken back by hand or the next
    // case would still see it.
    scene->AutosaveRequested = false;
  }
}

TEST_F(Rollover, LaterBookingsOfTheTickGoToTheNewPeriod) {
  // The seam books during the tick, after the rollover has cleared the periods. Without the
  // clearing category 1 would show 11 + 40 = 51, and with a later clearing 0.
  MapTickSeam::Step = [](GameMain&) { GameMain::AddMoney(40, 1); };
  BookEveryCategory();
  RollFrom(59);
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(GameMain::Ledger[1][0][p], 40);
}

TEST_F(Rollover, TheYearStepShiftsTheHistoryAndQueuesItsEvent) {
  for (int32_t k = 0; k < 15; ++k) {
    GameMain::ProgressField45[k] = 100 + k;
    GameMain::ProgressField46[k] = 200 + k;
  }
  BookEveryCategory();
  RollFrom(59);
  EXPECT_EQ(GameMain::ProgressField45[0], 100);  // left for others to write
  EXPECT_EQ(GameMain::ProgressField45[1], 100);
  // Each entry moves up by one, so the last one now holds the old entry 13 and the old entry 14 is
  // gone.
  EXPECT_EQ(GameMain::ProgressField45[14], 113);
  // The 46 has to be summed before the same rollover clears the year period; afterwards it would
  // be 0.
  EXPECT_EQ(GameMain::ProgressField46[0], 10 + 11 + 12 + 13);  // the year's income of categories 0-3
  EXPECT_EQ(GameMain::ProgressField46[1], 200);
  EXPECT_EQ(GameMain::ProgressField46[14], 213);
  EXPECT_EQ(EventProcessorRecord::Served[4], 1);
  RollFrom(60);
  EXPECT_EQ(EventProcessorRecord::Served[4], 1);
}

TEST_F(Rollover, TheDeadlineEventIsQueuedAtStep2OfEveryWeekFromTheDeadline) {
  // Crosses from step 1 into step 2 within the same week, so no rollover takes part.
  auto tickIntoStep2 = [&](int32_t week) {
    GameMain::Week = week;
    GameMain::StepOfWeek = 1;
    GameMain::TickOfStep = 12;
    GameMain::StepSimulation(*scene, 0);
    CloseWindows();
  };
  tickIntoStep2(683);
  EXPECT_EQ(EventProcessorRecord::Served.count(5), 0u);
  tickIntoStep2(684);
  // The final evaluation stores its score, which stops the clock queueing it again.
  EXPECT_EQ(EventProcessorRecord::Served[5], 1);
  EXPECT_NE(GameMain::ProgressField44, 0);
  tickIntoStep2(685);
  EXPECT_EQ(EventProcessorRecord::Served[5], 1);
  // With the score back at 0, week 700 queues the event again: the test is for week 684 or later,
  // not for that week alone.
  GameMain::ProgressField44 = 0;  // a score of 0 would not
  tickIntoStep2(700);
  EXPECT_EQ(EventProcessorRecord::Served[5], 2);
  GameMain::StepSimulation(*scene, 0);  // the step's other ticks do not
  EXPECT_EQ(EventProcessorRecord::Served[5], 2);
  GameMain::ProgressField44 = 1;
  tickIntoStep2(701);
  EXPECT_EQ(EventProcessorRecord::Served[5], 2);
}

TEST_F(Rollover, SomeWeeksRequestARedraw) {
  for (int32_t from : {19, 31, 43, 20}) {
    GameMain::RedrawRequested = false;
    // Set before each roll to show that the flag is cleared only together with a redraw request.
    // Weeks 20, 32 and 44 leave 8 when divided by 12; week 21 leaves 9.
    GameMain::WorldDirty = 1;
    RollFrom(from);
    const bool redraw = (from + 1) % 12 == 8;
    EXPECT_EQ(GameMain::RedrawRequested, redraw) << from;
    EXPECT_EQ(GameMain::WorldDirty, redraw ? 0 : 1) << from;
  }
}

TEST_F(Rollover, BuildingsPayUpkeepEveryFourWeeks) {
  GameMain::BuildingSlots = 3;
  GameMain::BuildingInUse[0] = 1;
  GameMain::BuildingKind[0] = 5;
  GameMain::BuildingInUse[1] = 0;  // a free slot pays nothing
  GameMain::BuildingKind[1] = 5;
  GameMain::BuildingInUse[2] = 1;
  GameMain::BuildingKind[2] = 6;
  GameMain::BuildingKindUpkeep[5] = 25;
  GameMain::BuildingKindUpkeepCategory[5] = 4;
  GameMain::BuildingKindUpkeep[6] = 0;
  GameMain::BuildingKindUpkeepCategory[6] = 6;
  RollFrom(14);
  EXPECT_EQ(GameMain::Money, 3000);
  // Week 16 is the first one here to charge upkeep: 3000 - 25 = 2975.
  RollFrom(15);
  EXPECT_EQ(GameMain::Money, 2975);
  EXPECT_EQ(GameMain::Ledger[4][1][0], 25);
  // Week 16 also clears the month and week periods, so finding 25 in them shows that upkeep is
  // booked after the clearing.
  EXPECT_EQ(GameMain::Ledger[4][1][1], 25);
  EXPECT_EQ(GameMain::Ledger[4][1][2], 25);
  EXPECT_EQ(GameMain::BuildingsField01[0], -25);
  EXPECT_EQ(GameMain::BuildingsField01[1], 0);
  EXPECT_EQ(GameMain::BuildingKindTableField06[5], -25);
  // An upkeep of 0 is still booked: with a category outside the ledger the booking fails.
  GameMain::BuildingKindUpkeepCategory[6] = 99;
  EXPECT_THROW(RollFrom(19), rt::IndexOutOfRangeException);
  // Slot 0 had paid its 25 before slot 2 failed, and the exception does not undo that booking.
  EXPECT_EQ(GameMain::Money, 2950);
}

TEST_F(Rollover, MonthStartsRaiseTheirOnceEventsEvenAfterAFullQueue) {
  GameMain::GameStage = 2;
  GameMain::BuildingKindRowOfId[120] = 9;
  GameMain::BuildingKindUnlockStage[9] = 3;
  // Sixteen waiting events leave no room, so the month start in week 16 must leave both flags at 0
  // for a later one to try again.
  for (int32_t i = 0; i < 16; ++i) GameMain::QueueEvent(1, i, 0);
  RollFrom(15);
  EXPECT_EQ(GameMain::EventShorts200[39], 0);
  EXPECT_EQ(GameMain::EventShorts200[36], 0);
  for (int32_t i = 0; i < 16; ++i) GameMain::EventQueueType[i] = 0;
  GameMain::EventState = 0;
  RollFrom(19);
  EXPECT_EQ(GameMain::EventShorts200[39], 1);
  EXPECT_EQ(GameMain::EventShorts200[36], 1);
  EXPECT_EQ(GameMain::EventQueueType[0], 0);  // (9, 39) was handled in the same call
  EXPECT_EQ(GameMain::EventQueueType[1], 9);
  EXPECT_EQ(GameMain::EventQueueParam[1], 36);
  GameMain::EventShorts200[23] = 1;  // week 24's own dated event is not this test's
  RollFrom(23);  // the waiting event holds the calendar while the processor takes it
  EXPECT_EQ(EventProcessorRecord::Served[9], 2);
  // The first attempt went to the waiting event, so the same week end is run again. Week 24 is a
  // month start too, and the flags keep both events from coming back.
  RollFrom(23);
  EXPECT_EQ(GameMain::Week, 24);
  EXPECT_EQ(EventProcessorRecord::Served[9], 2);  // each raised once
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(GameMain::EventQueueType[i], 0);
  // Stage 1 with the kind not yet at level 3 raises neither.
  Reset();
  GameMain::GameRunning = 1;
  GameMain::EventShorts30[0] = 3;
  GameMain::GameStage = 1;
  RollFrom(15);
  EXPECT_EQ(GameMain::EventShorts200[39], 0);
  EXPECT_EQ(GameMain::EventShorts200[36], 0);
}

}  // namespace
}  // namespace game
