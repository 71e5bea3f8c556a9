// The soak's whole-run checks on walkers held by hand: a walker really frozen fails the run, an
// alighting that chains into a boarding does not, and a flight that never lands fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "apps/sim/soak.h"
#include "game/sim/pending_sections.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

class SoakChecks : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    Walker(0, 3300, 3300);
  }
  // One scene update that ran one tick: the walkers' section noted once, as the step notes it.
  static void Tick(sim::Soak& soak) {
    game::PendingSections::Note("UpdateWalkers");
    soak.AfterUpdate();
  }
  static std::string Finish(sim::Soak& soak, bool* ok) {
    std::ostringstream out, err;
    *ok = soak.Finish(out, err, 0);
    return out.str() + err.str();
  }
};

TEST_F(SoakChecks, AWalkerHeldOnItsTimerFailsButAChainedStageDoesNot) {
  struct Case {
    const char* what;
    int32_t ticks, chainAt;  // chainAt: the tick the ride changes with the timer still running; -1 none
    bool ok;
    const char* frozen;
  };
  for (const Case& c : {Case{"alighting into boarding", 173, 85, true, "frozen=89"},
                        Case{"one boarding at the watchdog's limit", 121, -1, true, "frozen=121"},
                        Case{"held for ever", 400, -1, false, "frozen=400"}}) {
    sim::Soak soak(1);
    G::ActorsField34[0] = 3;  // getting off transport row 3
    G::ActorTimer[0] = 1;
    for (int32_t t = 1; t <= c.ticks; ++t) {
      if (t == c.chainAt) G::ActorsField34[0] = 0;  // off, and at once getting on again
      Tick(soak);
    }
    bool ok = false;
    const std::string out = Finish(soak, &ok);
    EXPECT_EQ(ok, c.ok) << c.what << "\n" << out;
    EXPECT_NE(out.find(c.frozen), std::string::npos) << c.what << "\n" << out;
    EXPECT_EQ(out.find("stayed frozen") != std::string::npos, !c.ok) << c.what << "\n" << out;
    G::ActorTimer[0] = 0;
  }
}

TEST_F(SoakChecks, AFlightPastItsBoundFails) {
  // First seen after one tick of flight, 30 weighted pixels from its target: 41 ticks at most.
  Waypoints(0, {{600, 600}, {3300, 3300}, {3300, 3900}});
  G::MapSpritesField11[100] = 16;
  G::MapSpritesField12[100] = 29;
  for (int32_t ticks : {41, 42}) {
    sim::Soak soak(1);
    G::ActorsField19[0] = 11;
    G::ActorsField05[0] = 0;
    G::MapSpriteX[100] = 22 + 30;  // the spot projects to (22, 142)
    G::MapSpriteY[100] = 142;
    for (int32_t t = 0; t < ticks; ++t) {
      G::ActorsField05[0] += 1;  // a flight that never gets closer
      Tick(soak);
    }
    G::ActorsField19[0] = 1;  // landed at last: the flight's count is kept
    Tick(soak);
    bool ok = false;
    const std::string out = Finish(soak, &ok);
    EXPECT_EQ(ok, ticks == 41) << out;
    EXPECT_NE(out.find("flight=" + std::to_string(ticks)), std::string::npos) << out;
    EXPECT_EQ(out.find("stayed in flight") != std::string::npos, ticks != 41) << out;
  }
}

// A slot in use at or above its pool's high-water mark fails the run, whichever pool and wherever
// above the mark it lies, also when it was in use for one update only.
TEST_F(SoakChecks, ASlotInUseAtOrPastItsHighWaterMarkFails) {
  struct Case {
    const char* what;
    void (*seed)();
    bool ok;
  };
  for (const Case& c : {
           Case{"slots in use below their marks", [] {
                  G::MapSpriteHighWater = 120;
                  G::MapSpriteInUse[119] = 1;
                  G::BuildingSlots = 5;
                  G::BuildingInUse[4] = 1;
                }, true},
           Case{"a walker at the mark", [] { G::ActorActive[G::ActorHighWater] = 1; }, false},
           Case{"a walker in the pool's last slot", [] { G::ActorActive[G::ActorPoolSize - 1] = 2; }, false},
           Case{"a map sprite at the mark", [] { G::MapSpriteInUse[G::MapSpriteHighWater] = 1; }, false},
           Case{"a map sprite in the pool's last slot", [] { G::MapSpriteInUse[G::MapSpritePoolSize - 1] = -1; }, false},
           Case{"a building at the mark", [] { G::BuildingInUse[G::BuildingSlots] = 1; }, false},
           Case{"a building in the pool's last slot", [] { G::BuildingInUse[G::BuildingInUse.Length() - 1] = 1; }, false},
       }) {
    const auto held = G::ActorActive.Clone();
    const auto sprites = G::MapSpriteInUse.Clone();
    const auto buildings = G::BuildingInUse.Clone();
    const int32_t spriteMark = G::MapSpriteHighWater, buildingMark = G::BuildingSlots;
    sim::Soak soak(1);
    Tick(soak);
    c.seed();
    Tick(soak);
    G::ActorActive = held;
    G::MapSpriteInUse = sprites;
    G::BuildingInUse = buildings;
    G::MapSpriteHighWater = spriteMark;
    G::BuildingSlots = buildingMark;
    Tick(soak);
    bool ok = false;
    const std::string out = Finish(soak, &ok);
    EXPECT_EQ(ok, c.ok) << c.what << "\n" << out;
    EXPECT_NE(out.find(c.ok ? "slots=OK" : "slots=BAD"), std::string::npos) << c.what << "\n" << out;
    EXPECT_EQ(out.find("high-water mark") != std::string::npos, !c.ok) << c.what << "\n" << out;
  }
}

// A walker whose count ran and who left the pool's used part starts a new count when seen again.
TEST_F(SoakChecks, AWalkerCountStartsAgainAfterItsSlotWasLeft) {
  sim::Soak soak(1);
  Walker(3, 3300, 3300);
  G::ActorTimer[3] = 1;
  for (int32_t t = 0; t < 100; ++t) Tick(soak);
  G::ActorActive[3] = 0;
  G::ActorHighWater = 1;
  for (int32_t t = 0; t < 5; ++t) Tick(soak);
  G::ActorActive[3] = 1;
  G::ActorHighWater = 4;
  for (int32_t t = 0; t < 30; ++t) Tick(soak);
  G::ActorTimer[3] = 0;
  bool ok = false;
  const std::string out = Finish(soak, &ok);
  EXPECT_TRUE(ok) << out;
  EXPECT_NE(out.find("frozen=100 "), std::string::npos) << out;
}

// The save check of each year's close: a fresh record reads the running game back to the same bytes,
// and the running record is whole afterwards. A stream of an older version leaves the closing
// texts to the fresh record, so its bytes differ and the check fails.
TEST_F(SoakChecks, TheYearsSaveReadsBackIntoAFreshRecordAndTheRunningOneIsKept) {
  const rt::Ref<vmf::RandomSource> rng = G::Rng;
  G::ZoomPercent = 77;  // not saved
  EXPECT_TRUE(sim::Soak::SaveReadsBack());
  EXPECT_EQ(G::Rng.Get(), rng.Get());
  EXPECT_EQ(G::ZoomPercent, 77);
  EXPECT_EQ(G::ActorActive[0], 1);
  EXPECT_EQ(G::ActorX[0], 3300);
  G::DataVersion = 104;
  G::CharacterCount = std::max(G::CharacterCount, 2);
  G::CharacterName[1] = "Someone";
  EXPECT_FALSE(sim::Soak::SaveReadsBack());
  EXPECT_EQ(G::CharacterName[1], rt::String("Someone"));
  EXPECT_EQ(G::DataVersion, 104);
}

}  // namespace
}  // namespace game_test
