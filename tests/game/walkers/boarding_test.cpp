// Getting on and off transports: the timer and its watchdog, the hand-over, and for every family
// of transports a trace of the frame, the second figure and the sprite's height over the timer.
#include <gtest/gtest.h>

#include <map>

#include "game/walkers/boarding.h"
#include "game/walkers/departure.h"
#include "game/walkers/visit_record.h"
#include "game/walkers/walker_frames.h"
#include "tests/game/support/recording_rand.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

constexpr int32_t X = 1000, Y = 500;  // the map sprite's position
constexpr int32_t S = 100;            // walker 0's map sprite

// What one update left: the walker's frame, the second figure (position, layer, frame), the
// sprite's height and x.
struct Row {
  int32_t t, frame, x2, y2, layer, frame2, height;
  bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Row& r) {
  return o << "{t " << r.t << " frame " << r.frame << " second " << r.x2 << "," << r.y2 << " layer " << r.layer
           << " frame2 " << r.frame2 << " h " << r.height << "}";
}

class Boarding : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    Kind(1, 1, 1, 0);
    Building(2, 1, 6, 3);  // the home
    Building(3, 1, 4, 7);  // a destination
    // Rows and ids as the game registers them: row 4 is id 14, row 9 id 12 and so on.
    const int32_t ids[15] = {0, 1, 2, 3, 14, 4, 5, 6, 7, 12, 8, 9, 10, 13, 11};
    for (int32_t r = 0; r < 15; ++r) {
      G::TableGId[r] = ids[r];
      G::TableGRowOfId[ids[r]] = r;
    }
    Walker(0, 3300, 3300);
    G::ActorsField13[0] = 2;
    G::ActorsField14[0] = 3;
    G::ActorsField19[0] = 1;
    G::MapSpriteX[S] = X;
    G::MapSpriteY[S] = Y;
  }
  static int32_t RowOf(int32_t id) { return G::TableGRowOfId[id]; }
  // Starts boarding (or, riding, alighting) transport id at the heading and runs the stage to its
  // end, at most 130 updates; the frame counter follows t. Returns the rows by t.
  std::map<int32_t, struct Row> Run(int32_t id, bool boarding, int32_t heading, int32_t height = 0) {
    G::ActorTableGRow[0] = static_cast<int8_t>(boarding ? RowOf(id) : 0);
    G::ActorsField34[0] = static_cast<int8_t>(boarding ? 0 : RowOf(id));
    G::ActorsField02[0] = static_cast<int16_t>(heading);
    G::MapSpritesField15[S] = static_cast<int16_t>(height);
    G::ActorsField54[0] = G::ActorsField55[0] = 0;
    G::ActorsField56[0] = 0;
    G::ActorsField57[0] = 0;
    G::ActorTimer[0] = 1;
    std::map<int32_t, struct Row> rows;
    for (int32_t n = 0; n < 130 && G::ActorTimer[0] != 0; ++n) {
      const int32_t t = G::ActorTimer[0] + 1;
      G::FrameCounter = t;
      G::UpdateActorPeriodic(0);
      rows[t] = {t, G::ActorsField09[0], G::ActorsField54[0], G::ActorsField55[0], G::ActorsField57[0],
                 G::ActorsField56[0], G::MapSpritesField15[S]};
      ends = t;
    }
    return rows;
  }
  void Expect(const std::map<int32_t, struct Row>& rows, const std::vector<struct Row>& expected) {
    for (const struct Row& e : expected) {
      auto it = rows.find(e.t);
      ASSERT_NE(it, rows.end()) << "no update with t " << e.t;
      EXPECT_EQ(it->second, e);
    }
  }
  int32_t ends = 0;  // t of the last update, where the stage ended
};

TEST_F(Boarding, TheTimerAndItsWatchdog) {
  vmf::testing::NativeLogCapture log;
  struct Case {
    const char* what;
    int32_t timer, after;
    bool reset;
  };
  // Row 0 has no script: the timer climbs and nothing else changes.
  const Case cases[] = {
      {"idle", 0, 0, false},     {"just started", 1, 2, false}, {"last in range", 119, 120, false},
      {"out of range", 120, 0, true}, {"wrapped", -128, 0, true},  {"other negative", -5, -5, false},
  };
  for (const Case& c : cases) {
    G::ActorsField05[0] = 33;
    G::ActorTimer[0] = static_cast<int8_t>(c.timer);
    const size_t logged = log.Lines().size();
    G::UpdateActorPeriodic(0);
    EXPECT_EQ(G::ActorTimer[0], c.after) << c.what;
    EXPECT_EQ(log.Lines().size(), logged + (c.reset ? 1 : 0)) << c.what;
    EXPECT_EQ(G::ActorsField05[0], c.reset ? 0 : 33) << c.what;
    EXPECT_EQ(G::ActorsField14[0], c.reset ? -1 : 3) << c.what;
    G::ActorsField14[0] = 3;
  }
  EXPECT_NE(log.Lines().back().find("walker timer out of range"), std::string::npos);
  // A stage without a script freezes the walker: 119 updates reach 120, the next one resets.
  RecordingRand rand;
  G::ActorTimer[0] = 1;
  int32_t updates = 0;
  while (G::ActorTimer[0] != 0 && updates < 200) {
    G::UpdateActorPeriodic(0);
    ++updates;
  }
  EXPECT_EQ(updates, 120);
  EXPECT_EQ(G::ActorsField14[0], -1);
  EXPECT_TRUE(rand.draws.empty());
}

TEST_F(Boarding, TheHandOverKeepsTheTransportAwayFromHome) {
  struct Case {
    const char* what;
    bool boarding;
    int32_t destination, home, row;  // row: the transport kept for the next trip
  };
  const Case cases[] = {
      {"boarded", true, 3, 2, 0},
      {"alighted away", false, 3, 2, RowOf(14)},
      {"alighted at home", false, 2, 2, 0},
      {"no destination and no home", false, -1, -1, 0},
  };
  for (const Case& c : cases) {
    G::ActorsField14[0] = static_cast<int16_t>(c.destination);
    G::ActorsField13[0] = static_cast<int16_t>(c.home);
    G::ActorsField35[0] = 5;
    G::ActorsField10[0] = 3;
    G::ActorTableGRow[0] = static_cast<int8_t>(c.boarding ? RowOf(14) : 0);
    G::ActorsField34[0] = static_cast<int8_t>(c.boarding ? 0 : RowOf(14));
    G::ActorTimer[0] = 29;  // the hop ends at t = 30
    G::UpdateActorPeriodic(0);
    EXPECT_EQ(G::ActorTimer[0], 0) << c.what;
    EXPECT_EQ(G::ActorTableGRow[0], c.row) << c.what;
    EXPECT_EQ(G::ActorsField34[0], c.boarding ? RowOf(14) : 0) << c.what;
    EXPECT_EQ(G::ActorsField35[0], 0) << c.what;
    EXPECT_EQ(G::ActorsField10[0], 0) << c.what;
  }
}

// Heading 180 faces quadrant 3; the walk cycle's offsets are 0, 1, 0, 2.
TEST_F(Boarding, WalkOutOfTransport1) {
  const auto rows = Run(1, true, 180);
  Expect(rows, {{2, 129, X, Y, 1, 9, 0},
                {5, 129, X + 3, Y, 1, 9, 0},
                {6, 129, X + 4, Y, 1, 10, 0},
                {13, 129, X + 11, Y, 1, 9, 0},
                {14, 129, X + 12, Y, 0, 11, 0},
                {16, 129, X + 10, Y - 1, 0, 11, 0},
                {18, 129, X + 8, Y - 2, 0, 9, 0},
                {25, 129, X + 1, Y - 5, 0, 10, 0},
                {26, 130, 0, 0, 0, 10, 0},
                {33, 130, 0, 0, 0, 10, 0}});
  EXPECT_EQ(ends, 34);
  EXPECT_EQ(G::ActorsField34[0], RowOf(1));
}

TEST_F(Boarding, WalkOutFramesAndEndsById) {
  struct Case {
    int32_t id, heading, atStart, atEnd, end;
  };
  const Case cases[] = {
      {1, 90, 120, 121, 34}, {2, 180, 213, 217, 34}, {3, 0, 211, 215, 34}, {12, 270, 242, 246, 34},
      {4, 180, 143, 143, 31}, {6, 90, 150, 150, 31}, {7, 0, 156, 156, 31},
  };
  for (const Case& c : cases) {
    const auto rows = Run(c.id, true, c.heading);
    EXPECT_EQ(rows.at(2).frame, c.atStart) << c.id;
    EXPECT_EQ(rows.at(26).frame, c.atEnd) << c.id;
    EXPECT_EQ(ends, c.end) << c.id;
  }
  // Ids 4 to 7 keep the second figure's y on the way back.
  const auto rows = Run(6, true, 90);
  Expect(rows, {{14, 150, X + 12, Y, 0, 2, 0}, {25, 150, X + 1, Y, 0, 1, 0}, {26, 150, 0, 0, 0, 1, 0}});
}

TEST_F(Boarding, HopsFollowTheHeightCurve) {
  for (int32_t id : {14, 13}) {
    G::ActorsField09[0] = 0;
    const auto rows = Run(id, true, 180, 7);
    EXPECT_EQ(rows.at(3).frame, 0) << id;
    EXPECT_EQ(rows.at(4).frame, 9) << id;
    EXPECT_EQ(rows.at(9).height, 7) << id;
    EXPECT_EQ(rows.at(10).frame, 11) << id;
    for (int32_t t = 10; t <= 19; ++t) EXPECT_EQ(rows.at(t).height, game::HeightCurveTable[t - 10]) << id << " " << t;
    EXPECT_EQ(rows.at(14).frame, id == 14 ? 109 : 269) << id;
    EXPECT_EQ(rows.at(29).height, game::HeightCurveTable[9]) << id;
    EXPECT_EQ(rows.at(29).x2, 0) << id;
    EXPECT_EQ(ends, 30) << id;
  }
  EXPECT_EQ(game::HeightCurveTable[9], 0);  // the hop lands on the ground
  G::ActorsField09[0] = 0;
  const auto rows = Run(14, false, 180, 7);
  Expect(rows, {{9, 0, 0, 0, 0, 0, 7}, {15, 11, 0, 0, 0, 0, game::HeightCurveTable[5]}, {25, 9, 0, 0, 0, 0, 0}});
  EXPECT_EQ(ends, 30);
}

TEST_F(Boarding, RisingTransportsClimbFortyPixelsAndTakeOff) {
  G::ActorsField05[0] = 77;
  auto rows = Run(8, true, 180);
  // A = B = 172, C = 174; the blink follows the frame counter, here t.
  Expect(rows, {{2, 172, X, Y, 1, 9, 0},
                {14, 172, X + 12, Y, 0, 11, 0},
                {25, 172, X + 1, Y, 0, 10, 0},
                {26, 172, 0, 0, 0, 10, 0},
                {30, 172, 0, 0, 0, 10, 0},
                {34, 173, 0, 0, 0, 10, 0},
                {39, 173, 0, 0, 0, 10, 0},
                {40, 172, 0, 0, 0, 10, 0},
                {41, 173, 0, 0, 0, 10, 0},
                {44, 172, 0, 0, 0, 10, 0},
                {45, 175, 0, 0, 0, 10, 1},
                {48, 174, 0, 0, 0, 10, 4},
                {84, 175, 0, 0, 0, 10, 40},
                {89, 174, 0, 0, 0, 10, 40}});
  EXPECT_EQ(ends, 90);
  EXPECT_EQ(G::ActorsField19[0], 11);
  EXPECT_EQ(G::ActorsField05[0], 0);
  EXPECT_EQ(G::ActorsField34[0], RowOf(8));
  // Id 9 (A 229, B and C 230) climbs longer; a walker not travelling keeps its state.
  G::ActorsField19[0] = 2;
  G::ActorsField05[0] = 77;
  rows = Run(9, true, 180);
  Expect(rows, {{2, 229, X, Y, 1, 9, 0},
                {34, 231, 0, 0, 0, 10, 0},
                {38, 230, 0, 0, 0, 10, 0},
                {41, 231, 0, 0, 0, 10, 0},
                {45, 231, 0, 0, 0, 10, 1},
                {48, 230, 0, 0, 0, 10, 4},
                {94, 231, 0, 0, 0, 10, 40}});
  EXPECT_EQ(ends, 95);
  EXPECT_EQ(G::ActorsField19[0], 2);
  EXPECT_EQ(G::ActorsField05[0], 77);
}

TEST_F(Boarding, SwayingTransportsSwingTheSpriteAndCarryTheSecondFigure) {
  for (int32_t k = 0; k < 240; ++k) G::WalkTableA[k] = static_cast<int16_t>(4 * k);
  // Id 11: P = 193, divisor 40, the second figure right on the sprite.
  auto rows = Run(11, true, 180);
  Expect(rows, {{2, 193, X, Y, 1, 9, 0},
                {14, 193, X + 12, Y, 0, 11, 0},
                {25, 193, X + 1, Y - 5, 0, 10, 0},
                {26, 193, X, Y, 1, 27, 0},
                {30, 193, X, Y, 1, 27, 1},
                {40, 193, X + 9, Y, 1, 27, 11},     // sway index 90
                {56, 193, X + 23, Y, 1, 27, 27},    // 234
                {57, 193, X, Y, 1, 27, 28},         // 3
                {69, 193, X + 11, Y, 1, 27, 40},    // 111
                {79, 193, X + 11, Y, 1, 27, 40}});  // the sway is not undone
  EXPECT_EQ(ends, 80);
  EXPECT_EQ(G::ActorsField51[0], 0);
  EXPECT_EQ(G::ActorsField19[0], 11);
  // Id 10: P = 203, divisor 100, the second figure a pixel above the sprite.
  G::ActorsField19[0] = 1;
  G::MapSpriteX[S] = X;
  rows = Run(10, true, 180);
  Expect(rows, {{2, 203, X, Y, 1, 9, 0}, {26, 203, X, Y - 1, 1, 27, 0}, {40, 203, X + 3, Y - 1, 1, 27, 11}});
  // The held x while the sway runs.
  G::MapSpriteX[S] = X;
  G::ActorsField34[0] = 0;
  G::ActorTableGRow[0] = static_cast<int8_t>(RowOf(10));
  G::ActorTimer[0] = 1;
  G::UpdateActorPeriodic(0);
  EXPECT_EQ(G::ActorsField51[0], X);
}

TEST_F(Boarding, AlightingWalkOut) {
  G::ActorsField09[0] = 777;
  auto rows = Run(1, false, 180);
  Expect(rows, {{9, 777, 0, 0, 0, 0, 0},
                {10, 129, X, Y - 6, 0, 9, 0},
                {21, 129, X + 11, Y - 1, 0, 9, 0},
                {22, 129, X + 12, Y, 1, 10, 0},
                {33, 129, X + 1, Y, 1, 11, 0},
                {34, 129, X + 1, Y, 1, 11, 0},
                {35, 129, 0, 0, 1, 11, 0}});
  EXPECT_EQ(ends, 35);
  EXPECT_EQ(G::ActorsField34[0], 0);
  EXPECT_EQ(G::ActorTableGRow[0], RowOf(1));
  struct Case {
    int32_t id, heading, frame;
  };
  for (const Case& c : {Case{2, 90, 210}, Case{3, 180, 213}, Case{12, 0, 241}, Case{5, 180, 777}}) {
    G::ActorsField09[0] = 777;
    rows = Run(c.id, false, c.heading);
    EXPECT_EQ(rows.at(10).frame, c.frame) << c.id;
    EXPECT_EQ(rows.at(21).y2, c.id == 5 ? Y : Y - 1) << c.id;
    EXPECT_EQ(ends, 35) << c.id;
  }
}

TEST_F(Boarding, RisingTransportsDescendAndWalkOut) {
  G::ActorsField19[0] = 11;
  G::ActorsField05[0] = 77;
  auto rows = Run(8, false, 180, 40);
  // B = 172, C = 174; the blink follows t.
  Expect(rows, {{2, 174, 0, 0, 0, 0, 40},
                {9, 174, 0, 0, 0, 0, 40},
                {10, 174, 0, 0, 0, 0, 39},
                {12, 175, 0, 0, 0, 0, 37},
                {49, 174, 0, 0, 0, 0, 0},
                {50, 172, 0, 0, 0, 0, 0},
                {51, 173, 0, 0, 0, 0, 0},
                {55, 172, 0, 0, 0, 0, 0},
                {58, 173, 0, 0, 0, 0, 0},
                {60, 173, X, Y, 0, 9, 0},
                {71, 173, X + 11, Y, 0, 10, 0},
                {72, 173, X + 12, Y, 1, 10, 0},
                {83, 173, X + 1, Y, 1, 9, 0},
                {84, 173, X + 1, Y, 1, 9, 0},
                {85, 173, 0, 0, 1, 9, 0}});
  EXPECT_EQ(ends, 85);
  EXPECT_EQ(G::ActorsField19[0], 1);
  EXPECT_EQ(G::ActorsField05[0], 0);
  // Id 9 (A and B 229, C 230) shows A on the walk out; a walker in state 1 keeps its counter.
  G::ActorsField05[0] = 77;
  rows = Run(9, false, 180, 40);
  Expect(rows, {{12, 231, 0, 0, 0, 0, 37}, {59, 230, 0, 0, 0, 0, 0}, {60, 229, X, Y, 0, 9, 0}});
  EXPECT_EQ(G::ActorsField19[0], 1);
  EXPECT_EQ(G::ActorsField05[0], 77);
}

TEST_F(Boarding, SwayingTransportsSettleWithTheFigureOnTop) {
  G::ActorsField05[0] = 77;
  auto rows = Run(10, false, 180, 40);
  Expect(rows, {{2, 203, X, Y - 1, 1, 27, 40},
                {10, 203, X, Y - 1, 1, 27, 39},
                {50, 203, X, Y - 1, 1, 27, 0},
                {59, 203, X, Y - 1, 1, 27, 0},
                {60, 203, X, Y, 0, 9, 0},
                {72, 203, X + 12, Y, 1, 10, 0},
                {85, 203, 0, 0, 1, 9, 0}});
  EXPECT_EQ(ends, 85);
  EXPECT_EQ(G::ActorsField05[0], 0);
  // Id 11 sits right on the sprite; a walker in state 11 keeps its state and counter.
  G::ActorsField19[0] = 11;
  G::ActorsField05[0] = 77;
  rows = Run(11, false, 0, 40);
  EXPECT_EQ(rows.at(59), (Row{59, 191, X, Y, 1, 25, 0}));
  EXPECT_EQ(ends, 85);
  EXPECT_EQ(G::ActorsField19[0], 11);
  EXPECT_EQ(G::ActorsField05[0], 77);
}

TEST_F(Boarding, EveryScriptFrameIsInTheSpriteListAndNothingIsDrawn) {
  RecordingRand rand;
  for (int32_t id = 1; id <= 14; ++id)
    for (int32_t heading = 0; heading < 360; heading += 45)
      for (bool boarding : {true, false}) {
        G::ActorsField19[0] = 1;
        G::ActorsField09[0] = 0;
        G::ActorsField56[0] = 0;
        for (const auto& [t, r] : Run(id, boarding, heading, 40)) {
          ASSERT_TRUE(game::IsWalkerFrame(r.frame)) << id << " " << heading << " " << t;
          if (r.x2 != 0 || r.y2 != 0) {
            ASSERT_TRUE(game::IsWalkerFrame(r.frame2)) << id << " " << heading << " " << t;
          }
        }
        ASSERT_EQ(G::ActorTimer[0], 0) << id << " " << boarding;
      }
  EXPECT_TRUE(rand.draws.empty());
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

TEST_F(Boarding, ATripOnATransportFromDoorToDoor) {
  RoadRow(5, 2, 9);
  G::ActorX[0] = 6 * 600 + 300;
  G::ActorY[0] = 3 * 600 + 300;
  G::ActorsField19[0] = 0;
  game::VisitRecord::Clear();
  ASSERT_GT(game::SendActor(0, 4, 7), 0);
  const int32_t row = RowOf(1);
  G::ActorTableGRow[0] = static_cast<int8_t>(row);
  G::TableGWalkerValue[row] = 20;
  // The stages in the order they happen, each with the tick it began.
  std::vector<std::string> stages;
  auto stage = [&]() -> std::string {
    if (G::ActorTimer[0] != 0) return G::ActorsField34[0] == 0 ? "boarding" : "alighting";
    if (G::ActorsField19[0] == 2) return "visiting";
    if (G::ActorsField19[0] == 0) return "idle";
    return G::ActorsField34[0] != 0 ? "riding" : "walking";
  };
  int32_t frozenMoves = 0;
  for (int32_t tick = 0; tick < 3000 && !(stages.size() > 1 && stages.back() == "idle"); ++tick) {
    const int32_t x = G::ActorX[0], y = G::ActorY[0];
    const bool running = G::ActorTimer[0] != 0;
    G::UpdateActors();
    // While a stage runs the walker stays where it is: the arrival that starts it puts it on its
    // waypoint, and it moves on in the tick the stage ends.
    if (running && G::ActorTimer[0] != 0 && (G::ActorX[0] != x || G::ActorY[0] != y)) ++frozenMoves;
    if (stages.empty() || stages.back() != stage()) stages.push_back(stage());
  }
  EXPECT_EQ(stages, (std::vector<std::string>{"walking", "boarding", "riding", "alighting", "walking", "visiting", "idle"}));
  EXPECT_EQ(frozenMoves, 0);
  EXPECT_EQ(G::ActorTableGRow[0], row);  // kept for the next trip away from home
  EXPECT_EQ(G::ActorsField34[0], 0);
  EXPECT_EQ(G::ActorsField54[0], 0);
  EXPECT_EQ(game::VisitRecord::Boardings, 1);
  EXPECT_EQ(game::VisitRecord::Alightings, 1);
  EXPECT_EQ(game::VisitRecord::VisitsEnded, 1);
}

}  // namespace
}  // namespace game_test
