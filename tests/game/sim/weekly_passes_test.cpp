// The weekly statistics and unlocks, the kind state check, the role counts with the TableJ
// unlocks, and the season.
#include <gtest/gtest.h>

#include "tests/game/support/event_record.h"

namespace game {
namespace {

using Weekly = game_test::EventRecord;

TEST_F(Weekly, StatisticsCountActiveWalkersByRoleId) {
  Walker(0, 1);     // role row of character 1
  Walker(1, 1);
  Walker(2, 1, 2);  // not counted
  // The role id is looked up through the character's flag and its role row, the same path the
  // count takes.
  const int32_t id = G::RoleId[G::CharacterFlag[1]];
  G::CountStatistics();
  EXPECT_EQ(G::RoleActorCounts[id], 2);
  EXPECT_EQ(G::RoleActorCounts.Length(), G::RoleCountLength);
}

TEST_F(Weekly, UnlockRulesActOnWaitingKindsOnly) {
  struct Case {
    const char* name;
    int32_t kind, kindClass, status, stage, money, week;
    int32_t after;
  };
  // Status 1 is waiting, 2 unlocked with an announcement, 3 unlocked. Kind 44 opens at stage 2
  // without money, or at stage 1 with 200 but not 199. Kind 120 goes straight from 1 to 3, and
  // statuses 0 and 3 are left alone.
  const Case cases[] = {
      {"44 by rule 26", 44, 2, 1, 2, 0, 0, 2},      {"44 by rule 33", 44, 2, 1, 1, 200, 0, 2},
      {"44 too poor", 44, 2, 1, 1, 199, 0, 1},       {"29 by rule 29", 29, 2, 1, 3, 0, 0, 2},
      {"29 by rule 47", 29, 2, 1, 2, 0, 0, 2},      {"29 at stage 1", 29, 2, 1, 1, 0, 0, 1},
      {"75 at stage 0", 75, 2, 1, 0, 0, 0, 2},      {"75 at stage -1", 75, 2, 1, -1, 0, 0, 1},
      {"already 3", 75, 2, 3, 4, 0, 0, 3},          {"status 0", 75, 2, 0, 4, 0, 0, 0},
      {"112 week 20", 112, 2, 1, 0, 0, 20, 1},      {"silent 120", 120, 2, 1, 1, 0, 0, 3},
  };
  for (const Case& c : cases) {
    Reset();
    // Reset removes the fixture's setup as well, so SetUp runs again. Otherwise kinds added by
    // earlier cases would take part in this count.
    SetUp();
    const int32_t row = AddKind(c.kind, c.kindClass, c.status);
    G::GameStage = c.stage;
    G::Money = c.money;
    G::Week = c.week;
    G::CountStatistics();
    EXPECT_EQ(G::BuildingKindUnlockStage[row], c.after) << c.name;
    // The flag goes with the announced unlock only: the silent one and the kind already at 3 keep
    // 0.
    EXPECT_EQ(G::BuildingKindFlagA[row], c.after == 2 ? 1 : 0) << c.name;
  }
  // A rule for a kind the master data lacks leaves row 0 (the row unknown ids map to) alone.
  Reset();
  SetUp();
  // Row 0 must not be kind 86 itself, or an unlock there could be a proper one. It is put in the
  // waiting state so that a rule writing through an unknown id would show.
  ASSERT_NE(G::BuildingKindId[0], 86);
  G::BuildingKindUnlockStage[0] = 1;
  G::GameStage = 5;
  G::CountStatistics();
  EXPECT_EQ(G::BuildingKindUnlockStage[0], 1);
  // Rule 16 needs four shop kinds on the map and week 21.
  const int32_t row = AddKind(112, 2, 1);
  for (int32_t id : {2, 11, 75, 76}) {
    // Ids 2 and 11 already have rows; 75 and 76 are added at status 3, so they count as shops
    // without waiting for an unlock themselves.
    if (id > 11) AddKind(id, 2, 3);
    G::BuildingKindCounts[id] = 1;
  }
  // Kind 112 stayed waiting in week 20 above, without the shops. With all four counted and week 21
  // reached it opens at stage 0.
  G::Week = 21;
  G::GameStage = 0;
  G::CountStatistics();
  EXPECT_EQ(G::BuildingKindUnlockStage[row], 2);
}

TEST_F(Weekly, OneAnnouncedKindIsNamedSeveralGetTheGeneralMessage) {
  struct Case {
    std::vector<int32_t> kinds;  // announcing at stage 0: 75, 76; silent at stage 1: 10, 61
    int32_t stage;
    const char* message;         // null: none
  };
  const Case cases[] = {{{75}, 0, "Kind75"}, {{75, 76}, 0, nullptr}, {{}, -1, nullptr}};
  for (const Case& c : cases) {
    Reset();
    SetUp();
    for (int32_t k : c.kinds) AddKind(k, 2, 1);
    G::GameStage = c.stage;
    // Clears the timer after the setup, so that a running timer can only come from the call below.
    G::MessageTimer = 0;
    G::CountStatistics();
    if (c.kinds.size() == 1) {
      EXPECT_EQ(G::MessageText, G::GetTextWith(Text(texts::UnlockOneKind), c.message));
    } else if (c.kinds.size() >= 2) {
      EXPECT_EQ(G::MessageText, Text(texts::UnlockSeveralKinds));
    } else {
      EXPECT_EQ(G::MessageTimer, 0);
    }
  }
  // Silent unlocks write no message; some set the counter to 5.
  Reset();
  SetUp();
  // Rows from the master data could unlock too and write a message of their own.
  for (int32_t k = 0; k < G::BuildingKindCount; ++k) G::BuildingKindUnlockStage[k] = 3;  // none waiting
  const int32_t a = AddKind(61, 2, 1), b = AddKind(122, 2, 1);
  G::GameStage = 2;
  G::MessageTimer = 0;
  G::CountStatistics();
  // Both kinds skip status 2, the announced one. Kind 61 also puts its counter at 5, while kind
  // 122 leaves its counter at 0.
  EXPECT_EQ(G::BuildingKindUnlockStage[a], 3);
  EXPECT_EQ(G::BuildingKindPlacedCount[a], 5);
  EXPECT_EQ(G::BuildingKindUnlockStage[b], 3);
  EXPECT_EQ(G::BuildingKindPlacedCount[b], 0);
  EXPECT_EQ(G::MessageTimer, 0);
}

TEST_F(Weekly, RoleRowsAboveFourAreCountedByTheirIds) {
  // Rule 36 (kind 6) needs one role row whose id is above 4 and has walkers, stage 1, money 800.
  G::BuildingKindUnlockStage[KindRow(6)] = 1;
  G::GameStage = 1;
  G::Money = 800;
  Walker(0, 7);  // character 7: role row 0, id 0
  G::CountStatistics();
  EXPECT_EQ(G::BuildingKindUnlockStage[KindRow(6)], 1);
  // Row 1 lies below 4 but its id 35 does not, so the rule passes only if ids are compared and not
  // row numbers. Stage and money were already met in the first call.
  G::CharacterFlag[7] = 1;  // role row 1, id 35
  G::CountStatistics();
  EXPECT_EQ(G::BuildingKindUnlockStage[KindRow(6)], 2);
}

TEST_F(Weekly, TheKindStateCheckTestsTheStateFirst) {
  struct Case {
    int32_t state, counter, stateAfter, counterAfter;
    texts::Key message;  // SeparatorText: none
  };
  // A state of 1 or 2 becomes 3 with the state message, whatever the counter is. The 5 is added
  // only to a counter that is not negative: 2 becomes 7, -1 stays. State 3 with -1 and state 0
  // change nothing and write no message.
  const Case cases[] = {{3, 2, 3, 7, texts::KindCounterMessage}, {2, 0, 3, 5, texts::KindStateMessage},
                        {1, -1, 3, -1, texts::KindStateMessage},  {3, -1, 3, -1, texts::SeparatorText},
                        {0, 2, 0, 2, texts::SeparatorText}};
  for (const Case& c : cases) {
    // The kind is added in the first case only and its row reused later. A row of 0 can also mean
    // an unknown id, so the id stored there is checked before adding.
    const int32_t row = G::BuildingKindRowOfId[89] == 0 && G::BuildingKindId[0] != 89 ? AddKind(89, 2, c.state)
                                                                                        : G::BuildingKindRowOfId[89];
    G::BuildingKindUnlockStage[row] = static_cast<int8_t>(c.state);
    G::BuildingKindPlacedCount[row] = static_cast<int8_t>(c.counter);
    G::MessageTimer = 0;
    G::CheckBuildingState(89, 5);
    EXPECT_EQ(G::BuildingKindUnlockStage[row], c.stateAfter) << c.state << " " << c.counter;
    EXPECT_EQ(G::BuildingKindPlacedCount[row], c.counterAfter) << c.state << " " << c.counter;
    if (c.message.Index == texts::SeparatorText.Index) {
      EXPECT_EQ(G::MessageTimer, 0);
    } else {
      EXPECT_EQ(G::MessageText, G::GetTextWith(Text(c.message), "Kind89"));
    }
  }
}

TEST_F(Weekly, TableJRowsUnlockInOrderWithOneMessage) {
  // Ten rows, ids 9 down to 0, all waiting.
  G::TableJCount = 10;
  for (int32_t row = 0; row < 10; ++row) {
    // Ids run against the rows, so id n sits in row 9 - n and a mix-up of the two shows in the
    // results.
    G::TableJId[row] = 9 - row;
    G::TableJRowOfId[9 - row] = row;
    G::TableJUnlock[row] = 1;
    G::TableJTextKey[row] = rt::String::FromUtf8("Plan" + std::to_string(9 - row));
  }
  Walker(0, 0);
  Walker(1, 0, 2);  // not counted
  G::RoleId[G::CharacterFlag[0]] = 18;
  G::CountByCategory();
  EXPECT_EQ(G::RoleActorCounts[18], 1);
  // Ids 0, 1, 2 without a condition, then 4 by its role count.
  ASSERT_EQ(G::HistoryCount, 4);
  // The buffer stores rows, in the order of their ids: id 0 is row 9 and comes first, id 4 is row
  // 5 and comes last.
  EXPECT_EQ(G::HistoryBuffer[0], 9);
  EXPECT_EQ(G::HistoryBuffer[3], 5);
  for (int32_t id : {0, 1, 2, 4}) EXPECT_EQ(G::TableJUnlock[9 - id], 2) << id;
  EXPECT_EQ(G::TableJUnlock[9 - 3], 1);
  // Four rows opened, but the message names only the first, id 0.
  EXPECT_EQ(G::MessageText, G::GetTextWith(Text(texts::TableJUnlocked), "Plan0"));
  // Nothing new: no message; a negative stage blocks every unlock.
  G::MessageTimer = 0;
  G::CountByCategory();
  EXPECT_EQ(G::HistoryCount, 0);
  EXPECT_EQ(G::MessageTimer, 0);
  G::TableJUnlock[9 - 3] = 1;
  // Gives two different role ids above 4, 40 and 41, an active walker each. With 18 as the only
  // such id, id 3 stayed waiting.
  G::RoleId[G::CharacterFlag[0]] = 40;
  G::RoleId[1] = 41;
  G::CharacterFlag[1] = 1;
  Walker(2, 1);
  // The role condition is met by now, so only the stage of -1 can hold the row back; stage 0 lets
  // it open.
  G::GameStage = -1;
  G::CountByCategory();
  EXPECT_EQ(G::TableJUnlock[9 - 3], 1);
  G::GameStage = 0;
  G::CountByCategory();
  EXPECT_EQ(G::TableJUnlock[9 - 3], 2);  // m = 2 role ids above 4
}

TEST_F(Weekly, TheSeasonFollowsTheMonthAndSwapsItsImages) {
  // Each image is an object of its own, so comparing pointers tells which index was picked.
  // Sixteen are enough for the highest index read here, 12.
  auto pack = [](int32_t n) {
    auto p = rt::New<vmf::SpritePack>();
    rt::Array<rt::Ref<vmf::PixelImage>> images(n);
    for (int32_t i = 0; i < n; ++i) images[i] = rt::New<vmf::PixelImage>();
    p->set_Images(images);
    return p;
  };
  App().ResourcePack10 = pack(16);
  App().ResourcePack12 = pack(16);
  struct Case {
    int32_t week, previous, season;
    bool swapsKind3;
  };
  // With 4 weeks to a month and 12 months to a year, week 20 is month 5 and season 1. Weeks 47, 48
  // and 52 are months 11, 0 and 1, so season 3 runs across the turn of the year, and week 56
  // begins season 0 again.
  const Case cases[] = {{0, 0, 3, true}, {8, 0, 0, false}, {47, 3, 3, false}, {48, 3, 3, false},
                        {20, 3, 1, true}, {40, 1, 2, true}, {52, 3, 3, false}, {56, 3, 0, true}};
  for (const Case& c : cases) {
    G::Week = c.week;
    G::PreviousSeason = c.previous;
    // Emptied first so that an assignment shows. This image is set only when the season differs
    // from the previous one, while the images checked further down are set on every call.
    G::ImagesField14 = nullptr;
    G::ImageWorldA = nullptr;
    G::UpdateSeason();
    EXPECT_EQ(G::Season, c.season) << c.week;
    // The new season is stored as the previous one, so a second call in the same season would not
    // swap again.
    EXPECT_EQ(G::PreviousSeason, c.season);
    EXPECT_EQ(G::ImagesField14.Get() == App().ResourcePack12->get_Images()[c.season].Get(), c.swapsKind3) << c.week;
    if (!c.swapsKind3) {
      EXPECT_TRUE(G::ImagesField14.IsNull());
    }
    // Seasons 0 and 1 share world image 0, season 2 uses image 2 and season 3 image 1. The other
    // images only tell season 3 from the rest.
    const int32_t world = c.season == 2 ? 2 : c.season == 3 ? 1 : 0;
    EXPECT_EQ(G::ImageWorldA.Get(), App().ResourcePack10->get_Images()[world].Get()) << c.week;
    EXPECT_EQ(G::ImagesField01.Get(), App().ResourcePack10->get_Images()[c.season == 3 ? 4 : 3].Get());
    EXPECT_EQ(G::ImagesField15.Get(), App().ResourcePack12->get_Images()[c.season == 3 ? 5 : 4].Get());
    EXPECT_EQ(G::SeasonalImages[5].Get(), App().ResourcePack10->get_Images()[c.season == 3 ? 12 : 11].Get());
  }
}

}  // namespace
}  // namespace game
