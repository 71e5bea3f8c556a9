// A pool's store read and written in place for the length of one pass over it, each access failing
// as the pool's own access fails (the null-access failure on a missing pool, the index failure
// outside it). For the passes that run every tick over a whole pool and replace no pool on the
// way: the view keeps the store it was made from.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/throw.h"

namespace game {

template <class T>
class PoolView {
 public:
  PoolView() = default;
  explicit PoolView(const rt::Array<T>& pool)
      : data_(pool.IsNull() ? nullptr : pool.Data()),
        length_(pool.IsNull() ? 0 : static_cast<uint32_t>(pool.Length())),
        missing_(pool.IsNull()) {}

  T& operator[](int32_t index) const {
    if (static_cast<uint32_t>(index) >= length_) Fail();
    return data_[index];
  }
  // For a pass that checks its own range once: the elements below Length() are in the store
  // (none for a missing pool, whose accesses go through operator[] for their failure).
  int32_t Length() const { return static_cast<int32_t>(length_); }
  T* Data() const { return data_; }

 private:
  [[noreturn]] void Fail() const {
    if (missing_) rt::ThrowNullReference();
    rt::ThrowIndexOutOfRange();
  }

  T* data_ = nullptr;
  uint32_t length_ = 0;
  bool missing_ = true;
};

template <class T>
PoolView<T> ViewOf(const rt::Array<T>& pool) {
  return PoolView<T>(pool);
}

}  // namespace game
