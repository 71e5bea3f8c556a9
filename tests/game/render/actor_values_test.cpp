// The face and body of a walker, and a character's effective parameter.
#include <gtest/gtest.h>

#include "game/state/game_main.h"
#include "runtime/exceptions.h"
#include "tests/game/support/fresh_record.h"

namespace game_test {
namespace {

using G = game::GameMain;

class ActorValues : public FreshRecord {
 protected:
  // Walker 3 of character 5 (face 12, body 7), home building slot 9 of kind row 4 of the class.
  void Walker(int32_t homeClass, int32_t classByte, int32_t characterBody, int32_t state) {
    G::ActorCharacter[3] = 5;
    G::CharacterValue[5] = 12;
    G::CharacterIcon[5] = 7;
    G::CharacterType[5] = static_cast<int8_t>(classByte);
    G::CharacterBody[5] = static_cast<int8_t>(characterBody);
    G::ActorsField26[3] = static_cast<int8_t>(state);
    G::ActorsField13[3] = 9;
    G::BuildingKind[9] = 4;
    G::BuildingKindClass[4] = homeClass;
  }
};

TEST_F(ActorValues, BodyRulesOfClassOneHomesAndTheLookOverride) {
  struct Case {
    int homeClass, classByte, characterBody, state, body;
  };
  const Case cases[] = {
      {1, 2, 0, 0, 26}, {1, 3, 0, 1, 44}, {1, 0, 0, 1, 52}, {1, 1, 0, 2, 53}, {1, 0, 0, 0, 7},
      {1, 0, 0, 3, 7},  {1, 1, 7, 1, 7},  {1, 2, 7, 1, 26}, {1, 4, 0, 1, 7}, {2, 2, 0, 1, 7},
      {3, 0, 0, 1, 7},
  };
  for (const Case& c : cases) {
    Walker(c.homeClass, c.classByte, c.characterBody, c.state);
    G::ValueOverrideActive = 0;
    EXPECT_EQ(G::GetActorIcon(3), c.body)
        << c.homeClass << " " << c.classByte << " " << c.characterBody << " " << c.state;
    EXPECT_EQ(G::GetActorValue(3), 12);
    // While the override is in force every walker shows its face and body, whatever the rules gave.
    G::ValueOverrideActive = 1;
    G::ValueOverride = 60;
    G::IconOverride = 33;
    EXPECT_EQ(G::GetActorIcon(3), 33);
    EXPECT_EQ(G::GetActorValue(3), 60);
  }
  G::ValueOverrideActive = -4;
  EXPECT_EQ(G::GetActorValue(3), 12);
}

TEST_F(ActorValues, WalkerWithoutHomeKeepsItsOwnBody) {
  Walker(1, 0, 0, 1);
  G::ActorsField13[3] = -1;
  EXPECT_EQ(G::GetActorIcon(3), 7);
  G::ValueOverrideActive = 5;
  G::IconOverride = 40;
  EXPECT_EQ(G::GetActorIcon(3), 40);
  // An actor slot outside the pool is the caller's fault and raises the index failure.
  EXPECT_THROW(G::GetActorIcon(G::ActorCharacter.Length()), rt::IndexOutOfRangeException);
}

TEST_F(ActorValues, CharacterParamBonusesTableJRaiseAndCap) {
  struct Case {
    int base, global, actor, bonusRow, bonus, tableJId, result;
  };
  const Case cases[] = {
      {40, 10, -1, 0, 30, 0, 50},   // no actor: no bonus row
      {40, 10, 2, -1, 30, 0, 50},   // actor without a bonus row
      {40, 10, 2, 1, 30, 0, 80},    // the bonus row's value
      {50, 0, -1, 0, 0, 8, 57},     // 115 % with TableJ id 8
      {86, 0, -1, 0, 0, 8, 98},
      {87, 0, -1, 0, 0, 8, 100},
      {-10, 0, -1, 0, 0, 8, -11},   // truncated toward zero, no lower bound
      {60, 50, -1, 0, 0, 0, 100},   // capped
      {95, 0, -1, 0, 0, 3, 95},     // another TableJ id changes nothing
      {-30, -40, 2, 1, -50, 0, -120},
  };
  for (const Case& c : cases) {
    G::CharacterBaseParams[6][2] = static_cast<int16_t>(c.base);
    G::ParamGlobalBonus[2] = c.global;
    G::CharacterActor[6] = static_cast<int8_t>(c.actor);
    if (c.actor >= 0) G::ActorBonusRow[c.actor] = static_cast<int8_t>(c.bonusRow);
    G::ParamBonusValues[1][2] = c.bonus;
    G::TableJId[4] = c.tableJId;
    G::SelectedTableJRow = c.tableJId != 0 ? 4 : -1;
    EXPECT_EQ(G::GetCharacterParam(6, 2), c.result) << c.base << " " << c.tableJId;
  }
}

}  // namespace
}  // namespace game_test
