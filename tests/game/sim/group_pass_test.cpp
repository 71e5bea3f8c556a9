// The group pass: ageing, validity, the reviews with their thresholds, the pair's learning and
// shared progress, and the release of the members.
#include <gtest/gtest.h>

#include "game/sim/pass_record.h"
#include "tests/game/support/recording_rand.h"
#include "tests/game/support/small_map.h"

namespace game {
namespace {

class GroupPass : public game_test::SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    PassRecord::Clear();
    Kind(1, 40, 4, 0);
    Building(0, 1, 4, 4);
    counts = rt::Array<uint8_t>(32);
    for (int32_t c = 0; c < 4; ++c) G::CharacterActor[c] = -1;
  }
  // Group 0 of the members (actor a has character row a), at the age it reaches this tick.
  void Group(int32_t age, std::vector<int32_t> members, int32_t present = -1) {
    G::ActorPathsField03[0] = 1;
    G::ActorPathsField05[0] = age - 1;
    G::ActorPathsField08[0] = static_cast<int32_t>(members.size());
    G::ActorPathsField11[0] = 0;
    G::BuildingsField06[0] = 1;
    for (size_t j = 0; j < members.size(); ++j) {
      const int32_t a = members[j];
      G::ActorPathsField10[0][static_cast<int32_t>(j)] = static_cast<int16_t>(a);
      G::ActorActive[a] = 1;
      G::ActorCharacter[a] = static_cast<int16_t>(a);
      G::ActorsField19[a] = 4;
      G::ActorsField33[a] = 0;
      G::ActorsField13[a] = 7;
      G::ActorsField27[a] = static_cast<int16_t>(10 + a);
    }
    counts[0] = static_cast<uint8_t>(present < 0 ? members.size() : present);
  }
  static void Params(int32_t ch, int16_t p0, int16_t p1, int16_t p2, int16_t p3) {
    G::CharacterBaseParams[ch][0] = p0;
    G::CharacterBaseParams[ch][1] = p1;
    G::CharacterBaseParams[ch][2] = p2;
    G::CharacterBaseParams[ch][3] = p3;
  }
  bool Alive() const { return G::ActorPathsField03[0] >= 1; }
  rt::Array<uint8_t> counts;
};

TEST_F(GroupPass, InvalidGroupsAreDissolvedAtOnceWithoutAReview) {
  struct Case {
    const char* name;
    int32_t age, listed, counted;
    bool buildingGone, alive;
  };
  const Case cases[] = {
      {"building gone", 10, 2, 2, true, false},     {"building gone at a review", 52, 2, 2, true, false},
      {"list longer than the count", 10, 2, 1, false, false}, {"list shorter", 10, 1, 2, false, true},
      {"age 0 never counts", 1, 2, 2, false, true},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Group(c.age, c.listed == 2 ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{0}, c.counted);
    if (c.buildingGone) G::BuildingInUse[0] = 0;
    game_test::RecordingRand rand;
    rand.Replay({0});
    G::RunGroupPass(counts);
    EXPECT_EQ(Alive(), c.alive) << c.name;
    EXPECT_EQ(G::ActorPathsField05[0], c.alive ? c.age - (c.age == 1 ? 1 : 0) : 0) << c.name;
  }
}

TEST_F(GroupPass, ReviewThresholdsFollowTheAge) {
  struct Case {
    int32_t age, draw;
    bool alive;
  };
  // Score 60 (two members of parameter 2 at 30), or 84 with both bonuses.
  const Case cases[] = {{52, 99, true},   {104, 89, true},  {104, 90, false}, {156, 69, true},
                        {156, 70, false}, {208, 39, true},  {208, 40, false}, {260, 9, true},
                        {260, 10, false}, {312, 0, false},  {53, 99, true}};
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Params(0, 10, 10, 30, 10);
    Params(1, 10, 10, 30, 10);
    Group(c.age, {0, 1});
    game_test::RecordingRand rand;
    rand.Replay({c.draw, 0, 99, 0});
    G::RunGroupPass(counts);
    EXPECT_EQ(Alive(), c.alive) << c.age << " " << c.draw;
    EXPECT_EQ(PassRecord::GroupsReviewed, c.age % 52 == 0 ? 1 : 0) << c.age;
  }
  Reset();
  SetUp();
  Params(0, 10, 10, 30, 10);
  Params(1, 10, 10, 30, 10);
  G::ActorsField53[0] = G::ActorsField53[1] = 1;
  Group(104, {0, 1});
  game_test::RecordingRand rand;
  rand.Replay({101});  // threshold 42 + 60
  G::RunGroupPass(counts);
  EXPECT_TRUE(Alive());
}

TEST_F(GroupPass, OnlyAPairImproves) {
  struct Case {
    const char* name;
    std::vector<int32_t> present;  // members of the list that are at the review
    std::vector<int32_t> bounds;
  };
  const Case cases[] = {{"one", {0}, {100}}, {"none", {}, {100}}, {"two", {0, 1}, {100, 2, 100, 4}}};
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Group(52, {0, 1});
    for (int32_t a : {0, 1})
      if (std::find(c.present.begin(), c.present.end(), a) == c.present.end()) G::ActorsField19[a] = 3;
    G::HistoryBuffer[1] = 5;  // a stale entry of an earlier use
    G::ActorsField26[0] = 2;
    game_test::RecordingRand rand;
    rand.Replay({0, 0, 99, 0});
    G::RunGroupPass(counts);
    EXPECT_EQ(rand.Bounds(), c.bounds) << c.name;
    EXPECT_EQ(G::HistoryCount, static_cast<int32_t>(c.present.size())) << c.name;
    // Field 26 is shared within a pair only: no stale slot is written.
    EXPECT_EQ(G::ActorsField26[5], 0) << c.name;
    EXPECT_EQ(G::ActorsField26[1], c.present.size() == 2 ? 2 : 0) << c.name;
  }
}

TEST_F(GroupPass, TheWeakerMemberLearnsUpTo100) {
  Params(0, 99, 50, 50, 50);
  Params(1, 40, 50, 50, 50);  // member 1 trails in parameter 0; member 0 in nothing
  Params(1, 40, 50, 50, 50);
  Group(52, {1, 0});          // m0 = actor 1 (weaker), m1 = actor 0
  G::CharacterBaseParams[0][1] = 99;
  G::CharacterBaseParams[1][1] = 10;
  game_test::RecordingRand rand;
  // review, chosen, r, the candidate (list: 4, 5 — m0 trails in 0 and 1), the gain
  rand.Replay({0, 1, 50, 1, 1});
  G::RunGroupPass(counts);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{100, 2, 100, 2, 2}));
  EXPECT_EQ(G::CharacterBaseParams[1][1], 12);
  // A learner at 99 gaining 2 ends at 100.
  Reset();
  SetUp();
  Params(0, 99, 50, 50, 50);
  Params(1, 50, 50, 50, 50);
  Params(2, 99, 50, 50, 50);
  G::CharacterBaseParams[1][0] = 99;
  G::CharacterBaseParams[0][0] = 103;
  Group(52, {0, 1});
  game_test::RecordingRand again;
  again.Replay({0, 0, 0, 0, 1});
  G::RunGroupPass(counts);
  EXPECT_EQ(G::CharacterBaseParams[1][0], 100);
  EXPECT_EQ(G::MapSpritesField16[11][1], 0);  // the learner's sprite: status type = parameter 0
  EXPECT_EQ(G::MapSpritesField17[11][1], 1);
}

TEST_F(GroupPass, SharedProgressIsCappedByItsValue) {
  struct Case {
    int32_t p3, progress;
    std::vector<int32_t> replay;
    int32_t added;
  };
  const Case cases[] = {
      {14, 0, {0, 0, 99, 2}, 1},        // s = 28: n = 1
      {45, 99, {0, 0, 99, 2}, 3},       // s = 90: n = 3, no cap
      {60, 100, {0, 0, 99, 2}, 3},      // n = 4, capped at 3
      {60, 219, {0, 0, 99, 2}, 3},
      {60, 220, {0, 0, 99, 2}, 2},
      {60, 299, {0, 0, 99, 2}, 2},
      {60, 300, {0, 0, 99, 2}, 1},
      {75, 0, {0, 0, 99, 2, 1}, 5},     // s = 150: n = 5, replaced by 4 + Rand(2)
      {75, 0, {0, 0, 99, 2, 0}, 4},
  };
  for (const Case& c : cases) {
    Reset();
    SetUp();
    Params(0, 50, 50, 50, static_cast<int16_t>(c.p3));
    Params(1, 50, 50, 50, static_cast<int16_t>(c.p3));
    G::ProgressField41[2] = c.progress;
    Group(52, {0, 1});
    game_test::RecordingRand rand;
    rand.Replay(c.replay);
    G::RunGroupPass(counts);
    EXPECT_EQ(G::ProgressField41[2], c.progress + c.added) << c.p3 << " " << c.progress;
    EXPECT_EQ(G::ValueGrid[0][1][2], c.added) << c.p3 << " " << c.progress;
    EXPECT_EQ(G::MapSpritesField20[10][2], c.added);  // the chosen member's sprite
  }
  // TableJ row of id 1 selected: 3 + Rand(6), then the cap.
  Reset();
  SetUp();
  Params(0, 50, 50, 50, 10);
  Params(1, 50, 50, 50, 10);
  G::SelectedTableJRow = 0;
  G::TableJId[0] = 1;
  Group(52, {0, 1});
  game_test::RecordingRand rand;
  rand.Replay({0, 0, 99, 0, 5});
  G::RunGroupPass(counts);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{100, 2, 100, 4, 6}));
  EXPECT_EQ(G::ProgressField41[0], 8);
}

TEST_F(GroupPass, ReleaseWritesEachMember) {
  Group(312, {0, 1, 2});
  G::ActorsField19[1] = 2;  // not present
  G::ActorsField06[1] = 77;
  game_test::RecordingRand rand;
  G::RunGroupPass(counts);
  EXPECT_FALSE(Alive());
  EXPECT_EQ(G::ActorPathsField02, 0);
  EXPECT_EQ(G::BuildingsField06[0], 0);
  EXPECT_EQ(G::ActorPathsField08[0], 3);  // the list stays
  EXPECT_EQ(G::ActorsField06[0], 9);
  EXPECT_EQ(G::ActorsField06[1], 77);
  EXPECT_EQ(G::ActorsField06[2], 27);
  for (int32_t a : {0, 1, 2}) {
    EXPECT_EQ(G::ActorsField19[a], 0);
    EXPECT_EQ(G::ActorsField18[a], 7);
    EXPECT_EQ(G::ActorsField32[a], 300);
    EXPECT_EQ(G::ActorsField33[a], -1);
  }
  EXPECT_EQ(PassRecord::GroupsDissolved, 1);
}

}  // namespace
}  // namespace game
