// A pool's store read and written in place for the length of one pass over it, each index checked
// as the pool's own access checks it (the index failure outside). For the passes that run every
// tick over a whole pool and replace no pool on the way; a missing pool has no view, so such a
// pass keeps the pool's own access and fails where that fails.
#pragma once

#include <cstdint>

#include "runtime/array.h"
#include "runtime/throw.h"

namespace game {

template <class T>
class PoolView {
 public:
  PoolView() = default;
  explicit PoolView(const rt::Array<T>& pool) : data_(pool.Data()), length_(static_cast<uint32_t>(pool.Length())) {}

  T& operator[](int32_t index) const {
    if (static_cast<uint32_t>(index) >= length_) rt::ThrowIndexOutOfRange();
    return data_[index];
  }
  int32_t Length() const { return static_cast<int32_t>(length_); }

 private:
  T* data_ = nullptr;
  uint32_t length_ = 0;
};

}  // namespace game
