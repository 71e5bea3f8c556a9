// A fresh record with the direction tables of the built-in data set, a 12 x 12 map of empty
// ground and helpers for roads, hand-made building kinds and walkers.
#pragma once

#include <string>
#include <vector>

#include "framework/app/config.h"
#include "game/state/state_data.h"
#include "game/walkers/walker_seams.h"
#include "tests/framework/app/native_log_capture.h"
#include "tests/game/support/small_map.h"

namespace game_test {

class WalkerMap : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    game::InstallStateData(game::BuiltInStateData());
    Reset();
    G::MapRows = 12;
    G::MapCols = 12;
    G::ProgressField61 = 1;
    vmf::Config::LogEnabled = true;
    game::WalkerSeams::Seen = [this](const char* section, int32_t actor) {
      seams.push_back(std::string(section) + " " + std::to_string(actor));
    };
  }
  void TearDown() override {
    game::WalkerSeams::Seen = nullptr;
    SmallMap::TearDown();
  }
  static void RoadRow(int32_t r, int32_t c0, int32_t c1) {
    for (int32_t c = c0; c <= c1; ++c) Road(r, c, 0);
  }
  static void RoadCol(int32_t c, int32_t r0, int32_t r1) {
    for (int32_t r = r0; r <= r1; ++r) Road(r, c, 0);
  }
  // An active walker at (x, y) with its own map sprite, no home, no destination, on foot.
  static void Walker(int32_t a, int32_t x, int32_t y) {
    G::ActorActive[a] = 1;
    G::ActorX[a] = x;
    G::ActorY[a] = y;
    G::ActorsField27[a] = static_cast<int16_t>(100 + a);
    G::ActorsField11[a] = -1;
    G::ActorsField33[a] = -1;
    G::ActorsField13[a] = -1;
    G::ActorsField14[a] = -1;
    G::ActorsField18[a] = -1;
    G::CharacterFlag[G::ActorCharacter[a]] = -1;
    if (G::ActorHighWater <= a) G::ActorHighWater = a + 1;
  }
  static void Waypoints(int32_t a, const std::vector<std::pair<int32_t, int32_t>>& points) {
    G::ActorsField42[a] = static_cast<int8_t>(points.size());
    G::ActorsField41[a] = 0;
    for (size_t k = 0; k < points.size(); ++k) {
      G::ActorsField49[a][static_cast<int32_t>(k)] = points[k].first;
      G::ActorsField50[a][static_cast<int32_t>(k)] = points[k].second;
    }
  }
  static std::vector<std::pair<int32_t, int32_t>> WaypointsOf(int32_t a) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = 0; k < G::ActorsField42[a]; ++k) out.emplace_back(G::ActorsField49[a][k], G::ActorsField50[a][k]);
    return out;
  }
  int32_t SeamCount(const std::string& entry) const {
    int32_t n = 0;
    for (const std::string& s : seams) n += s == entry;
    return n;
  }

  std::vector<std::string> seams;
};

}  // namespace game_test
