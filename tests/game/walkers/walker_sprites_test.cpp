// Where a walker's sprite is drawn: the projection with its trail, a fixed position, the flight
// of a rising transport with its landing, and the anchor capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/walkers/screen_projection.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

class WalkerSprites : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    Walker(0, 3300, 3300);
    for (int32_t g = 0; g < 16; ++g) G::TableGId[g] = g;
  }
  std::pair<int32_t, int32_t> Sprite() const { return {G::MapSpriteX[100], G::MapSpriteY[100]}; }
  using P = std::pair<int32_t, int32_t>;
};

TEST_F(WalkerSprites, TheProjectionIsSmoothedOverTheTrailButAJumpIsNot) {
  // x 3300 * 60 / 1200 - 3300 * 60 / 1200 + 16 + 6; y 82 + 82 - 29 + 7.
  G::PlaceActorSprite(0);
  EXPECT_EQ(G::MapSpritesField11[100], 16);
  EXPECT_EQ(G::MapSpritesField12[100], 29);
  EXPECT_EQ(Sprite(), (P{22, 142}));  // from the zero trail: a jump, drawn at once
  G::ActorX[0] += 600;                // 30 and 15 pixels on
  G::PlaceActorSprite(0);
  EXPECT_EQ(Sprite(), (P{(22 + 22 + 52) / 3, (142 + 142 + 157) / 3}));
  G::PlaceActorSprite(0);
  EXPECT_EQ(Sprite(), (P{(22 + 52 + 52) / 3, (142 + 157 + 157) / 3}));
  G::ActorY[0] -= 1100;  // 55 pixels to the right
  G::PlaceActorSprite(0);
  EXPECT_EQ(Sprite(), (P{52 + 55, 157 - 27}));
  // The height term lifts it.
  G::HeightGrid[G::ActorX[0] / 600][G::ActorY[0] / 600] = 40;
  G::PlaceActorSprite(0);
  EXPECT_EQ(Sprite(), (P{107, (130 * 2 + 100) / 3}));
}

TEST_F(WalkerSprites, AFixedScreenPositionWins) {
  G::ActorsField51[0] = 70;
  G::ActorsField52[0] = 0;
  G::PlaceActorSprite(0);
  EXPECT_EQ(Sprite(), (P{70, 0}));
  EXPECT_EQ(G::ActorsField38[0][2], 22);  // the trail still follows the walker
}

TEST_F(WalkerSprites, TheFlightSpeedsUpAndLandsOnTheSpotBeforeTheDoor) {
  G::ActorsField19[0] = 11;
  G::ActorsField34[0] = 8;
  G::TableGWalkerValue[8] = 400;
  Waypoints(0, {{600, 600}, {3300, 3300}, {3300, 3900}});
  G::MapSpritesField11[100] = 16;
  G::MapSpritesField12[100] = 29;
  G::MapSpriteX[100] = 22 + 2000;  // the target spot projects to (22, 142)
  G::MapSpriteY[100] = 142;
  std::vector<int32_t> steps;
  for (int32_t t = 0; t < 12; ++t) {
    const int32_t x = G::MapSpriteX[100];
    G::FlyActor(0);
    steps.push_back(x - G::MapSpriteX[100]);
  }
  EXPECT_EQ(steps[0], 4);  // 400 x 1 / 10 x 100 / 1000
  EXPECT_EQ(steps[4], 20);
  EXPECT_EQ(steps[9], 40);
  EXPECT_EQ(steps[11], 40);
  EXPECT_EQ(G::ActorsField02[0], 180);
  EXPECT_EQ(G::ActorsField19[0], 11);
  // The frame of the flight uses the screen quadrant: (450 - 180) mod 360 / 90 = 3.
  G::FrameCounter = 2;
  G::PlaceActorSprite(0);
  EXPECT_EQ(G::ActorsField09[0], 1 + 3 * 4 + 162);
  EXPECT_EQ(Sprite().first, 22 + 2000 - 220 - 80);  // a flying sprite keeps its own place

  G::MapSpriteX[100] = 22 + 100;  // within a quarter of the speed: lands without moving
  G::ActorsField38[0][2] = 50;
  G::FlyActor(0);
  EXPECT_EQ(G::MapSpriteX[100], 122);
  EXPECT_EQ(G::ActorsField19[0], 1);
  EXPECT_EQ(G::ActorsField41[0], 1);
  EXPECT_EQ(G::ActorX[0], 3300);
  EXPECT_EQ(G::ActorsField38[0][2], 0);
  // The placement after the landing draws the walker at once at its map position.
  G::PlaceActorSprite(0);
  EXPECT_EQ(Sprite(), (P{22, 142}));
}

// Every flight lands within FlightTicksBound of its start distance, whatever the speed and heading.
// Slow transports (10 and 14 pixels) round their full-speed step to nothing on most headings: they
// creep a pixel toward the target on each axis not yet reached; every other tick of every speed
// moves by the table's step, so the flights that landed before land on the same path.
TEST_F(WalkerSprites, EveryFlightLandsWithinItsBound) {
  constexpr double kPi = 3.14159265358979323846;
  G::ActorsField34[0] = 8;
  int32_t crept = 0, flights = 0;
  for (int32_t speed : {10, 14, 20, 30, 40, 400}) {
    for (int32_t distance : {3, 40, 300, 900}) {
      for (int32_t heading = 0; heading < 360; heading += 15) {
        G::TableGWalkerValue[8] = speed;
        G::ActorsField19[0] = 11;
        G::ActorsField05[0] = 0;
        Waypoints(0, {{600, 600}, {3300, 3300}, {3300, 3900}});
        G::MapSpritesField11[100] = 16;
        G::MapSpritesField12[100] = 29;
        const double rad = heading * kPi / 180.0;
        G::MapSpriteX[100] = 22 + static_cast<int32_t>(std::lround(distance * std::cos(rad)));
        G::MapSpriteY[100] = 142 + static_cast<int32_t>(std::lround(distance * std::sin(rad)));
        const int32_t bound = game::FlightTicksBound(G::WeightedDistance(G::MapSpriteX[100], G::MapSpriteY[100], 22, 142));
        int32_t ticks = 0;
        while (G::ActorsField19[0] == 11 && ticks <= bound) {
          const P before = Sprite();
          const bool far = G::WeightedDistance(before.first, before.second, 22, 142) > speed / 4;
          G::FlyActor(0);
          ++ticks;
          const int32_t k = ((G::ActorsField02[0] * 2 + 900) / 3) % 240;
          const int32_t step = speed * std::min(ticks, 10) / 10;
          P move{step * G::WalkTableA[k] / 1000, step * G::WalkTableB[k] / 1000};
          if (!far) move = {0, 0};
          if (far && move == P{0, 0} && ticks >= 10) {
            move = {(22 > before.first) - (22 < before.first), (142 > before.second) - (142 < before.second)};
            ++crept;
          }
          ASSERT_EQ(Sprite(), (P{before.first + move.first, before.second + move.second}))
              << "speed " << speed << " distance " << distance << " heading " << heading << " tick " << ticks;
        }
        EXPECT_EQ(G::ActorsField19[0], 1) << "speed " << speed << " distance " << distance << " heading " << heading;
        EXPECT_LE(ticks, bound) << "speed " << speed << " distance " << distance << " heading " << heading;
        ++flights;
      }
    }
  }
  EXPECT_EQ(flights, 6 * 4 * 24);
  EXPECT_GT(crept, 0);
}

TEST_F(WalkerSprites, TheAnchorIsCapturedForTwoTransports) {
  struct Case {
    int32_t id, activity;
    P anchor;
  };
  G::MapSpriteX[100] = 40;
  G::MapSpriteY[100] = 50;
  for (const Case& c : {Case{11, 24, {40, 50}}, Case{10, 27, {40, 49}}, Case{10, 28, {0, 0}}, Case{9, 25, {0, 0}},
                        Case{11, 23, {0, 0}}}) {
    G::ActorsField54[0] = 0;
    G::ActorsField55[0] = 0;
    G::ActorsField34[0] = static_cast<int8_t>(c.id);
    G::ActorsField56[0] = static_cast<int16_t>(c.activity);
    G::CaptureActorAnchor(0);
    EXPECT_EQ((P{G::ActorsField54[0], G::ActorsField55[0]}), c.anchor) << c.id << " " << c.activity;
  }
}

}  // namespace
}  // namespace game_test
