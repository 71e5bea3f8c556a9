// A spatial index: a table of cells that grows in all four directions from a movable origin.
// Items are registered in every cell their bounds touch and found again by rectangle queries,
// by cell overlap only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "runtime/exceptions.h"
#include "runtime/intmath.h"
#include "runtime/object.h"

namespace vmf {

struct GridBounds {
  float x = 0, y = 0, width = 0, height = 0;
};

struct CellRange {
  int32_t minCol = 0, minRow = 0, maxCol = 0, maxRow = 0;
  bool Contains(int32_t col, int32_t row) const {
    return col >= minCol && col <= maxCol && row >= minRow && row <= maxRow;
  }
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

class GridPlacement;

class GridHandle final : public rt::Object {
  RT_CLASS("vmf.GridHandle")

 public:
  rt::Ref<GridPlacement> placement;
};

// Implemented by the items of an ExpandableGrid.
class GridItem {
 public:
  virtual ~GridItem() = default;
  // The item's current rectangle, or false when it has none.
  virtual bool GetBounds(GridBounds& out) = 0;
  virtual rt::Ref<GridHandle> GetGridHandle() const = 0;
  virtual void SetGridHandle(const rt::Ref<GridHandle>& handle) = 0;
};

class GridPlacement final : public rt::Object {
  RT_CLASS("vmf.GridPlacement")

 public:
  std::weak_ptr<GridItem> item;  // weak: the item holds its handle, which holds this placement
  CellRange range;
  bool marked = false;
};

class GridCell {
 public:
  std::vector<rt::Ref<GridPlacement>> placements;
  void Remove(const rt::Ref<GridPlacement>& p) {
    auto it = std::find(placements.begin(), placements.end(), p);
    if (it != placements.end()) placements.erase(it);
  }
};

template <class T>
class ExpandableGrid {
 public:
  ExpandableGrid(int32_t cellWidth, int32_t cellHeight) : cellWidth_(cellWidth), cellHeight_(cellHeight) {
    if (cellWidth <= 0) rt::ThrowArgumentOutOfRange("cellWidth");
    if (cellHeight <= 0) rt::ThrowArgumentOutOfRange("cellHeight");
    rows_.emplace_back(1);
  }

  CellRange CellRangeOf(const GridBounds& r) const {
    const float right = r.x + r.width - 1.0f;
    const float bottom = r.y + r.height - 1.0f;
    return {CellOf(rt::SatCast<int32_t>(r.x), cellWidth_), CellOf(rt::SatCast<int32_t>(r.y), cellHeight_),
            CellOf(rt::SatCast<int32_t>(right), cellWidth_), CellOf(rt::SatCast<int32_t>(bottom), cellHeight_)};
  }

  void EnsureCovers(const CellRange& range) {
    const int32_t newOriginCol = std::max(originCol_, -range.minCol);
    const int32_t newOriginRow = std::max(originRow_, -range.minRow);
    const int32_t cols = Columns();
    const int32_t rows = Rows();
    const int32_t shiftCol = newOriginCol - originCol_;
    const int32_t shiftRow = newOriginRow - originRow_;
    const int32_t newCols = std::max(shiftCol + cols, range.maxCol + newOriginCol + 1);
    const int32_t newRows = std::max(shiftRow + rows, range.maxRow + newOriginRow + 1);
    if (newRows <= rows && newCols <= cols && shiftCol == 0 && shiftRow == 0) return;
    std::vector<std::vector<GridCell>> table(static_cast<size_t>(newRows));
    for (int32_t r = 0; r < newRows; ++r) {
      table[r].resize(static_cast<size_t>(newCols));
      const int32_t oldR = r - shiftRow;
      if (oldR < 0 || oldR >= rows) continue;
      for (int32_t c = 0; c < newCols; ++c) {
        const int32_t oldC = c - shiftCol;
        if (oldC >= 0 && oldC < cols) table[r][c] = std::move(rows_[oldR][oldC]);
      }
    }
    rows_ = std::move(table);
    originCol_ = newOriginCol;
    originRow_ = newOriginRow;
  }

  void Add(const rt::Ref<T>& item) {
    GridItem& gi = *item;
    GridBounds b;
    if (!gi.GetBounds(b)) return;
    const CellRange range = CellRangeOf(b);
    EnsureCovers(range);
    auto placement = rt::New<GridPlacement>();
    placement->item = item.Shared();
    placement->range = range;
    auto handle = rt::New<GridHandle>();
    handle->placement = placement;
    gi.SetGridHandle(handle);
    for (int32_t r = range.minRow; r <= range.maxRow; ++r)
      for (int32_t c = range.minCol; c <= range.maxCol; ++c) CellAt(c, r).placements.push_back(placement);
    items_.push_back(item);
  }

  void Remove(const rt::Ref<T>& item) {
    GridItem& gi = *item;
    const rt::Ref<GridHandle> handle = gi.GetGridHandle();
    if (!handle) return;
    const rt::Ref<GridPlacement>& p = handle->placement;
    for (int32_t r = p->range.minRow; r <= p->range.maxRow; ++r)
      for (int32_t c = p->range.minCol; c <= p->range.maxCol; ++c) CellAt(c, r).Remove(p);
    auto it = std::find_if(items_.begin(), items_.end(), [&](const rt::Ref<T>& x) { return x.Get() == item.Get(); });
    if (it != items_.end()) items_.erase(it);
  }

  // Moves the item to the cells of its current bounds, touching only the cells that differ.
  void Update(const rt::Ref<T>& item) {
    GridItem& gi = *item;
    const rt::Ref<GridHandle> handle = gi.GetGridHandle();
    if (!handle) {
      Add(item);
      return;
    }
    GridBounds b;
    if (!gi.GetBounds(b)) return;
    const rt::Ref<GridPlacement>& p = handle->placement;
    const CellRange old = p->range;
    const CellRange now = CellRangeOf(b);
    if (now == old) return;
    EnsureCovers(now);
    for (int32_t r = old.minRow; r <= old.maxRow; ++r)
      for (int32_t c = old.minCol; c <= old.maxCol; ++c)
        if (!now.Contains(c, r)) CellAt(c, r).Remove(p);
    for (int32_t r = now.minRow; r <= now.maxRow; ++r)
      for (int32_t c = now.minCol; c <= now.maxCol; ++c)
        if (!old.Contains(c, r)) CellAt(c, r).placements.push_back(p);
    p->range = now;
  }

  // Items whose cells meet the rectangle, each once, in the grid's reused buffer (overwritten by
  // the next query). The table does not grow.
  int32_t QueryInto(const GridBounds& rect, rt::Array<rt::Ref<T>>& buffer) {
    const CellRange range = CellRangeOf(rect);
    int32_t n = 0;
    for (int32_t r = range.minRow; r <= range.maxRow; ++r) {
      const int64_t tr = static_cast<int64_t>(r) + originRow_;
      if (tr < 0 || tr >= Rows()) continue;
      for (int32_t c = range.minCol; c <= range.maxCol; ++c) {
        const int64_t tc = static_cast<int64_t>(c) + originCol_;
        if (tc < 0 || tc >= Columns()) continue;
        for (const rt::Ref<GridPlacement>& p : rows_[tr][tc].placements) {
          if (p->marked) continue;
          p->marked = true;
          if (n == scratch_.Length()) {
            rt::Array<rt::Ref<GridPlacement>> bigger(scratch_.Length() * 2);
            std::copy(scratch_.begin(), scratch_.end(), bigger.begin());
            scratch_ = bigger;
          }
          scratch_[n++] = p;
        }
      }
    }
    if (results_.Length() < n) results_ = rt::Array<rt::Ref<T>>(n);
    for (int32_t j = 0; j < n; ++j) {
      scratch_[j]->marked = false;
      results_[j] = ItemOf(*scratch_[j]);
    }
    buffer = results_;
    return n;
  }

  rt::Array<rt::Ref<T>> Query(const GridBounds& rect) {
    rt::Array<rt::Ref<T>> buffer;
    const int32_t n = QueryInto(rect, buffer);
    rt::Array<rt::Ref<T>> out(n);
    std::copy(buffer.begin(), buffer.begin() + n, out.begin());
    return out;
  }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const rt::Ref<T>& ItemAt(int32_t index) const {
    if (static_cast<uint32_t>(index) >= items_.size()) rt::ThrowArgumentOutOfRange("index");
    return items_[index];
  }

  // Table facts, for callers that draw or inspect the grid.
  int32_t Columns() const { return static_cast<int32_t>(rows_[0].size()); }
  int32_t Rows() const { return static_cast<int32_t>(rows_.size()); }
  int32_t OriginCol() const { return originCol_; }
  int32_t OriginRow() const { return originRow_; }
  // The placements of cell (col, row), or null outside the table.
  const std::vector<rt::Ref<GridPlacement>>* PlacementsAt(int32_t col, int32_t row) const {
    const int64_t tr = static_cast<int64_t>(row) + originRow_, tc = static_cast<int64_t>(col) + originCol_;
    if (tr < 0 || tr >= Rows() || tc < 0 || tc >= Columns()) return nullptr;
    return &rows_[tr][tc].placements;
  }

 private:
  // Negative coordinates map as -((-v) / s) - 1, computed in 64 bits so the most negative value works.
  static int32_t CellOf(int32_t v, int32_t s) {
    if (v >= 0) return v / s;
    return static_cast<int32_t>(-((-static_cast<int64_t>(v)) / s) - 1);
  }
  GridCell& CellAt(int32_t col, int32_t row) { return rows_[row + originRow_][col + originCol_]; }
  static rt::Ref<T> ItemOf(const GridPlacement& p) {
    std::shared_ptr<GridItem> item = p.item.lock();
    if (!item) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(item);
    if (!typed) rt::ThrowInvalidCast("GridItem", typeid(T).name());
    return rt::Ref<T>(std::move(typed));
  }

  int32_t originCol_ = 0, originRow_ = 0;
  int32_t cellWidth_, cellHeight_;
  std::vector<std::vector<GridCell>> rows_;
  std::vector<rt::Ref<T>> items_;
  rt::Array<rt::Ref<GridPlacement>> scratch_ = rt::Array<rt::Ref<GridPlacement>>(10);
  rt::Array<rt::Ref<T>> results_ = rt::Array<rt::Ref<T>>(10);
};

}  // namespace vmf
