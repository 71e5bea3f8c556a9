// The grid route search between building pairs of a town whose streets form one network over
// the whole 31 x 31 map: queries and routes written into a walker; and the departures' searches,
// a walker's route to a building with its transport choice and balloons.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/street_map.h"
#include "game/walkers/planning.h"

namespace {

using G = game::GameMain;

std::vector<int32_t> OpenBuildings() {
  std::vector<int32_t> out;
  for (int32_t b = 0; b < G::BuildingSlots; ++b)
    if (G::BuildingInUse[b] == 1 && G::BuildingState[b] == 0) out.push_back(b);
  return out;
}

void BM_FindGridRoute(benchmark::State& state) {
  bench::BuildStreetTown();
  const std::vector<int32_t> open = OpenBuildings();
  const int32_t mode = static_cast<int32_t>(state.range(0));
  size_t k = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    const int32_t from = open[k % open.size()];
    const int32_t to = open[(k * 7 + 13) % open.size()];
    ++k;
    const int32_t length = G::FindGridRoute(0, G::BuildingRow[from], G::BuildingCol[from], G::BuildingRow[to],
                                            G::BuildingCol[to], mode, 0, 0);
    steps += length > 0 ? length : 0;
    benchmark::DoNotOptimize(length);
  }
  state.counters["buildings"] = static_cast<double>(open.size());
  state.counters["steps/search"] = benchmark::Counter(static_cast<double>(steps) / static_cast<double>(k));
}
BENCHMARK(BM_FindGridRoute)->Arg(0)->Arg(1);

void BM_Departure(benchmark::State& state) {
  bench::BuildStreetTown();
  const std::vector<int32_t> open = OpenBuildings();
  int32_t a = 0;
  while (a < G::ActorHighWater && G::ActorActive[a] < 1) ++a;
  if (a >= G::ActorHighWater) {
    state.SkipWithError("no walker in the town");
    return;
  }
  const int32_t home = G::ActorsField13[a];
  size_t k = 0;
  int64_t departed = 0;
  for (auto _ : state) {
    const int32_t to = open[(k * 7 + 13) % open.size()];
    ++k;
    // Back home and idle, as planning finds it.
    state.PauseTiming();
    G::ResetActor(a);
    G::ActorsField06[a] = 0;
    state.ResumeTiming();
    const int32_t length = game::DepartActor(a, to, G::BuildingRow[to], G::BuildingCol[to], home);
    departed += length >= 0;
    benchmark::DoNotOptimize(length);
  }
  state.counters["departed"] = benchmark::Counter(static_cast<double>(departed) / static_cast<double>(k));
}
BENCHMARK(BM_Departure);

}  // namespace

BENCHMARK_MAIN();
