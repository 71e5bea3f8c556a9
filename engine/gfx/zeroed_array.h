// An array of plain values that starts as all-zero bytes without writing them: a large one is a
// fresh anonymous mapping (the allocator's calloc would clear reused heap memory once its mapping
// threshold has grown), a small one comes from calloc. So a buffer that is never used costs no
// page faults, where a std::vector writes every element up front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <type_traits>
#include <utility>

namespace engine {

template <class T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T>, "zero bytes must be a valid value");

 public:
  ZeroedArray() = default;
  ~ZeroedArray() { Clear(); }
  ZeroedArray(const ZeroedArray& o) { CopyFrom(o); }
  ZeroedArray& operator=(const ZeroedArray& o) {
    if (this != &o) CopyFrom(o);
    return *this;
  }
  ZeroedArray(ZeroedArray&& o) noexcept { Swap(o); }
  ZeroedArray& operator=(ZeroedArray&& o) noexcept {
    if (this != &o) {
      Clear();
      Swap(o);
    }
    return *this;
  }

  // n zero elements in place of the old ones.
  void Reset(size_t n) {
    Clear();
    if (n == 0) return;
    constexpr size_t kPad = alignof(T) > alignof(std::max_align_t) ? alignof(T) : 0;
    if (n > (SIZE_MAX - kPad) / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(T) + kPad;
    if (bytes >= kMapFrom) {
      void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (m == MAP_FAILED) throw std::bad_alloc();
      block_ = m;
      mapped_ = bytes;
    } else {
      block_ = std::calloc(1, bytes);
      if (!block_) throw std::bad_alloc();
    }
    uintptr_t p = reinterpret_cast<uintptr_t>(block_);
    if (kPad) p = (p + kPad - 1) & ~uintptr_t(kPad - 1);
    data_ = reinterpret_cast<T*>(p);
    size_ = n;
  }
  void Clear() {
    if (mapped_)
      munmap(block_, mapped_);
    else
      std::free(block_);
    mapped_ = 0;
    block_ = nullptr;
    data_ = nullptr;
    size_ = 0;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }

 private:
  void Swap(ZeroedArray& o) noexcept {
    std::swap(block_, o.block_);
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(mapped_, o.mapped_);
  }
  void CopyFrom(const ZeroedArray& o) {
    Reset(o.size_);
    if (size_) std::memcpy(static_cast<void*>(data_), o.data_, size_ * sizeof(T));
  }

  // From this size a block is mapped on its own (page aligned, so any alignment of T holds).
  static constexpr size_t kMapFrom = size_t(256) << 10;

  void* block_ = nullptr;
  T* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // bytes of the mapping, or 0 for a calloc block
};

}  // namespace engine
