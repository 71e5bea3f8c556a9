// The menu window's update: the clock's gates, the close, the arrow-pair reset and handlers A and B.
#include <gtest/gtest.h>

#include "game/state/state_text.h"
#include "game/windows/game_clock.h"
#include "game/windows/in_game_menu.h"
#include "tests/game/windows/window_fixture.h"

namespace game {
namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;
using game_test::WindowRun;

// Each test starts without a player object and with debug mode off. The tick counts below rely on
// the latter, because one update must equal one clock tick.
class Menu : public WindowRun {
 protected:
  void SetUp() override {
    WindowRun::SetUp();
    InGameMenu::Player = nullptr;
    vmf::Config::DebugMode = false;
  }
  void TearDown() override {
    // DebugMode is static and outlives the test, so it is put back to true here before the base
    // class tears down.
    vmf::Config::DebugMode = true;
    WindowRun::TearDown();
  }
};

// A counter that advances goes from 5 to 6 and one that is held stays at 5. With no menu and no
// block, mode 0 moves both counters and mode 2 moves only B. An open menu (5) or blocked input
// holds both, even in mode 0.
TEST_F(Menu, TheClockAdvancesTheAnimationsOnlyOnTheFreeMap) {
  struct Case {
    int32_t menu, blocked, mode;
    bool a, b;
  };
  const Case cases[] = {
      {0, 0, 0, true, true}, {0, 0, 2, false, true}, {0, 0, 1, false, false}, {0, 0, 3, false, false},
      {0, 0, 4, false, false}, {5, 0, 0, false, false}, {0, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    G::MenuState = c.menu;
    G::InputBlocked = c.blocked;
    G::SimMode = c.mode;
    // One tick takes 99999 back to 0, so this start value checks the frame counter's wrap in the
    // same call. The wrap and the tick count do not depend on the gates and are expected in all
    // cases.
    G::FrameCounter = 99999;
    G::AnimCounterA = G::AnimCounterB = 5;
    G::TickCount = 7;
    GameClock::Tick();
    EXPECT_EQ(G::FrameCounter, 0);
    EXPECT_EQ(G::TickCount, 8);
    EXPECT_EQ(G::AnimCounterA, c.a ? 6 : 5) << c.menu << " " << c.blocked << " " << c.mode;
    EXPECT_EQ(G::AnimCounterB, c.b ? 6 : 5) << c.menu << " " << c.blocked << " " << c.mode;
  }
}

TEST_F(Menu, TheCommonCloseEndsTheWindowInTheSameUpdateAfterTheClock) {
  G::GameRunning = 1;
  G::MenuState = 5;  // not one of the states that take the right soft key themselves
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
  // Read after Open, so that only the two Step calls below count towards the difference.
  const int32_t ticks = G::TickCount;
  Step(w);
  EXPECT_FALSE(Finished(w));
  // The key and the close fall in one update: the state drops to 0, the window finishes, and the
  // clock has still ticked for that update. That is why the total is 2 and not 1.
  Step(w, Key::kKeyRightSoft);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_TRUE(Finished(w));
  EXPECT_EQ(G::TickCount, ticks + 2);  // once per update without the debug switch
  EXPECT_EQ(G::SoftKeyLeftText, Text(texts::SeparatorText));
  // A state that handles the key itself stays open.
  G::MenuState = 2;
  auto system = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
  EXPECT_FALSE(InGameMenu::ClosesOnRightSoftKey(2));
  EXPECT_TRUE(InGameMenu::ClosesOnRightSoftKey(5));
  EXPECT_FALSE(InGameMenu::ClosesOnRightSoftKey(0));
  // The cursor moving to row 1 shows that state 2 still runs its own input in a freshly opened
  // window.
  Step(system, Key::kKeyDown);
  EXPECT_EQ(G::ListCursor, 1);
}

// The sprite-grid viewer is drawn by this window and left through its input: the window stays open
// in menu state 0 while the viewer runs, and closes once its key has ended it.
TEST_F(Menu, TheWindowStaysOpenWhileTheSpriteGridViewerRuns) {
  // GameRunning 99 is the value under which the viewer runs. Menu state 0 alone would let the
  // window close, so this value is what keeps it open until the right soft key sets it to 0.
  G::GameRunning = 99;
  G::MenuState = 0;
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
  Step(w);
  Step(w, Key::kKeyRight);
  EXPECT_FALSE(Finished(w));
  EXPECT_EQ(G::DebugOffsetX, 1);
  Step(w, Key::kKeyRightSoft);
  EXPECT_EQ(G::GameRunning, 0);
  EXPECT_TRUE(Finished(w));
}

TEST_F(Menu, TheQuickMenuWrapsAndOpensTheSystemMenuWhoseLastRowAsksToQuit) {
  G::GameRunning = 1;
  // The list must be built before the keys are sent, since both the wrap and the search below read
  // MenuItemCount and MenuItemIds. The system menu is found by its item id 5 and not by a fixed
  // position, so the loop needs that id in the list.
  G::BuildItemList();
  G::InputBlocked = 1;
  G::MenuField16 = 0;
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
  Step(w, Key::kKeyUp);
  EXPECT_EQ(G::MenuField16, G::MenuItemCount - 1);
  Step(w, Key::kKeyDown);
  EXPECT_EQ(G::MenuField16, 0);
  while (G::MenuItemIds[G::MenuField16] != 5) Step(w, Key::kKeyDown);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 2);
  // The system menu opens with its cursor on row 0, so a single Up wraps to the last of its five
  // rows.
  Step(w, Key::kKeyUp);  // row 4, quit
  EXPECT_EQ(G::ListCursor, 4);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 15);
  EXPECT_EQ(G::MenuField20, 150);
  EXPECT_EQ(G::MenuField21, 1);  // "no" first
  // MenuField18 is indexed by item id, not by position: slot 5 now remembers row 4 for the system
  // menu.
  EXPECT_EQ(G::MenuField18[5], 4);
  Step(w, Key::kKeySelect);  // no: back to the map
  EXPECT_EQ(G::MenuState, 0);
}

TEST_F(Menu, TheSystemMenuSavesAndShowsTheSavedMessage) {
  G::GameRunning = 1;
  G::BuildItemList();
  G::MenuState = 2;
  G::ListCursor = 0;
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
  // Row 0 saves. Success is shown as message 51 in state 15 with 0 as the state to return to, so
  // the next confirm ends in state 0 and the window finishes in that same update.
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 15);
  EXPECT_EQ(G::MenuField20, 51);
  EXPECT_EQ(G::ReturnMenuState, 0);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_TRUE(Finished(w));
}

TEST_F(Menu, TheSystemMenusFailedSaveKeepsItsMessageAndNeverSaysSaved) {
  G::GameRunning = 1;
  G::BuildItemList();
  G::MenuState = 2;
  G::ListCursor = 0;
  App().Game = nullptr;  // no game record: the save fails before it writes
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
  Step(w, Key::kKeySelect);
  EXPECT_NE(G::MenuState, 15);
  EXPECT_NE(G::MenuField20, 51);
  // The failure is reported through the message text and its timer instead of the state 15 dialog,
  // so the two outcomes can be told apart by state alone.
  EXPECT_EQ(G::MessageText, Text(texts::SaveFailed));
  EXPECT_EQ(G::MessageTimer, 55);
}

TEST_F(Menu, TheMapViewClampsTheCameraOnATinyMap) {
  G::MapRows = G::MapCols = 10;
  G::MenuState = 4;
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
  // Both values lie far outside the limits, and one update must pull them in. For ten rows and
  // columns the results are X = 90 - 300 = -210 and Y = (600 - 60) / 2 - 3 = 267.
  G::CameraCentreX = -1000;
  G::CameraCentreY = 5000;
  Step(w);
  EXPECT_EQ(G::CameraCentreX, 90 - 300);
  EXPECT_EQ(G::CameraCentreY, (30 * 20 - 60) / 2 - 3);
  // Now from the other side: X is cut to 300 - 32 = 268.
  G::CameraCentreX = 1000;
  Step(w);
  EXPECT_EQ(G::CameraCentreX, 300 - 32);
}

TEST_F(Menu, TheNamesPageHasARowMoreWithASecondTextAndTheParametersKeepTheirLimits) {
  G::TableMCount = 6;
  G::MenuState = 21;
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
  Step(w, Key::kKeyDown);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::CurrentMapId, 1);
  EXPECT_EQ(G::MenuState, 23);
  G::MenuField13 = 0;
  // Up from row 0 wraps to the last row, which reveals the row count: two rows with an empty
  // second text, three once it holds something.
  for (const auto& [second, last] : {std::pair{"", 1}, std::pair{"kept", 2}}) {
    G::SelectionLong = rt::String(second);
    G::ListCursor = 0;
    Step(w, Key::kKeyUp);
    EXPECT_EQ(G::ListCursor, last) << second;
  }
  G::SelectionLong = rt::String::Empty();
  G::ListCursor = 1;
  Step(w, Key::kKeySelect);
  ASSERT_EQ(G::MenuField13, 1);
  // Points and parameter trade one for one, so their sum stays at 110: 90 + 20 at the upper limit
  // and 10 + 100 at the lower one. Presses beyond a limit must not change either number.
  EXPECT_EQ(G::SetupPoints, 80);
  G::ListCursor = 2;
  for (int32_t i = 0; i < 10; ++i) Step(w, Key::kKeyRight);
  EXPECT_EQ(G::CharacterBaseParams[0][0], 90);  // capped at 90
  EXPECT_EQ(G::SetupPoints, 20);
  for (int32_t i = 0; i < 10; ++i) Step(w, Key::kKeyLeft);
  EXPECT_EQ(G::CharacterBaseParams[0][0], 10);  // at least 10
  EXPECT_EQ(G::SetupPoints, 100);
  // The soft key leaves the parameter page first and puts the cursor back on row 1, the row that
  // opened it.
  Step(w, Key::kKeyRightSoft);
  EXPECT_EQ(G::MenuField13, 0);
  EXPECT_EQ(G::ListCursor, 1);
}

TEST_F(Menu, TheNoticeRevealsEachPageBeforeTurningItAndReturnsAfterTheLast) {
  G::MenuState = 8;
  G::UiTextField11 = 24;  // the state the notice returns to
  G::NoticeStyle = -1;
  G::UiTextField03 = rt::String::Empty();
  G::NoticeLineCount = 6;
  // Every line has four characters, which makes the reveal counter easy to follow: 4 lines x 4 =
  // 16 for the first page, and the remaining 2 lines x 4 = 8 for the second.
  for (int32_t i = 0; i < 6; ++i) G::NoticeLines[i] = rt::String("line");
  G::NoticeScroll = 0;
  G::UiTextField02 = 0;
  auto w = Open(rt::New<PopupWindow>(PopupWindow::KindMenu));
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::UiTextField02, 16);  // the first page at once
  EXPECT_EQ(G::NoticeScroll, 0);
  // With the page fully revealed the same key now turns it, and the reveal counter restarts at 0
  // for the new page.
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::NoticeScroll, 1);
  EXPECT_EQ(G::UiTextField02, 0);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::UiTextField02, 8);
  EXPECT_EQ(G::MenuState, 8);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 24);
  EXPECT_EQ(G::NoticeScroll, 0);
}

}  // namespace
}  // namespace game
