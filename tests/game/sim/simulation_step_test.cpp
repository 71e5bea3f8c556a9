/*
 * Drives GameMain::StepSimulation call by call and checks which sections run, in what order, and
 * how the calendar and the counters move. The simulation state is static in GameMain, so a test
 * places the calendar with At, advances it with Run and then reads Calendar or the recorded trace.
 * Taking the trace also empties it, so each check sees just the calls since the last take. The
 * gate is the shared theme: a menu, blocked input, some modes or queued events hold the calendar
 * while other parts of the step go on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using game_test::FreshRecord;

class Step : public FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    scene = rt::New<GameMain>();
    // Without a running game the gate stays closed and the calendar would not move in any test.
    GameMain::GameRunning = 1;
  }
  // The menu state is read before the step, because a window opened by an event during the step
  // would close the gate for the next call. Only such windows are closed afterwards.
  void Run(int32_t calls, int32_t tickIndex = 0) {
    for (int32_t i = 0; i < calls; ++i) {
      // The windows a served event opens are confirmed; a menu the test opened stays.
      const bool menuOpen = GameMain::MenuState != 0;
      GameMain::StepSimulation(*scene, tickIndex);
      if (!menuOpen) CloseWindows();
    }
  }
  // Sets the position before the next tick. Ticks run from 0 to 12, so tick 12 makes the next open
  // call begin step + 1.
  void At(int32_t week, int32_t step, int32_t tick) {
    GameMain::Week = week;
    GameMain::StepOfWeek = step;
    GameMain::TickOfStep = tick;
  }
  std::tuple<int32_t, int32_t, int32_t> Calendar() const {
    return {GameMain::Week, GameMain::StepOfWeek, GameMain::TickOfStep};
  }
  rt::Ref<GameMain> scene;
};

TEST_F(Step, TheSectionsRunInOrderBehindTheGate) {
  At(20, 15, 12);  // this tick begins step 16
  GameMain::FrameCounter = 9;  // and is a tenth tick
  GameMain::EventShorts200[37] = 1;  // the chain raises nothing this week: the class-2 rules run
  Run(1);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                             "UpdateSlotTimers", "RunCharacterEvents", "RunClass2Rules", "RunFirstCountEvents",
                             "RunCategoryFlags", "RunOneShotEvent", "ScanEncounters", "CheckBonusFlag",
                             "UpdateFlyers", "UpdateWalkers", "RunGroupPass", "RunConstructionPass",
                             "RunReplacement", "RunKindTimers", "RunLevelCountdown", "RunGridReallocation",
                             "ProcessEvents", "UpdateView"}));
  EXPECT_EQ(GameMain::ProgressField61, 1);
  struct Case {
    int32_t step;
    const char* section;
    size_t position;  // the weekly sections before the one-shot event and after it
  };
  // Index 0 of the trace is UpdateSlotTimers; the weekly section and the one-shot event share
  // indexes 1 and 2. With position 1 the event is expected at 3 - 1 = 2, with position 2 at 1.
  for (const Case c : {Case{10, "CountStatistics", 1}, Case{14, "ReviewKindLevels", 1},
                       Case{12, "CheckStagePromotion", 2}, Case{19, "RunPeriodicCounter", 2},
                       Case{20, "CheckSelectedRowDeadline", 2}, Case{3, "RecountCategories", 2}}) {
    At(20, c.step - 1, 12);
    Run(1);
    const std::vector<std::string> t = TakeTrace();
    ASSERT_GT(t.size(), c.position);
    EXPECT_EQ(t[c.position], c.section) << c.step;
    EXPECT_EQ(t[3 - c.position], "RunOneShotEvent") << c.step;
    // Not again on the step's other ticks.
    Run(1);
    const std::vector<std::string> again = TakeTrace();
    EXPECT_EQ(std::count(again.begin(), again.end(), c.section), 0) << c.step;
  }
  // Closed gate: the counters, the map input, the event processor and the view only.
  GameMain::MenuState = 1;
  Run(1);
  EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"ProcessEvents", "UpdateView"}));
  EXPECT_EQ(GameMain::SimTraceMarker, 20000);
}

TEST_F(Step, ThePassesBeforeTheRolloverSeeStep22) {
  // Step 21, tick 12 is the last position of a week, so this single call also performs the
  // rollover to week 21.
  At(20, 21, 12);
  Run(1);
  const std::vector<std::string> t = TakeTrace();
  const std::vector<std::string> head(t.begin(), t.begin() + 3);
  EXPECT_EQ(head, (std::vector<std::string>{"UpdateSlotTimers", "RunOneShotEvent", "CheckBonusFlag"}));
  EXPECT_EQ(Calendar(), std::make_tuple(21, 0, 0));
}

// A week has 22 steps of 13 ticks. From 0/0, 285 calls give 21 * 13 + 12, the last tick of step
// 21, and call 286 rolls over.
TEST_F(Step, AWeekIs286SimulatedTicks) {
  At(30, 0, 0);
  Run(285);
  EXPECT_EQ(Calendar(), std::make_tuple(30, 21, 12));
  Run(1);
  EXPECT_EQ(Calendar(), std::make_tuple(31, 0, 0));
  // The fresh record starts on the first tick of step 6 of week 12.
  GameMain::InitializeRecord();
  EXPECT_EQ(Calendar(), std::make_tuple(12, 6, 0));
}

TEST_F(Step, TheCalendarStandsWhileTheGateIsClosed) {
  struct Case {
    const char* name;
    int32_t running, menu, blocked, mode;
    bool moves;
  };
  const Case cases[] = {
      {"open", 1, 0, 0, 0, true},          {"placing", 1, 0, 0, 2, true},    {"no game", 0, 0, 0, 0, false},
      {"menu", 1, 1, 0, 0, false},         {"blocked", 1, 0, 1, 0, false},   {"mode 1", 1, 0, 0, 1, false},
      {"mode 3", 1, 0, 0, 3, false},       {"mode 4", 1, 0, 0, 4, false},
  };
  for (const Case& c : cases) {
    Reset();
    GameMain::GameRunning = c.running;
    GameMain::MenuState = c.menu;
    GameMain::InputBlocked = c.blocked;
    GameMain::SimMode = c.mode;
    // The frame counter runs even behind a closed gate and wraps after 99999: ten calls take 99990
    // to 0, and the other 990 leave it at 990.
    GameMain::FrameCounter = 99990;
    Run(1000);
    EXPECT_EQ(Calendar() != std::make_tuple(12, 6, 0), c.moves) << c.name;
    EXPECT_EQ(GameMain::FrameCounter, 990) << c.name;
    EXPECT_EQ(GameMain::TickCount, 1000) << c.name;
  }
}

TEST_F(Step, QueuedEventsHoldTheCalendarUntilTheyAreHandled) {
  for (int32_t i = 0; i < 3; ++i) GameMain::QueueEvent(9, i, 0);
  GameMain::EventState = 3;
  // One event is served per call, after the gate was tested. The third call therefore still holds
  // the calendar although it empties the queue, and the fourth is the first to move it.
  Run(3);
  EXPECT_EQ(Calendar(), std::make_tuple(12, 6, 0));
  EXPECT_EQ(GameMain::EventState, 0);
  EXPECT_EQ(EventProcessorRecord::Served[9], 3);
  EXPECT_EQ(TakeTrace().front(), "UpdateSlotTimers");  // rows before the gate still ran
  Run(1);
  EXPECT_EQ(Calendar(), std::make_tuple(12, 6, 1));
}

TEST_F(Step, CountersWrap) {
  GameMain::FrameCounter = 99999;
  GameMain::AnimCounterA = 9999;
  GameMain::AnimCounterB = 9999;
  GameMain::TickCount = 2147483647;
  Run(1);
  EXPECT_EQ(GameMain::FrameCounter, 0);
  EXPECT_EQ(GameMain::AnimCounterA, 0);
  EXPECT_EQ(GameMain::AnimCounterB, 0);
  // The tick count has no wrap limit of its own and passes from the largest 32-bit value to the
  // smallest, written as a difference because 2147483648 does not fit an int32_t.
  EXPECT_EQ(GameMain::TickCount, -2147483647 - 1);
}

TEST_F(Step, AnimationCountersStopInTheirModes) {
  // Each row is mode, counter A, counter B. Modes 1, 3 and 4 stop both and mode 2 stops A alone;
  // values outside that range, such as 5 and -1, count like mode 0.
  const std::tuple<int32_t, int32_t, int32_t> cases[] = {
      {0, 1, 1}, {1, 0, 0}, {2, 0, 1}, {3, 0, 0}, {4, 0, 0}, {5, 1, 1}, {-1, 1, 1}};
  for (const auto& [mode, a, b] : cases) {
    GameMain::AnimCounterA = GameMain::AnimCounterB = 0;
    GameMain::SimMode = mode;
    Run(1);
    EXPECT_EQ(GameMain::AnimCounterA, a) << mode;
    EXPECT_EQ(GameMain::AnimCounterB, b) << mode;
  }
  GameMain::SimMode = 0;
  GameMain::InputBlocked = 1;
  Run(1);
  // The last case left B at 1, so an unchanged 1 shows that blocked input holds it.
  EXPECT_EQ(GameMain::AnimCounterB, 1);
}

TEST_F(Step, TheMessageTimerPlaysItsSoundOnceAndCountsDownWhileNoMenuIsOpen) {
  GameMain::OpenMessage(1, 0, "hi", 0);
  GameMain::MenuState = 4;
  Run(10);
  EXPECT_EQ(GameMain::MessageTimer, 55);
  EXPECT_TRUE(game_test::TakeSounds().empty());
  GameMain::MenuState = 0;
  Run(1);
  EXPECT_EQ(game_test::TakeSounds(), (std::vector<std::string>{"audio start silent 0", "audio start silent 13"}));
  engine::AudioMixer::Advance(1000000);  // the notice sound ends
  // One call has already counted, so 60 more exceed the 54 left and show that the timer rests at
  // 0.
  Run(60);
  EXPECT_EQ(GameMain::MessageTimer, 0);
  const std::vector<std::string> later = game_test::TakeSounds();
  EXPECT_EQ(std::count(later.begin(), later.end(), "audio start silent 13"), 0);
}

TEST_F(Step, TheThirdSimulatedTickRaisesTheStartEventOnce) {
  Run(2);
  // Uses count, since indexing would add an entry for an event that was not served.
  EXPECT_EQ(EventProcessorRecord::Served.count(3), 0u);
  Run(1);
  EXPECT_EQ(EventProcessorRecord::Served[3], 1);  // handled in the call that raised it
  Run(20);
  EXPECT_EQ(EventProcessorRecord::Served[3], 1);
  // The counter stops at 3 instead of following the later ticks, which keeps the event from being
  // raised again.
  EXPECT_EQ(GameMain::EventShorts30[0], 3);
}

TEST_F(Step, TheMapInputRunsOnTheFrameFirstTickAndTheEventProcessorOnEvery) {
  Run(1, 0);
  Run(2, 1);
  EXPECT_EQ(MapTickSeam::Calls, 1);
  const std::vector<std::string> t = TakeTrace();
  EXPECT_EQ(std::count(t.begin(), t.end(), "ProcessEvents"), 3);
  // Fast speed: two ticks per update, one map input.
  App().Game->Ints[1] = 1;
  MapTickSeam::Calls = 0;
  scene->Update();
  EXPECT_EQ(MapTickSeam::Calls, 1);
  const std::vector<std::string> fast = TakeTrace();
  EXPECT_EQ(std::count(fast.begin(), fast.end(), "ProcessEvents"), 2);
}

// Nothing is rolled back when a section throws. The tick count and the new week are already
// written when the ledger step fails, while the map input and the later change to ProgressField61
// are not reached.
TEST_F(Step, AFailureLeavesTheMarkerOfItsSectionAndEarlierChanges) {
  At(40, 21, 12);
  GameMain::Ledger = nullptr;  // the rollover's ledger step fails
  EXPECT_THROW(Run(1), rt::NullReferenceException);
  EXPECT_EQ(GameMain::SimTraceMarker, 12120);
  EXPECT_EQ(Calendar(), std::make_tuple(41, 0, 0));
  EXPECT_EQ(GameMain::EventInts200[62], 1);
  EXPECT_EQ(GameMain::ProgressField61, 0);
  EXPECT_EQ(MapTickSeam::Calls, 0);
  EXPECT_EQ(GameMain::TickCount, 1);
}

}  // namespace
}  // namespace game
