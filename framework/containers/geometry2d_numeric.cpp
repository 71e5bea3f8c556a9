// Integer power and roots, the two sorts and line cells of Geometry2D.
#include <cmath>

#include "framework/containers/geometry2d.h"
#include "runtime/intmath.h"

namespace vmf {

// Unsigned arithmetic makes overflow wrap instead of being undefined. For 3 to the 5th, e = 5 sets
// result to 3 and base to 9, e = 2 squares base to 81, and e = 1 gives 3 * 81 = 243.
int32_t Geometry2D::IntPow(int32_t a, int32_t n) {
  if (n <= 0) return 1;
  // Squaring gives the same wrapped product as n multiplications.
  uint32_t result = 1, base = static_cast<uint32_t>(a);
  for (uint32_t e = static_cast<uint32_t>(n); e; e >>= 1) {
    if (e & 1) result *= base;
    base *= base;
  }
  return static_cast<int32_t>(result);
}

int64_t Geometry2D::IntSqrt(int64_t a) {
  if (a == 0) return 0;
  // Start from the smallest b >= 1 with b * b >= a, found directly. b stays below 2^32, so its
  // square compared unsigned cannot overflow even next to the int64 limit.
  int64_t b = 1;
  if (a > 1) {
    auto sq = [](int64_t v) { return static_cast<uint64_t>(v) * static_cast<uint64_t>(v); };
    const uint64_t ua = static_cast<uint64_t>(a);
    // A double holds 53 significant bits, so the root of a large a can be slightly off; the two
    // loops below step b to the exact value.
    b = static_cast<int64_t>(std::sqrt(static_cast<double>(a)));
    while (b > 1 && sq(b - 1) >= ua) --b;
    while (sq(b) < ua) ++b;
  }
  // Newton steps with truncating division. For 10, b goes 4, 3, 3 and stays. For 8 it alternates
  // 3, 2, 3, so the even step count decides the result, 3.
  for (int i = 0; i < 10; ++i) b = rt::AddWrap(b, rt::DivOrZero(a, b)) / 2;
  return b;
}

float Geometry2D::CubeRoot(float x) {
  double c = 1, before = std::nan("");
  for (int step = 0; step < 1000; ++step) {
    // Newton step for c * c * c = x. A NaN input makes e NaN, and the negated comparison below
    // then returns it at once.
    double e = (c + c + x / (c * c)) / 3;
    // Large inputs can alternate between two neighbouring values that never meet the test.
    if (!(std::fabs(e - c) > 1e-11) || e == before) return static_cast<float>(e);
    before = c;
    c = e;
  }
  return static_cast<float>(c);
}

// Bubble sort on the argument's own elements: pass i carries the smallest remaining value down to
// index i. {3, 1, 2} becomes {1, 3, 2}, then {1, 2, 3}.
rt::Array<int32_t> Geometry2D::SortInts(const rt::Array<int32_t>& a) {
  int32_t n = a.Length();
  for (int32_t i = 0; i <= n - 2; ++i)
    for (int32_t j = n - 2; j >= i; --j)
      if (a[j + 1] < a[j]) std::swap(a[j], a[j + 1]);
  return a;
}

rt::Array<rt::Array<int32_t>> Geometry2D::SortRows(const rt::Array<rt::Array<int32_t>>& rows, int32_t col,
                                                   bool ascending) {
  int32_t n = rows.Length();
  // The argument is reordered in both modes. A descending call returns a new reversed array and
  // leaves rows ascending.
  QuickSortRows(rows, 0, n - 1, col);
  if (ascending) return rows;
  rt::Array<rt::Array<int32_t>> r(n);
  for (int32_t i = 0; i < n; ++i) r[i] = rows[n - 1 - i];
  return r;
}

void Geometry2D::QuickSortRows(const rt::Array<rt::Array<int32_t>>& rows, int32_t lo, int32_t hi, int32_t col) {
  while (hi != lo) {
    int32_t p = FindPivot(rows, lo, hi, col);
    if (p == -1) return;
    // The pivot is the larger of two differing keys, so both sides of k are non-empty and the loop
    // always shrinks. The left part recurses, the right part continues here.
    int32_t k = Partition(rows, lo, hi, rows[p][col], col);
    QuickSortRows(rows, lo, k - 1, col);
    lo = k;
  }
}

int32_t Geometry2D::FindPivot(const rt::Array<rt::Array<int32_t>>& rows, int32_t lo, int32_t hi, int32_t col) {
  if (hi < lo + 1) return -1;
  int32_t first = rows[lo][col];
  for (int32_t k = lo + 1; k <= hi; ++k) {
    int32_t key = rows[k][col];
    // Picks the larger of the first two distinct keys. Keys 2, 2, 1, 3 give lo, so pivot 2 splits
    // them into {1} and {2, 2, 3}. Equal keys give -1, which ends the sort.
    if (key != first) return first < key ? k : lo;
  }
  return -1;
}

int32_t Geometry2D::Partition(const rt::Array<rt::Array<int32_t>>& rows, int32_t lo, int32_t hi, int32_t pivot,
                              int32_t col) {
  if (lo > hi) return lo;
  int32_t i = lo, j = hi;
  for (;;) {
    while (i <= hi && rows[i][col] < pivot) ++i;
    while (j >= lo && rows[j][col] >= pivot) --j;
    if (i > j) return i;
    std::swap(rows[i], rows[j]);
    ++i;
    --j;
    if (i > j) return i;
  }
}

std::vector<IntVec3> Geometry2D::LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  bool xMajor;
  return LinePoints(x0, y0, x1, y1, xMajor);
}

std::vector<IntVec3> Geometry2D::LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool& xMajor) {
  int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int32_t sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  int32_t x = x0, y = y0;
  std::vector<IntVec3> cells;
  // A tie, including a single cell, counts as x-major.
  xMajor = !(dx < dy);
  if (!xMajor) {
    int32_t e = 2 * dx - dy;
    for (;;) {
      cells.emplace_back(x, y, 0);
      if (y == y1) break;
      y += sy;
      if (e >= 0) {
        x += sx;
        e += 2 * dx - 2 * dy;
      } else {
        e += 2 * dx;
      }
    }
  } else {
    // Bresenham error term, with both end cells included. From (0,0) to (3,1), e runs -1, 1, -3,
    // -1 and the cells are (0,0), (1,0), (2,1), (3,1).
    int32_t e = 2 * dy - dx;
    for (;;) {
      cells.emplace_back(x, y, 0);
      if (e >= 0) {
        y += sy;
        e += 2 * dy - 2 * dx;
      } else {
        e += 2 * dy;
      }
      if (x == x1) break;
      x += sx;
    }
  }
  return cells;
}

}  // namespace vmf
