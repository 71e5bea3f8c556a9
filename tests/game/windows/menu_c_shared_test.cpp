// Handler C's dispatch, shared list rules and small pickers.
#include <functional>

#include "tests/game/windows/menu_c_fixture.h"

namespace game_test {
namespace {

using Fields = std::function<void()>;

// Each row is one key press in one state. Where a row moves a choice, its start value sits at the
// edge of the range, so the wrap shows in a single frame.
TEST_F(MenuC, SharedRulesAndSmallPickers) {
  // before sets the few fields the row depends on, key is the press for one frame, and check reads
  // the globals afterwards.
  struct Case {
    const char* name;
    Fields before;
    int32_t key;
    Fields check;
  };
  // State 27 runs backwards over 0 to 14: RIGHT goes down and LEFT up. State 28 takes its length
  // from MenuEntryCount, 91 from TableMCount, and 36 has a fixed three entries. In 38 MenuCursor
  // is a mode: mode 0 wraps from row 1 to 0, while mode 2 goes on to row 2.
  const Case cases[] = {
      {"27 RIGHT steps down from 0 to 14", [] { G::MenuState = 27; G::ListTop = 0; }, R,
       [] { EXPECT_EQ(G::ListTop, 14); EXPECT_EQ(G::MenuState, 27); }},
      {"27 LEFT steps up from 14 to 0", [] { G::MenuState = 27; G::ListTop = 14; }, L, [] { EXPECT_EQ(G::ListTop, 0); }},
      {"27 SELECT closes and keeps the choice", [] { G::MenuState = 27; G::ListTop = 6; G::NoticeParam = 5; }, S,
       [] { EXPECT_EQ(G::MenuState, 0); EXPECT_EQ(G::NoticeParam, 0); EXPECT_EQ(G::ListTop, 6); }},
      {"28 cycles and restarts the animation",
       [] { G::MenuState = 28; G::MenuEntryCount = 3; G::ListTop = 2; G::FrameCounter = 9; }, R,
       [] { EXPECT_EQ(G::ListTop, 0); EXPECT_EQ(G::FrameCounter, 0); }},
      {"28 LEFT wraps to the end", [] { G::MenuState = 28; G::MenuEntryCount = 3; G::ListTop = 0; }, L,
       [] { EXPECT_EQ(G::ListTop, 2); }},
      {"28 has no exit here", [] { G::MenuState = 28; G::MenuEntryCount = 3; }, RS, [] { EXPECT_EQ(G::MenuState, 28); }},
      {"30 right soft key back to 11", [] { G::MenuState = 30; G::MenuField13 = 4; G::NoticeParam = 1; }, RS,
       [] { EXPECT_EQ(G::MenuState, 11); EXPECT_EQ(G::ListCursor, 5); EXPECT_EQ(G::NoticeParam, 0); }},
      {"30 SELECT on an empty row does nothing", [] { G::MenuState = 30; G::TableIField05 = 2; G::ListCursor = 3; }, S,
       [] { EXPECT_EQ(G::MenuState, 30); }},
      {"35 SELECT acknowledges", [] { G::MenuState = 35; G::NoticeParam = 3; }, S,
       [] { EXPECT_EQ(G::MenuState, 1); EXPECT_EQ(G::NoticeParam, 0); }},
      {"35 right soft key acknowledges", [] { G::MenuState = 35; }, RS, [] { EXPECT_EQ(G::MenuState, 1); }},
      {"36 SELECT steps and wraps 2 to 0", [] { G::MenuState = 36; G::ListTop = 2; }, S, [] { EXPECT_EQ(G::ListTop, 0); }},
      {"36 LEFT wraps 0 to 2", [] { G::MenuState = 36; G::ListTop = 0; }, L, [] { EXPECT_EQ(G::ListTop, 2); }},
      {"36 right soft key back to 11", [] { G::MenuState = 36; }, RS, [] { EXPECT_EQ(G::MenuState, 11); }},
      {"38 wraps with mode 0", [] { G::MenuState = 38; G::MenuCursor = 0; G::ListCursor = 1; }, D,
       [] { EXPECT_EQ(G::ListCursor, 0); }},
      {"38 does not wrap with mode 2", [] { G::MenuState = 38; G::MenuCursor = 2; G::ListCursor = 1; }, D,
       [] { EXPECT_EQ(G::ListCursor, 2); }},
      {"38 asks before changing to a row in use",
       [] { G::MenuState = 38; G::MenuCursor = 0; G::ListCursor = 1; G::SelectedItem = 0; G::SelectableCounts[1] = 2; },
       S, [] { EXPECT_EQ(G::MenuState, 15); EXPECT_EQ(G::MenuField20, 153); EXPECT_EQ(G::MenuField21, 1);
               // Returning to 38 brings the player back to the picker after the question.
               EXPECT_EQ(G::ReturnMenuState, 38); }},
      {"38 the row already chosen is chosen again without a message",
       [] { G::MenuState = 38; G::MenuCursor = 0; G::ListCursor = 1; G::SelectedItem = 1; G::SelectableCounts[1] = 2; },
       S, [] { EXPECT_EQ(G::MenuState, 38); }},
      {"38 mode 1 refuses an empty row",
       [] { G::MenuState = 38; G::MenuCursor = 1; G::ListCursor = 0; G::SelectableCounts[0] = 0; G::SelectedItem = 1; },
       S, [] { EXPECT_EQ(G::MenuField20, 4); EXPECT_EQ(G::SelectedItem, 1); }},
      {"38 mode 1 takes a row",
       [] { G::MenuState = 38; G::MenuCursor = 1; G::ListCursor = 0; G::SelectableCounts[0] = 3; G::SelectedItem = 1; },
       S, [] { EXPECT_EQ(G::MenuState, 38); EXPECT_EQ(G::SelectedItem, 0); }},
      {"38 right soft key with mode 1", [] { G::MenuState = 38; G::MenuCursor = 1; G::ListCursor = 0; }, RS,
       [] { EXPECT_EQ(G::MenuState, 0); EXPECT_EQ(G::ListCursor, 1); }},
      {"91 cycles the table rows", [] { G::MenuState = 91; G::TableMCount = 4; G::ListTop = 3; }, R,
       [] { EXPECT_EQ(G::ListTop, 0); }},
      {"91 right soft key closes", [] { G::MenuState = 91; }, RS,
       [] { EXPECT_EQ(G::MenuState, 0); EXPECT_EQ(G::ListCursor, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh has to come before c.before(), since a row leaves out what it does not set and would
    // otherwise see the state of the row above.
    Fresh();
    c.before();
    Frame(c.key);
    c.check();
  }
}

// The page has six cursor rows however few entries exist. With 3 entries DOWN from row 2 still
// visits the empty rows 3, 4 and 5 before it wraps to 0, and the page offset MenuField14 stays 0.
TEST_F(MenuC, ShortPagedListShowsEmptyRowsAndWraps) {
  G::MenuState = 30;
  G::TableIField05 = 3;
  G::ListCursor = 2;
  const int32_t rows[] = {3, 4, 5, 0};
  for (int32_t row : rows) {
    Frame(D);
    EXPECT_EQ(G::ListCursor, row);
    EXPECT_EQ(G::MenuField14, 0);
  }
  Frame(U);
  EXPECT_EQ(G::ListCursor, 5);
  EXPECT_EQ(G::MenuField14, 0);
  // A long list scrolls its page and wraps to its last page.
  G::TableIField05 = 9;
  G::ListCursor = 0;
  G::MenuField14 = 0;
  Frame(U);
  EXPECT_EQ(G::ListCursor, 5);
  EXPECT_EQ(G::MenuField14, 3);
  Frame(D);
  EXPECT_EQ(G::ListCursor, 0);
  EXPECT_EQ(G::MenuField14, 0);
}

// The chosen row leads through TableIField06 to building 7, whose row and column give the target.
// For row 5, column 2 that is x = 3 * 30 + 30 = 120 and y = 7 * 15 - 30 + 17 = 92, where the 30
// taken off comes from the ground height of 45.
TEST_F(MenuC, JumpTargetIsTheTileProjectionPlusTheOffset) {
  G::MenuState = 30;
  G::TableIField05 = 2;
  G::TableIField06[1] = 7;
  G::BuildingRow[7] = 5;
  G::BuildingCol[7] = 2;
  G::HeightGrid[5][2] = 45;
  G::CameraCentreX = 100;
  G::CameraCentreY = 200;
  // A value the camera cannot have here, so the later 200 proves that the jump wrote the field.
  G::CameraPanStartY = -1;
  G::ListCursor = 1;
  Frame(S);
  EXPECT_EQ(G::SelectedObjectKind, 7);
  EXPECT_EQ(G::ViewField07, 1);
  EXPECT_EQ(G::ViewField08, 100);
  EXPECT_EQ(G::CameraPanStartY, 200);  // the pan starts where the camera is
  EXPECT_EQ(G::ViewField09, (5 - 2) * 30 + 30);
  EXPECT_EQ(G::ViewField10, (5 + 2) * 15 - 2 * 15 + 17);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::CursorVisible, 40);
}

// The position tweak sits behind the state dispatch and needs GameRunning 99. It is reached from
// state 27 and from states the handler does not serve, while 35 ends the frame before it.
TEST_F(MenuC, StatesTwentySevenAndNinetyNineFallThroughToTheLastCheck) {
  // 27 closes, and the position tweak of the same frame still runs.
  G::GameRunning = 99;
  G::MenuState = 27;
  G::ListTop = 3;
  // Both keys go into one frame: SELECT closes the window and RIGHT moves the offset.
  Frame(R | S);
  EXPECT_EQ(G::MenuState, 0);
  EXPECT_EQ(G::DebugOffsetX, 1);
  // Any other served state ends the frame: no tweak.
  G::MenuState = 35;
  Frame(R);
  // Still 1 from the first frame; a tweak here would have made it 2.
  EXPECT_EQ(G::DebugOffsetX, 1);
  // A state the handler does not serve reaches the tweak, and its right soft key ends it.
  G::MenuState = 0;
  Frame(D);
  EXPECT_EQ(G::DebugOffsetY, 1);
  Frame(RS);
  EXPECT_EQ(G::GameRunning, 0);
  // The debug menu's sprite viewer row opens 98, whose viewer runs in the same frame.
  G::MenuState = 99;
  G::MenuField14 = 0;
  // Starts at 9 so that the 0 afterwards shows the viewer already ran in the frame that opened it.
  G::ConstantsField01 = 9;
  G::ConstantsField02 = 0;
  Frame(S);
  EXPECT_EQ(G::MenuState, 98);
  EXPECT_EQ(G::ConstantsField01, 0);
}

// The same held key is tried before and after the switch, so DebugKeys is the one thing that
// differs between the two frames.
TEST_F(MenuC, TheDebugConfirmNeedsTheDebugKeys) {
  G::MenuState = 27;
  FrameHoldingDigit6();
  EXPECT_EQ(G::MenuState, 27);
  vmf::Config::DebugKeys = true;
  FrameHoldingDigit6();
  EXPECT_EQ(G::MenuState, 0);
}

// LEFT from 0 wraps to the count minus one, which is -1 for an empty list. Moving is harmless; the
// exception comes when SELECT uses that value as an index.
TEST_F(MenuC, SelectInAnEmptyCycleIsAnIndexFailure) {
  G::MenuState = 33;
  G::TableIField03 = 0;
  G::MenuCursor = 0;
  Frame(L);
  EXPECT_EQ(G::ListTop, -1);
  EXPECT_THROW(Frame(S), rt::IndexOutOfRangeException);
}

}  // namespace
}  // namespace game_test
