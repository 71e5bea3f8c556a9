// The weekly passes on a full 31 x 31 map: the combination scan over some three hundred
// buildings (it runs after every finished building) and the statistics pass with a full walker
// pool (once a week). Both must stay small beside a game year's simulation.
#include <benchmark/benchmark.h>

#include "framework/base/random_source.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"

namespace {

using G = game::GameMain;

// Roads on every third row and column; a building of one of four kinds on every other tile.
void FullMap() {
  game::InstallStateData(game::BuiltInStateData());
  game::InstallMasterData(&game::FixtureMasterData());
  G::InitializeRecord();
  G::Rng = rt::New<vmf::RandomSource>(1);
  G::InitMasterData();
  G::MapRows = 31;
  G::MapCols = 31;
  const int32_t kinds[] = {2, 11, 14, 1};
  for (int32_t m = 0; m < 8; ++m) {
    G::TableCQuad[m][0] = 2;
    G::TableCQuad[m][1] = static_cast<int16_t>(m % 2 ? 11 : 2);
    G::TableCQuad[m][2] = 14;
  }
  int32_t slot = 0;
  for (int32_t r = 2; r <= 28; ++r) {
    for (int32_t c = 2; c <= 28; ++c) {
      if (r % 3 == 0 || c % 3 == 0) {
        G::TileGrid[r][c] = 1;
        continue;
      }
      if (slot >= 399) continue;
      G::BuildingInUse[slot] = 1;
      G::BuildingKind[slot] = G::BuildingKindRowOfId[kinds[(r + c) % 4]];
      G::BuildingRow[slot] = static_cast<int16_t>(r);
      G::BuildingCol[slot] = static_cast<int16_t>(c);
      G::BuildingsField04[slot] = static_cast<int16_t>(slot);
      G::TileGrid[r][c] = 3;
      G::ObjectGrid[r][c] = static_cast<int16_t>(slot);
      ++slot;
    }
  }
  G::BuildingSlots = slot;
  G::ActorHighWater = 80;
  for (int32_t a = 0; a < 80; ++a) {
    G::ActorActive[a] = 1;
    G::ActorCharacter[a] = static_cast<int16_t>(a % G::CharacterCount);
  }
}

void BM_CombinationScan(benchmark::State& state) {
  FullMap();
  for (auto _ : state) {
    G::AllocateMapGrids();
    benchmark::DoNotOptimize(G::TableCCounts[0]);
  }
  state.counters["buildings"] = G::BuildingSlots;
}
BENCHMARK(BM_CombinationScan)->Unit(benchmark::kMicrosecond);

void BM_WeeklyStatistics(benchmark::State& state) {
  FullMap();
  for (auto _ : state) {
    G::CountStatistics();
    benchmark::DoNotOptimize(G::RoleActorCounts[0]);
  }
}
BENCHMARK(BM_WeeklyStatistics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
