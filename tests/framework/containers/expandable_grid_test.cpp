/*
 * Checks a grid of square cells that grows in any direction and finds items by the cells they
 * cover. Add() reads an item's bounds, registers one placement in every covered cell and gives the
 * item a handle leading to that placement; Update() and Remove() work through the handle. Queries
 * answer by cell, so they can return items that merely share a cell with the rectangle.
 */
#include "framework/containers/expandable_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vmf {
namespace {

class Box final : public rt::Object, public GridItem {
  RT_CLASS("test.Box")

 public:
  Box(float x, float y, float w, float h) : b{x, y, w, h} {}
  // The bounds are written even when the answer is false, so a grid that ignored the result would
  // be caught using them.
  bool GetBounds(GridBounds& out) override {
    out = b;
    return hasBounds;
  }
  rt::Ref<GridHandle> GetGridHandle() const override { return handle; }
  void SetGridHandle(const rt::Ref<GridHandle>& h) override { handle = h; }
  GridBounds b;
  bool hasBounds = true;
  rt::Ref<GridHandle> handle;
};

// Counts the cells in an inclusive range that hold the box's placement, matched by identity. The
// box must have been added before, as its handle is dereferenced; a cell without a list counts as
// empty.
int CellsHolding(const ExpandableGrid<Box>& g, const rt::Ref<Box>& box, int minC, int minR, int maxC, int maxR) {
  int n = 0;
  for (int r = minR; r <= maxR; ++r)
    for (int c = minC; c <= maxC; ++c)
      if (auto* ps = g.PlacementsAt(c, r))
        for (auto& p : *ps) n += p == box->handle->placement;
  return n;
}

TEST(ExpandableGrid, CellRangeOf) {
  ExpandableGrid<Box> g(10, 10);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The far edge is exclusive: 0 to 10 stays in cell 0. Below zero, -1 falls in cell -1, -10 and
  // -19 in cell -2, but -0.5 counts as 0. NaN becomes 0, and coordinates beyond int32 saturate
  // before being divided by 10.
  const struct {
    GridBounds r;
    CellRange want;
  } cases[] = {
      {{0, 0, 10, 10}, {0, 0, 0, 0}},
      {{5, 5, 10, 10}, {0, 0, 1, 1}},
      {{-1, -10, 1, 1}, {-1, -2, -1, -2}},
      {{-0.5f, -19, 1, 10}, {0, -2, 0, -2}},
      {{-0.5f, -19, 1, 11}, {0, -2, 0, -1}},
      {{nan, 0, 1, 1}, {0, 0, 0, 0}},
      {{-3e9f, 3e9f, 1, 1}, {-214748365, 214748364, -214748365, 214748364}},
  };
  for (const auto& c : cases) EXPECT_EQ(g.CellRangeOf(c.r), c.want) << c.r.x << "," << c.r.y;
}

TEST(ExpandableGrid, NegativeCoordinatesMoveTheOriginAndKeepCells) {
  ExpandableGrid<Box> g(10, 10);
  auto a = rt::New<Box>(5, 5, 1, 1);
  auto b = rt::New<Box>(-25, -15, 1, 1);
  g.Add(a);
  g.Add(b);
  // The box at (-25, -15) lies in column -3, row -2, so stored cells shift by 3 and 2, leaving
  // columns -3 to 0 and rows -2 to 0.
  EXPECT_EQ(g.OriginCol(), 3);
  EXPECT_EQ(g.OriginRow(), 2);
  EXPECT_EQ(g.Columns(), 4);
  EXPECT_EQ(g.Rows(), 3);
  auto found = g.Query({0, 0, 10, 10});
  ASSERT_EQ(found.Length(), 1);
  EXPECT_EQ(found[0].Get(), a.Get());
  // The rectangle ends at (-25, -15), just where b begins; b is found because they share a cell.
  EXPECT_EQ(g.Query({-30, -20, 5, 5}).Length(), 1);
}

TEST(ExpandableGrid, QueriesListEachItemOnceAndNeverGrow) {
  ExpandableGrid<Box> g(10, 10);
  auto big = rt::New<Box>(5, 5, 10, 10);  // four cells
  auto small = rt::New<Box>(12, 2, 1, 1);
  g.Add(big);
  g.Add(small);
  rt::Array<rt::Ref<Box>> buffer;
  EXPECT_EQ(g.QueryInto({0, 0, 20, 20}, buffer), 2);
  EXPECT_EQ(buffer[0].Get(), big.Get());
  EXPECT_EQ(buffer[1].Get(), small.Get());
  EXPECT_EQ(g.QueryInto({0, 0, 20, 20}, buffer), 2);  // marks were cleared
  const int cols = g.Columns(), rows = g.Rows();
  EXPECT_EQ(g.Query({-100, 500, 10, 10}).Length(), 0);
  EXPECT_EQ(g.Columns(), cols);
  EXPECT_EQ(g.Rows(), rows);
  for (int i = 0; i < 25; ++i) g.Add(rt::New<Box>(1, 1, 1, 1));  // past the scratch length
  // The 25 new boxes and the big one share cell (0,0); the small one lies in column 1.
  EXPECT_EQ(g.Query({0, 0, 1, 1}).Length(), 26);
}

TEST(ExpandableGrid, UpdateTouchesOnlyChangedCells) {
  ExpandableGrid<Box> g(10, 10);
  auto box = rt::New<Box>(0, 0, 20, 10);  // cells (0,0) and (1,0)
  g.Add(box);
  auto placement = box->handle->placement;
  auto& kept = *g.PlacementsAt(1, 0);
  auto* keptFirst = &kept[0];
  box->b.x = 10;  // cells (1,0) and (2,0)
  g.Update(box);
  EXPECT_EQ(box->handle->placement, placement);
  EXPECT_EQ(CellsHolding(g, box, 0, 0, 0, 0), 0);
  EXPECT_EQ(CellsHolding(g, box, 1, 0, 2, 0), 2);
  // An unchanged address of the first entry shows that cell (1,0), covered before and after the
  // move, was left alone.
  EXPECT_EQ(&(*g.PlacementsAt(1, 0))[0], keptFirst);  // the shared cell was not rebuilt
  EXPECT_EQ(placement->range, (CellRange{1, 0, 2, 0}));

  box->hasBounds = false;
  box->b.x = 50;
  g.Update(box);
  // Without bounds, Update() keeps the old placement although the box now says x = 50.
  EXPECT_EQ(placement->range, (CellRange{1, 0, 2, 0}));

  g.Remove(box);
  EXPECT_EQ(g.Count(), 0);
  EXPECT_EQ(CellsHolding(g, box, 0, 0, 5, 1), 0);
  // The item keeps its handle after removal, so a handle does not prove that the item is still in
  // the grid.
  EXPECT_FALSE(box->handle.IsNull());
  EXPECT_THROW(g.ItemAt(0), rt::ArgumentOutOfRangeException);
}

TEST(ExpandableGrid, ItemsWithoutBoundsAreNotAdded) {
  ExpandableGrid<Box> g(10, 10);
  auto box = rt::New<Box>(0, 0, 5, 5);
  box->hasBounds = false;
  g.Add(box);
  EXPECT_EQ(g.Count(), 0);
  // The item is skipped silently, without an exception or a handle, so callers cannot rely on a
  // handle after Add().
  EXPECT_TRUE(box->handle.IsNull());
  EXPECT_THROW(g.Add(nullptr), rt::NullReferenceException);
}

}  // namespace
}  // namespace vmf
