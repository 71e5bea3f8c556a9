/*
 * Registers master data rows through GameMain and compares the static columns with values worked
 * out by hand. Rows are appended to parallel arrays, and a row-of-id map leads from an id back to
 * its row, so a check looks up the row first and then reads the columns there. The
 * FixtureSetRecord tests start without rows and add their own or call InitMasterData, while the
 * MasteredRecord test reads a set that is already registered. They share the static record, so the
 * language, the installed set and GameRunning have to be in place before InitMasterData runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/text/language.h"
#include "game/state/game_main.h"
#include "game/state/master_data.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"
#include "tests/game/support/master_record.h"

namespace game {
namespace {

using game_test::FixtureSetRecord;
using game_test::MasteredRecord;

// Passes on just the inputs that feed the derived columns; the other arguments are constants, so a
// difference between two kinds comes from one of these parameters.
void AddKind(int32_t id, int32_t price, int32_t counted, int32_t height, int32_t footprint, int32_t stageTicks) {
  GameMain::AddBuildingKind(id, "K", price, 0, 0, 0, counted, 0, 3, 0, 0, 60, height, footprint, stageTicks, 0, 0, 0,
                            0);
}

TEST_F(FixtureSetRecord, BuildingKindDerivedColumns) {
  struct Case {
    int32_t price, counted, height, footprint, stageTicks;
    int32_t step, placedCount, anchorX, top, stage;
  };
  // The cases sit on both sides of the limits. Price 499 gives step 100 and 500 gives 300; 999
  // stays at 300 and 1000 gives 1000; 2999 stays at 1000 and 3000 gives 2000. Footprints 0 to 3
  // take 15, 20, 20 and 30 off the height to get the top, so height 72 with footprint 3 gives 42,
  // while footprint 7 gives 0. Nonzero stage ticks have their last digit raised to 9: 150 and 152
  // both become 159, but 0 stays 0.
  const Case cases[] = {
      {499, 0, 40, 0, 0, 100, -1, 0, 25, 0},   {500, 1, 51, 1, 1, 300, 0, -15, 31, 9},
      {999, 0, 51, 2, 9, 300, -1, 15, 31, 9},  {1000, 0, 72, 3, 10, 1000, -1, 0, 42, 19},
      {2999, 0, 60, 0, 166, 1000, -1, 0, 45, 169}, {3000, 0, 60, 0, 150, 2000, -1, 0, 45, 159},
      {3000, 0, 60, 7, 152, 2000, -1, 0, 0, 159},
  };
  int32_t id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(id);
    AddKind(id, c.price, c.counted, c.height, c.footprint, c.stageTicks);
    const int32_t row = GameMain::BuildingKindRowOfId[id];
    EXPECT_EQ(GameMain::BuildingKindId[row], id);
    EXPECT_EQ(GameMain::BuildingKindPriceStep[row], c.step);
    EXPECT_EQ(GameMain::BuildingKindPlacedCount[row], c.placedCount);
    EXPECT_EQ(GameMain::BuildingKindAnchorX[row], c.anchorX);
    EXPECT_EQ(GameMain::BuildingKindAnchorY[row], 0);
    EXPECT_EQ(GameMain::BuildingKindTop[row], c.top);
    EXPECT_EQ(GameMain::BuildingKindStageTicks[row], c.stage);
    EXPECT_EQ(GameMain::BuildingKindAvailable[row], 1);
    ++id;
  }
  EXPECT_EQ(GameMain::BuildingKindCount, 7);
}

TEST_F(FixtureSetRecord, SignedByteColumnsStoreTheLowEightBits) {
  // 255 does not fit a signed byte and reads back as 255 - 256 = -1. In the same way the 200 below
  // becomes 200 - 256 = -56, while -5 fits and is kept.
  GameMain::AddBuildingKind(5, "K", 1, 255, 0, 0, 0, 0, 1, 0, 255, 60, 40, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(GameMain::BuildingKindUnlockStage[0], -1);
  EXPECT_EQ(GameMain::BuildingKindUpkeepCategory[0], -1);
  GameMain::AddCharacter(3, "Name", 0, 0, 0, 0, 0, static_cast<int8_t>(200), -5, 0, 0);
  EXPECT_EQ(GameMain::CharacterBaseParams[0][0], -56);
  EXPECT_EQ(GameMain::CharacterParams[0][1], -5);
  EXPECT_EQ(GameMain::CharacterState[0], 2);
  EXPECT_EQ(GameMain::CharacterActor[0], -1);
}

TEST_F(FixtureSetRecord, KindLevelInterpolation) {
  // Weights of the fixture set: A 25 50 75 100, B 20 45 70 100.
  AddKind(30, 100, 0, 40, 0, 0);
  // After the kind id come the grid A value, four parameter bonuses, the grid B value and four
  // extra bonuses. The first row of a kind fills level 0 and the second fills level 4; levels
  // between are first + weight * (second - first) / 100.
  GameMain::AddTableERow(30, 5, 0, 10, -10, 4, 100, 0, 1, 2, 3);
  GameMain::AddTableERow(30, 65, 20, 10, 10, 4, 200, 5, 1, -2, 3);
  const int32_t k = GameMain::BuildingKindRowOfId[30];
  // 5 + 25%*60 = 20; 5 + 50%*60 = 35 -> 30; 5 + 75%*60 = 50; 65 -> 60.
  const int32_t gridA[5] = {5, 20, 30, 50, 60};
  // Grid B follows the B weights and is not cut to tens: 100 + 45*100/100 stays 145.
  const int32_t gridB[5] = {100, 120, 145, 170, 200};
  for (int32_t j = 0; j < 5; ++j) {
    EXPECT_EQ(GameMain::TableEGridA[k][j], gridA[j]) << j;
    EXPECT_EQ(GameMain::TableEGridB[k][j], gridB[j]) << j;
  }
  EXPECT_EQ(GameMain::TableEParamBonus[k][0][1], 4);   // 0 + 20*20/100
  EXPECT_EQ(GameMain::TableEParamBonus[k][2][2], -1);  // -10 + 45*20/100 = -1
  EXPECT_EQ(GameMain::TableEParamBonus[k][3][4], 4);
  // Integer division drops the fraction towards zero: 350/100 gives 3 here, and -80/100 gives 0 in
  // the next check.
  EXPECT_EQ(GameMain::TableEExtraBonus[k][0][3], 3);   // 70*5/100
  EXPECT_EQ(GameMain::TableEExtraBonus[k][2][1], 2);   // 2 + 20*(-4)/100 truncates to 2
  EXPECT_EQ(GameMain::TableEExtraBonus[k][2][4], -2);

  // Rounding of grid A: 9 stays 9, 15 becomes 10, 1999 becomes 1990, negatives stay.
  struct Case {
    int32_t from, to, level1;
  };
  const Case cases[] = {{9, 9, 9}, {15, 15, 10}, {1999, 1999, 1990}, {0, -44, -11}};
  int32_t id = 40;
  for (const Case& c : cases) {
    AddKind(id, 100, 0, 40, 0, 0);
    GameMain::AddTableERow(id, c.from, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    GameMain::AddTableERow(id, c.to, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Positive cases read level 4, where the weight is 100 and the second row's value shows
    // nothing but the rounding. The case that starts at 0 reads level 1 instead, 25 * -44 / 100 =
    // -11.
    EXPECT_EQ(GameMain::TableEGridA[GameMain::BuildingKindRowOfId[id]][c.from == 0 ? 1 : 4], c.level1) << c.from;
    ++id;
  }
}

TEST_F(FixtureSetRecord, KindLevelRepeatsAndUnregisteredKinds) {
  AddKind(7, 100, 0, 40, 0, 0);  // row 0
  AddKind(8, 100, 0, 40, 0, 0);  // row 1
  GameMain::AddTableERow(8, 50, 1, 1, 1, 1, 60, 1, 1, 1, 1);
  const int32_t k = GameMain::BuildingKindRowOfId[8];
  // With one row registered there is no second end to interpolate to, so levels 1 to 4 stay 0.
  for (int32_t j = 1; j < 5; ++j) {
    EXPECT_EQ(GameMain::TableEGridA[k][j], 0);
    EXPECT_EQ(GameMain::TableEGridB[k][j], 0);
    EXPECT_EQ(GameMain::TableEParamBonus[k][0][j], 0);
  }
  GameMain::AddTableERow(8, 100, 1, 1, 1, 1, 60, 1, 1, 1, 1);
  const int32_t level2 = GameMain::TableEGridA[k][2];
  // A third registration changes nothing.
  GameMain::AddTableERow(8, 9000, 9, 9, 9, 9, 9000, 9, 9, 9, 9);
  EXPECT_EQ(GameMain::TableEGridA[k][0], 50);
  EXPECT_EQ(GameMain::TableEGridA[k][2], level2);
  // The counter goes up for the ignored third row as well, so it counts registrations and not
  // stored rows.
  EXPECT_EQ(GameMain::TableERowsOfKind[k], 3);
  // An unregistered kind id lands on row 0.
  GameMain::AddTableERow(23, 77, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Row 0 belongs to kind 7, which had no table row yet, so 77 becomes its level 0 value. Unused
  // map entries hold 0, which cannot be told apart from a kind that really sits in row 0.
  EXPECT_EQ(GameMain::TableEGridA[0][0], 77);
  for (int32_t id : {23, 25, 51, 60}) EXPECT_EQ(GameMain::BuildingKindRowOfId[id], 0) << id;
}

TEST_F(FixtureSetRecord, RowBeyondCapacityRaisesWithEarlierStoresKept) {
  // A count equal to the capacity makes the next row the first one past the columns. The id map is
  // written before the columns and the count is raised after them, so the failed call leaves a map
  // entry for that row but an unchanged count.
  GameMain::BuildingKindCount = GameMain::BuildingKindCapacity;
  EXPECT_THROW(AddKind(12, 100, 0, 40, 0, 0), rt::IndexOutOfRangeException);
  EXPECT_EQ(GameMain::BuildingKindRowOfId[12], static_cast<int16_t>(GameMain::BuildingKindCapacity));
  EXPECT_EQ(GameMain::BuildingKindCount, GameMain::BuildingKindCapacity);
  // An id outside the id map fails before any store.
  GameMain::BuildingKindCount = 0;
  EXPECT_THROW(AddKind(150, 100, 0, 40, 0, 0), rt::IndexOutOfRangeException);
  EXPECT_EQ(GameMain::BuildingKindCount, 0);
}

TEST_F(FixtureSetRecord, InitMasterDataNamesTheFailingTableAndRow) {
  MasterDataSet bad = FixtureMasterData();
  // The fixture's eight roles take rows 0 to 7, so the added role is row 8 in the message. Its id
  // 200 lies outside the role id map.
  bad.roles.push_back({200, "Bad", 1, {0, 0, 0, 0}, {0, 0, 0, 0}});
  InstallMasterData(&bad);
  try {
    GameMain::InitMasterData();
    FAIL() << "no failure";
  } catch (const rt::IndexOutOfRangeException& e) {
    EXPECT_NE(e.Message().ToUtf8().find("roles row 8"), std::string::npos) << e.Message().ToUtf8();
  }
  // The rows before the failing one stay registered.
  EXPECT_EQ(GameMain::RoleCount, 8);
  // All 13 building kinds are present because they are registered ahead of the roles.
  EXPECT_EQ(GameMain::BuildingKindCount, 13);
}

TEST_F(MasteredRecord, InitMasterDataRegistersTheSetWithItsSettings) {
  const MasterDataSet& set = FixtureMasterData();
  EXPECT_EQ(GameMain::LabelCount, 4);
  EXPECT_EQ(GameMain::BuildingKindCount, 13);
  EXPECT_EQ(GameMain::BuildingKindAvailable[KindRow(9)], 2);
  EXPECT_EQ(GameMain::BuildingKindAvailable[KindRow(8)], 1);
  EXPECT_EQ(GameMain::TableCCount, 32);
  // Rows follow the order of the data and not the ids: id 19 sits in the last row, 31, while id 20
  // sits in row 19.
  EXPECT_EQ(GameMain::TableCId[31], 19);
  EXPECT_EQ(GameMain::TableCRowOfId[19], 31);
  EXPECT_EQ(GameMain::TableCRowOfId[20], 19);
  EXPECT_EQ(GameMain::RoleTableField06[0], 1);
  EXPECT_EQ(GameMain::RoleTableField08[95], -1);
  EXPECT_EQ(GameMain::RoleTableField10[0], -1);
  EXPECT_EQ(GameMain::ProgressField14[2], -10000);
  EXPECT_TRUE(GameMain::BuildingName[399].IsEmpty());
  // The six starting roles, by character id and role id.
  const int32_t starts[6][2] = {{2, 35}, {3, 20}, {5, 40}, {11, 38}, {12, 66}, {92, 50}};
  // CharacterFlag holds a role's row and not its id, so both sides go through their row-of-id
  // maps.
  for (const auto& s : starts)
    EXPECT_EQ(GameMain::CharacterFlag[GameMain::CharacterRowOfId[s[0]]], GameMain::RoleRowOfId[s[1]]) << s[0];
  EXPECT_EQ(GameMain::CharacterFlag[GameMain::CharacterRowOfId[36]], 0);
  EXPECT_EQ(GameMain::CharacterRowOfId[35], 0);
  EXPECT_EQ(GameMain::CharacterName[0], GameScreenBase::GetText("Aki") + Text(texts::CharacterNameSuffix));
  // Sprite frames: each group starts at its first frame number; the gaps stay zero.
  EXPECT_EQ(GameMain::SpriteFrameRows[16][0], 1);
  EXPECT_EQ(GameMain::SpriteFrameRows[281][0], 18);
  EXPECT_EQ(GameMain::SpriteFrameRows[12][14], 0);
  EXPECT_EQ(GameMain::SpriteFrameRows[90][14], 2);
  // Frame numbers index the rows directly, so the count is the highest number, 281, plus one, gaps
  // included.
  EXPECT_EQ(GameMain::SpriteFrameCount, 282);
  EXPECT_EQ(GameMain::TableMCount, 5);
  EXPECT_EQ(GameMain::TableMTextKey2[4], rt::String::FromUtf8(set.tableM[4].textKey2));
  EXPECT_EQ(GameMain::TableGRowOfId[14], 14);
  EXPECT_EQ(GameMain::TableIRowOfId[3], 2);
  EXPECT_EQ(GameMain::TableJTextKey3[2], "PlanAsk2");
  // No game runs: no map was loaded.
  EXPECT_TRUE(TerrainDecorCalls::Tiles.empty());
}

TEST_F(FixtureSetRecord, LabelLayoutFollowsTheLanguage) {
  for (int32_t language : {0, 1}) {
    Reset();
    // InitMasterData picks the label rows by the language at the time of the call, so the language
    // has to be set first.
    vmf::Language::ForcedIndex = language;
    GameMain::InitMasterData();
    const MasterDataSet& set = FixtureMasterData();
    const auto& rows = language == 0 ? set.labelsBase : set.labelsOther;
    // The last label is stored apart from the other rows and is registered behind them, at index
    // 3.
    const LabelRow& last = language == 0 ? set.lastLabelBase : set.lastLabelOther;
    ASSERT_EQ(GameMain::LabelCount, 4);
    EXPECT_EQ(GameMain::LabelY[1], rows[1].y) << language;
    EXPECT_EQ(GameMain::LabelX[3], last.x) << language;
    EXPECT_EQ(GameMain::LabelTextKey[2], "");
  }
}

TEST_F(FixtureSetRecord, InitMasterDataLoadsMapZeroOnlyWhileAGameRuns) {
  MasterDataSet set = FixtureMasterData();
  set.maps[0] = set.maps[5];
  InstallMasterData(&set);
  // The flag has to be up before the call: with no game running InitMasterData loads no map.
  GameMain::GameRunning = 1;
  GameMain::InitMasterData();
  EXPECT_EQ(GameMain::CurrentMapId, 0);
  EXPECT_EQ(GameMain::ScrollX, 10);
  EXPECT_EQ(GameMain::ScrollY, 330);
}

}  // namespace
}  // namespace game
