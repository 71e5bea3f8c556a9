// A byte copy of some pools and values, compared in place with them as they stand: for an answer
// kept while the state it was worked out from is unchanged. A look adds the same parts in the same
// order each time (Begin, Add..., Unchanged); the copy is then the state as it stands. A grid
// whose rows lie in one block keeps its rows alive until a look finds other rows in its place.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/array.h"

namespace game {

class StateSnapshot {
 public:
  void Begin() {
    at_ = 0;
    same_ = true;
    grid_ = 0;
  }
  // Whether the parts added since Begin are the last look's, byte for byte.
  bool Unchanged() {
    if (at_ != saved_.size()) {
      saved_.resize(at_);
      same_ = false;
    }
    return same_;
  }
  // Forgets the copy: the next look finds the state changed.
  void Forget() { saved_.clear(); }

  template <class T>
  void AddValue(const T& v) {
    AddBytes(&v, sizeof v);
  }
  // A pool with its length; false, adding nothing, for a missing pool.
  template <class T>
  bool Add(const rt::Array<T>& a) {
    if (a.IsNull()) return false;
    const int32_t n = a.Length();
    if constexpr (rt::Array<T>::ElementOffset() == sizeof n) {
      // The store holds the length right before the elements, as the copy does: one piece.
      AddBytes(a.StoreBytes(), sizeof n + static_cast<size_t>(n) * sizeof(T));
    } else {
      AddBytes(&n, sizeof n);
      AddBytes(a.Data(), static_cast<size_t>(n) * sizeof(T));
    }
    return true;
  }
  // A grid row by row; false at the first missing row or for a missing grid.
  template <class T>
  bool AddGrid(const rt::Array<rt::Array<T>>& g) {
    if (g.IsNull()) return false;
    const int32_t n = g.Length();
    AddBytes(&n, sizeof n);
    const rt::Array<T>* const rows = g.Data();
    // Rows of one block lie in memory as the copy holds them, each length before its cells: the
    // grid is then one part, matched or written in one piece. Rows found so are held, so while
    // the grid's row handles are those held, byte for byte, they are the same stores (a store's
    // length never changes) and lie as they did: the block is taken without walking the rows.
    if (grid_ >= blocks_.size()) blocks_.resize(grid_ + 1);
    KnownBlock& known = blocks_[grid_++];
    const size_t handleBytes = static_cast<size_t>(n) * sizeof(rt::Array<T>);
    if (known.held && known.handleBytes == handleBytes && n > 0 &&
        std::memcmp(known.handles, static_cast<const void*>(rows), handleBytes) == 0) {
      AddBytes(static_cast<const uint8_t*>(rows[0].StoreBytes()), known.span);
      return true;
    }
    size_t span = 0;
    if (const uint8_t* const block = rt::Array<T>::RowBytes(rows, n, span)) {
      const auto held = std::make_shared<const std::vector<rt::Array<T>>>(rows, rows + n);
      known.handles = held->data();
      known.held = held;
      known.handleBytes = handleBytes;
      known.span = span;
      AddBytes(block, span);
      return true;
    }
    known = KnownBlock();
    int32_t r = 0;
    // While all is the same the rows are matched against the copy in one tight loop; from the
    // first row that differs (or is missing) on, they go the common way.
    if (same_) {
      const uint8_t* const saved = saved_.data();
      const size_t size = saved_.size();
      size_t at = at_;
      for (; r < n; ++r) {
        const rt::Array<T>& row = rows[r];
        if (row.IsNull()) break;
        const int32_t length = row.Length();
        const size_t bytes = static_cast<size_t>(length) * sizeof(T);
        if (size - at < sizeof length + bytes) break;
        int32_t savedLength;
        std::memcpy(&savedLength, saved + at, sizeof savedLength);
        if (savedLength != length || std::memcmp(saved + at + sizeof length, row.Data(), bytes) != 0) break;
        at += sizeof length + bytes;
      }
      at_ = at;
    }
    for (; r < n; ++r)
      if (!Add(rows[r])) return false;
    return true;
  }

 private:
  // Compares in place up to the first difference; from there on the new state is written over.
  // The comparison is inline, as a look is mostly many small parts that are the same.
  void AddBytes(const void* p, size_t n) {
    if (same_ && n <= saved_.size() - at_ && std::memcmp(saved_.data() + at_, p, n) == 0) {
      at_ += n;
      return;
    }
    Write(p, n);
  }
  [[gnu::noinline]] void Write(const void* p, size_t n) {
    if (n == 0) return;
    if (same_) {
      same_ = false;
      saved_.resize(at_);
    }
    saved_.resize(at_ + n);
    std::memcpy(saved_.data() + at_, p, n);
    at_ += n;
  }

  // The rows of the grid added at the same place in a look, last found back to back in one
  // block: copies of their handles (holding their stores) and the block's span.
  struct KnownBlock {
    std::shared_ptr<const void> held;
    const void* handles = nullptr;
    size_t handleBytes = 0, span = 0;
  };

  std::vector<uint8_t> saved_;
  size_t at_ = 0;
  bool same_ = true;
  std::vector<KnownBlock> blocks_;
  size_t grid_ = 0;  // grids added since Begin
};

}  // namespace game
