/*
 * Checks ComputeTotalScore over two four-entry progress arrays, first with entry 1 varied while
 * the others add nothing, then with all four entries large.
 */
#include <gtest/gtest.h>

#include "game/state/game_main.h"
#include "tests/game/support/fresh_record.h"

namespace game {
namespace {

using game_test::FreshRecord;

TEST_F(FreshRecord, TheMatchScoreAddsItsFourParts) {
  struct Case {
    int32_t v, r, part;
  };
  // The parts fit v * r / 2 up to r = 50 plus v * (r - 50) / 3 beyond it, both truncated: 7 and 53
  // give 175 + 7 = 182.
  const Case cases[] = {{3, 49, 73}, {3, 50, 75}, {3, 51, 76}, {3, 52, 77}, {1, 1, 0}, {10, 100, 416}, {10, 0, 0}, {7, 53, 182}};
  for (const Case& c : cases) {
    for (int32_t j = 0; j < 4; ++j) {
      GameMain::ProgressField37[j] = j == 1 ? c.v : 5;
      GameMain::ProgressField38[j] = j == 1 ? c.r : 0;
    }
    EXPECT_EQ(GameMain::ComputeTotalScore(), c.part) << c.v << " " << c.r;
  }
  // Four parts added without a cap.
  for (int32_t j = 0; j < 4; ++j) {
    GameMain::ProgressField37[j] = 10;
    GameMain::ProgressField38[j] = 1000;
  }
  EXPECT_EQ(GameMain::ComputeTotalScore(), 4 * ((10 * 950) / 3 + 250));
}

}  // namespace
}  // namespace game
