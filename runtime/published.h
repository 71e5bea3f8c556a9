// A value that one thread replaces whole while others read it: readers take the current version
// and keep it alive while they use it, writers build a complete new value and publish it at once.
// A never-set value reads as T's default (null for the runtime's reference types).
#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace rt {

template <class T>
class Published {
 public:
  Published() = default;
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  // The current version; null when never set or cleared.
  std::shared_ptr<const T> Get() const { return p_.load(std::memory_order_acquire); }
  void Set(std::shared_ptr<const T> v) { p_.store(std::move(v), std::memory_order_release); }
  void Set(T v) { Set(std::make_shared<const T>(std::move(v))); }
  void Clear() { Set(std::shared_ptr<const T>()); }
  // A copy of the current value (T's default when unset).
  T Load() const {
    auto v = Get();
    return v ? *v : T();
  }
  Published& operator=(T v) {
    Set(std::move(v));
    return *this;
  }
  operator T() const { return Load(); }  // NOLINT: reads like the value

 private:
  std::atomic<std::shared_ptr<const T>> p_;
};

}  // namespace rt
