/*
 * Pins down the numeric results of the easing curves and the routes chosen by the grid search. The
 * easing cases cover clamping, rounding and the integer and float forms side by side. For the
 * search, Grid() builds the cost table and Cells() turns a path into text for comparison;
 * SetGrid() has to come before FindPath(). One PathSearch object is reused across searches and
 * grids on purpose, because it keeps its nodes and open list between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/containers/easing.h"
#include "framework/containers/path_search.h"
#include "runtime/exceptions.h"

using namespace vmf;

TEST(Easing, Overshoot) {
  // Steps outside 0 to total clamp to the ends: -1 gives 0, not -10. With amplitude 0 the curve is
  // a straight line, so 255 to 0 at step 1 of 4 is 191.25, cut to 191. An amplitude of 314 lifts
  // the halfway value from 50 to 100.
  struct Case {
    int32_t from, to, total, step, amp, want;
  } cases[] = {{0, 100, 10, -1, 0, 0}, {0, 100, 10, 10, 0, 100}, {0, 100, 10, 5, 0, 50},  {0, 100, 10, 5, 314, 100},
               {100, 0, 10, 5, 0, 50}, {255, 0, 4, 1, 0, 191},   {0, 100, 10, 2, -100, 1}};
  for (auto c : cases)
    EXPECT_EQ(Easing::Overshoot(c.from, c.to, c.total, c.step, c.amp), c.want)
        << c.from << "->" << c.to << " step " << c.step << " amp " << c.amp;
  // Half of 10^12 is 5 * 10^11, but neighbouring floats of that size are 32768 apart, and the
  // nearest is the value expected here.
  EXPECT_EQ(Easing::Overshoot(int64_t{0}, int64_t{1000000000000}, int64_t{4}, int64_t{2}, 0),
            499999997952);  // float32 product
  // With a total of 0 the movement counts as finished, so no division by zero shows.
  EXPECT_EQ(Easing::Overshoot(0.0f, 1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
  EXPECT_TRUE(std::isnan(Easing::Overshoot(0.0f, 1.0f, 4.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f)));
  EXPECT_FLOAT_EQ(Easing::Overshoot(0.0f, 2.0f, 4.0f, 1.0f, 0.0f), 0.5f);
}

TEST(Easing, DecelerateAndBezier) {
  // The increments shrink from 40 to 30 to 20, and a step far beyond the total stays at 90.
  int want[] = {0, 40, 70, 90, 90};
  int steps[] = {0, 1, 2, 3, 9};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Easing::Decelerate(0, 100, 4, steps[i]), want[i]);
  EXPECT_EQ(Easing::Decelerate(100, 0, 4, 1), 60);
  EXPECT_EQ(Easing::Decelerate(5, 9, 0, 3), 5);  // no increments at all
  // The parameter runs from 0 to 4096, so 2048 is the midpoint: x = 0.5 * 100 + 0.25 * 100 = 75
  // and y = 0.25 * 100 = 25.
  auto p = Easing::QuadraticBezier(0, 0, 100, 0, 100, 100, 2048, nullptr);
  EXPECT_EQ(p[0], 75);
  EXPECT_EQ(p[1], 25);
  rt::Array<int32_t> out(2);
  // A caller's array is filled and handed back as the same object.
  EXPECT_TRUE(Easing::QuadraticBezier(3, 4, 9, 9, 7, 8, 0, out) == out);
  EXPECT_EQ(out[0], 3);
  Easing::QuadraticBezier(3, 4, 9, 9, 7, 8, 4096, out);
  EXPECT_EQ(out[1], 8);
  auto f = Easing::QuadraticBezier(0.0f, 0.0f, 100.0f, 0.0f, 100.0f, 100.0f, 2048, nullptr);
  EXPECT_FLOAT_EQ(f[0], 75);
  EXPECT_FLOAT_EQ(f[1], 25);
}

namespace {

// Costs are indexed row first, g[y][x], whereas paths list x (A) before y (B). Negative cells are
// walls.
rt::Array<rt::Array<int32_t>> Grid(std::initializer_list<std::initializer_list<int32_t>> rows) {
  rt::Array<rt::Array<int32_t>> g(static_cast<int32_t>(rows.size()));
  int32_t i = 0;
  for (auto& r : rows) g[i++] = rt::Array<int32_t>(r);
  return g;
}

std::string Cells(const rt::Array<IntTriple>& path) {
  // No route is a null path, kept apart from an empty one, which would print as an empty string.
  if (path.IsNull()) return "null";
  std::string s;
  for (auto& c : path) s += "(" + std::to_string(c.A) + "," + std::to_string(c.B) + ")";
  return s;
}

}  // namespace

TEST(PathSearch, OpenGridForEachFirstDirection) {
  PathSearch ps;
  ps.SetGrid(Grid({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
  // Direction 1 is right and 2 is down; -1 states no preference. From the corner (0,0) left is
  // impossible too, so direction 3 falls back to down, perpendicular to it.
  struct Case {
    int32_t dir;
    const char* want;
  } cases[] = {{-1, "(0,0)(0,1)(0,2)(1,2)(2,2)"},
               {1, "(0,0)(1,0)(2,0)(2,1)(2,2)"},
               {0, "(0,0)(1,0)(2,0)(2,1)(2,2)"},  // up leaves the grid: a perpendicular start beats the reverse
               {2, "(0,0)(0,1)(0,2)(1,2)(2,2)"},
               {3, "(0,0)(0,1)(0,2)(1,2)(2,2)"}};
  for (auto c : cases) EXPECT_EQ(Cells(ps.FindPath(0, 0, 2, 2, c.dir)), c.want) << "first direction " << c.dir;
  // the same object again gives the same answer
  EXPECT_EQ(Cells(ps.FindPath(0, 0, 2, 2, -1)), "(0,0)(0,1)(0,2)(1,2)(2,2)");
  // A cell of cost 1 counts 100 and a turn 10, so turns decide between routes of equal cell cost.
  // The start cell is not charged.
  EXPECT_EQ(ps.Nodes[2][2]->Cost, 400 + 10);  // four cells of cost 1 and one turn
  EXPECT_EQ(ps.OpenCount, 0);
}

TEST(PathSearch, WallsZeroCostsAndGoalAreas) {
  PathSearch ps;
  ps.SetGrid(Grid({{1, -1, 1}, {1, -1, 1}, {1, 1, 1}}));
  // Column 1 is walled in rows 0 and 1, so the route has to go round through row 2.
  EXPECT_EQ(Cells(ps.FindPath(0, 0, 2, 0, -1)), "(0,0)(0,1)(0,2)(1,2)(2,2)(2,1)(2,0)");
  ps.SetGrid(Grid({{1, 1, 1}, {1, -1, -1}, {1, -1, 1}}));
  EXPECT_EQ(Cells(ps.FindPath(0, 0, 2, 2, -1)), "null");  // enclosed goal
  EXPECT_EQ(Cells(ps.FindPath(IntTriple(0, 0, 0), std::vector<IntTriple>{}, -1)), "null");
  // zero-cost cells are passable and cost only the turns
  ps.SetGrid(Grid({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(ps.FindPath(0, 0, 2, 2, -1).Length(), 5);
  // Only the single turn is left to pay for.
  EXPECT_EQ(ps.Nodes[2][2]->Cost, 10);
  // a goal area: the nearer cell of the area is reached
  ps.SetGrid(Grid({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
  EXPECT_EQ(Cells(ps.FindPath(0, 0, IntRect(2, 0, 1, 3), -1)), "(0,0)(1,0)(2,0)");
  EXPECT_EQ(Cells(ps.FindPath(1, 1, IntRect(0, 0, 3, 3), -1)), "(1,1)");  // start in the area
  EXPECT_EQ(Cells(ps.FindPath(IntPair(2, 2), IntPair(0, 2), -1)), "(2,2)(1,2)(0,2)");
  // the start's own cost is not examined
  ps.SetGrid(Grid({{-1, 1}}));
  EXPECT_EQ(Cells(ps.FindPath(0, 0, 1, 0, -1)), "(0,0)(1,0)");
}

TEST(PathSearch, ErrorsForMissingGridAndCellsOutside) {
  PathSearch ps;
  EXPECT_THROW(ps.FindPath(0, 0, 1, 1, -1), rt::NullReferenceException);
  ps.SetGrid(Grid({{1, 1}, {1, 1}}));
  EXPECT_THROW(ps.FindPath(0, 0, 5, 5, -1), rt::IndexOutOfRangeException);
  EXPECT_THROW(ps.FindPath(-1, 0, 1, 1, -1), rt::IndexOutOfRangeException);
  // Row 1 is shorter than row 0. The goal exists in row 0, yet the search still throws, so rows
  // must be of equal length.
  ps.SetGrid(Grid({{1, 1, 1}, {1}}));
  EXPECT_THROW(ps.FindPath(0, 0, 2, 0, -1), rt::IndexOutOfRangeException);
}

TEST(PathSearch, ManyNodesOpenAtOnce) {
  // A wide open map with the goal behind a long wall keeps far more than 256 cells open together.
  const int32_t w = 120, h = 60;
  rt::Array<rt::Array<int32_t>> g(h);
  for (int32_t y = 0; y < h; ++y) {
    g[y] = rt::Array<int32_t>(w);
    // The wall in column 118 leaves just row 0 open, so a route along the bottom must climb to the
    // top and come down again. Costs vary between 1 and 3.
    for (int32_t x = 0; x < w; ++x) g[y][x] = (x == w - 2 && y > 0) ? -1 : 1 + (x * 7 + y * 3) % 3;
  }
  PathSearch ps;
  ps.SetGrid(g);
  auto path = ps.FindPath(0, h - 1, w - 1, h - 1, -1);
  ASSERT_FALSE(path.IsNull());
  EXPECT_EQ(path[0].A, 0);
  EXPECT_EQ(path[path.Length() - 1].A, w - 1);
  for (int32_t i = 1; i < path.Length(); ++i) {
    // A distance of 1 between neighbours rules out diagonal steps and gaps.
    int32_t d = std::abs(path[i].A - path[i - 1].A) + std::abs(path[i].B - path[i - 1].B);
    EXPECT_EQ(d, 1);
    EXPECT_GE(g[path[i].B][path[i].A], 0);
  }
  EXPECT_GE(ps.Open.Length(), w * h);
  // and a small grid after the big one still searches the same way
  ps.SetGrid(Grid({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
  EXPECT_EQ(Cells(ps.FindPath(0, 0, 2, 2, 1)), "(0,0)(1,0)(2,0)(2,1)(2,2)");
}
