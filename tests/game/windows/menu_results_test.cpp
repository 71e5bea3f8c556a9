// Handler B's period report and contest result, with scripted keys.
#include <gtest/gtest.h>

#include "game/windows/in_game_menu.h"
#include "tests/game/windows/window_fixture.h"

namespace game {
namespace {

using G = GameMain;
using Key = vmf::DeviceScreen;
using Grid3 = rt::Array<rt::Array<rt::Array<int16_t>>>;

// Checks what the keys do on the report page (state 24) and the contest page (state 25), above all
// what gets written when a page is left. Periods builds the jagged history grid, period by row by
// value, and each test plants it or the score fields before it opens the window. Leaving goes
// through a notice, state 8, with UiTextField11 holding the state that follows it.
class Results : public game_test::MenuRun {
 protected:
  // Periods of the given row lengths, every value set to `base` + period.
  static Grid3 Periods(std::initializer_list<std::initializer_list<int32_t>> shape, int16_t base) {
    Grid3 grid(static_cast<int32_t>(shape.size()));
    int32_t p = 0;
    for (const auto& rows : shape) {
      // Each period gets its own outer array and each row its own length, so periods need not
      // match in shape.
      grid[p] = rt::Array<rt::Array<int16_t>>(static_cast<int32_t>(rows.size()));
      int32_t r = 0;
      for (int32_t len : rows) {
        grid[p][r] = rt::Array<int16_t>(len);
        // A period holds one value throughout, so after a shift any cell tells which period it
        // came from.
        for (int32_t v = 0; v < len; ++v) grid[p][r][v] = static_cast<int16_t>(base + p);
        ++r;
      }
      ++p;
    }
    return grid;
  }
};

TEST_F(Results, TheReportScrollsItsThreeRowsThenShiftsTheHistoryAndPays) {
  G::MenuEntryCount = 5;
  G::MenuField14 = 0;
  G::ValueGrid = Periods({{3, 3}, {3, 3}, {3, 3}}, 10);
  G::Money = 1000;
  G::ProgressField48 = 250;
  auto w = OpenAt(24);
  Step(w, Key::kKeyUp);
  // Five entries with three rows shown leave offsets 0 to 2, so UP from 0 wraps to 5 - 3 = 2.
  EXPECT_EQ(G::MenuField14, 2);
  Step(w, Key::kKeyDown);
  EXPECT_EQ(G::MenuField14, 0);
  Step(w, Key::kKeySelect);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t v = 0; v < 3; ++v) {
      // Period 1 must move to 2 before period 0 moves to 1; the other way round, 10 would turn up
      // in both.
      EXPECT_EQ(G::ValueGrid[2][r][v], 11);  // the old period 1
      EXPECT_EQ(G::ValueGrid[1][r][v], 10);  // the old period 0
      EXPECT_EQ(G::ValueGrid[0][r][v], 0);
    }
  EXPECT_EQ(G::Money, 1250);
  // The balance after the payment, 1000 + 250, is what goes into the record.
  EXPECT_EQ(G::ProgressField45[0], 1250);
  EXPECT_EQ(G::MenuState, 8);  // the payment notice, returning to 27
  EXPECT_EQ(G::UiTextField11, 27);
}

TEST_F(Results, TheHistoryShiftCopiesOnlyWhatJaggedPeriodsShare) {
  G::MenuEntryCount = 0;
  // Period 0 is all 20, period 1 all 21 and period 2 all 22. Period 1 has a single row of two
  // values, so only [2][0][0] and [2][0][1] can take 21.
  G::ValueGrid = Periods({{3, 4}, {2}, {4, 1, 2}}, 20);
  auto w = OpenAt(24);
  Step(w, Key::kKeyRightSoft);
  EXPECT_EQ(G::ValueGrid[2][0][0], 21);
  EXPECT_EQ(G::ValueGrid[2][0][1], 21);
  EXPECT_EQ(G::ValueGrid[2][0][3], 22);  // beyond period 1's row: kept
  // Period 1 has no row 1, so this row keeps its own value.
  EXPECT_EQ(G::ValueGrid[2][1][0], 22);
  EXPECT_EQ(G::ValueGrid[1][0][0], 20);
  EXPECT_EQ(G::ValueGrid[1][0][1], 20);
  // The newest period is cleared over its full shape, past what was copied out of it.
  EXPECT_EQ(G::ValueGrid[0][1][3], 0);
  EXPECT_EQ(G::MenuState, 8);
}

TEST_F(Results, TheContestStoresFirstAndNewRecordsButNotAnEqualScore) {
  struct Case {
    int64_t best;
    int32_t score;
    int64_t stored;
  };
  // In order: no record yet, a better score, an equal score, a lower score.
  const Case cases[] = {{0, 40, 40}, {50, 60, 60}, {60, 60, 60}, {70, 60, 70}};
  for (const Case& c : cases) {
    G::CurrentMapId = 2;
    G::SystemArray800[2] = c.best;
    G::SystemTexts[2] = rt::String("old");
    G::ProgressField30 = rt::String("Mia");
    G::ProgressField44 = c.score;
    G::MenuField01 = 0;
    G::MenuField13 = 0;
    G::MenuField15 = 0;
    auto w = OpenAt(25);
    Step(w, Key::kKeySelect);  // the page is not ready
    EXPECT_EQ(G::MenuField13, 0);
    // The ready flag is set by hand before each select that should count.
    G::MenuField15 = 1;
    // The first select that counts only moves the page on; the second stores the score.
    Step(w, Key::kKeySelect);
    EXPECT_EQ(G::MenuField13, 1);
    G::MenuField15 = 1;
    Step(w, Key::kKeySelect);
    EXPECT_EQ(G::SystemArray800[2], c.stored) << c.best << " " << c.score;
    // The name settles the equal case: the stored number would be 60 either way, but "old" must
    // survive.
    EXPECT_EQ(G::SystemTexts[2], rt::String(c.stored == c.best ? "old" : "Mia")) << c.best << " " << c.score;
    EXPECT_EQ(G::MenuField01, 1);
    EXPECT_EQ(G::MenuState, 8);
    EXPECT_EQ(G::UiTextField11, 25);
  }
}

TEST_F(Results, TheClosingPageWaitsForItsActorsToShow) {
  G::MenuField01 = 1;
  G::ListTop = 0;
  G::ActorHighWater = 5;
  for (int32_t j = 0; j < 5; ++j) G::ActorActive[j] = j % 2 == 0 ? 1 : 0;  // three active
  // This is 61 for the three active actors, and the page answers only above it, at 62. Counting
  // all five slots would give 65 and still block the second RIGHT.
  G::MenuField02 = 2 * 3 + 24 + 31;
  auto w = OpenAt(25);
  Step(w, Key::kKeyRight);
  EXPECT_EQ(G::ListTop, 0);  // still drawing
  G::MenuField02 += 1;
  Step(w, Key::kKeyRight);
  EXPECT_EQ(G::ListTop, 1);
  Step(w, Key::kKeyLeft);
  EXPECT_EQ(G::ListTop, 0);
  Step(w, Key::kKeySelect);
  EXPECT_EQ(G::MenuState, 8);
  EXPECT_EQ(G::UiTextField11, 0);
}

}  // namespace
}  // namespace game
