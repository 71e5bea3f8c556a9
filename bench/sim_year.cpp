// One game year (13,728 simulated ticks) of full walker life: the walkers plan their own trips,
// parties and home upgrades, ride, visit and come home. On map 5 once the game's data is built
// in, until then on the fixture's street town standing in for it. Goal: under 0.2 s on one core.
#include <benchmark/benchmark.h>

#include "bench/street_map.h"
#include "engine/core/application.h"
#include "game/walkers/planning.h"
#include "game/windows/popup_window.h"
#include "tests/game/support/confirming_player.h"

namespace {

using G = game::GameMain;

void BM_SimulatedYear(benchmark::State& state) {
  // The autosaves at the year's close read the save key of the source tree.
  engine::Application::Facts().dataPath = rt::String(VMF_SOURCE_DIR "/data");
  int64_t ticks = 0, walkers = 0, weeks = 0, trips = 0, parties = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::BuildMapFiveTown();
    game::TripRecord::Clear();
    rt::Ref<G> scene = rt::New<G>();
    const int32_t firstWeek = G::Week;
    state.ResumeTiming();
    // Counted here: some events' rules restart the record's tick count.
    for (int32_t tick = 0; tick < 13728; ++tick) {
      // The events' windows are confirmed at once, as the menu window does between ticks.
      if (G::MenuState != 0) game::ConfirmingPlayer::CloseCurrentWindow();
      G::StepSimulation(*scene, 0);
    }
    ticks += 13728;
    weeks += G::Week - firstWeek;
    trips += game::TripRecord::Leisure + game::TripRecord::Work + game::TripRecord::Party + game::TripRecord::Home +
             game::TripRecord::Other;
    parties += game::TripRecord::PartiesFormed;
    for (int32_t a = 0; a < G::ActorPoolSize; ++a) walkers += G::ActorActive[a] > 0;
  }
  const auto avg = [](int64_t v) { return benchmark::Counter(static_cast<double>(v), benchmark::Counter::kAvgIterations); };
  state.counters["ticks"] = avg(ticks);
  state.counters["weeks"] = avg(weeks);
  state.counters["trips"] = avg(trips);
  state.counters["parties"] = avg(parties);
  state.counters["walkers"] = avg(walkers);
}
BENCHMARK(BM_SimulatedYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
