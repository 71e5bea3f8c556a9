// Three years on the street map with shop, plaza and park districts and cottages: the weekly
// rules, the merges and the replacements run in the whole step, and one seed plays the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/sim/pass_record.h"
#include "game/state/master_data.h"
#include "game/state/state_data.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using G = GameMain;

class DistrictYears : public game_test::FreshRecord {
 protected:
  void SetUp() override {
    FreshRecord::SetUp();
    // The walkers walk and plan here: they need the real walk tables, which the test tables
    // leave out.
    InstallStateData(BuiltInStateData());
    InstallMasterData(&FixtureDistrictMasterData());
  }
  void TearDown() override {
    InstallMasterData(nullptr);
    FreshRecord::TearDown();
  }

  struct Outcome {
    std::string digest;
    int32_t merges = 0, replacements = 0, chain = 0, maxLevel = 0;
  };

  // Plays the weeks from a fresh game with the seed; every check of a tick is made as it runs.
  Outcome Play(int32_t seed, int32_t weeks) {
    Reset();
    G::Rng = rt::New<vmf::RandomSource>(seed);
    PassRecord::Clear();
    G::InitMasterData();
    G::GameRunning = 1;
    G::LoadMap(7);
    G::Money = 20000;
    // Plazas with a bakery on their right, a park, two more plazas and three cottages.
    const int32_t sites[][3] = {{94, 3, 4}, {27, 3, 5}, {94, 7, 4}, {27, 7, 5}, {94, 11, 8}, {27, 11, 9},
                                {89, 3, 9}, {94, 9, 3}, {94, 9, 5}, {28, 13, 3}, {28, 13, 5}, {28, 15, 3},
                                {2, 15, 7}, {11, 15, 9}};
    for (const auto& s : sites) G::PlaceBuilding(s[0], s[1], s[2], 0, 1, 0);
    auto scene = rt::New<GameMain>();
    std::ostringstream digest;
    std::vector<int32_t> levels;
    for (int32_t k = 0; k < G::BuildingKindCount; ++k) levels.push_back(G::BuildingKindPlacedCount[k]);
    int32_t replacements = 0, merges = 0;
    const int32_t start = G::Week;
    while (G::Week < start + weeks) {
      const int32_t week = G::Week;
      try {
        G::StepSimulation(*scene, 0);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the step failed in week " << G::Week << ": " << e.what();
        return {};
      }
      CloseWindows();
      // A replacement only on the scan's tick, at most one per scan.
      if (PassRecord::Replacements != replacements) {
        EXPECT_EQ(G::ProgressField54, 0) << "week " << G::Week;
        EXPECT_EQ(PassRecord::Replacements, replacements + 1);
        replacements = PassRecord::Replacements;
      }
      // A merge leaves a market where the bakery stood and no plaza on its left.
      if (PassRecord::Merges != merges) {
        merges = PassRecord::Merges;
        int32_t markets = 0;
        for (int32_t b = 0; b < G::BuildingSlots; ++b) {
          if (G::BuildingInUse[b] != 1 || G::BuildingKindId[G::BuildingKind[b]] != 86) continue;
          ++markets;
          const int32_t r = G::BuildingRow[b], c = G::BuildingCol[b];
          EXPECT_FALSE(G::TileGrid[r][c - 1] == 3 && G::BuildingKindId[G::BuildingKind[G::ObjectGrid[r][c - 1]]] == 94);
        }
        EXPECT_EQ(markets, merges);
      }
      for (int32_t k = 0; k < G::BuildingKindCount; ++k) {
        if (G::BuildingKindClass[k] != 5) continue;
        if (G::BuildingKindPlacedCount[k] < levels[static_cast<size_t>(k)]) {
          ADD_FAILURE() << "the level of kind row " << k << " fell in week " << G::Week;
          return {};
        }
        levels[static_cast<size_t>(k)] = G::BuildingKindPlacedCount[k];
      }
      if (G::Week != week)
        digest << G::Week << ":" << G::Money << ":" << PassRecord::Replacements << ":" << PassRecord::Merges << ":"
               << PassRecord::ChainEvents << ";";
    }
    Outcome out;
    out.digest = digest.str();
    out.merges = PassRecord::Merges;
    out.replacements = PassRecord::Replacements;
    out.chain = PassRecord::ChainEvents;
    for (int32_t k = 0; k < G::BuildingKindCount; ++k)
      if (G::BuildingKindClass[k] == 5 && G::BuildingKindPlacedCount[k] > out.maxLevel)
        out.maxLevel = G::BuildingKindPlacedCount[k];
    return out;
  }
};

TEST_F(DistrictYears, MergesReplacementsAndLevelsHoldTheirRules) {
  const Outcome a = Play(21, 144);
  const Outcome b = Play(21, 144);
  EXPECT_EQ(a.digest, b.digest);
  EXPECT_GE(a.merges, 1);
  EXPECT_GE(a.replacements, 1);
  EXPECT_GE(a.maxLevel, 6);
  EXPECT_GE(a.chain, 1);
}

}  // namespace
}  // namespace game
