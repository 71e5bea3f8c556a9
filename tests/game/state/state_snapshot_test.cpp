// Snapshots of grids: a look finds the grid unchanged only when every row is as last taken, and
// after any change the copy is the grid as it stands.
#include <gtest/gtest.h>

#include <functional>

#include "game/state/state_snapshot.h"

namespace game_test {
namespace {

using game::StateSnapshot;
using Grid = rt::Array<rt::Array<int16_t>>;

// Rows of four cells, in separate stores or back to back in one block (which a look takes in one
// piece).
Grid MakeGrid(bool oneBlock = false) {
  Grid g(3);
  if (oneBlock) rt::Array<int16_t>::MakeRows(g.Data(), 3, 4);
  int16_t v = 1;
  for (int32_t r = 0; r < 3; ++r) {
    if (!oneBlock) g[r] = rt::Array<int16_t>(4);
    for (int32_t c = 0; c < 4; ++c) g[r][c] = v++;
  }
  return g;
}

// One look: a value, the grid, a value after it (so a short or long grid shifts what follows).
bool Look(StateSnapshot& s, const Grid& g, int32_t after, bool& usable) {
  s.Begin();
  s.AddValue(int32_t{11});
  usable = s.AddGrid(g);
  if (!usable) {
    s.Forget();
    return false;
  }
  s.AddValue(after);
  return s.Unchanged();
}

TEST(StateSnapshot, GridChangesAreAllSeenAndTakenAnew) {
  struct Case {
    const char* name;
    std::function<void(Grid&)> change;
    bool usable;
  };
  const Case cases[] = {
      {"first cell", [](Grid& g) { g[0][0] = 10; }, true},
      {"middle cell", [](Grid& g) { g[1][1] = -5; }, true},
      {"last cell", [](Grid& g) { g[2][3] = 0; }, true},
      {"shorter row", [](Grid& g) { g[1] = {5, 6, 7}; }, true},
      {"longer row", [](Grid& g) { g[0] = {1, 2, 3, 4, 0}; }, true},
      {"empty row", [](Grid& g) { g[2] = rt::Array<int16_t>(0); }, true},
      {"row moved up", [](Grid& g) { g[0] = {1, 2}; g[1] = {3, 4, 5, 6, 7, 8}; }, true},
      // The same bytes run on with the rows split elsewhere: only the lengths tell them apart.
      {"cells moved across rows", [](Grid& g) { g[0] = {1, 2, 3}; g[1] = {4, 5, 6, 7, 8}; }, true},
      {"fewer rows", [](Grid& g) { g = Grid(2); g[0] = {1, 2, 3, 4}; g[1] = {5, 6, 7, 8}; }, true},
      {"grid made anew", [](Grid& g) {
         g = MakeGrid(true);
         g[1][2] = 99;
       }, true},
      {"missing row", [](Grid& g) { g[1] = rt::Array<int16_t>(); }, false},
      {"missing grid", [](Grid& g) { g = Grid(); }, false},
  };
  for (const bool oneBlock : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(oneBlock ? "one block" : "separate rows");
    StateSnapshot s;
    Grid g = MakeGrid(oneBlock);
    bool usable = false;
    EXPECT_FALSE(Look(s, g, 1, usable));
    EXPECT_TRUE(Look(s, g, 1, usable));
    c.change(g);
    EXPECT_FALSE(Look(s, g, 1, usable));
    EXPECT_EQ(usable, c.usable);
    // The changed grid is what the copy now holds; a missing part leaves no copy to match.
    EXPECT_EQ(Look(s, g, 1, usable), c.usable);
    if (!c.usable) continue;
    EXPECT_FALSE(Look(s, g, 2, usable));
    EXPECT_TRUE(Look(s, g, 2, usable));
    const Grid original = MakeGrid(oneBlock);
    EXPECT_FALSE(Look(s, original, 2, usable));
    EXPECT_TRUE(Look(s, original, 2, usable));
  }
}

// A grid taken in one piece and the same cells in separate rows are one state, either way round.
TEST(StateSnapshot, OneBlockAndSeparateRowsAreTheSameState) {
  const Grid block = MakeGrid(true);
  size_t bytes = 0;
  ASSERT_NE(rt::Array<int16_t>::RowBytes(block.Data(), block.Length(), bytes), nullptr);
  EXPECT_EQ(bytes, 3 * (sizeof(int32_t) + 4 * sizeof(int16_t)));
  const Grid separate = MakeGrid(false);
  Grid mixed = MakeGrid(true);
  mixed[1] = {5, 6, 7, 8};
  const Grid* const orders[][2] = {{&block, &separate}, {&separate, &block}, {&block, &mixed}, {&mixed, &block}};
  for (const auto& order : orders) {
    StateSnapshot s;
    bool usable = false;
    EXPECT_FALSE(Look(s, *order[0], 1, usable));
    EXPECT_TRUE(Look(s, *order[1], 1, usable));
    EXPECT_TRUE(Look(s, *order[0], 1, usable));
  }
}

}  // namespace
}  // namespace game_test
