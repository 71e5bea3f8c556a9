// A value that one thread writes while others read it, with relaxed ordering: readers see some
// recent value and never a torn one. It reads and assigns like the plain value it wraps.
#pragma once

#include <atomic>

namespace rt {

template <class T>
class Relaxed {
 public:
  using value_type = T;

  constexpr Relaxed() : v_(T()) {}
  constexpr Relaxed(T v) : v_(v) {}  // NOLINT: initialised like the plain value
  Relaxed(const Relaxed& o) : v_(o.Load()) {}
  Relaxed& operator=(const Relaxed& o) {
    Store(o.Load());
    return *this;
  }
  Relaxed& operator=(T v) {
    Store(v);
    return *this;
  }

  T Load() const { return v_.load(std::memory_order_relaxed); }
  void Store(T v) { v_.store(v, std::memory_order_relaxed); }
  operator T() const { return Load(); }  // NOLINT

 private:
  std::atomic<T> v_;
};

}  // namespace rt
