// The menu's window table: a row a window, each with its painter, its soft keys and one handler.
#include <gtest/gtest.h>

#include "game/windows/menu_windows.h"

namespace game {
namespace {

TEST(MenuWindows, EveryRowNamesItsPainterAndSoftKeysAndAtMostOneHandler) {
  int32_t last = -1;
  for (const MenuWindowRow& row : MenuWindowRows()) {
    SCOPED_TRACE(row.name);
    // In number order, which the lookup relies on, and found by it.
    EXPECT_GT(StateNumber(row.window), last);
    last = StateNumber(row.window);
    EXPECT_EQ(FindMenuWindow(row.window), &row);
    EXPECT_NE(row.paint, nullptr);
    EXPECT_NE(row.softKeys, nullptr);
    const int32_t inputs = (row.inputA ? 1 : 0) + (row.inputB ? 1 : 0) + (row.inputC ? 1 : 0);
    EXPECT_LE(inputs, 1);
    // A window that is drawn takes keys, or the player could not leave it.
    if (row.paint != InGameMenuPainter::DrawNothing) EXPECT_EQ(inputs, 1);
  }
  // Numbers without a window of their own.
  for (int32_t n : {-1, 5, 20, 101}) EXPECT_EQ(FindMenuWindow(WindowOf(n)), nullptr) << n;
}

}  // namespace
}  // namespace game
