// One game year (13,728 simulated ticks) of the street town after its placements, the walkers
// wandering between its buildings. Goal: under 0.2 s on one core.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/street_map.h"
#include "game/build/map_input_script.h"
#include "game/walkers/departure.h"

namespace {

using G = game::GameMain;

void BM_SimulatedYear(benchmark::State& state) {
  int64_t ticks = 0, walkers = 0, weeks = 0, trips = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::BuildStreetTown();
    std::mt19937 random(5);
    game::MapInputScript::Step = [&random, &trips](G&) {
      const auto travelling = [] {
        int32_t n = 0;
        for (int32_t a = 0; a < G::ActorHighWater; ++a) n += G::ActorActive[a] > 0 && G::ActorsField19[a] == 1;
        return n;
      };
      const int32_t before = travelling();
      game::WanderActors(random);
      trips += travelling() - before;
    };
    rt::Ref<G> scene = rt::New<G>();
    const int32_t start = G::TickCount, firstWeek = G::Week;
    state.ResumeTiming();
    while (G::TickCount - start < 13728) G::StepSimulation(*scene, 0);
    ticks += G::TickCount - start;
    weeks += G::Week - firstWeek;
    for (int32_t a = 0; a < G::ActorPoolSize; ++a) walkers += G::ActorActive[a] > 0;
  }
  game::MapInputScript::Step = nullptr;
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
  state.counters["weeks"] = benchmark::Counter(static_cast<double>(weeks), benchmark::Counter::kAvgIterations);
  state.counters["trips"] = benchmark::Counter(static_cast<double>(trips), benchmark::Counter::kAvgIterations);
  state.counters["walkers"] = benchmark::Counter(static_cast<double>(walkers), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SimulatedYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
