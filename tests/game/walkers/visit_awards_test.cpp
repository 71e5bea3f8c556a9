// The end of a visit: the award table by kind with its draws, then mood, town-value growth,
// training with its grade balloons, shifts and role tries, role news and the kind level count.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/app/config.h"
#include "game/walkers/visit.h"
#include "tests/game/support/queued_events.h"
#include "tests/game/support/recording_rand.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

constexpr int32_t S = 100;  // walker 0's map sprite
constexpr int32_t B = 3;    // the visited building
constexpr int32_t K = 10;   // its kind row

// Matches the whole event tuple, so an event with the same type and id but another last value is
// not counted.
int32_t Count(const Event& e) {
  const auto q = Queued();
  return static_cast<int32_t>(std::count(q.begin(), q.end(), e));
}

// Sets up one walker who has a home and a building to visit, both reached through kind rows that a
// test can retype. The tests either call GiveVisitAward directly or pass its outcome by hand to
// RunAfterVisit. They then read the balloons in the slots of sprite S: slot 0 for awards and the
// ride end, 1 for grades, 2 for town values, 3 for points and mood.
class AfterVisit : public WalkerMap {
 protected:
  // Table tests call this again for each case, on top of the call the framework makes before the
  // test body. Whatever a case changes must therefore be set after this call.
  void SetUp() override {
    WalkerMap::SetUp();
    vmf::Config::DebugMode = false;
    // From row 4 on, no row except 13 equals its id: id 14 sits in row 4, id 10 in row 12 and id
    // 11 in row 14. Code that mixes up transport ids and rows therefore fails the tests.
    const int32_t ids[15] = {0, 1, 2, 3, 14, 4, 5, 6, 7, 12, 8, 9, 10, 13, 11};
    for (int32_t r = 0; r < 15; ++r) {
      G::TableGId[r] = ids[r];
      G::TableGRowOfId[ids[r]] = r;
    }
    Kind(1, 1, 1, 0);  // homes
    Building(2, 1, 6, 3);
    Kind(K, 50, 4, 0);
    Building(B, K, 4, 7);
    Walker(0, 2650, 4550);
    // Building 2 is the walker's home and has kind row 1; a value of -1 here means no home.
    G::ActorsField13[0] = 2;
    G::ActorsField14[0] = B;
    // -1 means no bonus row; 0 would be a real row and would block the award of kind 111.
    G::ActorBonusRow[0] = -1;
    G::CharacterActor[0] = 0;
    G::CharacterFlag[0] = 0;  // role row 0
  }
  // DebugMode is static and outlives the test, so it is put back to true for whichever test runs
  // next.
  void TearDown() override {
    vmf::Config::DebugMode = true;
    WalkerMap::TearDown();
  }
  // Retypes kind row K in place, so building B becomes another kind without being placed again.
  static void VisitKind(int32_t id, int32_t kindClass) {
    G::BuildingKindId[K] = id;
    G::BuildingKindClass[K] = kindClass;
  }
  static void Role(int32_t id) { G::RoleId[0] = id; }
  // Replaces the whole ownership list: every row is cleared before the given ids are translated to
  // rows and set.
  static void Own(std::initializer_list<int32_t> ids) {
    for (int32_t g = 0; g < 16; ++g) G::ActorsField36[0][g] = 0;
    for (int32_t id : ids) G::ActorsField36[0][G::TableGRowOfId[id]] = 1;
  }
  static bool Owns(int32_t id) { return G::ActorsField36[0][G::TableGRowOfId[id]] != 0; }
};

using Awards = AfterVisit;

// Each case makes one visit from a clean state. Where a rule applies, the transport must be owned
// and current, balloon 31 shown in slot 0 and one report queued; otherwise all of these stay
// untouched. The cases of kind 65 also fix the order of its two rules: owning 5 or being category
// 2 closes the random draw, but role 33 can still receive transport 12.
TEST_F(Awards, TransportsByKindRoleAndHome) {
  struct Case {
    const char* what;
    int32_t kind, role, category, homeKind, stage;
    std::vector<int32_t> owned;
    int32_t given, report;  // transport id and once-report param, 0 none
  };
  const Case cases[] = {
      {"64", 64, 10, 1, 1, 0, {}, 2, 24},
      {"64, category 2", 64, 10, 2, 1, 0, {}, 0, 0},
      {"64, owned", 64, 10, 0, 1, 0, {2}, 0, 0},
      {"113 ignores the category", 113, 10, 3, 1, 0, {}, 1, 52},
      {"66", 66, 10, 0, 1, 0, {}, 8, 26},
      {"71", 71, 40, 0, 72, 4, {}, 9, 27},
      {"71 before stage 4", 71, 40, 0, 72, 3, {}, 0, 0},
      {"71, other role", 71, 41, 0, 72, 4, {}, 0, 0},
      {"71, other home", 71, 40, 0, 1, 4, {}, 0, 0},
      {"40", 40, 51, 0, 1, 0, {}, 14, 54},
      {"40, other role", 40, 50, 0, 1, 0, {}, 0, 0},
      {"62", 62, 61, 0, 1, 0, {}, 13, 55},
      {"109", 109, 36, 0, 1, 0, {}, 10, 56},
      {"116", 116, 63, 0, 1, 0, {}, 11, 57},
      {"116, owned", 116, 63, 0, 1, 0, {11}, 0, 0},
      {"65, a random one of 4 to 7", 65, 10, 0, 1, 0, {}, 6, 25},
      {"65, owning 5: transport 12 for role 33", 65, 33, 0, 1, 0, {5}, 12, 53},
      {"65, owning 5, other role", 65, 34, 0, 1, 0, {5}, 0, 0},
      {"65, category 2 and role 33", 65, 33, 2, 1, 0, {}, 12, 53},
      {"65, owning all four", 65, 33, 0, 1, 0, {4, 5, 6, 7}, 0, 0},
      {"a kind without a rule", 50, 33, 0, 1, 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    RecordingRand rand;
    // Only the random rule of kind 65 uses this draw: 2 out of 4 picks transport 4 + 2 = 6.
    rand.Replay({2});
    VisitKind(c.kind, 4);
    Role(c.role);
    G::CharacterType[0] = static_cast<int8_t>(c.category);
    // Kind row 1 belongs to the walker's home, so this changes the home's kind and not that of the
    // visited building.
    G::BuildingKindId[1] = c.homeKind;
    G::GameStage = c.stage;
    Own({});
    for (int32_t id : c.owned) G::ActorsField36[0][G::TableGRowOfId[id]] = 1;
    const int32_t flags = G::ProgressField53;
    EXPECT_EQ(game::GiveVisitAward(0), c.given != 0) << c.what;
    // Without an award the current row stays at 0, which is also the row of id 0.
    EXPECT_EQ(G::ActorTableGRow[0], c.given ? G::TableGRowOfId[c.given] : 0) << c.what;
    if (c.given) {
      EXPECT_TRUE(Owns(c.given)) << c.what;
    }
    EXPECT_EQ(G::MapSpritesField16[S][0], c.given ? 31 : 0) << c.what;
    EXPECT_EQ(Queued(), (c.report ? std::vector<Event>{{9, c.report, 0}} : std::vector<Event>{})) << c.what;
    // The random transport is drawn only where the first rule of kind 65 holds.
    EXPECT_EQ(rand.Bounds(), c.report == 25 ? std::vector<int32_t>{4} : std::vector<int32_t>{}) << c.what;
    // Reports 25 and 26 alone also set a progress flag, 31 and 32, and raise the flag total by
    // one. The other transports must leave that total as it was.
    const int32_t flag = c.report == 25 ? 31 : c.report == 26 ? 32 : -1;
    EXPECT_EQ(G::ProgressField53, flags + (flag >= 0 ? 1 : 0)) << c.what;
    if (flag >= 0) {
      EXPECT_EQ(G::ProgressField55[flag], 1) << c.what;
    }
    TearDown();
  }
  // A walker without a home gets no transport 9.
  SetUp();
  VisitKind(71, 4);
  Role(40);
  G::GameStage = 4;
  // Kind, role and stage all fit the rule for transport 9 here, so the missing home alone decides
  // the result.
  G::ActorsField13[0] = -1;
  EXPECT_FALSE(game::GiveVisitAward(0));
  // Kind 86 reports its first visit and awards nothing; reports are raised once.
  SetUp();
  VisitKind(86, 4);
  EXPECT_FALSE(game::GiveVisitAward(0));
  VisitKind(64, 4);
  G::ActorsField36[0][G::TableGRowOfId[2]] = 0;
  // Marks report 24 as already raised. The transport is still given, but the queue keeps only
  // report 42 from the visit to kind 86.
  G::EventShorts200[24] = 1;
  EXPECT_TRUE(game::GiveVisitAward(0));
  EXPECT_EQ(Queued(), (std::vector<Event>{{9, 42, 0}}));
}

// The points rule comes before the kind rules: the first visit to kind 64 earns points and leaves
// transport 2 ungiven. The draw of 5 out of 8 becomes 2 + 5 = 7 points, taking the total from 40
// to 47.
TEST_F(Awards, PairedWalkersEarnPointsFirst) {
  RecordingRand rand;
  rand.Replay({5});
  VisitKind(64, 4);
  G::ActorsField26[0] = 2;
  G::ProgressField23 = 1;
  G::ProgressField25 = 40;
  EXPECT_TRUE(game::GiveVisitAward(0));
  EXPECT_EQ(G::ProgressField25, 47);
  EXPECT_EQ(G::MapSpritesField16[S][3], 5);
  EXPECT_EQ(G::MapSpritesField20[S][3], 7);
  EXPECT_EQ(G::MapSpritesField19[S][3], 40);  // the total before the points
  EXPECT_FALSE(Owns(2));
  // Without the points switch the visit goes through the kind rules.
  G::ProgressField23 = 0;
  EXPECT_TRUE(game::GiveVisitAward(0));
  EXPECT_TRUE(Owns(2));
  // The second visit adds no draw, since the rule of kind 64 gives a fixed transport.
  EXPECT_EQ(rand.Bounds(), std::vector<int32_t>{8});
}

// The steps run in a fixed order: the counter must reach 50, a draw out of 4 must give 0, and the
// money must be below 100. A draw out of 6 then restarts the counter at minus its value, and a
// draw out of 100 picks the find: 18 gives transport 10, 19 to 75 give 100 money, 76 gives 200.
TEST_F(Awards, Kind118FindsMoneyOrTransport10WhenItsCounterHasRunUp) {
  struct Case {
    const char* what;
    int32_t counter, money;
    bool owns10;
    std::vector<int32_t> replay, bounds;
    bool awarded;
    int32_t moneyAfter, counterAfter;
    Event news;
  };
  // Stands for no news; its tuple is compared only and is never expected in the queue.
  const Event none{0, 0, 0};
  const Case cases[] = {
      {"counter below 50", 49, 0, false, {}, {}, false, 0, 49, none},
      {"the chance missed", 50, 0, false, {1}, {4}, false, 0, 50, none},
      {"money enough already", 80, 100, false, {0}, {4}, false, 100, 80, none},
      {"owns transport 10", 50, 0, true, {0, 3, 18}, {4, 6, 100}, false, 0, -3, none},
      {"transport 10", 50, 0, false, {0, 5, 18}, {4, 6, 100}, true, 0, -5, {8, 59, 0}},
      {"100 found", 50, 99, false, {0, 0, 19}, {4, 6, 100}, true, 199, 0, {8, 60, 0}},
      {"100 found at 75", 50, 0, false, {0, 0, 75}, {4, 6, 100}, true, 100, 0, {8, 60, 0}},
      {"200 found", 50, 0, false, {0, 1, 76}, {4, 6, 100}, true, 200, -1, {8, 61, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    RecordingRand rand;
    rand.Replay(c.replay);
    VisitKind(118, 4);
    Own(c.owns10 ? std::initializer_list<int32_t>{10} : std::initializer_list<int32_t>{});
    G::EventInts200[62] = c.counter;
    G::ActorsField20[0] = static_cast<int16_t>(c.money);
    EXPECT_EQ(game::GiveVisitAward(0), c.awarded) << c.what;
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.what;
    EXPECT_EQ(G::ActorsField20[0], c.moneyAfter) << c.what;
    // The counter restarts before the find is settled. An owner of transport 10 who draws 18 gets
    // nothing and still drops from 50 to -3, while a missed chance or enough money leaves the
    // counter alone.
    EXPECT_EQ(G::EventInts200[62], c.counterAfter) << c.what;
    EXPECT_EQ(Queued(), (c.news == none ? std::vector<Event>{} : std::vector<Event>{c.news})) << c.what;
    if (c.news != none) {
      EXPECT_EQ(G::EventInts200[std::get<1>(c.news)], 1) << c.what;
    }
    EXPECT_EQ(G::MapSpritesField16[S][0], !c.awarded ? 0 : std::get<1>(c.news) == 59 ? 31 : 35) << c.what;
    EXPECT_EQ(G::EventShorts200[56], 0) << c.what;  // transport 10 comes without a report here
    TearDown();
  }
  // The news is repeatable.
  SetUp();
  RecordingRand rand;
  VisitKind(118, 4);
  for (int32_t visit = 0; visit < 2; ++visit) {
    // Counter and money are set again before each visit, because the first find leaves 0 and 100
    // there and either one would stop the second.
    G::EventInts200[62] = 50;
    G::ActorsField20[0] = 0;
    rand.Replay({0, 0, 50});
    EXPECT_TRUE(game::GiveVisitAward(0));
  }
  EXPECT_EQ(Count({8, 60, 0}), 2);
}

// A walker without a bonus row and with parameter 2 at 50 or more gets one. Category is looked at
// before role: category 3 with role 49 gets row 2, although role 49 alone gives row 3. Walkers who
// fit none of these cases draw between rows 0 and 1.
TEST_F(Awards, Kind111GivesOneBonusRowByCategoryOrRole) {
  struct Case {
    const char* what;
    int32_t bonusRow, param2, category, role, replay;
    bool awarded;
    int32_t row, candidates;
  };
  const Case cases[] = {
      {"has a bonus row", 2, 90, 0, 10, 0, false, 2, 0},   {"parameter 2 below 50", -1, 49, 0, 10, 0, false, -1, 0},
      {"category 2", -1, 50, 2, 10, 0, true, 2, 1},        {"category 3", -1, 50, 3, 49, 0, true, 2, 1},
      {"role 62", -1, 50, 0, 62, 0, true, 2, 1},           {"role 49", -1, 50, 1, 49, 0, true, 3, 1},
      {"role 67", -1, 50, 0, 67, 0, true, 3, 1},           {"others, first", -1, 50, 0, 10, 0, true, 0, 2},
      {"others, second", -1, 50, 0, 10, 1, true, 1, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    RecordingRand rand;
    rand.Replay({c.replay});
    VisitKind(111, 4);
    G::ActorBonusRow[0] = static_cast<int8_t>(c.bonusRow);
    G::ParamBonusValues[2][2] = 0;
    G::CharacterBaseParams[0][2] = static_cast<int16_t>(c.param2);
    G::CharacterType[0] = static_cast<int8_t>(c.category);
    Role(c.role);
    G::HistoryCount = 9;
    EXPECT_EQ(game::GiveVisitAward(0), c.awarded) << c.what;
    EXPECT_EQ(G::ActorBonusRow[0], c.row) << c.what;
    // The row is drawn even when there is a single candidate, so such an award still uses up a
    // draw with bound 1.
    EXPECT_EQ(rand.Bounds(), c.awarded ? std::vector<int32_t>{c.candidates} : std::vector<int32_t>{}) << c.what;
    EXPECT_EQ(G::ActorsField53[0], c.awarded ? 1 : 0) << c.what;
    EXPECT_EQ(G::MapSpritesField16[S][0], c.awarded ? 44 : 0) << c.what;
    TearDown();
  }
  // The news of the first bonus row once in the game, with its companion counter reset.
  SetUp();
  VisitKind(111, 4);
  G::CharacterBaseParams[0][2] = 60;
  G::EventInts200[58] = 5;
  EXPECT_TRUE(game::GiveVisitAward(0));
  EXPECT_EQ(G::EventInts200[26], 1);
  EXPECT_EQ(G::EventInts200[58], 0);
  // The row must be taken away again, as a walker who has one gets no second award.
  G::ActorBonusRow[0] = -1;
  G::EventInts200[58] = 5;
  EXPECT_TRUE(game::GiveVisitAward(0));
  // The second award leaves the companion counter at 5: the reset belongs to the first news and
  // not to each award.
  EXPECT_EQ(G::EventInts200[58], 5);
  EXPECT_EQ(Queued(), (std::vector<Event>{{8, 26, 0}}));
}

using Growth = AfterVisit;

// The visit is set up so that training and town growth would both have something to work on. With
// the awarded flag set, neither runs and no draw is made, yet the visit is counted and both the
// role news and the kind level event are queued.
TEST_F(Growth, AnAwardedWalkerDrawsNothingButStillCountsItsVisit) {
  RecordingRand rand;
  VisitKind(20, 2);
  Role(6);
  G::BuildingKindParams[K][0] = 100;
  G::BuildingKindExtras[K][0] = 5;
  G::CharacterBaseParams[0][0] = 50;
  G::TableEGridA[K][0] = 1;
  game::RunAfterVisit(0, true);
  EXPECT_TRUE(rand.draws.empty());
  EXPECT_EQ(G::CharacterBaseParams[0][0], 50);
  EXPECT_EQ(G::ProgressField41[0], 0);
  EXPECT_EQ(G::BuildingKindTableField04[K], 1);
  EXPECT_EQ(Queued(), (std::vector<Event>{{8, 9, 0}, {12, K, 0}}));
}

// A mood needs a 0 out of 4, then takes 10 plus a draw out of 20, limited to 100 minus the role's
// value. With value 90, a draw of 15 makes 25 and is cut to 10. When a mood is shown the growth
// stage is skipped; when none comes out, growth starts with its draw of 100, even if the mood
// draws were already spent.
TEST_F(Growth, TheMoodBalloonOrElseTheGrowthStage) {
  struct Case {
    const char* what;
    int32_t kindClass, roleRow, roleValue;
    std::vector<int32_t> replay, bounds;
    int32_t mood;  // the balloon's value, 0 none
  };
  // The growth stage starts with its chance draw of 100 (parameter 3 is 0: no growth follows).
  const Case cases[] = {
      {"a mood", 4, 0, 50, {0, 5}, {4, 20}, 15},
      {"capped by the role's value", 4, 0, 90, {0, 15}, {4, 20}, 10},
      {"a role at 100 leaves no room", 4, 0, 100, {0, 5}, {4, 20, 100}, 0},
      {"no mood at a workplace", 3, 0, 50, {0, 1}, {4, 100, 3}, 0},
      {"the chance missed", 4, 0, 50, {1}, {4, 100}, 0},
      {"no role row to raise", 4, -1, 0, {0, 5}, {4, 20, 100}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    RecordingRand rand;
    rand.Replay(c.replay);
    VisitKind(50, c.kindClass);
    G::CharacterFlag[0] = static_cast<int8_t>(c.roleRow);
    G::RoleTableField07[0] = static_cast<int8_t>(c.roleValue);
    game::RunAfterVisit(0, false);
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.what;
    EXPECT_EQ(G::MapSpritesField16[S][3], c.mood ? 4 : 0) << c.what;
    EXPECT_EQ(G::MapSpritesField20[S][3], c.mood) << c.what;
    TearDown();
  }
}

// For each town value with an extra e above 0, a gain is drawn out of e + 1 and then a chance out
// of 100. A last draw, bounded by the number of values that grew, selects the single gain shown in
// slot 2.
TEST_F(Growth, TownValuesGrowByChanceAndOneGainIsShown) {
  RecordingRand rand;
  VisitKind(50, 4);
  for (int32_t j = 0; j < 4; ++j) G::BuildingKindExtras[K][j] = static_cast<int8_t>(j == 0 ? 0 : j == 1 ? 1 : j == 2 ? 3 : 5);
  G::CharacterBaseParams[0][3] = 80;  // growth when the draw is below 100
  G::ProgressField41[1] = 49;
  G::ProgressField41[2] = 100;
  G::ProgressField41[3] = 600;
  // No mood; growth at 99; value 1: gain 1, chance 90 drawn 89; value 2: gain 0 (its chance is
  // still drawn); value 3: gain 5, chance 8 drawn 7; the shown one drawn from two.
  rand.Replay({1, 99, 1, 89, 0, 0, 5, 7, 1});
  game::RunAfterVisit(0, false);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{4, 100, 2, 100, 4, 100, 6, 100, 2}));
  EXPECT_EQ((std::vector<int32_t>{G::ProgressField41[0], G::ProgressField41[1], G::ProgressField41[2],
                                  G::ProgressField41[3]}),
            (std::vector<int32_t>{0, 50, 100, 605}));
  // The grid receives the same gains as the town totals, 1 and 5.
  EXPECT_EQ(G::ValueGrid[0][0][1], 1);
  EXPECT_EQ(G::ValueGrid[0][0][3], 5);
  // Values 1 and 3 grew, so the last draw of 1 picks the second of them, value 3 with its gain of
  // 5.
  EXPECT_EQ(G::MapSpritesField16[S][2], 3);
  EXPECT_EQ(G::MapSpritesField20[S][2], 5);

  // The chance by town value: a draw one below it grows, the draw at it does not.
  struct Chance {
    int32_t value, chance;
  };
  for (const Chance& c : {Chance{0, 90}, Chance{49, 90}, Chance{50, 70}, Chance{99, 70}, Chance{100, 50},
                          Chance{199, 50}, Chance{200, 30}, Chance{299, 30}, Chance{300, 15}, Chance{499, 15},
                          Chance{500, 8}, Chance{9000, 8}}) {
    // Tests both sides of each limit: at value 49 the chance is 90, so a draw of 89 grows it to 50
    // and a draw of 90 leaves it.
    for (int32_t q : {c.chance - 1, c.chance}) {
      for (int32_t j = 0; j < 4; ++j) G::BuildingKindExtras[K][j] = static_cast<int8_t>(j == 0 ? 1 : 0);
      G::ProgressField41[0] = c.value;
      rand.Replay({1, 0, 1, q, 0});
      game::RunAfterVisit(0, false);
      EXPECT_EQ(G::ProgressField41[0], c.value + (q < c.chance ? 1 : 0)) << c.value << " " << q;
    }
  }

  // With TableJ id 1 selected growth always happens and books max(e, 2), still drawing.
  G::SelectedTableJRow = 0;
  G::TableJId[0] = 1;
  // Parameter 3 at 0 together with the draw of 99 would normally stop growth, so the gains below
  // come from the selected TableJ row alone.
  G::CharacterBaseParams[0][3] = 0;
  for (int32_t j = 0; j < 4; ++j) {
    G::BuildingKindExtras[K][j] = static_cast<int8_t>(j == 0 ? 0 : j == 1 ? 1 : j == 2 ? 3 : 5);
    G::ProgressField41[j] = 0;
  }
  // The loop above left its draws in the record, and the bounds checked next must cover one visit
  // only.
  rand.draws.clear();
  rand.Replay({1, 99, 0, 0, 0, 0, 0, 0, 0});
  game::RunAfterVisit(0, false);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{4, 100, 2, 100, 4, 100, 6, 100, 3}));
  EXPECT_EQ((std::vector<int32_t>{G::ProgressField41[1], G::ProgressField41[2], G::ProgressField41[3]}),
            (std::vector<int32_t>{2, 3, 5}));
}

// Building values of 45 and more pull a parameter up, but not one already above them; low values
// such as 30 pull it down, and 36 to 44 do nothing. The step is a base plus a draw, both growing
// with the distance: from 20 toward 100 the distance is 80, the base 8 and the draw 4, giving 32.
// The level can rise after a gain and can hold off a loss.
TEST_F(Growth, TrainingMovesParametersTowardTheBuildingsWithGradeBalloons) {
  struct Case {
    const char* what;
    int32_t e, v, w;
    std::vector<int32_t> replay, bounds;  // the draws of parameter 0
    int32_t v2, w2, grade;
  };
  const Case cases[] = {
      {"36 to 44 leave it", 40, 30, 0, {}, {}, 30, 0, 0},
      {"a gain and a level", 45, 45, 0, {2, 59}, {3, 100}, 47, 1, 0},
      {"a gain, the level near enough", 45, 45, 42, {2}, {3}, 47, 42, 0},
      {"a gain, the level missed", 45, 45, 0, {2, 60}, {3, 100}, 47, 0, 0},
      {"above the building's value", 60, 61, 0, {}, {}, 61, 0, 0},
      {"a big gain across a grade", 100, 20, 0, {4, 60}, {5, 100}, 32, 0, 1},
      {"a loss across a grade", 30, 41, 0, {3}, {4}, 38, 0, -1},
      {"a loss kept off by the level", 30, 41, 50, {3, 74}, {4, 100}, 41, 50, 0},
      {"a loss not kept off", 30, 41, 50, {3, 75}, {4, 100}, 38, 50, -1},
      {"never below 1", 0, 1, 0, {2}, {3}, 1, 0, 0},
      {"never above 100", 100, 99, 100, {2}, {3}, 100, 100, 0},
      {"step below 6", 100, 95, 100, {0}, {3}, 95, 100, 0},
      {"step below 16", 100, 90, 100, {0}, {4}, 90, 100, 0},
      {"step below 26", 100, 84, 100, {0}, {5}, 86, 100, 0},
      {"step below 51", 100, 74, 100, {0}, {5}, 78, 100, 0},
      {"step below 76", 100, 49, 100, {0}, {5}, 54, 100, 0},
      {"step from 76", 100, 24, 100, {0}, {5}, 32, 100, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    RecordingRand rand;
    VisitKind(50, 2);
    for (int32_t p = 1; p < 4; ++p) {
      // A building value of 40 lies in the range that trains nothing, so parameters 1 to 3 add no
      // draws to those of parameter 0.
      G::BuildingKindParams[K][p] = 40;  // the others stay
      G::CharacterBaseParams[0][p] = 50;
    }
    G::BuildingKindParams[K][0] = static_cast<int8_t>(c.e);
    G::CharacterBaseParams[0][0] = static_cast<int16_t>(c.v);
    G::CharacterParams[0][0] = static_cast<int16_t>(c.w);
    // Has to follow the loop, which has just set parameter 3 to 50.
    G::CharacterBaseParams[0][3] = 0;  // no town growth: its chance draw is below 0 never
    // Every case starts with these two draws: 1 shows no mood, and 0 is the growth chance, which
    // fails because parameter 3 is 0.
    std::vector<int32_t> replay{1, 0};
    replay.insert(replay.end(), c.replay.begin(), c.replay.end());
    rand.Replay(replay);
    game::RunAfterVisit(0, false);
    std::vector<int32_t> bounds{4, 100};
    bounds.insert(bounds.end(), c.bounds.begin(), c.bounds.end());
    EXPECT_EQ(rand.Bounds(), bounds) << c.what;
    EXPECT_EQ(G::CharacterBaseParams[0][0], c.v2) << c.what;
    EXPECT_EQ(G::CharacterParams[0][0], c.w2) << c.what;
    // Field 17 tells whether a balloon is there, because field 16 is 0 for the shown balloon of
    // parameter 0 as well.
    EXPECT_EQ(G::MapSpritesField17[S][1], c.grade ? 1 : 0) << c.what;
    if (c.grade) {
      EXPECT_EQ(G::MapSpritesField16[S][1], 0) << c.what;
      EXPECT_EQ(G::MapSpritesField20[S][1], c.grade) << c.what;
    }
    TearDown();
  }
}

// After the mood and growth draws, a visit to kind 116 draws once more out of 100: up to 80 gives
// balloon 71, 81 to 90 give 72, and from 91 on there is none.
TEST_F(Growth, TheRideEndBalloon) {
  struct Case {
    int32_t r, balloon;
  };
  for (const Case& c : {Case{80, 71}, Case{81, 72}, Case{90, 72}, Case{91, 0}}) {
    SetUp();
    RecordingRand rand;
    VisitKind(116, 4);
    rand.Replay({1, 99, c.r});
    game::RunAfterVisit(0, false);
    EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{4, 100, 100})) << c.r;
    EXPECT_EQ(G::MapSpritesField16[S][0], c.balloon) << c.r;
    if (c.balloon) {
      EXPECT_EQ(G::MapSpritesField18[S][0], 40) << c.r;
    }
    TearDown();
  }
}

// A workplace visit adds one shift, and a role try sets the count back to 0. Tries start at the
// eighth shift, or at the fifth with TableJ 7: 7 shifts become 8 and may try, 6 become 7 and only
// count. An awarded visit skips the mood, growth and balloon draws but still counts its shift and
// can try.
TEST_F(Growth, ShiftsAndRoleTries) {
  struct Case {
    const char* what;
    bool tableJ7, awarded;
    int32_t role, shifts;
    std::vector<int32_t> replay, bounds;
    int32_t after, balloon;
  };
  // Not awarded: the mood draw (1: none), the growth chance (no growth), the departure balloon.
  const Case cases[] = {
      {"below the threshold", false, false, 3, 6, {1, 99, 0}, {4, 100, 3}, 7, 41},
      {"the eighth shift of a low role always tries", false, false, 3, 7, {1, 99, 1}, {4, 100, 3, 1}, 0, 0},
      {"other roles one time in two: missed", false, false, 10, 7, {1, 99, 1, 2}, {4, 100, 3, 4}, 8, 0},
      {"other roles one time in two: tried", false, false, 10, 8, {1, 99, 1, 1}, {4, 100, 3, 4}, 0, 0},
      {"TableJ 7: from the fifth, missed", true, false, 3, 4, {1, 99, 1, 2}, {4, 100, 3, 3}, 5, 0},
      {"TableJ 7: from the fifth, tried", true, false, 3, 4, {1, 99, 1, 1}, {4, 100, 3, 3}, 0, 0},
      {"TableJ 7: below the threshold", true, false, 10, 3, {1, 99, 1}, {4, 100, 3}, 4, 0},
      {"awarded: no balloon draw", false, true, 10, 7, {0}, {4}, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    RecordingRand rand;
    rand.Replay(c.replay);
    VisitKind(30, 3);
    Role(c.role);
    G::SelectedTableJRow = c.tableJ7 ? 0 : -1;
    G::TableJId[0] = 7;
    G::ActorsField21[0] = c.shifts;
    game::RunAfterVisit(0, c.awarded);
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.what;
    EXPECT_EQ(G::ActorsField21[0], c.after) << c.what;
    EXPECT_EQ(G::ActorsField17[0], c.balloon) << c.what;
    TearDown();
  }
  // A role try reports the counter's marks once each.
  SetUp();
  RecordingRand rand;
  VisitKind(30, 3);
  Role(3);
  G::EventInts200[28] = 240;
  for (int32_t visit = 0; visit < 2; ++visit) {
    // The try resets the shift count, so it is set to 7 again to make the second visit try as
    // well.
    G::ActorsField21[0] = 7;
    rand.Replay({1, 99, 1});
    game::RunAfterVisit(0, false);
  }
  // Two tries from 240 leave each report in the queue once.
  EXPECT_EQ(Queued(), (std::vector<Event>{{9, 66, 0}, {9, 67, 0}}));
}

// Role news needs the matching pair, roles 6 or 9 at kind 20 and roles 52 or 36 at kind 36, and
// two visits bring it once.
TEST_F(Growth, RoleNewsOnceAndTheKindLevelOnEveryQualifyingVisit) {
  struct Case {
    int32_t role, kind;
    Event news;
  };
  const Event none{0, 0, 0};
  for (const Case& c : {Case{6, 20, {8, 9, 0}}, Case{9, 20, {8, 9, 0}}, Case{52, 36, {8, 10, 0}},
                        Case{36, 36, {8, 10, 0}}, Case{6, 36, none}, Case{52, 20, none}}) {
    SetUp();
    VisitKind(c.kind, 4);
    Role(c.role);
    for (int32_t visit = 0; visit < 2; ++visit) game::RunAfterVisit(0, true);
    EXPECT_EQ(Queued(), (c.news == none ? std::vector<Event>{} : std::vector<Event>{c.news})) << c.role << " " << c.kind;
    TearDown();
  }
  struct Level {
    int32_t level, first, needed, counted;
    bool raised;
  };
  // The new count is compared with the grid entry of the current level. At level 1 a count of 4
  // becomes 5 and meets the 5 needed; at level 0 a count of 2 becomes 3 and meets the first entry.
  // Level 4 or a first entry of 0 raises nothing, however high the count.
  for (const Level& c : {Level{1, 3, 5, 3, false}, Level{1, 3, 5, 4, true}, Level{1, 3, 5, 9, true},
                         Level{4, 3, 5, 9, false}, Level{1, 0, 5, 9, false}, Level{0, 3, 5, 2, true}}) {
    SetUp();
    VisitKind(50, 2);
    G::BuildingKindLevel[K] = static_cast<int8_t>(c.level);
    G::TableEGridA[K][0] = c.first;
    G::TableEGridA[K][1] = c.needed;
    G::BuildingKindTableField04[K] = c.counted;
    game::RunAfterVisit(0, true);
    EXPECT_EQ(G::BuildingKindTableField04[K], c.counted + 1);
    EXPECT_EQ(Count({12, K, 0}), c.raised ? 1 : 0) << c.level << " " << c.first << " " << c.counted;
    TearDown();
  }
}

// With DebugMode on and the constant at 3, slot 3 shows balloon 4 with value 100 and no draw is
// made, not even the workplace's balloon draw. The last case keeps the constant but turns
// DebugMode off, and the usual draws return.
TEST_F(Growth, TheDebugOutcomeSkipsMoodAndGrowth) {
  struct Case {
    bool debugMode;
    int32_t kindClass;
    std::vector<int32_t> bounds;
    int32_t slot3;
  };
  for (const Case& c : {Case{true, 4, {}, 4}, Case{true, 3, {}, 4}, Case{false, 4, {4, 100}, 0}}) {
    SetUp();
    RecordingRand rand;
    rand.Replay({1, 99});
    // SetUp switches DebugMode off, so the case's value has to be set after it.
    vmf::Config::DebugMode = c.debugMode;
    G::ConstantsField09 = 3;
    VisitKind(50, c.kindClass);
    Role(10);
    G::ActorsField21[0] = 0;
    game::RunAfterVisit(0, false);
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.debugMode << c.kindClass;
    EXPECT_EQ(G::MapSpritesField16[S][3], c.slot3) << c.debugMode << c.kindClass;
    if (c.slot3) {
      EXPECT_EQ(G::MapSpritesField20[S][3], 100);
    }
    // Shifts still count at a workplace.
    EXPECT_EQ(G::ActorsField21[0], c.kindClass == 3 ? 1 : 0);
    TearDown();
  }
}

}  // namespace
}  // namespace game_test
