// Roles (32, 26) and items (33, 37).
#include "tests/game/windows/menu_c_fixture.h"

namespace game_test {
namespace {

// Drives the role change as two presses. Offer picks role r in state 32, which leads to the priced
// question in state 26; Answer then presses SELECT there. Answer has to follow an Offer whose role
// differs from role 1, since the character's own role leads to a refusal message and not to the
// question.
class Roles : public MenuC {
 protected:
  // Actor 3 shows character 5 in role 1; the list holds roles 0 to 3.
  void SetUp() override {
    // The base setup has to run first, because the lines below build on its state. MenuEntries
    // maps each row to the role of the same number, so a test can use ListCursor as the role.
    MenuC::SetUp();
    G::ActorHighWater = 6;
    G::FreeActorSlot = 3;
    G::ActorActive[3] = 1;
    G::ActorCharacter[3] = 5;
    G::CharacterFlag[5] = 1;
    G::MenuEntryCount = 4;
    for (int32_t i = 0; i < 4; ++i) G::MenuEntries[i] = i;
    G::MenuState = 32;
    G::MenuCursor = 1;
  }
  // The role change window for role r with price byte c.
  void Offer(int32_t r, int32_t c) {
    // The grade is stored as an int8_t, so c must stay within 127. The price shown later is a
    // multiple of this byte.
    G::RoleGrade[r] = static_cast<int8_t>(c);
    G::MenuState = 32;
    G::MenuField14 = 0;
    G::ListCursor = r;
    Frame(S);
  }
  // ListTop 0 is Yes and 1 is No. The score is written after Offer, so the value that decides is
  // this one, whatever opening the window left there.
  void Answer(int32_t score) {
    G::RoleTableField04 = score;
    G::ListTop = 0;
    Frame(S);
  }
};

// With MenuCursor 0, SELECT on a role lists its holders and does not offer a change. UiTextField04
// is the count and UiTextField05 holds actor slots, not character numbers. Slots 1 and 4 hold role
// 2; slot order would give 1, 4, but slot 4 shows character 0 and moves to the front. Slot 3 has
// role 1 and stays out.
TEST_F(Roles, HoldersAreListedCharacterZeroFirst) {
  G::MenuCursor = 0;
  G::ActorActive[1] = 1;
  G::ActorCharacter[1] = 7;
  G::CharacterFlag[7] = 2;
  G::ActorActive[4] = 1;
  G::ActorCharacter[4] = 0;
  G::CharacterFlag[0] = 2;
  G::ActorActive[5] = 2;  // not active as 1
  G::ActorCharacter[5] = 8;
  G::CharacterFlag[8] = 2;
  G::ListCursor = 2;
  Frame(S);
  EXPECT_EQ(G::RoleSelection, 2);
  ASSERT_EQ(G::UiTextField04, 2);
  EXPECT_EQ(G::UiTextField05[0], 4);
  EXPECT_EQ(G::UiTextField05[1], 1);
  EXPECT_EQ(G::MenuState, 19);
  EXPECT_EQ(G::ReturnMenuState, 32);
  // A role nobody holds leaves the list as it is.
  G::MenuState = 32;
  G::MenuCursor = 0;
  // Nobody holds role 3. The holder count still drops from 2 to 0, so it is rebuilt even when the
  // window does not change.
  G::ListCursor = 3;
  Frame(S);
  EXPECT_EQ(G::UiTextField04, 0);
  EXPECT_EQ(G::MenuState, 32);
}

// The price is the grade byte times 2 up to 30, times 3 from 31 to 50 and times 5 from 51: 30
// gives 60, 31 gives 93, 50 gives 150 and 51 gives 255. The loop sits on both sides of each
// border.
TEST_F(Roles, TheOwnRoleIsRefusedAndPricesFollowTheTiers) {
  G::ListCursor = 1;
  Frame(S);
  EXPECT_EQ(G::MenuState, 15);
  EXPECT_EQ(G::MenuField20, 100);
  for (const auto& [c, price] : std::vector<std::pair<int32_t, int32_t>>{{30, 60}, {31, 93}, {50, 150}, {51, 255}}) {
    Offer(2, c);
    EXPECT_EQ(G::MenuState, 26) << c;
    EXPECT_EQ(G::RoleTableField05, price) << c;
    EXPECT_EQ(G::RoleTableField01, 2);
    // MenuField13 0 means the question is still open; a completed answer moves it to 2.
    EXPECT_EQ(G::MenuField13, 0);
  }
}

// Pins the order of the decisions. A first try at a price byte of 40 or less succeeds without a
// draw. Otherwise a score below 30 fails without a roll, a roll below the score succeeds, and a
// failed roll is still rescued when the score is at least 70 and a failure came before. A failure
// then draws once more for the penalty, which is why the number of draws tells the paths apart.
TEST_F(Roles, Outcomes) {
  struct Case {
    const char* name;
    int32_t tries, priceByte, score, streak;
    std::vector<int32_t> replay;
    int32_t success, bounds;
  };
  // Trace for score 60: a roll of 59 succeeds after one draw, while 60 fails and the second number
  // goes to the penalty, making two. With score 29 the 3 is already the penalty draw and the 0
  // stays unused.
  const Case cases[] = {
      {"the first change at 40 always succeeds", 0, 40, 0, 0, {}, 1, 0},
      {"at 41 the score decides", 0, 41, 29, 0, {3, 0}, 0, 1},
      {"a score of 29 never succeeds", 2, 20, 29, 0, {3, 0}, 0, 1},
      {"the roll below the score", 2, 20, 60, 0, {59}, 1, 1},
      {"the roll at the score fails", 2, 20, 60, 0, {60, 0}, 0, 2},
      {"the streak rescue after the draw", 2, 20, 70, 1, {99}, 1, 1},
      {"no rescue at 69", 2, 20, 69, 1, {99, 0}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The test runner calls SetUp once per test, so each row repeats it after Fresh. Without this
    // a row would inherit tries, streak and money from the row before.
    SetUp();
    G::ViewField14 = c.tries;
    G::EventInts200[64] = c.streak;
    G::Money = 100000;
    Offer(2, c.priceByte);
    // Created after Offer, so the counted draws belong to the answer alone.
    RecordingRand rand;
    rand.Replay(c.replay);
    Answer(c.score);
    EXPECT_EQ(G::RoleTableField02, c.success);
    EXPECT_EQ(static_cast<int32_t>(rand.draws.size()), c.bounds);
    EXPECT_EQ(G::MenuField13, 2);
    // Both outcomes count as a try, which ends the free first success for the next change.
    EXPECT_EQ(G::ViewField14, c.tries + 1);
    EXPECT_EQ(G::ProgressField20, -9999);
    // The streak counts failures in a row: a success clears it and a failure adds one.
    if (c.success == 1 && c.streak > 0) EXPECT_EQ(G::EventInts200[64], 0);
    if (c.success == 0) EXPECT_EQ(G::EventInts200[64], c.streak + 1);
  }
}

TEST_F(Roles, PenaltyHitsOneParameterWithItsFloor) {
  struct Case {
    int32_t draw, before, after, k;
  };
  // The loss grows with the value: draw 6 takes 2 from 40 but 6 from 60. A parameter does not fall
  // below 1, so 3 ends at 1 and 1 stays. The row with draw 4 expects 20 to remain untouched.
  const Case cases[] = {{6, 40, 38, 2}, {6, 60, 54, 2}, {7, 3, 1, 3}, {4, 20, 20, 0}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw * 1000 + c.before);
    Fresh();
    SetUp();
    // One earlier try switches off the sure success that a price byte of 20 would otherwise get.
    // The score of 10 then fails without a roll, so the single replayed number is the penalty
    // draw.
    G::ViewField14 = 1;
    G::Money = 100000;
    Offer(2, 20);
    G::CharacterBaseParams[5][c.k] = static_cast<int16_t>(c.before);
    RecordingRand rand;
    rand.Replay({c.draw});
    Answer(10);
    EXPECT_EQ(G::RoleTableField03, c.draw);
    EXPECT_EQ(G::CharacterBaseParams[5][c.k], c.after);
  }
}

// Grade 30 costs 60, one more than the 59 at hand. The message returns to state 26 with the
// question still open, so neither money nor the try is spent on a score that would have won.
TEST_F(Roles, TooLittleMoneyPaysNothing) {
  G::Money = 59;
  Offer(2, 30);
  Answer(100);
  EXPECT_EQ(G::MenuState, 15);
  EXPECT_EQ(G::MenuField20, 52);
  EXPECT_EQ(G::ReturnMenuState, 26);
  EXPECT_EQ(G::Money, 59);
  EXPECT_EQ(G::MenuField13, 0);
}

// Grade 10 costs 20, and as a first try it succeeds even with score 0. The result page ignores
// SELECT until MenuField15 is set; closing it then leaves the character with role 2 and the map
// sprites marked for a redraw.
TEST_F(Roles, TheResultStepWaitsForTheReadyFlag) {
  G::Money = 1000;
  Offer(2, 10);
  Answer(0);
  const int32_t paid = 1000 - G::Money;
  EXPECT_EQ(paid, 20);
  G::MenuField15 = 0;
  Frame(S);
  EXPECT_EQ(G::MenuState, 26);
  G::MenuField15 = 1;
  Frame(Tap);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::CharacterFlag[5], 2);
  EXPECT_EQ(G::MapSpritesDirty, 1);
}

TEST_F(Roles, NoAndTheSoftKeyGoBackToTheList) {
  Offer(2, 10);
  G::ListTop = 0;
  Frame(R);
  EXPECT_EQ(G::ListTop, 1);
  Frame(S);
  EXPECT_EQ(G::MenuState, 32);
  Offer(2, 10);
  Frame(RS);
  EXPECT_EQ(G::MenuState, 32);
  // The list's soft key: back to the character's window.
  Frame(RS);
  EXPECT_EQ(G::MenuState, 6);
}

// Three item rows, each mapped to the item of the same number, four resources at 50 and a price of
// 1 each. Tests change just the values they are about.
class Items : public MenuC {
 protected:
  void SetUp() override {
    MenuC::SetUp();
    G::TableIField03 = 3;
    for (int32_t i = 0; i < 3; ++i) G::TableIField04[i] = i;
    for (int32_t k = 0; k < 4; ++k) G::ProgressField41[k] = 50;
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t k = 0; k < 4; ++k) G::TableIQuad[i][k] = 1;
  }
  void Price(int32_t row, std::array<int32_t, 4> price) {
    for (int32_t k = 0; k < 4; ++k) G::TableIQuad[row][k] = static_cast<int16_t>(price[k]);
  }
  // Mode 0 asks for production, 1 uses the item on the character in FreeActorSlot and 2 on the
  // building in FreeBuildingSlot. Target 0 allows characters, 1 buildings, and the default 2
  // passes in both modes.
  void Use(int32_t mode, int32_t row, int32_t id, int32_t target = 2) {
    G::MenuState = 37;
    G::MenuCursor = mode;
    G::MenuField14 = 0;
    G::ListCursor = row;
    G::TableIId[row] = static_cast<int8_t>(id);
    G::TableITarget[row] = static_cast<int8_t>(target);
    Frame(S);
  }
};

// Stocks 5, 0, 9, 0 against prices 3, 1, 10, 0 leave resources 1 and 2 short, and the higher index
// is reported. Resource 3 is not short, as 0 covers a price of 0.
TEST_F(Items, TheHighestShortResourceIsNamed) {
  G::ProgressField41[0] = 5;
  G::ProgressField41[1] = 0;
  G::ProgressField41[2] = 9;
  G::ProgressField41[3] = 0;
  Price(1, {3, 1, 10, 0});
  EXPECT_EQ(game::handler_c::ShortResource(1), 2);
  G::MenuItemsField03[2] = "Stone";
  G::MenuState = 33;
  G::ListTop = 1;
  Frame(S);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_NE(Notice().find("Stone"), std::string::npos);
  EXPECT_EQ(G::UiTextField11, 33);
  EXPECT_EQ(G::ProgressField41[0], 5);
}

// A stock of 99 is full and 98 still accepts one more. Starting sets the progress to 1 of 150 and
// charges the price at once, so resource 3 goes from 50 to 46.
TEST_F(Items, StockFullAndProductionStart) {
  G::TableIField01[0] = 99;
  G::MenuState = 33;
  G::ListTop = 0;
  Frame(S);
  EXPECT_EQ(G::MenuField20, 59);
  G::TableIField01[0] = 98;
  Price(0, {1, 2, 3, 4});
  G::MenuState = 33;
  Frame(S);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::ProgressField27, 1);
  EXPECT_EQ(G::ProgressField28, 150);
  EXPECT_EQ(G::ProgressField29, 0);
  EXPECT_EQ(G::ItemRow, 0);
  EXPECT_EQ(G::ProgressField41[3], 46);
  // None starts over a running one: the notice shows its progress and returns here.
  G::ProgressField27 = 75;
  G::MenuState = 33;
  G::ListTop = 1;
  Frame(S);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 33);
  EXPECT_NE(Notice().find("50"), std::string::npos);
  EXPECT_EQ(G::ProgressField29, 0);
  EXPECT_EQ(G::ProgressField41[3], 46);
  // The item list says the same and returns to itself.
  Use(0, 1, 1);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 37);
  // A divisor of 0 shows 0 percent.
  G::ProgressField28 = 0;
  Use(0, 1, 1);
  const std::string zero = Notice();
  EXPECT_TRUE(zero.find("(0%)") != std::string::npos || zero.find("（0％）") != std::string::npos) << zero;
}

TEST_F(Items, StartProductionItselfRefusesOverARunningOne) {
  // Whoever calls it, a running production keeps its row and the stock is not charged twice.
  Price(1, {1, 2, 3, 4});
  G::ProgressField29 = 0;
  G::ProgressField27 = 20;
  G::ProgressField28 = 150;
  const int32_t stock = G::ProgressField41[3];
  G::MenuState = 33;
  // The window argument becomes the place the notice returns to, here 33.
  game::handler_c::StartProduction(1, game::MenuWindow::kItemProduction);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 33);
  EXPECT_EQ(G::ProgressField29, 0);
  EXPECT_EQ(G::ProgressField27, 20);
  EXPECT_EQ(G::ProgressField41[3], stock);
}

TEST_F(Items, TargetsAndAnEmptyStock) {
  G::FreeActorSlot = 2;
  G::ActorCharacter[2] = 3;
  G::FreeBuildingSlot = 4;
  G::TableIField01[1] = 0;
  // With no stock the press is ignored and the list stays open; the refusals below open a notice
  // instead. None of them uses up an item.
  Use(1, 1, 6);
  EXPECT_EQ(G::MenuState, 37);
  G::TableIField01[1] = 2;
  Use(1, 1, 6, 1);  // a building item on a character
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::TableIField01[1], 2);
  Use(2, 1, 6, 0);  // a character item on a building
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::TableIField01[1], 2);
  Use(2, 1, 99, 1);  // an id without effect uses the stock up
  EXPECT_EQ(G::TableIField01[1], 1);
  EXPECT_EQ(G::MenuState, 14);
  EXPECT_EQ(G::MenuField13, 4);
  EXPECT_EQ(G::ItemEffectKind, -1);
}

TEST_F(Items, CharacterParameterRaiseWithItsCaps) {
  G::FreeActorSlot = 2;
  G::ActorCharacter[2] = 3;
  G::TableIField01[0] = 5;
  G::CharacterParams[3][1] = 99;
  G::CharacterBaseParams[3][1] = 99;
  RecordingRand rand;
  // One draw is for the current parameter and one for the base value. Near the top the band is 2
  // wide, and the raise from 99 stops at 100.
  rand.Replay({1, 1});
  Use(1, 0, 2);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(G::CharacterParams[3][1], 100);
  EXPECT_LE(G::GetCharacterParam(3, 1), 100);
  EXPECT_EQ(G::MenuField13, 3);
  EXPECT_EQ(G::EventsField13, 3);
  EXPECT_EQ(G::MenuState, 14);
  // A low value draws from the widest band.
  G::CharacterParams[3][0] = 10;
  G::CharacterBaseParams[3][0] = 10;
  rand.draws.clear();
  rand.Replay({4, 4});
  Use(1, 0, 1);
  EXPECT_EQ(rand.Bounds(), (std::vector<int32_t>{5, 5}));
  // The same draw of 4 adds 7 to the current value but 11 to the base value.
  EXPECT_EQ(G::CharacterParams[3][0], 17);
  EXPECT_EQ(G::CharacterBaseParams[3][0], 21);
  EXPECT_EQ(G::ItemEffectKind, 35);
}

// The item still opens its result for kind 2, but the effect kind is -1, the same value an id
// without effect leaves.
TEST_F(Items, KindParameterInTheSameStepLeavesNoEffect) {
  G::FreeBuildingSlot = 4;
  G::BuildingKind[4] = 2;
  G::TableIField01[0] = 5;
  G::BuildingKindParams[2][0] = 90;
  RecordingRand rand;
  rand.Replay({0});
  Use(2, 0, 1);
  EXPECT_EQ(G::ViewField18, 2);
  EXPECT_EQ(G::ItemEffectBefore, 0);
  EXPECT_EQ(G::ItemEffectKind, -1);
  EXPECT_EQ(G::EventsField10, 2);
}

TEST_F(Items, CountersCappedAtAHundredAndTheNoticeEffects) {
  G::FreeActorSlot = 2;
  G::ActorCharacter[2] = 3;
  G::FreeBuildingSlot = 4;
  G::BuildingKind[4] = 2;
  G::TableIField01[0] = 9;
  G::ActorsField40[2] = 100;
  Use(1, 0, 6);
  EXPECT_EQ(G::ActorsField40[2], 100);
  EXPECT_EQ(G::ItemEffectBefore, 0);
  G::BuildingsField08[4] = 7;
  // Id 5 raises the building's counter although mode 1 points at a character, so FreeBuildingSlot
  // has to be valid here too.
  Use(1, 0, 5);
  EXPECT_EQ(G::BuildingsField08[4], 8);
  EXPECT_EQ(G::MenuField13, 4);  // id 5 shows the building in any mode
  G::BuildingKindTableField01[2] = 3;
  Use(2, 0, 7);
  EXPECT_EQ(G::BuildingKindTableField01[2], 4);
  G::CharacterName[3] = "Hana";
  Use(1, 0, 8);
  EXPECT_EQ(G::ItemEffectKind, 34);
  EXPECT_NE(Notice().find("Hana"), std::string::npos);
  G::Week = 30;
  G::CharacterValue[3] = 12;
  G::CharacterIcon[3] = 5;
  Use(1, 0, 12);
  EXPECT_EQ(G::ItemEffectKind, 59);
  EXPECT_EQ(G::ValueOverrideActive, 42);
  EXPECT_EQ(G::ValueOverride, 12);
  EXPECT_EQ(G::IconOverride, 5);
  Use(1, 0, 15);
  EXPECT_EQ(G::ItemEffectKind, 34);
  // Six uses took 9 down to 3. The first counts as well, although its counter was already at 100.
  EXPECT_EQ(G::TableIField01[0], 3);
}

}  // namespace
}  // namespace game_test
