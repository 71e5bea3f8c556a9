// Handler A's pages over the pools, with scripted keys: the actor page, the selector, the building
// page, the information tabs and the development list.
#include <gtest/gtest.h>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/entry_form.h"
#include "framework/platform/text_input_dialog.h"
#include "game/windows/in_game_menu.h"
#include "native/desktop/text_panel.h"
#include "tests/game/support/desktop_name_entry.h"
#include "tests/game/windows/window_fixture.h"

namespace game {
namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;

using Pages = game_test::MenuRun;

// Drives the menu window's pages one key at a time and checks what each key leaves in the game's
// static fields. OpenAt stores the menu state and then opens a fresh window; a test writes its
// cursor fields, Step feeds one update, and the expectations read the same fields back. Because
// those fields are shared and outlive a window, table tests set the fields they depend on again
// for each case, and a test that goes on after a page change puts MenuState back by hand.
// MenuField14 is a second position beside ListCursor: a lower row on some pages, a scroll offset
// on the list pages.
TEST_F(Pages, TheActorPageCursorRunsThroughTheTopRowsIntoTheLowerRows) {
  struct Case {
    int32_t row, lower, key, row2, lower2;
  };
  // DOWN goes from row 0 to row 1 and only then through the lower positions 0, 1, 2, where it
  // stops. UP empties the lower position before it leaves row 1, so (1, 1) gives (1, 0) and then
  // (0, 0). Neither end wraps.
  const Case cases[] = {
      {0, 0, Key::kKeyUp, 0, 0},   {0, 0, Key::kKeyDown, 1, 0}, {1, 0, Key::kKeyDown, 1, 1},
      {1, 1, Key::kKeyUp, 1, 0},   {1, 1, Key::kKeyDown, 1, 2}, {1, 2, Key::kKeyUp, 1, 1},
      {1, 2, Key::kKeyDown, 1, 2}, {1, 0, Key::kKeyUp, 0, 0},
  };
  for (const Case& c : cases) {
    auto w = OpenAt(6);
    G::ListCursor = c.row;
    G::MenuField14 = c.lower;
    // A nonzero start lets the zero below show that the key cleared it, even where the cursor
    // stays put, as for UP at (0, 0).
    G::NoticeParam = 3;
    Step(w, c.key);
    EXPECT_EQ(G::ListCursor, c.row2) << c.row << " " << c.lower;
    EXPECT_EQ(G::MenuField14, c.lower2) << c.row << " " << c.lower;
    EXPECT_EQ(G::NoticeParam, 0);
    EXPECT_EQ(G::MenuState, 6);
  }
}

TEST_F(Pages, TheActorPageItemsRowWithoutItemsShowsMessage57AndWithItemsOpensTheList) {
  // Three table entries exist but none counts as an item yet, so the first select takes the
  // message branch.
  G::TableICount = 3;
  G::FreeActorSlot = 2;
  G::ActorsField13[2] = 7;
  G::ActorCharacter[2] = 4;
  auto w = OpenAt(6);
  G::ListCursor = 1;
  G::MenuField14 = 2;  // a lower row keeps the cursor at 1
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 15);
  EXPECT_EQ(G::MenuField20, 57);
  EXPECT_EQ(G::ReturnMenuState, 6);
  // Only entry 2 is filled, so the list must hold one element whose value is 2, the entry's index
  // and not its position in the list.
  G::TableIField01[2] = 1;
  // The message moved the state to 15; the same window is put back on the page for the second
  // select.
  G::MenuState = 6;
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 37);
  EXPECT_EQ(G::TableIField03, 1);
  EXPECT_EQ(G::TableIField04[0], 2);
  // The open list takes 7 from the actor's ActorsField13 and 4 from its ActorCharacter.
  EXPECT_EQ(G::FreeBuildingSlot, 7);
  EXPECT_EQ(G::RenameRow, 4);
  EXPECT_EQ(G::MenuCursor, 1);
  EXPECT_EQ(G::ListMenuField14Saved[6], 2);  // the page's position kept for the return
}

TEST_F(Pages, TheRoleListIsPagedToTheActorsRole) {
  struct Case {
    int32_t roles, role, top, cursor;
  };
  // Ten shown roles: position 8 gives rows 4-9 with the cursor on the page's row 4.
  const Case cases[] = {{10, 8, 4, 4}, {10, 3, 0, 3}, {10, 6, 4, 2}, {20, 8, 8, 0}, {7, 6, 1, 5}};
  for (const Case& c : cases) {
    G::RoleCount = c.roles;
    // Every role is shown, so an entry's position equals its role number and the cases can compare
    // the two directly.
    for (int32_t i = 0; i < c.roles; ++i) G::RoleTableField06[i] = 1;
    G::FreeActorSlot = 0;
    G::ActorHighWater = 2;
    G::ActorActive[0] = G::ActorActive[1] = 1;
    G::ActorCharacter[0] = 5;
    G::ActorCharacter[1] = 6;
    // Both actors' characters get the same role, which gives the count of 2 checked below.
    G::CharacterFlag[5] = static_cast<int8_t>(c.role);
    G::CharacterFlag[6] = static_cast<int8_t>(c.role);
    G::RoleId[c.role] = 1;
    auto w = OpenAt(6);
    G::ListCursor = 0;
    G::MenuField14 = 0;
    Step(w, Key::kKeySelect);
    EXPECT_EQ(G::MenuState, 32);
    EXPECT_EQ(G::MenuEntryCount, c.roles);
    // Six rows fit a page, so the top stops at the count less six: 10 - 6 = 4 and 7 - 6 = 1. With
    // 20 roles there is room for role 8 to be the top row itself. In each case top plus cursor
    // gives the role.
    EXPECT_EQ(G::MenuField14, c.top) << c.roles << " " << c.role;
    EXPECT_EQ(G::ListCursor, c.cursor) << c.roles << " " << c.role;
    EXPECT_EQ(G::MenuEntries[G::MenuField14 + G::ListCursor], c.role);
    // The count is kept under the RoleId value 1, not under the role number. It is 2 in every
    // case, so opening the list counts afresh and does not add to the last case's total.
    EXPECT_EQ(G::RoleActorCounts[1], 2);
    EXPECT_EQ(G::MenuCursor, 1);
  }
}

TEST_F(Pages, TheActorPageFollowsTheActorsSprite) {
  G::FreeActorSlot = 1;
  G::ActorsField27[1] = 9;
  G::MapSpriteX[9] = 100;
  G::MapSpriteY[9] = 40;
  G::MapSpritesField11[9] = 30;
  // An odd size pins the rounding of the half.
  G::MapSpritesField12[9] = 21;
  G::CameraCentreX = 11;
  G::CameraCentreY = 22;
  auto w = OpenAt(6);
  Step(w, Key::kKeyLeftSoft);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::SimMode, 2);
  EXPECT_EQ(G::ViewField07, 1);
  EXPECT_EQ(G::ViewField08, 11);
  EXPECT_EQ(G::ViewField21, 22);
  // The target is the sprite's middle: 100 + 30 / 2 = 115 across and 40 + 21 / 2 = 50 down, the
  // half dropped. ViewField08 and ViewField21 keep the camera centre from before.
  EXPECT_EQ(G::ViewField09, 115);
  EXPECT_EQ(G::ViewField10, 50);
  EXPECT_EQ(G::SelectedObject, 9);
  EXPECT_EQ(G::CursorVisible, 0);
}

TEST_F(Pages, TheSelectorWrapsOverItsThirtySixSteps) {
  struct Case {
    int32_t from, key, to;
  };
  // Select steps forward just as RIGHT does. The steps run from 0 to 35, so 35 goes on to 0 and 0
  // goes back to 35.
  const Case cases[] = {{35, Key::kKeyRight, 0}, {35, Key::kKeySelect, 0}, {0, Key::kKeyLeft, 35}, {4, Key::kKeyRight, 5}};
  for (const Case& c : cases) {
    auto w = OpenAt(7);
    G::ProgressField21 = c.from;
    Step(w, c.key);
    EXPECT_EQ(G::ProgressField21, c.to) << c.from;
  }
}

TEST_F(Pages, TheBuildingPageMovesWithinItsRowsAndItsItemsRowNeedsItems) {
  G::FreeBuildingSlot = 3;
  G::BuildingInUse[3] = 1;
  G::BuildingKind[3] = 12;
  G::BuildingKindClass[12] = 2;
  G::MenuField30 = 3;  // the rows the painter showed
  auto w = OpenAt(10);
  G::MenuField14 = 0;
  Step(w, Key::kKeyUp);
  EXPECT_EQ(G::MenuField14, 0);
  // One press more than needed: with three rows shown the position stops at 2 and does not wrap.
  for (int32_t i = 0; i < 4; ++i) Step(w, Key::kKeyDown);
  EXPECT_EQ(G::MenuField14, 2);
  Step(w, Key::kKeySelect);  // row 2: nothing
  EXPECT_EQ(G::MenuState, 10);
  // Back up to row 1, the items row.
  Step(w, Key::kKeyUp);
  G::TableICount = 0;
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 15);
  EXPECT_EQ(G::MenuField20, 57);
  EXPECT_EQ(G::ReturnMenuState, 10);
  G::MenuState = 10;
  G::TableICount = 1;
  G::TableIField01[0] = 2;
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 37);
  // The list opened from here has MenuCursor 2, where the actor page's items row leaves 1.
  EXPECT_EQ(G::MenuCursor, 2);
  G::MenuState = 10;
  // A selection is planted so that the -1 below shows the closing key dropping it.
  G::SelectedObject = 5;
  Step(w, Key::kKeyRightSoft);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::SelectedObject, -1);
}

TEST_F(Pages, TheRenameKeepsTwelveCharactersOrTheOldName) {
  game_test::DesktopNameEntry entry;
  auto& panel = entry.Panel();
  G::FreeBuildingSlot = 3;
  G::BuildingInUse[3] = 1;
  G::BuildingKind[3] = 12;
  G::SelectedObjectKind = 3;
  for (int32_t kindClass : {2, 3}) {
    G::BuildingKindClass[12] = static_cast<int8_t>(kindClass);
    // The pass before this one left a new name behind, so the old one is set again.
    G::BuildingName[3] = rt::String("Old");
    auto w = OpenAt(10);
    Step(w, Key::kKeyLeftSoft);
    // Stops here if no panel opened, since the next lines read and answer it.
    ASSERT_TRUE(panel.Visible()) << kindClass;
    EXPECT_EQ(panel.FieldText(), u"Old") << kindClass;
    panel.Back();
    // The answer is taken over in Poll, so the name is compared only after it.
    vmf::TextInputDialog::Poll();
    EXPECT_EQ(G::BuildingName[3], rt::String("Old")) << kindClass;  // cancelled
    Step(w, Key::kKeyLeftSoft);
    // A refused confirm (18 characters) leaves the panel open, and the next confirm, with exactly
    // 12, goes through on it.
    EXPECT_NE(panel.Confirm(u"Harbour Mill North"), 0) << kindClass;  // past the twelve characters
    EXPECT_EQ(panel.Confirm(u"Harbour Mill"), 0) << kindClass;
    vmf::TextInputDialog::Poll();
    // The name dialog's answers keep their end mark.
    EXPECT_EQ(G::BuildingName[3], rt::String(u"Harbour Mill\b")) << kindClass;
  }
}

TEST_F(Pages, TheMessageLogKeepsSixRowsReachableAndSelectOnAnEmptyRowDoesNothing) {
  G::MessageLogCount = 4;
  // Rows 0 to 3 get a text; rows 4 and 5 stay empty but the cursor can still stand on them.
  for (int32_t i = 0; i < 4; ++i) G::MessageLogTextB[i] = rt::String("entry");
  auto w = OpenAt(11);
  G::ListTop = 1;
  Step(w, Key::kKeyRight);
  // ListTop is the tab here. The row checks below hold for tab 2 only, so a failed switch ends the
  // test.
  ASSERT_EQ(G::ListTop, 2);
  for (int32_t i = 0; i < 5; ++i) Step(w, Key::kKeyDown);
  EXPECT_EQ(G::ListCursor, 5);
  Step(w, Key::kKeySelect);  // row 5 is empty
  EXPECT_EQ(G::MenuState, 11);
  Step(w, Key::kKeyDown);  // past the end: back to the start
  EXPECT_EQ(G::ListCursor, 0);
  EXPECT_EQ(G::MenuField14, 0);
  Step(w, Key::kKeyUp);  // before the start: the end
  EXPECT_EQ(G::ListCursor, 5);
  // The six rows fit without scrolling, so wrapping to the end moves the cursor alone.
  EXPECT_EQ(G::MenuField14, 0);
  // Row 3 is the last one with a text, so here select does open an entry.
  G::ListCursor = 3;
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 13);
  EXPECT_EQ(G::NoticeStyle, 3);
}

TEST_F(Pages, TheInformationTabsWrapAndTheFirstTabsEntriesWrap) {
  auto w = OpenAt(11);
  G::ListTop = 0;
  Step(w, Key::kKeyLeft);
  EXPECT_EQ(G::ListTop, 2);
  Step(w, Key::kKeyRight);
  EXPECT_EQ(G::ListTop, 0);
  // The first tab has entries 0 to 2, and UP from 0 lands on 2.
  Step(w, Key::kKeyUp);
  EXPECT_EQ(G::ListCursor, 2);
  Step(w, Key::kKeyDown);
  EXPECT_EQ(G::ListCursor, 0);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 36);
}

TEST_F(Pages, TheRankedListKeepsTenInTheirOrderOnTies) {
  // Twelve class-2 buildings off the scored area all rank alike: ties are not exchanged.
  G::BuildingKindClass[4] = 2;
  G::BuildingKindClass[5] = 1;
  G::BuildingSlots = 14;
  for (int32_t i = 0; i < 14; ++i) {
    G::BuildingInUse[i] = 1;
    // Buildings 0 to 11 get the class 2 kind, 12 and 13 the class 1 kind.
    G::BuildingKind[i] = static_cast<int16_t>(i < 12 ? 4 : 5);
  }
  G::BuildingState[0] = 1;  // not counted
  auto w = OpenAt(11);
  G::ListTop = 0;
  // Entry 1 ranks the class 2 buildings, entry 2 below the class 1 ones.
  G::ListCursor = 1;
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 30);
  EXPECT_EQ(G::MenuField13, 0);
  ASSERT_EQ(G::TableIField05, 10);
  // With building 0 left out, 1 to 11 compete for ten places. As all tie, slot order stands: 1 to
  // 10 stay and 11 drops off.
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(G::TableIField06[i], i + 1);
  G::MenuState = 11;
  G::ListCursor = 2;
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuField13, 1);
  ASSERT_EQ(G::TableIField05, 2);
  EXPECT_EQ(G::TableIField06[0], 12);
}

TEST_F(Pages, DevelopmentRefusalsCheckMoneyFirst) {
  struct Case {
    int32_t money, shortParam;
    int32_t state, reason, timer;
  };
  // The kind asks for 10 of each parameter and 50 money (level 0).
  const Case cases[] = {{100, 2, 12, 3, 25}, {10, 2, 12, 0, 25}, {10, -1, 12, 0, 25}, {100, -1, 39, 0, 0}};
  for (const Case& c : cases) {
    G::BuildingKindCount = 3;
    G::CompanyLevel = 0;
    G::BuildingKindPrice[2] = 100;
    for (int32_t j = 0; j < 4; ++j) {
      G::BuildingKindQuad[2][j] = 10;
      // Exactly 10 is enough and 9 is one short; -1 matches no index, so nothing is short.
      G::ProgressField41[j] = j == c.shortParam ? 9 : 10;
    }
    G::Money = c.money;
    G::MenuEntryCount = 1;
    G::MenuEntries[0] = 2;
    // Cleared for each case, or the last case would still see the 25 of an earlier refusal.
    G::RefusalTimer = G::RefusalReason = 0;
    auto w = OpenAt(12);
    G::ListCursor = G::MenuField14 = 0;
    Step(w, Key::kKeySelect);
    EXPECT_EQ(G::MenuState, c.state) << c.money << " " << c.shortParam;
    EXPECT_EQ(G::RefusalReason, c.reason) << c.money << " " << c.shortParam;
    EXPECT_EQ(G::RefusalTimer, c.timer) << c.money << " " << c.shortParam;
    // The chosen kind is noted whether or not it is refused.
    EXPECT_EQ(G::ViewField18, 2);
    if (c.state == 39) EXPECT_EQ(G::EventsField10, 2);
  }
}

TEST_F(Pages, ADevelopmentInProgressOnlyShowsItsNotice) {
  G::BuildingKindCount = 3;
  // The value sits on kind 1 while the list offers kind 2, so a running development holds back the
  // other kinds too.
  G::BuildingKindTableField03[1] = 35;
  G::ViewField13 = 70;
  // Plenty of money, so a refusal for money cannot be what stops the select.
  G::Money = 1000000;
  G::MenuEntryCount = 1;
  G::MenuEntries[0] = 2;
  auto w = OpenAt(12);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 12);
  EXPECT_EQ(G::EventsField10, 0);
  // The list rows and the back key.
  G::MenuState = 12;
  G::MenuEntryCount = 7;
  G::ListCursor = G::MenuField14 = 0;
  // Five rows show at once: four presses take the cursor to 4 and two more scroll by 2, which
  // reaches the last of seven entries, 4 + 2 = 6.
  for (int32_t i = 0; i < 6; ++i) Step(w, Key::kKeyDown);
  EXPECT_EQ(G::ListCursor, 4);
  EXPECT_EQ(G::MenuField14, 2);
  Step(w, Key::kKeyDown);
  EXPECT_EQ(G::ListCursor + G::MenuField14, 0);
  Step(w, Key::kKeyRight);
  EXPECT_EQ(G::MenuField13, 1);
  Step(w, Key::kKeyRightSoft);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::InputBlocked, 1);
}

}  // namespace
}  // namespace game
