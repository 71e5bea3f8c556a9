// The benchmarks' towns: map 5 of the built-in data, and the fixture's 31 x 31 street grid with a
// one-tile building on every block corner, built to the end (for a build without that data).
#pragma once

#include "framework/app/config.h"
#include "framework/base/random_source.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"

namespace bench {

inline void BuildStreetTown() {
  using G = game::GameMain;
  vmf::Config::LogEnabled = false;  // the placements' diagnostics are not measured
  game::InstallStateData(game::BuiltInStateData());
  game::InstallMasterData(&game::FixtureStreetMasterData());
  G::InitializeRecord();
  G::Rng = rt::New<vmf::RandomSource>(11);
  G::InitMasterData();
  G::GameRunning = 1;
  G::LoadMap(7);
  const int32_t kinds[] = {1, 2, 14, 2};
  int32_t n = 0;
  for (const auto& [r, c] : game::StreetGridLots()) G::PlaceBuilding(kinds[n++ % 4], r, c, 0, 1, 0);
  // As the first passes after a map load finish its buildings.
  for (int32_t pass = 0; pass < 2000; ++pass) G::RunConstructionPass();
}

// Map 5 of the game's data with its starting buildings; the street town in a build without the
// built-in data.
inline void BuildMapFiveTown() {
  using G = game::GameMain;
  const game::MasterDataSet* builtIn = game::BuiltInMasterData();
  if (!builtIn) {
    BuildStreetTown();
    return;
  }
  vmf::Config::LogEnabled = false;
  game::InstallStateData(game::BuiltInStateData());
  game::InstallMasterData(builtIn);
  G::InitializeRecord();
  G::Rng = rt::New<vmf::RandomSource>(11);
  G::InitMasterData();
  G::GameRunning = 1;
  G::LoadMap(5);
  for (int32_t pass = 0; pass < 2000; ++pass) G::RunConstructionPass();
}

}  // namespace bench
