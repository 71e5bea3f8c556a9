// Planning: party outings, the trip choice with its amount, the route search and the departure,
// each with the draws it makes and skips.
#include <gtest/gtest.h>

#include "game/walkers/planning.h"
#include "tests/game/support/recording_rand.h"
#include "tests/game/walkers/walker_map.h"

namespace game_test {
namespace {

using Bounds = std::vector<int32_t>;

// Coordinate of a tile's centre along either axis. Tiles are 600 units wide, so tile 4 gives 2700
// and tile 5 gives 3300.
int32_t C(int32_t tile) { return tile * 600 + 300; }

// Kind rows 1 home, 2 shop (class 2, minimum amount 5), 3 work place (class 3), 4 party place
// (class 4), 5 tower (class 10); a road along row 5 from column 2 to 9 with the home (slot 0) at
// (4, 3), the shop (1) at (4, 7), the work place (2) at (6, 4), the party place (3) at (6, 8) and
// the tower (4) at (4, 9). Walker 0 lives in the home and stands in it, walking 50 steps.
class Planning : public WalkerMap {
 protected:
  void SetUp() override {
    WalkerMap::SetUp();
    Kind(1, 1, 1, 0);
    Kind(2, 2, 2, 0);
    Kind(3, 3, 3, 0);
    Kind(4, 4, 4, 0);
    Kind(5, 5, 10, 0);
    G::TableEGridB[2][0] = 5;
    RoadRow(5, 2, 9);
    Building(0, 1, 4, 3);
    Building(1, 2, 4, 7);
    Building(2, 3, 6, 4);
    Building(3, 4, 6, 8);
    Building(4, 5, 4, 9);
    // With a count of 1 only row 0, going on foot, is on offer. A test that wants transports
    // raises the count through Owns.
    G::TableGCount = 1;
    Resident(0, 0, 4, 3);
  }
  // An idle walker standing in its home at (r, c), with its own character row.
  static void Resident(int32_t a, int32_t home, int32_t r, int32_t c) {
    // ActorX takes the row and ActorY the column, so the home at (4, 3) is X = C(4) and Y = C(3).
    // The position checks further down rely on this order.
    Walker(a, C(r), C(c));
    // Actor and character get the same number in both directions, so a test can write
    // CharacterBaseValue[a] or CharacterFlag[a] and reach actor a. A flag of -1 means no role, 50
    // is the walking reach, and the 25 in ActorsField20 is the money a case starts with unless it
    // sets its own.
    G::ActorCharacter[a] = static_cast<int16_t>(a);
    G::CharacterActor[a] = static_cast<int8_t>(a);
    G::CharacterFlag[a] = -1;
    G::CharacterBaseValue[a] = 50;
    G::ActorsField13[a] = static_cast<int16_t>(home);
    G::ActorsField20[a] = 25;
    G::ActorBonusRow[a] = -1;
    G::ActorsField19[a] = 0;
    G::ActorsField32[a] = 0;
    G::ActorsField06[a] = 0;
    G::ActorsField26[a] = 0;
    G::ActorsField12[a] = 0;
    G::ActorsField58[a] = 0;
    G::ActorsField47[a] = G::ActorsField48[a] = 0;
    G::ActorTableGRow[a] = 0;
  }
  // Entry 0 is left alone, and the values must fit an int8_t. In the trip choice, entries 2 and 3
  // lower the bound of the wish to go out, from 55 at zero to 40 for 70 and 35, while entry 1 acts
  // on the choice between work and leisure.
  static void Params(int32_t a, int32_t p1, int32_t p2, int32_t p3) {
    G::CharacterBaseParams[a][1] = static_cast<int8_t>(p1);
    G::CharacterBaseParams[a][2] = static_cast<int8_t>(p2);
    G::CharacterBaseParams[a][3] = static_cast<int8_t>(p3);
  }
  // Row 0 is rewritten with the wanted id and then selected. A SelectedTableJRow of -1 means no
  // selection, which is why the loops put it back to -1 before a case applies its own setting.
  static void SelectTableJ(int32_t id) {
    G::SelectedTableJRow = 0;
    G::TableJId[0] = id;
  }
  // Replay supplies the answers in order, and the bound of each draw is recorded, so a test pins
  // down which draws happen and in what sequence. Once the replayed answers are used up the source
  // answers by itself, so a draw whose answer does not matter needs no entry.
  RecordingRand rand;
};

// ---------------------------------------------------------------- trip choice

TEST_F(Planning, TheDestinationChoiceDrawsOnlyWhereItsConditionsHold) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::vector<int32_t> replay;
    // The building the walker stands in: 0 is its home, 1 the shop, and -2 means it is in none.
    int32_t b;
    // Read from the left: the wish to go out, a draw out of 100 that can open the kind draw, the
    // kind draw out of 3, and the pick, whose bound is the number of candidates. An answer of 99
    // skips the kind draw unless money is short.
    Bounds bounds;
    int32_t target;
  };
  // In the work trip by the kind draw, 0 sends the walker out, 1 opens the kind draw, 1 means
  // work, and the pick out of a single work place yields slot 2. The wish draw is made even where
  // it cannot change the outcome, as for the walker sent home after three trips.
  const Case cases[] = {
      {"stays home", [] {}, {5}, 0, {55}, -1},
      {"the wish never falls below 35", [] { Params(0, 0, 100, 100); }, {5}, 0, {35}, -1},
      {"the wish bound", [] { Params(0, 0, 70, 35); }, {5}, 0, {40}, -1},
      {"a leisure trip", [] {}, {0, 99, 0}, 0, {55, 100, 1}, 1},
      {"a work trip by the kind draw", [] {}, {0, 1, 1}, 0, {55, 100, 3, 1}, 2},
      {"the kind draw's third answer is leisure", [] {}, {0, 1, 2, 0}, 0, {55, 100, 3, 1}, 1},
      {"the kind bound grows with P1", [] { Params(0, 64, 0, 0); G::ActorsField20[0] = 40; }, {0, 9, 2, 0}, 0,
       {55, 100, 3, 1}, 1},
      {"little money leads to work", [] { G::ActorsField20[0] = 9; }, {0, 99, 1, 0}, 0, {55, 100, 3, 1}, 2},
      {"little money, second answer", [] { G::ActorsField20[0] = 9; }, {0, 99, 2, 0}, 0, {55, 100, 3, 1}, 1},
      {"TableJ 3 and money below P1 + 10", [] { SelectTableJ(3); Params(0, 30, 0, 0); }, {0, 99, 0, 0}, 0,
       {55, 100, 3, 1}, 2},
      {"TableJ 6 always leisure", [] { SelectTableJ(6); G::ActorsField20[0] = 9; }, {0, 99, 0, 0}, 0,
       {55, 100, 3, 1}, 1},
      {"a convoy leader takes no work trip",
       [] {
         // Field 11 puts the walker in convoy 0, and the path entry makes walker 0 its leader. The
         // kind draw still takes place, but the answer 0, which means work in the TableJ 3 case,
         // ends in a leisure trip here.
         G::ActorsField11[0] = 0;
         G::ActorPathsField16[0][0] = 0;
         G::ActorsField20[0] = 9;
       },
       {0, 99, 0, 0}, 0, {55, 100, 3, 1}, 1},
      {"away from home the trip goes home", [] {}, {0, 99, 0}, -2, {55, 100, 1}, 0},
      {"away from home, staying, still home", [] {}, {7, 0}, 1, {55, 1}, 0},
      {"an assigned destination goes first", [] { G::ActorsField18[0] = 4; }, {7, 99, 0}, -2, {55, 100, 1}, 4},
      {"three trips away send the walker home", [] { G::ActorsField12[0] = 3; }, {5}, 0, {55}, 0},
  };
  for (const Case& c : cases) {
    Resident(0, 0, 4, 3);
    Params(0, 0, 0, 0);
    G::ActorsField11[0] = -1;
    G::ActorsField12[0] = 0;
    G::SelectedTableJRow = -1;
    c.setup();
    rand.draws.clear();
    rand.Replay(c.replay);
    // The final -1 leaves the destination open; TripAmounts passes a slot there instead and so
    // skips the choice and its draws.
    const int32_t t = game::ChooseTrip(0, c.b, -1);
    // The shop's amount draws follow the choice; only the choice's draws are compared.
    Bounds bounds = rand.Bounds();
    // A shop trip adds two draws, for the amount and for the special visit, and a work trip adds
    // one. Going home or to the tower adds none, so those bounds are compared whole.
    if (t == 1) bounds.resize(bounds.size() - 2);
    if (t == 2) bounds.resize(bounds.size() - 1);
    EXPECT_EQ(bounds, c.bounds) << c.name;
    EXPECT_EQ(t, c.target) << c.name;
  }
  // ActorsField18 holds an assigned destination. The case that set it to 4 had it used up, which
  // returns it to -1; the next test but one expects it to survive when the building is not
  // eligible.
  EXPECT_EQ(G::ActorsField18[0], -1);
}

TEST_F(Planning, ALeisureTripSeesEveryChangeOfTheSlotsAndKindsItChoosesFrom) {
  // Each change comes after a choice over the unchanged state, which the next choice must not reuse.
  struct Case {
    const char* name;
    std::function<void()> change;
    int32_t target;
  };
  const Case cases[] = {
      {"the shop no longer in use", [] { G::BuildingInUse[1] = 0; }, -1},
      {"the shop rebuilding", [] { G::BuildingState[1] = 1; }, -1},
      {"the shop turned into a work place", [] { G::BuildingKind[1] = 3; }, -1},
      {"shops made passages", [] { G::BuildingKindTableField05[2] = 1; }, -1},
      {"shops made work places", [] { G::BuildingKindClass[2] = 3; }, -1},
      {"towers made shops", [] { G::BuildingKindClass[5] = 2; }, 4},
  };
  for (const Case& c : cases) {
    // The changes hit kind tables and building slots that Resident does not restore, so the whole
    // fixture is rebuilt for each case.
    TearDown();
    SetUp();
    G::RandHook = &rand;  // the fresh record's set-up unhooked it
    rand.Replay({0, 99, 0, 0, 5});
    ASSERT_EQ(game::ChooseTrip(0, 0, -1), 1) << c.name;
    c.change();
    // The third answer, the pick, is now 1. When towers count as shops there are two candidates,
    // slots 1 and 4, and 1 selects slot 4. After the other changes no candidate is left and the
    // result is -1.
    rand.Replay({0, 99, 1, 0, 5});
    EXPECT_EQ(game::ChooseTrip(0, 0, -1), c.target) << c.name;
  }
}

TEST_F(Planning, TheWayHomeAndAnAssignedDestinationNeedABuildingThatPassesTheScan) {
  // State 2 rules out the four buildings other than the home, including the assigned slot 2. With
  // nothing to pick from, the call ends after the first two draws.
  for (int32_t s = 1; s <= 4; ++s) G::BuildingState[s] = 2;
  rand.Replay({0, 99});
  G::ActorsField18[0] = 2;
  EXPECT_EQ(game::ChooseTrip(0, 0, -1), -1);
  EXPECT_EQ(rand.Bounds(), (Bounds{55, 100}));
  EXPECT_EQ(G::ActorsField18[0], 2);  // not consumed
}

TEST_F(Planning, ManyFailedSearchesResetTheWalkerButTheChoiceStands) {
  G::ActorX[0] = C(5);
  G::ActorY[0] = C(5);
  // Five failed searches are already counted. ChooseTrip moves the walker to the centre of its
  // home tile and clears the counter, yet still returns the home as the destination.
  G::ActorsField58[0] = 5;
  rand.Replay({7, 0});
  EXPECT_EQ(game::ChooseTrip(0, -2, -1), 0);
  EXPECT_EQ(G::ActorX[0], C(4));
  EXPECT_EQ(G::ActorY[0], C(3));
  EXPECT_EQ(G::ActorsField58[0], 0);
}

TEST_F(Planning, TripAmounts) {
  struct Case {
    const char* name;
    int32_t target, money, week, tableJ, role;
    std::vector<int32_t> replay;  // the bound of the rank draw is filled in below
    int32_t expect;               // -1: no trip
    int32_t amount, special;
  };
  // The ordinary amount is the minimum plus a draw out of rank - minimum + 1: with a minimum of 5
  // the bound is rank - 4, and the answer 2 gives 7. The walker's money then caps it, so 5 + 3
  // becomes 6 for a walker with 6.
  const int32_t rank = G::ComputeRank(1);
  G::RoleGrade[3] = 12;
  const Case cases[] = {
      {"below the minimum: no trip", 1, 4, 30, -1, -1, {}, -1, 0, 0},
      {"minimum plus the draw", 1, 25, 30, -1, -1, {2, 5}, 1, 7, 0},
      {"capped by the money", 1, 6, 30, -1, -1, {3, 5}, 1, 6, 0},
      {"a special visit takes the money", 1, 25, 16, -1, -1, {0, 0}, 1, std::min(25, rank * 4), 1},
      {"a special visit is capped at four ratings", 1, 1000, 16, -1, -1, {0, 0}, 1, rank * 4, 1},
      {"no special visit until week 16", 1, 25, 15, -1, -1, {0, 0}, 1, 5, 0},
      {"TableJ 6 draws the special visit out of 4", 1, 25, 30, 6, -1, {0, 3}, 1, 5, 0},
      {"work pays the role's pay", 2, 0, 30, -1, 3, {5}, 2, 12, 0},
      {"work without a role pays nothing", 2, 0, 30, -1, -1, {5}, 2, 0, 0},
      {"a special work trip doubles", 2, 0, 21, -1, 3, {0}, 2, 24, 1},
      {"no special work trip until week 21", 2, 0, 20, -1, 3, {0}, 2, 12, 0},
      {"TableJ 7 draws the special work trip out of 6", 2, 0, 30, 7, 3, {0}, 2, 24, 1},
      {"no minimum: no amount", 4, 25, 30, -1, -1, {}, 4, 0, 0},
  };
  for (const Case& c : cases) {
    G::ActorsField20[0] = static_cast<int16_t>(c.money);
    G::Week = c.week;
    G::SelectedTableJRow = -1;
    if (c.tableJ >= 0) SelectTableJ(c.tableJ);
    G::CharacterFlag[0] = static_cast<int8_t>(c.role);
    // Leftovers from an earlier trip. Both must be overwritten even when the trip is refused, as
    // the first case expects -1 together with two zeros.
    G::ActorsField28[0] = 99;
    G::ActorsField29[0] = 1;
    rand.draws.clear();
    rand.Replay(c.replay);
    EXPECT_EQ(game::ChooseTrip(0, 0, c.target), c.expect) << c.name;
    EXPECT_EQ(G::ActorsField28[0], c.amount) << c.name;
    EXPECT_EQ(G::ActorsField29[0], c.special) << c.name;
    Bounds expected;
    // The special draw is made whether or not its week has come: in week 15 the answer 0 is drawn
    // and has no effect, in week 16 it counts. A walker who cannot pay the minimum draws nothing.
    if (c.target == 1 && c.money >= 5) expected = {rank - 4, c.tableJ == 6 ? 4 : 10};
    if (c.target == 2) expected = {c.tableJ == 7 ? 6 : 10};
    EXPECT_EQ(rand.Bounds(), expected) << c.name;
  }
}

TEST_F(Planning, AMinimumAboveTheRatingGivesTheRandomSourceANonPositiveBound) {
  // With a minimum of 150 the same formula, rank - minimum + 1, gives a bound of rank - 149. The
  // replayed 0 then leaves the amount at exactly the minimum.
  G::TableEGridB[2][0] = 150;
  G::ActorsField20[0] = 400;
  const int32_t rank = G::ComputeRank(1);
  rand.Replay({0, 5});
  EXPECT_EQ(game::ChooseTrip(0, 0, 1), 1);
  EXPECT_EQ(rand.Bounds(), (Bounds{rank - 149, 10}));
  EXPECT_EQ(G::ActorsField28[0], 150);
  // Answered by the source itself: the amount stays between the minimum and the money.
  rand.draws.clear();
  EXPECT_EQ(game::ChooseTrip(0, 0, 1), 1);
  EXPECT_GE(G::ActorsField28[0], 150);
  EXPECT_LE(G::ActorsField28[0], 400);
}

// ---------------------------------------------------------------- party outings

class Party : public Planning {
 protected:
  void SetUp() override {
    Planning::SetUp();
    // A second household, because a party needs a companion who is at home.
    Building(5, 1, 4, 5);
    Resident(1, 5, 4, 5);
  }
};

TEST_F(Party, TheWishDrawsAndTheirSkips) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::vector<int32_t> replay;
    Bounds bounds;
    bool formed;
  };
  // In {30, 1, 10} the 30 is the wish, the 1 the number of party places, and the 10 the entries of
  // the one possible companion. TableJ 2 puts a second chance out of 4 after a failed wish. A
  // walker paired by the clock gets its party although the wish failed, but the wish is still
  // drawn.
  const Case cases[] = {
      {"no wish", [] {}, {1}, {30}, false},
      {"the wish", [] {}, {0, 0, 0}, {30, 1, 10}, true},
      {"TableJ 2 adds a draw", [] { SelectTableJ(2); }, {1, 0, 0, 0}, {30, 4, 1, 10}, true},
      {"TableJ 2, both fail", [] { SelectTableJ(2); }, {1, 1}, {30, 4}, false},
      {"TableJ 5 adds none", [] { SelectTableJ(5); }, {1}, {30}, false},
      {"paired by the clock", [] { G::ActorsField26[0] = 2; }, {1, 0, 0}, {30, 1, 10}, true},
      {"in a party: no draw", [] { G::ActorsField33[0] = 3; }, {}, {}, false},
      {"in a convoy: draws, no party", [] { G::ActorsField11[0] = 0; }, {0}, {30}, false},
      {"cooling down", [] { G::ActorsField32[0] = 1; }, {0}, {30}, false},
      {"an assigned destination", [] { G::ActorsField18[0] = 1; }, {0}, {30}, false},
      {"away from home, even when paired", [] { G::ActorsField26[0] = 2; }, {1}, {30}, false},
  };
  for (const Case& c : cases) {
    Resident(0, 0, 4, 3);
    Resident(1, 5, 4, 5);
    G::ActorsField26[0] = 0;
    G::ActorsField32[0] = 0;
    G::SelectedTableJRow = -1;
    // A formed party keeps its slot and its reservation of building 3. Both are released here,
    // otherwise the next case would find no free party place.
    for (int32_t g = 0; g < 32; ++g) G::ActorPathsField03[g] = 0;
    G::BuildingsField06[3] = 0;
    c.setup();
    // Where the walker stands is an argument and not a field that setup could change, so this case
    // is recognised by its name.
    const bool away = std::string(c.name).find("away") != std::string::npos;
    rand.draws.clear();
    rand.Replay(c.replay);
    const int32_t t = game::StartPartyOuting(0, away ? -2 : 0);
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.name;
    EXPECT_EQ(t, c.formed ? 3 : -1) << c.name;
  }
}

TEST_F(Party, TheOutingSeesEveryChangeOfTheSlotsAndKindsItPicksFrom) {
  // Each change comes after an outing over the unchanged state, which the next one must not reuse.
  struct Case {
    const char* name;
    std::function<void()> change;
    int32_t target;
  };
  const Case cases[] = {
      {"the party place no longer in use", [] { G::BuildingInUse[3] = 0; }, -1},
      {"the party place rebuilding", [] { G::BuildingState[3] = 1; }, -1},
      {"the party place reserved", [] { G::BuildingsField06[3] = 1; }, -1},
      {"the party place turned into a shop", [] { G::BuildingKind[3] = 2; }, -1},
      {"party places made shops", [] { G::BuildingKindClass[4] = 2; }, -1},
      {"fewer slots", [] { G::BuildingSlots = 3; }, -1},
      {"towers made party places", [] { G::BuildingKindClass[5] = 4; }, 4},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    G::RandHook = &rand;  // the fresh record's set-up unhooked it
    rand.Replay({0, 0, 0});
    ASSERT_EQ(game::StartPartyOuting(0, 0), 3) << c.name;
    for (int32_t a = 0; a < 2; ++a) Resident(a, a == 0 ? 0 : 5, 4, a == 0 ? 3 : 5);
    for (int32_t g = 0; g < 32; ++g) G::ActorPathsField03[g] = 0;
    G::BuildingsField06[3] = 0;
    c.change();
    rand.draws.clear();
    // The pick is answered with 1, which selects slot 4 once towers count as party places beside
    // slot 3. The other changes leave no candidate; with BuildingSlots at 3, for example, the scan
    // covers slots 0 to 2 and misses the party place in slot 3.
    rand.Replay({0, 1, 0, 0});
    EXPECT_EQ(game::StartPartyOuting(0, 0), c.target) << c.name;
  }
}

TEST_F(Party, AFormedPartyTakesTheLowestFreeSlotAndReservesItsDestination) {
  G::ActorPathsField03[0] = 1;
  // Slot 0 is taken, so the party goes to slot 1, which is filled with remains of an earlier
  // party. Forming the new one has to clear them, or its member list would carry a stale entry.
  G::ActorPathsField05[1] = 999;
  G::ActorPathsField09[1][4] = 7;
  G::ActorPathsField10[1][3] = 7;
  rand.Replay({0, 0, 0});
  EXPECT_EQ(game::StartPartyOuting(0, 0), 3);
  EXPECT_EQ(G::ActorPathsField03[1], 1);
  EXPECT_EQ(G::ActorPathsField02, 1);
  EXPECT_EQ(G::ActorPathsField08[1], 2);
  EXPECT_EQ(G::ActorPathsField10[1][0], 0);
  EXPECT_EQ(G::ActorPathsField10[1][1], 1);
  EXPECT_EQ(G::ActorPathsField10[1][3], 0);
  EXPECT_EQ(G::ActorPathsField09[1][4], 0);
  EXPECT_EQ(G::ActorPathsField05[1], 0);
  EXPECT_EQ(G::ActorPathsField11[1], 3);
  EXPECT_EQ(G::BuildingsField06[3], 1);
  EXPECT_EQ(G::ActorsField33[0], 1);
  EXPECT_EQ(G::ActorsField33[1], 1);
  // ActorsField31 tells the starter (1) from the companion (2); ChooseTrip later treats the two
  // differently.
  EXPECT_EQ(G::ActorsField31[0], 1);
  EXPECT_EQ(G::ActorsField31[1], 2);
  EXPECT_EQ(G::CompanionPickCount, 10);
  // A reserved destination is not chosen again: no candidate, the cooldown of 150.
  Resident(2, 5, 4, 5);
  // Moves walker 2 into the first home, so that it starts from the same place as walker 0 and
  // fails because of the reservation alone.
  G::ActorX[2] = C(4);
  G::ActorY[2] = C(3);
  G::ActorsField13[2] = 0;
  rand.draws.clear();
  rand.Replay({0});
  EXPECT_EQ(game::StartPartyOuting(2, 0), -1);
  EXPECT_EQ(rand.Bounds(), (Bounds{30}));
  EXPECT_EQ(G::ActorsField32[2], 150);
}

TEST_F(Party, FailuresAndTheirCooldowns) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::vector<int32_t> replay;
    Bounds bounds;
    int32_t cooldown;
  };
  // The cooldown shows how far the attempt got: 150 when there is no party place, no free slot or
  // no way for the starter to walk there, and 200 when the companion is the obstacle. A full set
  // of slots is noticed only after the party place has been drawn, hence the bounds {30, 1}.
  const Case cases[] = {
      {"all 32 slots in use",
       [] {
         for (int32_t g = 0; g < 32; ++g) G::ActorPathsField03[g] = 1;
       },
       {0, 0},
       {30, 1},
       150},
      {"no party place", [] { G::BuildingState[3] = 1; }, {0}, {30}, 150},
      {"the starter cannot walk there", [] { G::CharacterBaseValue[0] = 1; }, {0, 0}, {30, 1}, 150},
      {"no companion", [] { G::ActorActive[1] = 0; }, {0, 0}, {30, 1}, 200},
      {"a companion in a party", [] { G::ActorsField33[1] = 4; }, {0, 0}, {30, 1}, 200},
      {"a companion on its way", [] { G::ActorsField19[1] = 1; }, {0, 0}, {30, 1}, 200},
      {"a companion that cannot walk there is not replaced",
       [] {
         // Walkers 1 and 2 are both at home, giving 20 entries, and the answer 0 picks walker 1,
         // whose reach of 1 is too short. The attempt ends there although walker 2 could have
         // gone.
         G::CharacterBaseValue[1] = 1;
         Building(6, 1, 6, 2);
         Resident(2, 6, 6, 2);
       },
       {0, 0, 0},
       {30, 1, 20},
       200},
  };
  for (const Case& c : cases) {
    Resident(0, 0, 4, 3);
    Resident(1, 5, 4, 5);
    G::ActorActive[2] = 0;
    G::ActorsField32[0] = 0;
    G::BuildingState[3] = 0;
    for (int32_t g = 0; g < 32; ++g) G::ActorPathsField03[g] = 0;
    c.setup();
    rand.draws.clear();
    rand.Replay(c.replay);
    EXPECT_EQ(game::StartPartyOuting(0, 0), -1) << c.name;
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.name;
    EXPECT_EQ(G::ActorsField32[0], c.cooldown) << c.name;
    EXPECT_EQ(G::ActorsField33[0], -1) << c.name;
    bool used = false;
    // A failed companion must not leave a party slot taken. Cases with a cooldown of 150 are left
    // out of this check, as one of them fills all the slots itself.
    for (int32_t g = 0; g < 32; ++g) used = used || (G::ActorPathsField03[g] == 1 && G::ActorsField32[0] == 200);
    EXPECT_FALSE(used) << c.name;
  }
}

TEST_F(Party, AVisitingWalkerAtHomeIsACompanionAndEveryOneIsEntered10Times) {
  Building(6, 1, 6, 2);
  Resident(2, 6, 6, 2);
  // State 2 with its own home as the destination counts as being at home, while state 1, on its
  // way, rules a companion out. Walker 1 fills entries 0 to 9 and walker 2 entries 10 to 19, so
  // the answer 19 picks walker 2.
  G::ActorsField19[1] = 2;
  G::ActorsField14[1] = 5;
  rand.Replay({0, 0, 19});
  EXPECT_EQ(game::StartPartyOuting(0, 0), 3);
  EXPECT_EQ(G::CompanionPickCount, 20);
  EXPECT_EQ(G::ActorPathsField01[9], 1);
  EXPECT_EQ(G::ActorPathsField01[10], 2);
  EXPECT_EQ(G::ActorPathsField10[G::ActorsField33[0]][1], 2);
}

TEST_F(Party, ACompanionJoinsInItsOwnPlanningTickAndAStarterPlansNoMore) {
  G::ActorsField33[1] = 2;
  G::ActorsField31[1] = 2;
  // The companion takes its destination from the party's slot, so no draw is needed. The starter
  // in the same party gets -1, because its trip is planned when the party is formed.
  G::ActorPathsField11[2] = 3;
  rand.Replay({});
  EXPECT_EQ(game::ChooseTrip(1, 5, -1), 3);
  EXPECT_EQ(game::ChooseTrip(1, -2, -1), 3);  // idle on the road
  G::ActorsField33[0] = 2;
  G::ActorsField31[0] = 1;
  EXPECT_EQ(game::ChooseTrip(0, 0, -1), -1);
  EXPECT_TRUE(rand.draws.empty());
}

// ---------------------------------------------------------------- route search and departure

class Departure : public Planning {
 protected:
  // Gives the walker a transport in the given row. The count only grows here and ownership is not
  // cleared, so a test drops the transports again by setting TableGCount back to 1.
  static void Owns(int32_t a, int32_t row, int32_t range) {
    G::TableGCount = std::max(G::TableGCount, row + 1);
    G::TableGCompositeBonus[row] = range;
    G::ActorsField36[a][row] = 1;
  }
  static int32_t Balloon(int32_t a, int32_t slot = 0) { return G::MapSpritesField16[G::ActorsField27[a]][slot]; }
  static int32_t BalloonTicks(int32_t a, int32_t slot = 0) { return G::MapSpritesField18[G::ActorsField27[a]][slot]; }
};

TEST_F(Departure, ARouteStandsWhenSomeRowCoversItOrItLeadsHomeOrToClass10) {
  struct Case {
    const char* name;
    int32_t target, walk;
    bool departs;
  };
  const Case cases[] = {
      {"covered on foot", 1, 50, true},
      {"not covered", 1, 1, false},
      {"not covered, but home", 0, 1, true},
      {"not covered, but class 10", 4, 1, true},
  };
  for (const Case& c : cases) {
    Resident(0, 0, 5, 5);
    G::CharacterBaseValue[0] = static_cast<int8_t>(c.walk);
    // These answers turn down the optional extras, so that reach and destination alone decide
    // whether the route stands.
    rand.Replay({1, 1, 1});
    const int32_t length = game::DepartActor(0, c.target, G::BuildingRow[c.target], G::BuildingCol[c.target], -2);
    EXPECT_EQ(length >= 0, c.departs) << c.name;
    EXPECT_EQ(G::ActorsField19[0], c.departs ? 1 : 0) << c.name;
    EXPECT_EQ(G::ActorsField14[0], c.departs ? c.target : -1) << c.name;
    // A refused route adds one to the failure counter, leaves the destination at -1 and puts 50 in
    // ActorsField06.
    EXPECT_EQ(G::ActorsField58[0], c.departs ? 0 : 1) << c.name;
    EXPECT_EQ(G::ActorsField06[0], c.departs ? 0 : 50) << c.name;
  }
}

TEST_F(Departure, TheStartPointIsKeptAcrossFailuresAndTheFifthResetsTheWalker) {
  G::CharacterBaseValue[0] = 1;
  G::ActorX[0] = C(5);
  G::ActorY[0] = C(5);
  for (int32_t n = 1; n <= 5; ++n) {
    EXPECT_LT(game::DepartActor(0, 1, 4, 7, -2), 0);
    // The first failure stores the start point and the following ones keep it, although the walker
    // is moved to column 8. The fifth clears it along with the counter and returns the walker to
    // its home.
    EXPECT_EQ(G::ActorsField47[0], n < 5 ? C(5) : 0) << n;
    EXPECT_EQ(G::ActorsField48[0], n < 5 ? C(5) : 0) << n;
    EXPECT_EQ(G::ActorsField58[0], n < 5 ? n : 0) << n;
    if (n < 5) G::ActorY[0] = C(8);  // moved meanwhile: the search still starts at the point taken first
  }
  EXPECT_EQ(G::ActorX[0], C(4));
  EXPECT_EQ(G::ActorY[0], C(3));
  // The start point is taken anew, then cleared by the departure.
  G::CharacterBaseValue[0] = 50;
  G::ActorX[0] = C(5);
  G::ActorY[0] = C(2);
  rand.Replay({1});
  EXPECT_EQ(game::DepartActor(0, 1, 4, 7, -2), G::ActorsField04[0]);
  EXPECT_EQ(G::ActorsField47[0], 0);
  // The first waypoint is one step on from column 2, which shows that the search began at the new
  // position and not at the old column 5.
  EXPECT_EQ(WaypointsOf(0).front().second, C(3));
  // Having no destination is not a failed search: the call returns 0, not a negative length.
  EXPECT_EQ(game::DepartActor(0, -1, -1, -1, -2), 0);
}

TEST_F(Departure, TheDirectRideDrawsItsTransportAfterTheCallWhateverItReturned) {
  // The walker's home at (8, 8) is cut off from the streets; a lone road tile beside it lets the
  // direct ride find its two road tiles, without it the ride fails too.
  Building(6, 1, 8, 8);
  for (const bool roadBeside : {true, false}) {
    Resident(0, 6, 8, 8);
    // Rows 1 and 3 have the unlimited range of 999 and row 2 does not, so the draw is out of 2 and
    // the answer 1 means row 3. The row stays set even when the ride then fails.
    Owns(0, 1, 999);
    Owns(0, 2, 5);
    Owns(0, 3, 999);
    if (roadBeside) Road(9, 8, 0);
    else G::TileGrid[9][8] = 0;
    rand.draws.clear();
    rand.Replay({1, 1, 1, 1});
    const int32_t length = game::DepartActor(0, 2, 6, 4, -2);
    ASSERT_FALSE(rand.draws.empty());
    EXPECT_EQ(rand.Bounds().front(), 2) << roadBeside;
    EXPECT_EQ(G::ActorTableGRow[0], 3) << roadBeside;
    EXPECT_EQ(length >= 0, roadBeside) << roadBeside;
    EXPECT_EQ(G::ActorsField19[0], roadBeside ? 1 : 0) << roadBeside;
  }
  // Without a transport of unlimited range the search fails at once, with no draw.
  Resident(0, 6, 8, 8);
  G::TableGCount = 1;
  rand.draws.clear();
  EXPECT_LT(game::DepartActor(0, 2, 6, 4, -2), 0);
  EXPECT_TRUE(rand.draws.empty());
  EXPECT_EQ(G::ActorTableGRow[0], 0);
}

TEST_F(Departure, TransportChoices) {
  struct Case {
    const char* name;
    int32_t walk, target, haveRow;
    std::vector<int32_t> replay;
    Bounds bounds;
    int32_t row;
  };
  // From (5, 2) the party place (class 4: no balloon draw) is 7 steps away; the walker is not
  // at home (no draw of leaving home).
  const Case cases[] = {
      {"walking covers it: no draw", 50, 3, 0, {}, {}, 0},
      {"walking does not cover it: a candidate", 2, 3, 0, {1}, {2}, 2},
      {"walking does not cover it, a transport kept", 2, 3, 1, {}, {}, 1},
  };
  for (const Case& c : cases) {
    Resident(0, 0, 5, 2);
    G::CharacterBaseValue[0] = static_cast<int8_t>(c.walk);
    G::TableGCount = 1;
    // The route is 7 steps, six columns and one row. Both transports reach 40, so either would do;
    // the draw is out of 2 and the answer 1 gives row 2. A transport the walker already has is
    // kept without a draw.
    Owns(0, 1, 40);
    Owns(0, 2, 40);
    G::ActorTableGRow[0] = static_cast<int8_t>(c.haveRow);
    rand.draws.clear();
    rand.Replay(c.replay);
    const int32_t length = game::DepartActor(0, c.target, G::BuildingRow[c.target], G::BuildingCol[c.target], -2);
    ASSERT_EQ(length, 7) << c.name;
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.name;
    EXPECT_EQ(G::ActorTableGRow[0], c.row) << c.name;
  }
}

TEST_F(Departure, TheOptionalTransportNeedsARouteLongerThan8) {
  // A road of exactly the lengths wanted: from (5, 2) to a shop at (4, 10) or (4, 11).
  G::MapRows = 14;
  G::MapCols = 14;
  RoadRow(5, 2, 11);
  // From (5, 2), column 9 is 7 + 1 = 8 steps away and column 10 is 9, one on each side of the
  // limit.
  for (const int32_t col : {9, 10}) {
    Building(7, 2, 4, col);
    for (const int32_t answer : {0, 1}) {
      Resident(0, 0, 5, 2);
      G::TableGCount = 1;
      Owns(0, 1, 40);
      G::ActorTableGRow[0] = 0;
      rand.draws.clear();
      rand.Replay({0, answer});
      const int32_t length = game::DepartActor(0, 7, 4, col, -2);
      ASSERT_EQ(length, col - 1);
      const bool long9 = length > 8;
      // Walking covers both lengths, so the transport is a choice: first a candidate is drawn,
      // then a chance out of 4, and the transport is taken on 0.
      EXPECT_EQ(rand.Bounds(), long9 ? (Bounds{1, 4}) : Bounds{}) << length;
      EXPECT_EQ(G::ActorTableGRow[0], long9 && answer == 0 ? 1 : 0) << length;
    }
    // The same slot is placed again at the next column, so its old tile has to go.
    G::TileGrid[4][col] = 0;
    G::BuildingInUse[7] = 0;
  }
}

TEST_F(Departure, AShortRouteGetsNoCandidates) {
  Resident(0, 0, 5, 6);
  // A walking reach of 0 does not cover the route, but the owned transport does, so the route
  // stands. Being shorter than 4 steps it is still made on foot, with row 0.
  G::CharacterBaseValue[0] = 0;
  Owns(0, 1, 40);
  rand.Replay({});
  const int32_t length = game::DepartActor(0, 1, 4, 7, -2);
  EXPECT_GE(length, 0);
  EXPECT_LT(length, 4);
  EXPECT_TRUE(rand.draws.empty());
  EXPECT_EQ(G::ActorTableGRow[0], 0);
}

TEST_F(Departure, BalloonsOfTheDestinationAndTheWaitingBalloon) {
  struct Case {
    const char* name;
    int32_t target, roleId, tableJ, pending;
    std::vector<int32_t> replay;
    Bounds bounds;
    int32_t balloon, ticks, flag26;
  };
  // A work departure draws out of 100 even when TableJ or a pending balloon decides the result. A
  // pending balloon is shown for 50 ticks instead of 40 and is used up, which leaves ActorsField17
  // at 0.
  const Case cases[] = {
      {"work, r below 25, a role", 2, 35, -1, 0, {24}, {100}, 40, 40, 1},
      {"work, r below 25, role id 0", 2, 0, -1, 0, {0}, {100}, 47, 40, 0},
      {"work, r below 25, no role row: as role id 0", 2, -1, -1, 0, {0}, {100}, 47, 40, 0},
      {"work, r from 25 to 49", 2, 35, -1, 0, {49}, {100}, 33, 40, 1},
      {"work, r from 50: none", 2, 35, -1, 0, {50}, {100}, 0, 0, 1},
      {"work, TableJ 3 overrides", 2, 35, 3, 0, {24}, {100}, 66, 40, 1},
      {"work, TableJ 7 overrides", 2, 35, 7, 0, {60}, {100}, 68, 40, 1},
      {"leisure, TableJ 6 and a quarter", 1, 35, 6, 0, {0}, {4}, 67, 40, 0},
      {"leisure, TableJ 6, three quarters", 1, 35, 6, 0, {1}, {4}, 0, 0, 0},
      {"leisure, no TableJ: no draw", 1, 35, -1, 0, {}, {}, 0, 0, 0},
      {"a pending balloon replaces the others", 2, 35, 3, 77, {24}, {100}, 77, 50, 1},
  };
  for (const Case& c : cases) {
    Resident(0, 0, 5, 5);
    G::RoleId[3] = c.roleId;
    G::CharacterFlag[0] = static_cast<int8_t>(c.roleId < 0 ? -1 : 3);
    G::SelectedTableJRow = -1;
    if (c.tableJ >= 0) SelectTableJ(c.tableJ);
    G::ActorsField17[0] = static_cast<int16_t>(c.pending);
    G::ActorsField26[0] = 0;
    const int32_t s = G::ActorsField27[0];
    // Cleared so that a balloon from the previous case cannot hide that none was set in this one.
    G::MapSpritesField16[s][0] = 0;
    G::MapSpritesField18[s][0] = 0;
    rand.draws.clear();
    rand.Replay(c.replay);
    ASSERT_GE(game::DepartActor(0, c.target, G::BuildingRow[c.target], G::BuildingCol[c.target], -2), 0) << c.name;
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.name;
    EXPECT_EQ(Balloon(0), c.balloon) << c.name;
    EXPECT_EQ(BalloonTicks(0), c.ticks) << c.name;
    EXPECT_EQ(G::ActorsField17[0], 0) << c.name;
    EXPECT_EQ(G::ActorsField26[0], c.flag26) << c.name;
  }
}

TEST_F(Departure, LeavingHomeAndTheTripCounter) {
  struct Case {
    const char* name;
    int32_t b, party, bonusRow;
    std::vector<int32_t> replay;
    Bounds bounds;
    int32_t flag53;
  };
  // ActorsField53 is set on the answer 0 out of 3, or without a draw for a party member, and in
  // the case without a bonus row it stays 0.
  const Case cases[] = {
      {"home, alone, two thirds", 0, -1, 1, {1}, {3}, 0},
      {"home, alone, a third", 0, -1, 1, {0}, {3}, 1},
      {"home, in a party: no draw", 0, 4, 1, {}, {}, 1},
      {"home, a third, no bonus row", 0, -1, -1, {0}, {3}, 0},
      {"not at home: no draw", -2, -1, 1, {}, {}, 0},
  };
  for (const Case& c : cases) {
    Resident(0, 0, 4, 3);
    G::ActorsField33[0] = static_cast<int16_t>(c.party);
    G::ActorBonusRow[0] = static_cast<int8_t>(c.bonusRow);
    G::ActorsField53[0] = 0;
    G::ActorsField12[0] = 2;
    rand.draws.clear();
    rand.Replay(c.replay);
    ASSERT_GE(game::DepartActor(0, 1, 4, 7, c.b), 0) << c.name;
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.name;
    EXPECT_EQ(G::ActorsField53[0], c.flag53) << c.name;
    // The counter goes from 2 to 3, the value at which ChooseTrip sends the walker home; a trip
    // home sets it back to 0.
    EXPECT_EQ(G::ActorsField12[0], 3) << c.name;
  }
  // Bound for home, the counter starts again.
  Resident(0, 0, 5, 5);
  G::ActorsField12[0] = 2;
  ASSERT_GE(game::DepartActor(0, 0, 4, 3, -2), 0);
  EXPECT_EQ(G::ActorsField12[0], 0);
}

TEST_F(Departure, TheDepartureSetsTheTravellingFields) {
  // Values left over from an earlier trip, all non-zero, so the zeros expected below must come
  // from the departure itself.
  G::ActorsField03[0] = 5;
  G::ActorsField24[0] = 2;
  G::ActorsField43[0] = 2;
  G::ActorsField44[0] = 3;
  G::ActorsField46[0] = 1;
  G::ActorsField58[0] = 3;
  G::ActorTimer[0] = 4;
  G::MapSpritesField15[100] = 9;
  rand.Replay({1});
  const int32_t length = game::DepartActor(0, 1, 4, 7, 0);
  ASSERT_GE(length, 0);
  EXPECT_EQ(G::ActorsField04[0], length);
  EXPECT_EQ(G::ActorsField14[0], 1);
  EXPECT_EQ(G::ActorsField19[0], 1);
  for (int32_t v : std::initializer_list<int32_t>{G::ActorsField03[0], static_cast<int32_t>(G::ActorsField24[0]), static_cast<int32_t>(G::ActorsField43[0]),
                    static_cast<int32_t>(G::ActorsField44[0]), static_cast<int32_t>(G::ActorsField46[0]),
                    static_cast<int32_t>(G::ActorsField58[0]), static_cast<int32_t>(G::ActorTimer[0]),
                    static_cast<int32_t>(G::MapSpritesField15[100])})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(G::MapSpritesField14[100], 1);
  EXPECT_EQ(WaypointsOf(0).back(), (std::pair<int32_t, int32_t>{C(4), C(7)}));
}

// ---------------------------------------------------------------- the planning section

TEST_F(Planning, APlanningTickRunsThePartyTheChoiceAndTheDepartureInOrder) {
  Building(5, 1, 4, 5);
  Resident(1, 5, 4, 5);
  // Wish no party, go out, leisure, the shop, the amount, no special visit, leaving home.
  rand.Replay({1, 0, 99, 0, 0, 5, 1});
  G::PlanActorTrip(0, 0);
  EXPECT_EQ(rand.Bounds(), (Bounds{30, 55, 100, 1, G::ComputeRank(1) - 4, 10, 3}));
  EXPECT_EQ(G::ActorsField19[0], 1);
  EXPECT_EQ(G::ActorsField14[0], 1);
  EXPECT_EQ(G::ActorsField28[0], 5);
  // A party formed: the starter's trip goes to the party place without a destination choice.
  rand.draws.clear();
  // Walker 0 is travelling by now and no longer counts as a companion, so a third household
  // supplies one. That is why the last bound is 10 and not 20. No draw of leaving home follows,
  // since walker 1 departs as a party member.
  Building(6, 1, 6, 2);
  Resident(2, 6, 6, 2);
  rand.Replay({0, 0, 0});
  G::PlanActorTrip(1, 5);
  EXPECT_EQ(rand.Bounds(), (Bounds{30, 1, 10}));
  EXPECT_EQ(G::ActorsField14[1], 3);
  EXPECT_EQ(G::ActorsField31[1], 1);
}

}  // namespace
}  // namespace game_test
