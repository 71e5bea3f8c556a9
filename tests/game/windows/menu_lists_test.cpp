// Handler B's notice pager, acknowledgements, overview directory and six-row lists, with scripted
// keys.
#include <gtest/gtest.h>

#include "game/windows/in_game_menu.h"
#include "tests/game/windows/window_fixture.h"

namespace game {
namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;

using Lists = game_test::MenuRun;

// The entry under the cursor is ListCursor plus the offset MenuField14. The cursor moves inside
// six rows first, then the offset moves, and past either end both jump to the other end.
TEST_F(Lists, TheSixRowRuleKeepsEmptyRowsReachableAndWraps) {
  struct Case {
    int32_t n, cursor, top, key, cursor2, top2;
  };
  const Case cases[] = {
      {4, 0, 0, Key::kKeyUp, 5, 0},     // n - 6 negative: the first shown entry stays 0
      {10, 5, 4, Key::kKeyDown, 0, 0},  // entries 4-9 shown: back to the top
      {10, 5, 2, Key::kKeyDown, 5, 3},  {10, 0, 3, Key::kKeyUp, 0, 2},
      {10, 0, 0, Key::kKeyUp, 5, 4},    {4, 4, 0, Key::kKeyDown, 5, 0},
      {4, 5, 0, Key::kKeyDown, 0, 0},
  };
  // Ten texts cover the largest n, so SELECT finds an entry in every row that has one.
  for (int32_t i = 0; i < 10; ++i) G::MessageLogTextB[i] = rt::String("entry");
  for (int32_t state : {17, 22}) {
    for (const Case& c : cases) {
      // Both counts are set because each list reads its own: 17 shows the building kinds and 22
      // the message log.
      G::UiTextField10 = static_cast<int16_t>(c.n);
      G::MessageLogCount = c.n;
      auto w = OpenAt(state);
      // Set after OpenAt, so that opening the window cannot replace the start position.
      G::ListCursor = c.cursor;
      G::MenuField14 = c.top;
      Step(w, c.key);
      EXPECT_EQ(G::ListCursor, c.cursor2) << state << " " << c.n << " " << c.cursor << " " << c.top;
      EXPECT_EQ(G::MenuField14, c.top2) << state << " " << c.n << " " << c.cursor << " " << c.top;
      Step(w, Key::kKeySelect);
      // SELECT acts just on rows that hold an entry. With 4 entries and the cursor on 5 the state
      // stays as it was; otherwise 17 goes to 18 and 22 to 13.
      EXPECT_EQ(G::MenuState, c.cursor2 + c.top2 < c.n ? (state == 17 ? 18 : 13) : state) << state;
    }
  }
}

// ViewField18 is an index into the kinds, not an id: kind 3 has id 20, and that id selects the
// count and the building list. DOWN moves to the second entry, building 7. Its row 6 and column 4
// give x = 90 and y = 150 - 30 + 17 = 137.
TEST_F(Lists, TheBuildingListJumpsTheCameraToTheBuildingAndReturnsToTheKinds) {
  G::BuildingKindId[3] = 20;
  G::BuildingKindCounts[20] = 2;
  G::BuildingsField17[20][1] = 7;
  G::BuildingRow[7] = 6;
  G::BuildingCol[7] = 4;
  G::HeightGrid[6][4] = 45;
  G::CameraCentreX = 5;
  G::CameraCentreY = 9;
  G::ViewField18 = 3;
  G::InputBlocked = 1;
  auto w = OpenAt(18);
  Step(w, Key::kKeyDown);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::InputBlocked, 0);
  EXPECT_EQ(G::SelectedObjectKind, 7);
  EXPECT_EQ(G::ViewField07, 1);
  EXPECT_EQ(G::ViewField08, 5);
  EXPECT_EQ(G::ViewField21, 9);
  EXPECT_EQ(G::ViewField09, 2 * 30 + 30);
  EXPECT_EQ(G::ViewField10, 10 * 15 - 2 * 15 + 17);
  EXPECT_EQ(G::CursorVisible, 40);
  // Leaving for the kinds restores the page offset saved under the number of the window returned
  // to.
  G::ListMenuField14Saved[17] = 3;
  auto back = OpenAt(18);
  Step(back, Key::kKeyRightSoft);
  EXPECT_EQ(G::MenuState, 17);
  EXPECT_EQ(G::MenuField14, 3);
}

// Character 0 is in slot 1, so that slot leads and slots 0 and 2 follow in order. The third row is
// therefore actor 2, whose ActorsField13 names building 4 as the jump target.
TEST_F(Lists, TheCharacterListJumpsOnlyFromTheDirectoryAndReturnsToItsOpener) {
  G::ActorHighWater = 3;
  G::ActorActive[0] = G::ActorActive[1] = G::ActorActive[2] = 1;
  G::ActorCharacter[0] = 2;
  G::ActorCharacter[1] = 0;
  G::ActorCharacter[2] = 1;
  G::ActorsField13[2] = 4;
  G::BuildingRow[4] = 3;
  G::BuildingCol[4] = 3;
  G::MenuItemIds[0] = 3;
  G::MenuField16 = 0;
  auto w = OpenAt(16);
  G::ListCursor = 0;
  Step(w, Key::kKeySelect);
  ASSERT_EQ(G::MenuState, 19);
  ASSERT_EQ(G::UiTextField04, 3);
  EXPECT_EQ(G::UiTextField05[0], 1);  // the player's own character first
  EXPECT_EQ(G::UiTextField05[1], 0);
  EXPECT_EQ(G::UiTextField05[2], 2);
  Step(w, Key::kKeyDown);
  Step(w, Key::kKeyDown);
  // Set after the list is open, so the same row can be tried in both modes: 1 keeps the list open
  // on SELECT and 0 jumps.
  G::MenuCursor = 1;
  Step(w, Key::kKeySelect);  // opened to pick: no jump
  EXPECT_EQ(G::MenuState, 19);
  G::MenuCursor = 0;
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::SelectedObjectKind, 4);
  G::ReturnMenuState = 32;
  G::ListCursorSaved[32] = 2;
  auto back = OpenAt(19);
  Step(back, Key::kKeyRightSoft);
  EXPECT_EQ(G::MenuState, 32);
  EXPECT_EQ(G::ListCursor, 2);
}

// UP from row 0 reaches 4, so the directory has five rows. Leaving it stores the cursor in
// MenuField18. Entry id 3 opens the building kinds here, while the same id opened the characters
// with MenuField16 at 0.
TEST_F(Lists, TheDirectoryWrapsRemembersItsCursorAndBuildsTheKindList) {
  G::MenuItemIds[2] = 3;
  G::MenuField16 = 2;
  G::BuildingKindCount = 3;
  G::BuildingKindClass[0] = 2;
  G::BuildingKindClass[1] = 1;
  G::BuildingKindClass[2] = 2;
  G::BuildingKindId[0] = 10;
  G::BuildingKindId[1] = 11;
  G::BuildingKindId[2] = 12;
  G::BuildingKindCounts[10] = 0;
  G::BuildingKindCounts[11] = 2;
  G::BuildingKindCounts[12] = 1;
  auto w = OpenAt(16);
  G::ListCursor = 0;
  Step(w, Key::kKeyUp);
  EXPECT_EQ(G::ListCursor, 4);
  Step(w, Key::kKeyLeft);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::MenuField18[3], 4);
  G::MenuState = 16;
  G::ListCursor = 2;
  Step(w, Key::kKeyRight);
  EXPECT_EQ(G::MenuState, 17);
  ASSERT_EQ(G::UiTextField10, 1);
  // Kind 0 has no buildings and kind 1 has another class, so kind 2 alone remains. The list stores
  // its index 2, not its id 12.
  EXPECT_EQ(G::UiTextField08[0], 2);
}

// LEFT and RIGHT wrap between the two pages, but SELECT goes forward and leaves from the last one.
// The follow-up text is cleared as it is shown, so closing the next notice ends in state 0.
TEST_F(Lists, TheNoticePagerTurnsWrapsAndShowsItsFollowUpOnce) {
  for (int32_t style : {1, 0}) {
    G::NoticeLineCount = 12;  // two pages
    G::NoticeScroll = 0;
    G::EventsField16 = rt::String("follow");
    G::EventsField15 = style;
    auto w = OpenAt(13);
    Step(w, Key::kKeyLeft);
    EXPECT_EQ(G::NoticeScroll, 1);
    Step(w, Key::kKeyRight);
    EXPECT_EQ(G::NoticeScroll, 0);
    Step(w, Key::kKeySelect);
    EXPECT_EQ(G::NoticeScroll, 1);
    EXPECT_EQ(G::MenuState, 13);
    Step(w, Key::kKeySelect);
    EXPECT_EQ(G::MenuState, 29);
    EXPECT_EQ(G::EventsField07, style);
    EXPECT_EQ(G::EventsField12, 1);
    EXPECT_TRUE(G::EventsField16.IsEmpty());
    EXPECT_EQ(G::NoticeScroll, 0);
    auto again = OpenAt(13);
    Step(again, Key::kKeyRightSoft);
    EXPECT_EQ(G::MenuState, 0);  // the follow-up was shown once
  }
}

TEST_F(Lists, ThePaymentPaysOnlyAPositiveAmountAndHintsOnce) {
  struct Case {
    int32_t amount;
    int64_t money;
    bool hint;
  };
  // Money is not reset between the rows, so each expected amount includes the payments before it:
  // 130, still 130 after -5, then 140. The hint comes with the first payment and not again.
  G::Money = 100;
  for (const Case& c : {Case{30, 130, true}, Case{-5, 130, false}, Case{10, 140, false}}) {
    G::MenuField13 = 2;
    G::EventsField02 = c.amount;
    auto w = OpenAt(14);
    Step(w, Key::kKeySelect);
    EXPECT_EQ(G::Money, c.money) << c.amount;
    EXPECT_EQ(G::EventsField02, 0);
    EXPECT_EQ(G::MenuState, c.hint ? 8 : 0) << c.amount;
  }
  // With MenuField13 at 1 the same window raises the company level instead of paying.
  G::MenuField13 = 1;
  G::CompanyLevel = 2;
  auto w = OpenAt(14);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::CompanyLevel, 3);
  EXPECT_EQ(G::MenuState, 0);
}

// The item id read through ItemRow decides where the result leads: 3 back to the item list, 12 to
// no window, and 15 to no window with SimMode 3. The ready flag is cleared on leaving, so the next
// result has to wait for its page again.
TEST_F(Lists, AnItemsResultWaitsForItsPageThenReturnsToTheListOrEditsTheBuilding) {
  G::ItemRow = 1;
  for (const auto& [id, state, mode] : {std::tuple{3, 37, 0}, std::tuple{12, 0, 0}, std::tuple{15, 0, 3}}) {
    G::TableIId[1] = static_cast<int8_t>(id);
    G::SimMode = 0;
    G::MenuField13 = 3;
    G::MenuField15 = 0;
    auto w = OpenAt(14);
    Step(w, Key::kKeySelect);
    EXPECT_EQ(G::MenuState, 14) << id;  // the page is not shown yet
    G::MenuField15 = 1;
    Step(w, Key::kKeySelect);
    EXPECT_EQ(G::MenuState, state) << id;
    EXPECT_EQ(G::SimMode, mode) << id;
    EXPECT_EQ(G::MenuField15, 0);
  }
}

// The first round sets EventShorts30[11], and nothing resets it before the second. That notice
// then lacks the introductory part and has fewer lines, which is why the count of round 0 is kept
// for comparison.
TEST_F(Lists, MessageGuideOpensItsNoticeWithTheFirstTimePartOnce) {
  int32_t firstLines = 0;
  for (int32_t round = 0; round < 2; ++round) {
    G::MenuState = 15;
    G::MenuField20 = 154;
    G::MenuField21 = 0;
    G::ReturnMenuState = 16;
    auto w = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
    Step(w, vmf::DeviceScreen::kKeySelect);
    EXPECT_EQ(G::EventShorts30[11], 1);
    EXPECT_NE(G::MenuState, 16);  // the yes path does not return
    if (round == 0) firstLines = G::NoticeLineCount;
    else EXPECT_LT(G::NoticeLineCount, firstLines);
  }
}

}  // namespace
}  // namespace game
