// The game's combinations carry a kind-7 building to its upgrade score: buildings placed on map 0
// around one at 12,5, finished, scanned for combinations, then scored and passed once through the
// construction pass.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/game/data/data_support.h"

namespace game_test {
namespace {

using G = game::GameMain;

struct RingCase {
  const char* name;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> buildings;  // kind id, row, column, beside the gate
  std::vector<std::pair<int32_t, int32_t>> roads;                // level-0 roads
  int32_t score;
  bool upgrades;
};

class CombinationScore : public GameDataRecord, public ::testing::WithParamInterface<RingCase> {};

// Combination 8 is two kind-7 (or 67) buildings and a kind-19 one in a 3 x 3 window and adds 35 to
// the multiplier for each member in the gate's ring; kind 106 belongs to no combination.
TEST_P(CombinationScore, RingMembersRaiseTheGateToItsUpgrade) {
  const RingCase& k = GetParam();
  NewGame(0);
  const int32_t gate = G::PlaceBuilding(7, 12, 5, 0, 0, 0);
  ASSERT_GE(gate, 0);
  for (const auto& [kind, r, c] : k.buildings) ASSERT_GE(G::PlaceBuilding(kind, r, c, 0, 0, 0), 0) << kind;
  for (const auto& [r, c] : k.roads) ASSERT_EQ(G::MatchTileRule(r, c, 0, 0), 1);
  for (int32_t b = 0; b < G::BuildingSlots; ++b)
    if (G::BuildingInUse[b] == 1) G::BuildingState[b] = 0;
  G::AllocateMapGrids();
  EXPECT_EQ(G::GetTileBuildingInfo(12, 5), k.score);
  G::RunConstructionPass();
  EXPECT_EQ(G::BuildingKindId[G::BuildingKind[gate]], k.upgrades ? 67 : 7);
}

const std::vector<std::tuple<int32_t, int32_t, int32_t>> kThree = {{7, 12, 4}, {19, 12, 6}};
std::vector<std::tuple<int32_t, int32_t, int32_t>> WithShops(std::vector<std::pair<int32_t, int32_t>> tiles) {
  std::vector<std::tuple<int32_t, int32_t, int32_t>> out = kThree;
  for (const auto& [r, c] : tiles) out.emplace_back(106, r, c);
  return out;
}
const std::vector<std::pair<int32_t, int32_t>> kFiveShops = {{11, 4}, {11, 5}, {11, 6}, {13, 4}, {13, 6}};

INSTANTIATE_TEST_SUITE_P(
    Rings, CombinationScore,
    ::testing::Values(
        RingCase{"alone", {}, {}, 53, false},                                  // 50 + 3 for itself
        RingCase{"two_gates_without_the_shop", {{7, 12, 4}}, {}, 56, false},  // no combination
        RingCase{"one_gate_and_the_shop", {{19, 12, 6}}, {}, 56, false},
        RingCase{"combination_of_three", kThree, {}, 59 * 205 / 100, false},
        // Combination met around 12,4; the shop at 12,3 is outside the gate's ring.
        RingCase{"member_outside_the_ring", {{7, 12, 4}, {19, 12, 3}}, {}, 56 * 170 / 100, false},
        RingCase{"seven_ring_members", WithShops(kFiveShops), {}, 74 * 380 / 100, false},
        RingCase{"a_road_lifts_it", WithShops(kFiveShops), {{13, 5}}, 80 * 380 / 100, true},
        RingCase{"full_ring", WithShops({{11, 4}, {11, 5}, {11, 6}, {13, 4}, {13, 5}, {13, 6}}), {}, 77 * 415 / 100,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
