// One tick of the game: counters, the gate, the calendar and the sections due, then the map
// input, the event processor and the view.
#include "game/state/game_main.h"
#include "runtime/intmath.h"

namespace game {
namespace {

// A step lasts 13 ticks and this holds only on its first, so a section tied to a step does not run
// 13 times.
bool AtStep(int32_t step) { return GameMain::StepOfWeek == step && GameMain::TickOfStep == 0; }

void Mark(int32_t marker) { GameMain::SimTraceMarker = marker; }

void RunSimulatedRows(GameMain& scene) {
  using G = GameMain;
  // The start counter: the third simulated tick raises the start event, once.
  if (G::EventShorts30[0] <= 2) {
    G::EventShorts30[0] = static_cast<int16_t>(G::EventShorts30[0] + 1);
    if (G::EventShorts30[0] == 3) G::QueueEvent(3, 0, 0);
  }
  G::TickOfStep = rt::AddWrap(G::TickOfStep, 1);
  if (G::TickOfStep == 13) {
    G::TickOfStep = 0;
    G::StepOfWeek = rt::AddWrap(G::StepOfWeek, 1);
  }
  if (AtStep(10)) {
    Mark(12020);
    G::CountStatistics();
  }
  if (AtStep(14)) G::ReviewKindLevels();
  // Class 2 rules run at step 16 only if the character events raised nothing.
  bool chainRaised = false;
  if (AtStep(16)) {
    Mark(12030);
    chainRaised = G::RunCharacterEvents();
  }
  if (AtStep(16) && !chainRaised) {
    Mark(12040);
    G::RunClass2Rules();
  }
  if (AtStep(16)) {
    Mark(12078);
    G::RunFirstCountEvents();
  }
  if (AtStep(16)) {
    Mark(12080);
    G::RunCategoryFlags();
  }
  G::RunOneShotEvent();
  if (AtStep(12)) G::CheckStagePromotion();
  if (AtStep(16)) G::ScanEncounters();
  if (AtStep(19)) G::RunPeriodicCounter();
  if (AtStep(20)) G::CheckSelectedRowDeadline();
  if (AtStep(3)) G::RecountCategories();
  G::CheckBonusFlag();
  Mark(12120);
  G::RunWeekRollover(scene);
  Mark(13000);
  G::UpdateFlyers();
  Mark(14000);
  // The counts made while moving the walkers feed the group pass, so the walkers must go first.
  const rt::Array<uint8_t> memberCounts = G::UpdateWalkers();
  Mark(71);
  G::RunGroupPass(memberCounts);
  G::RunConstructionPass();
  Mark(16000);
  G::RunReplacement();
  Mark(17000);
  if (G::FrameCounter % 10 == 0) G::RunKindTimers();
  Mark(17500);
  G::RunLevelCountdown();
  Mark(17610);
  G::RunGridReallocation();
  // From here on SetSlotStatus accepts requests.
  G::ProgressField61 = 1;
}

}  // namespace

void GameMain::StepSimulation(GameMain& scene, int32_t tickIndex) {
  const bool open = Menu() == MenuWindow::kNone && InputBlocked == 0;
  FrameCounter = rt::AddWrap(FrameCounter, 1) % 100000;
  // Counter A stands still in modes 1 to 4 and counter B in 1, 3 and 4, so in mode 2 only B runs.
  if (open && (SimMode < 1 || SimMode > 4)) AnimCounterA = rt::AddWrap(AnimCounterA, 1) % 10000;
  if (open && SimMode != 1 && SimMode != 3 && SimMode != 4) AnimCounterB = rt::AddWrap(AnimCounterB, 1) % 10000;
  TickCount = rt::AddWrap(TickCount, 1);
  if (MessageTimer >= 1 && open) {
    if (MessageTimer == 55) PlaySound(1, 7);
    MessageTimer -= 1;
  }
  if (GameRunning == 1 && open) UpdateSlotTimers();
  Mark(12000);
  // The calendar moves only with no menu open, input not blocked and no event in progress; events
  // and view below run regardless.
  if (GameRunning == 1 && open && (SimMode == 0 || SimMode == 2) && EventState == 0) RunSimulatedRows(scene);
  Mark(18000);
  // Input is handled on tick index 0 only, so further ticks with higher indexes do not handle it
  // again.
  if (tickIndex == 0) HandleInput(scene);
  scene.ProcessEvents();
  Mark(20000);
  UpdateView(scene);
}

}  // namespace game
