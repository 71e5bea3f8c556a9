// A walker's stay in a building: the spot inside by kind, the presentation (frames, marks and the
// kind-116 ride), the one payment of the visit and the visit's length by kind.
#include <gtest/gtest.h>

#include "framework/app/config.h"
#include "tests/game/support/queued_events.h"
#include "tests/game/support/recording_rand.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

using P = std::pair<int32_t, int32_t>;
constexpr int32_t S = 100;  // walker 0's map sprite
constexpr int32_t B = 3;    // the visited building, origin (4, 7)

// Fixture that puts walker 0 straight into a visit (state 2 in ActorsField19) to building B, with
// its home in building 2, so tests can drive the visit without any travelling. The tick counter
// ActorsField05 decides what each call does, and tests set or advance it to reach the moment they
// check.
class Visit : public WalkerMap {
 protected:
  // Also called by tests between cases to start again from fresh balances, totals and marks. The
  // debug mode is global and goes off here, so a case that needs it on has to set it after this
  // call.
  void SetUp() override {
    WalkerMap::SetUp();
    vmf::Config::DebugMode = false;
    Kind(1, 1, 1, 0);    // homes
    Kind(2, 50, 4, 0);   // a kind without a rule of its own
    Kind(3, 86, 4, 0);
    Kind(4, 117, 4, 0);
    Kind(5, 116, 4, 0);
    Kind(6, 102, 4, 0);
    Kind(7, 30, 3, 0);   // a workplace
    // Ledger category 2 for each kind row; the payment test reads its bookings back from
    // Ledger[2].
    for (int32_t k = 1; k <= 7; ++k) G::BuildingKindUpkeepCategory[k] = 2;
    Building(2, 1, 6, 3);
    Building(B, 2, 4, 7);
    // The centre of B's origin tile: 4 * 600 + 300 = 2700 and 7 * 600 + 300 = 4500.
    Walker(0, 2700, 4500);
    G::ActorsField13[0] = 2;
    G::ActorsField14[0] = B;
    G::ActorsField19[0] = 2;
    Waypoints(0, {{3300, 4500}, {2700, 4500}});
  }
  void TearDown() override {
    vmf::Config::DebugMode = true;
    WalkerMap::TearDown();
  }
  // Takes a row from SetUp, not a kind number: row 6 means kind 102. Only B changes, so a visit to
  // the home is unaffected.
  static void VisitKind(int32_t kindRow) { G::BuildingKind[B] = static_cast<int16_t>(kindRow); }
  // Visit ticks until the visit ends, as the step loop runs them; returns how many ran.
  static int32_t VisitToTheEnd() {
    int32_t ticks = 0;
    // The cap turns a visit that never ends into a wrong count instead of a hang; the longest one
    // expected here takes 301 ticks.
    while (G::ActorsField19[0] == 2 && ticks < 1000) {
      G::VisitTick(0);
      ++ticks;
    }
    return ticks;
  }
  // Stops before the call that sees t, so TickTo(10) runs the calls for 0 to 9. Keep t within the
  // visit's length, since the end of the visit resets the counter.
  static void TickTo(int32_t t) {
    while (G::ActorsField05[0] < t) G::VisitTick(0);
  }
};

TEST_F(Visit, TheSpotInsideByKindOnAdmission) {
  struct Case {
    const char* what;
    int32_t kindRow, destination;
    P spot;
  };
  // Spots in B are offsets from its tile corner (2400, 4200): kind 86 adds (250, 100), while kind
  // 102 adds (220, -300) and so lands in column 3900 / 600 = 6 instead of 7.
  const Case cases[] = {
      {"own home, whatever its kind", 6, 2, {6 * 600 + 300, 3 * 600 + 300}},
      {"kind 86", 3, B, {2650, 4300}},
      {"kind 117", 4, B, {2450, 4400}},
      {"kind 116", 5, B, {2430, 4370}},
      {"kind 102, outside its origin column", 6, B, {2620, 3900}},
      {"any other kind", 2, B, {2650, 4550}},
  };
  RecordingRand rand;
  for (const Case& c : cases) {
    // B goes back to the plain kind first, so the kind under test sits only in the building being
    // visited. The home row uses kind 102 to show that being the home outranks the kind's own
    // rule.
    VisitKind(2);
    G::BuildingKind[2] = static_cast<int16_t>(c.destination == 2 ? c.kindRow : 1);
    if (c.destination == B) VisitKind(c.kindRow);
    G::ActorsField14[0] = static_cast<int16_t>(c.destination);
    G::ActorsField19[0] = 1;
    // The same counter value at which an ordinary visit in state 2 pays; here the walker is still
    // in state 1.
    G::ActorsField05[0] = 10;
    Waypoints(0, {{3300, 4500}, {2700, 4500}});
    G::MapSpritesField14[S] = 7;
    G::UpdateActorEvents(0);
    EXPECT_EQ(WaypointsOf(0), (std::vector<P>{{3300, 4500}, c.spot})) << c.what;
    // The admission call neither presents nor pays.
    EXPECT_EQ(G::MapSpritesField14[S], 7) << c.what;
    EXPECT_EQ(G::ActorsField19[0], 1) << c.what;
    EXPECT_EQ(G::Money, 3000) << c.what;
  }
  EXPECT_TRUE(rand.draws.empty());
}

// A special visit lengthens a plain building's stay from 50 to 110 but shortens kind 102's from
// 210 to 170. Debug value 1 shortens kind 102 in the same way, while value 2 leaves a plain
// building at 50.
TEST_F(Visit, TheLengthByKindIsWorkedOutOnEveryTick) {
  struct Case {
    const char* what;
    int32_t kindRow, destination, special, debug, ticks;
  };
  // A visit of length L ends in the call that sees t = L, the (L + 1)-th visit tick.
  const Case cases[] = {
      {"home", 2, 2, 0, 0, 51},          {"kind 86", 3, B, 0, 0, 151},
      {"kind 117", 4, B, 0, 0, 101},     {"kind 116", 5, B, 0, 0, 301},
      {"kind 102", 6, B, 0, 0, 211},     {"kind 102 special", 6, B, 1, 0, 171},
      {"kind 102 debug", 6, B, 0, 1, 171}, {"other", 2, B, 0, 0, 51},
      {"other special", 2, B, 1, 0, 111}, {"other debug", 2, B, 0, 2, 51},
      {"workplace special", 7, B, 1, 0, 111},
  };
  vmf::Config::DebugMode = true;
  for (const Case& c : cases) {
    VisitKind(c.kindRow);
    G::ActorsField14[0] = static_cast<int16_t>(c.destination);
    G::ActorsField19[0] = 2;
    // The previous case leaves the counter at 1, which would make this visit one tick short.
    G::ActorsField05[0] = 0;
    G::ActorsField29[0] = static_cast<int8_t>(c.special);
    G::ConstantsField09 = c.debug;
    EXPECT_EQ(VisitToTheEnd(), c.ticks) << c.what;
    EXPECT_EQ(G::ActorsField19[0], 0) << c.what;
    EXPECT_EQ(G::ActorsField05[0], 1) << c.what;  // reset by the end, then counted by the step
  }
}

TEST_F(Visit, OnePaymentByClassAndKindOfVisit) {
  struct Case {
    const char* what;
    int32_t kindRow, special;
    int32_t money, walkerMoney, totals, visits, specials;
    int32_t slot, type, value;
  };
  // With an amount of 30, a paid visit moves it from the walker to the money, and a shift adds it
  // to the walker without touching the money. A special visit still adds 30 to the building and
  // kind totals, though neither purse changes.
  const Case cases[] = {
      {"a paid visit", 2, 0, 3000 + 30, 100 - 30, 30, 1, 0, 4, 0, 30},
      {"a special visit books nothing to the money", 2, 1, 3000, 100, 30, 1, 1, 3, 2, 2},
      {"a shift earns the wage", 7, 0, 3000, 100 + 30, 0, 0, 0, 4, 1, 30},
      {"a special shift earns nothing", 7, 1, 3000, 100, 0, 0, 0, 3, 3, 2},
  };
  for (const Case& c : cases) {
    // Totals and balances accumulate, so each case needs its own SetUp and TearDown inside the
    // ones the framework runs.
    SetUp();
    VisitKind(c.kindRow);
    G::ActorsField28[0] = 30;
    G::ActorsField29[0] = static_cast<int8_t>(c.special);
    G::ActorsField20[0] = 100;
    G::ActorsField30[0][2] = 1;  // cleared on tick 1
    TickTo(10);
    EXPECT_EQ(G::Money, 3000) << c.what;
    // This call sees t = 10, the paying tick; the check before it shows that nothing was booked
    // earlier.
    G::VisitTick(0);
    EXPECT_EQ(G::Money, c.money) << c.what;
    EXPECT_EQ(G::ActorsField20[0], c.walkerMoney) << c.what;
    EXPECT_EQ(G::BuildingsField01[B], c.totals) << c.what;
    EXPECT_EQ(G::BuildingsField02[B], c.totals) << c.what;
    EXPECT_EQ(G::BuildingKindTableField06[c.kindRow], c.totals) << c.what;
    EXPECT_EQ(G::BuildingsField10[B], c.visits) << c.what;
    EXPECT_EQ(G::BuildingsField11[B], c.specials) << c.what;
    // Ordinary payments and wages leave their mark in slot 4, special visits in slot 3, and the
    // expected MapSpritesField18 value follows the slot.
    EXPECT_EQ(G::MapSpritesField16[S][c.slot], c.type) << c.what;
    EXPECT_EQ(G::MapSpritesField20[S][c.slot], c.value) << c.what;
    EXPECT_EQ(G::MapSpritesField18[S][c.slot], c.slot == 4 ? 40 : 50) << c.what;
    EXPECT_EQ(G::Ledger[2][0][0], c.money - 3000) << c.what;  // the kind's ledger category
    EXPECT_EQ(G::ActorsField30[0][2], 1) << c.what;
    TearDown();
  }
}

TEST_F(Visit, TheFirstSpecialVisitOfTheGameIsReportedOnce) {
  // There is deliberately no SetUp between the rounds: the flag set by the first visit must
  // survive to silence the second, while both still count in BuildingsField11.
  for (int32_t visit = 0; visit < 2; ++visit) {
    G::ActorsField29[0] = 1;
    G::ActorsField19[0] = 2;
    G::ActorsField05[0] = 0;
    TickTo(11);
  }
  EXPECT_EQ(G::BuildingsField11[B], 2);
  EXPECT_EQ(G::EventShorts200[43], 1);
  int32_t reports = 0;
  // The comparison binds tighter than +=, so each matching event adds 1.
  for (const Event& e : Queued()) reports += e == Event{9, 43, 0};
  EXPECT_EQ(reports, 1);
}

TEST_F(Visit, Kind102PaysOnceFromTick170AndTheDebugOutcomeOnlyInDebugMode) {
  VisitKind(6);
  G::ActorsField28[0] = 25;
  TickTo(170);
  EXPECT_EQ(G::Money, 3000);
  G::VisitTick(0);
  EXPECT_EQ(G::Money, 3025);
  TickTo(200);
  EXPECT_EQ(G::Money, 3025);
  // The debug outcome replaces the payment only while the debug mode is on.
  struct Case {
    bool debugMode;
    int32_t mode, money, slot3;
  };
  // SetUp puts B back on the plain kind, which pays at t = 10, so 11 ticks are enough. In debug
  // mode, modes 1 and 2 leave marks 2 and 3, and mode 3 leaves neither a mark nor a payment.
  for (const Case& c : {Case{false, 1, 3025, 0}, Case{true, 1, 3000, 2}, Case{true, 2, 3000, 3}, Case{true, 3, 3000, 0}}) {
    SetUp();
    vmf::Config::DebugMode = c.debugMode;
    G::ConstantsField09 = c.mode;
    G::ActorsField28[0] = 25;
    TickTo(11);
    EXPECT_EQ(G::Money, c.money) << c.debugMode << " " << c.mode;
    EXPECT_EQ(G::MapSpritesField16[S][3], c.slot3) << c.debugMode << " " << c.mode;
    TearDown();
  }
}

TEST_F(Visit, PresentationsByKind) {
  struct Case {
    int32_t kindRow, t, frame, mode, display;
  };
  // Kind 102's rows sit on both sides of each change of frames, at 20, 90, 130 and 170. A display
  // of 7 means the call left the preset value alone, as kind 86 does at t = 6.
  const Case cases[] = {
      {2, 5, 0, 0, 0},      {3, 6, 17, 0, 7},     {3, 7, 92, 0, 1},     {3, 21, 94, 0, 1},
      {4, 30, 3, 46, 1},    {6, 0, 250, 46, 1},   {6, 19, 250, 46, 1},  {6, 20, 251, 46, 1},
      {6, 21, 252, 46, 1},  {6, 89, 251, 46, 1},  {6, 90, 253, 46, 1},  {6, 92, 254, 46, 1},
      {6, 129, 253, 46, 1}, {6, 130, 256, 46, 1}, {6, 133, 257, 46, 1}, {6, 169, 256, 46, 1},
      {6, 170, 250, 46, 1},
  };
  for (const Case& c : cases) {
    VisitKind(c.kindRow);
    G::ActorsField05[0] = c.t;
    G::ActorsField09[0] = 0;
    G::MapSpritesField13[S] = 0;
    G::MapSpritesField14[S] = 7;
    G::UpdateActorEvents(0);
    EXPECT_EQ(G::ActorsField09[0], c.frame) << c.kindRow << " " << c.t;
    EXPECT_EQ(G::MapSpritesField13[S], c.mode) << c.kindRow << " " << c.t;
    EXPECT_EQ(G::MapSpritesField14[S], c.display) << c.kindRow << " " << c.t;
  }
  // Kind 102's balloon only at t = 90; kind 117's at t = 50, with its draw only then.
  RecordingRand rand;
  for (int32_t t : {89, 90, 91}) {
    VisitKind(6);
    // Cleared each round, or the mark set at 90 would still be there at 91.
    G::MapSpritesField16[S][0] = 0;
    G::ActorsField05[0] = t;
    G::UpdateActorEvents(0);
    EXPECT_EQ(G::MapSpritesField16[S][0], t == 90 ? 42 : 0) << t;
  }
  VisitKind(4);
  G::ActorsField05[0] = 0;
  // The mark is 48 plus the draw: the first replayed value gives 49, and the repeated call at t =
  // 50 takes the second and gives 48.
  rand.Replay({1, 0});
  TickTo(51);
  EXPECT_EQ(rand.Bounds(), std::vector<int32_t>{5});
  EXPECT_EQ(G::MapSpritesField16[S][0], 49);
  EXPECT_EQ(G::MapSpritesField18[S][0], 36);
  G::ActorsField05[0] = 50;
  G::UpdateActorEvents(0);
  EXPECT_EQ(G::MapSpritesField16[S][0], 48);
}

TEST_F(Visit, TheKind116RideRisesAndFallsWithinItsBounds) {
  VisitKind(5);
  G::ProgressField35 = 1;  // frames from 283
  G::FrameCounter = 1;
  G::ActorX[0] = 2430;
  G::ActorY[0] = 4370;
  G::MapSpritesField15[S] = 6;
  G::UpdateActorEvents(0);
  G::ActorsField05[0] = 1;
  const int16_t sx = G::ActorsField38[0][0], sy = G::ActorsField39[0][0];
  // The first call of the visit fills all three trail entries with the same point.
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ((P{G::ActorsField38[0][k], G::ActorsField39[0][k]}), (P{sx, sy})) << k;
  // Each product is divided and truncated on its own: 145800 / 1200 = 121 and 262200 / 1200 = 218,
  // a difference of -97 before the sprite's own offsets.
  EXPECT_EQ(sx, 2430 * 60 / 1200 - 4370 * 60 / 1200 + G::MapSpritesField11[S] + 6);
  struct Row {
    int32_t t, height, frame;
  };
  // Steps of 1 below 11, 2 below 31, 5 up to 100, then 20 up to the cap of 1000; the same down,
  // never below 1 until the ride stops.
  const Row rows[] = {{19, 6, 283},    {20, 1, 285},    {49, 1, 285},   {59, 11, 285},  {69, 31, 285},
                      {83, 101, 285},  {128, 1000, 285}, {149, 1000, 285}, {194, 100, 285}, {208, 30, 285},
                      {218, 10, 285},  {227, 1, 285},   {279, 1, 285},  {280, 0, 283},  {299, 0, 283}};
  for (const Row& r : rows) {
    TickTo(r.t);
    G::UpdateActorEvents(0);  // the call that sees t, before the step loop counts it
    EXPECT_EQ(G::MapSpritesField15[S], r.height) << r.t;
    EXPECT_EQ(G::ActorsField09[0], r.frame) << r.t;
    EXPECT_EQ(G::MapSpritesField13[S], 46) << r.t;
    // The direct call does not count its tick. Without this the next TickTo would run the same t
    // again and move the height twice.
    G::ActorsField05[0] += 1;
  }
}

}  // namespace
}  // namespace game_test
