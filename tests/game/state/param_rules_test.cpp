// The parameter rules, each over a table of its edge cases.
#include <gtest/gtest.h>

#include <vector>

#include "game/state/state_text.h"
#include "tests/game/support/fresh_record.h"

namespace {

using G = game::GameMain;
using ParamRules = game_test::FreshRecord;

// GetKindParam caps the stored value at 100 and writes it back, then adds the bonus of the kind's
// current level and caps the sum at 100. So 120 becomes 100 and 100 - 30 gives 70, while 90 + 20 =
// 110 gives 100.
TEST_F(ParamRules, KindParamClampsStoredValueInPlace) {
  G::BuildingKindLevel[3] = 2;
  G::BuildingKindParams[3][1] = 120;
  G::TableEParamBonus[3][1][2] = -30;
  EXPECT_EQ(G::GetKindParam(3, 1), 70);
  EXPECT_EQ(G::BuildingKindParams[3][1], 100);
  G::BuildingKindParams[3][0] = 90;
  G::TableEParamBonus[3][0][2] = 20;
  EXPECT_EQ(G::GetKindParam(3, 0), 100);
  G::BuildingKindParams[3][2] = 10;
  G::TableEParamBonus[3][2][2] = -15;
  EXPECT_EQ(G::GetKindParam(3, 2), -5);  // no lower bound
  // Index 5 reads column 1 of the extras, where the cap is 5 and not 100: 4 + 3 = 7 gives 5.
  // Indices outside both groups, such as 8 and -1, give 0 and do not raise.
  G::BuildingKindExtras[3][1] = 4;
  G::TableEExtraBonus[3][1][2] = 3;
  EXPECT_EQ(G::GetKindParam(3, 5), 5);
  G::BuildingKindExtras[3][0] = -2;
  EXPECT_EQ(G::GetKindParam(3, 4), -2);
  EXPECT_EQ(G::GetKindParam(3, 8), 0);
  EXPECT_EQ(G::GetKindParam(3, -1), 0);
  // GetKindValue takes a kind id and goes through the row map, whereas GetKindParam takes the row
  // itself.
  G::BuildingKindRowOfId[44] = 3;
  G::BuildingKindUnlockStage[3] = -1;
  EXPECT_EQ(G::GetKindValue(44), -1);  // sign-extended
}

TEST_F(ParamRules, LevelledValueRounding) {
  struct Case {
    int32_t level, base, result;
  };
  // Results above 100 are cut down to tens and capped at 500, and negative ones become 0. At level
  // 5 the base 60 is scaled to 140 percent, and the resulting 84 is not rounded because it is
  // below 100.
  for (const Case& k : std::vector<Case>{{0, 101, 100}, {5, 60, 84}, {0, 123, 120}, {0, 100, 100}, {100, 900, 500},
                                         {0, -10, 0}}) {
    G::CompanyLevel = k.level;
    G::BuildingKindQuad[2][1] = static_cast<int16_t>(k.base);
    EXPECT_EQ(G::GetLevelledValue(2, 1), k.result) << k.level << "/" << k.base;
  }
  G::CompanyLevel = 3;
  // Index 4 works from half the price and not from the quad columns: 1001 / 2 = 500, and level 3
  // scales it to 130 percent. The result 650 shows that the cap of 500 does not apply here.
  G::BuildingKindPrice[2] = 1001;
  EXPECT_EQ(G::GetLevelledValue(2, 4), 130 * 500 / 100);
  G::BuildingKindPrice[2] = -400;
  EXPECT_EQ(G::GetLevelledValue(2, 4), 0);
  EXPECT_EQ(G::GetLevelledValue(2, 5), 0);
}

TEST_F(ParamRules, RankMarkersAndLevelClamp) {
  G::BuildingKind[9] = 4;
  G::BuildingKindLevel[4] = 7;
  G::TableEGridB[4][0] = 12;  // grade 3
  G::TableEGridB[4][4] = 20;
  G::BuildingKindTableField01[4] = 2;  // bonus 3
  G::BuildingKindRank[4] = 1;
  G::TableCCount = 2;
  G::TableCTotalBonus[0] = 50;
  G::BuildingsField16[9][0] = 1;
  // The set flag of building 9 brings in the total bonus of row 0, 100 + 50 = 150 percent. The sum
  // is grid B 20, grade 3 times bonus 3, and rank 1, so 150 * 30 / 100 = 45.
  EXPECT_EQ(G::ComputeRank(9), 150 * (20 + 9 + 1) / 100);
  // Level 7 was cut to 4, the last grid column, and written back. The cases below rely on this
  // when they set column 4.
  EXPECT_EQ(G::BuildingKindLevel[4], 4);
  EXPECT_EQ(G::LastRank, 45);
  EXPECT_EQ(G::SimTraceMarker, 734240);
  struct Case {
    int32_t gridB, result;  // with s = 100, grade 1, no bonus, no rank
  };
  G::BuildingsField16[9][0] = 0;
  G::BuildingKindTableField01[4] = 0;
  G::BuildingKindRank[4] = 0;
  // Results are held between 1 and 99, so 100 and 101 both give 99, and 0 and -5 both give 1.
  for (const Case& k : std::vector<Case>{{99, 99}, {100, 99}, {101, 99}, {98, 98}, {2, 2}, {1, 1}, {0, 1}, {-5, 1}}) {
    G::TableEGridB[4][0] = 0;
    G::TableEGridB[4][4] = k.gridB;  // grade 1 adds nothing without a bonus
    EXPECT_EQ(G::ComputeRank(9), k.result) << k.gridB;
  }
  // A product of exactly 10,000 gives 99; one of 150 gives 1.
  G::TableEGridB[4][4] = 100;
  EXPECT_EQ(G::ComputeRank(9), 99);
  G::TableCTotalBonus[0] = 50;
  G::BuildingsField16[9][0] = 1;
  // 150 * 1 / 100 is 1.5, which truncates to 1.
  G::TableEGridB[4][4] = 1;
  EXPECT_EQ(G::ComputeRank(9), 1);
}

TEST_F(ParamRules, QualifiedParams) {
  G::ActorCharacter[2] = 6;
  G::CharacterActor[6] = -1;
  for (int32_t i = 0; i < 4; ++i) G::RoleRequirements[1][i] = 50;
  struct Case {
    std::vector<int16_t> params;
    int32_t result;
  };
  // Against a requirement of 50 a parameter of 42 counts and one of 41 does not. None, two and
  // three that count give 5, 10 and 15 whatever their size: three 100s score the same 15 as three
  // 42s. The values themselves matter once all four count, as 31, 67 and 79 show.
  for (const Case& k : std::vector<Case>{{{42, 42, 42, 10}, 15},
                                         {{41, 41, 41, 41}, 5},
                                         {{100, 100, 100, 10}, 15},
                                         {{42, 42, 42, 42}, 31},
                                         {{70, 70, 70, 70}, 79},
                                         {{50, 50, 50, 70}, 67},
                                         {{0, 0, 0, 0}, 5},
                                         {{42, 42, 0, 0}, 10}}) {
    for (int32_t i = 0; i < 4; ++i) G::CharacterBaseParams[6][i] = k.params[i];
    EXPECT_EQ(G::CountQualifiedParams(2, 1), k.result) << k.params[0] << "," << k.params[3];
  }
}

TEST_F(ParamRules, CompositeValue) {
  G::ActorCharacter[1] = 4;
  G::CharacterBaseValue[4] = 30;
  G::ActorsField40[1] = 3;  // bonus 4
  EXPECT_EQ(G::GetCompositeValue(1, 0), 34);
  G::ActorsField36 = rt::Array<rt::Array<int8_t>>();  // row 0 never reads the flags
  EXPECT_EQ(G::GetCompositeValue(1, 0), 34);
  // The flag array was replaced by a null one above, so the record is built anew before a row
  // other than 0 is read; the actor and character values have to be set again too.
  G::InitializeRecord();
  G::ActorCharacter[1] = 4;
  G::CharacterBaseValue[4] = 30;
  G::ActorsField40[1] = 3;
  // Without its flag a row gives 0, whatever the base value and bonus are.
  EXPECT_EQ(G::GetCompositeValue(1, 2), 0);
  G::ActorsField36[1][2] = 1;
  G::TableGCompositeBonus[2] = 990;
  // 30 + 4 + 990 = 1024 is capped at 999.
  EXPECT_EQ(G::GetCompositeValue(1, 2), 999);
  G::CharacterBaseValue[4] = 0;
  G::TableGCompositeBonus[2] = 0;
  EXPECT_EQ(G::GetCompositeValue(1, 2), 0);  // no level bonus on a base of 0
  G::TableJId[1] = 0;
  // A selected TableJ row whose id is 0 adds 10, even on a base of 0. The selection goes back to
  // -1 below so that the 10 does not enter the bonus cases.
  G::SelectedTableJRow = 1;
  EXPECT_EQ(G::GetCompositeValue(1, 2), 10);
  const int32_t bonus[][2] = {{0, 0}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {10, 6}, {11, 8}};
  G::SelectedTableJRow = -1;
  // A base of 1 is the smallest that lets the level bonus count.
  G::CharacterBaseValue[4] = 1;
  for (const auto& [x, b] : bonus) {
    G::ActorsField40[1] = static_cast<int8_t>(x);
    EXPECT_EQ(G::GetCompositeValue(1, 0), 1 + b) << x;
  }
}

TEST_F(ParamRules, StepBonusAndGrade) {
  // Neighbouring pairs such as 10 and 11, or 28 and 29, pin the edges of the steps. The two ends
  // differ: values below 0 still give -5, but 101 gives 0 and not 10.
  const int32_t steps[][2] = {{-3, -5}, {0, -5}, {10, -5}, {11, -4}, {28, -2}, {29, -1}, {44, 0}, {45, 1},
                              {55, 2},  {60, 3}, {72, 4},  {87, 5},  {91, 6},  {93, 7},  {95, 8}, {98, 9},
                              {99, 10}, {100, 10}, {101, 0}};
  for (const auto& [v, b] : steps) EXPECT_EQ(G::StepBonus(v), b) << v;
  G::TableJQuadB[3][2] = 55;  // 80 % is 44
  // At or above 55 the grade is 0, from 44 to 54 it is 1, and below 44 it is 2.
  const int32_t grades[][2] = {{55, 0}, {60, 0}, {54, 1}, {44, 1}, {43, 2}};
  for (const auto& [v, g] : grades) EXPECT_EQ(G::GradeTableJValue(3, 2, v), g) << v;
  G::TableGCompositeBonus[1] = 42;
  EXPECT_EQ(G::GetTableGValueText(1), game::Text(game::texts::TableGValuePrefix) + rt::String("42"));
  // 999 marks an entry without a value, so the text takes no number from it.
  G::TableGCompositeBonus[1] = 999;
  EXPECT_EQ(G::GetTableGValueText(1), game::Text(game::texts::TableGNoValue));
}

TEST_F(ParamRules, ParamDeltasSixteenBitsUpperClampOnly) {
  G::ActorCharacter[3] = 5;
  G::CharacterBaseParams[5][0] = 90;
  G::CharacterParams[5][1] = 10;
  G::CharacterParams[5][3] = 32767;
  G::AddParamDeltas(20, 0, 0, 0, 0, -30, 0, 1, 3);  // inactive: nothing
  EXPECT_EQ(G::CharacterBaseParams[5][0], 90);
  G::ActorActive[3] = 1;
  // The first four deltas go to the base parameters and the next four to the other set; the last
  // argument is the actor, through which the character is found. 90 + 20 is capped to 100, and 10
  // - 30 stays at -20 as there is no lower bound.
  G::AddParamDeltas(20, 0, 0, 0, 0, -30, 0, 1, 3);
  EXPECT_EQ(G::CharacterBaseParams[5][0], 100);
  EXPECT_EQ(G::CharacterParams[5][1], -20);
  EXPECT_EQ(G::CharacterParams[5][3], -32768);  // wrapped in 16 bits, below the clamp
}

}  // namespace
