// A value that one thread replaces whole while others read it: readers take the current version
// and keep it alive while they use it, writers build a complete new value and publish it at once.
// A never-set value reads as T's default (null for the runtime's reference types). The version
// pointer is guarded by a small lock held only to copy it (the thread checker follows it, and it
// is constant-initialised, so statics can use it from any start-up code); an unset value is read
// without the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace rt {

template <class T>
class Published {
 public:
  constexpr Published() = default;
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  // The current version; null when never set or cleared.
  std::shared_ptr<const T> Get() const {
    if (!held_.load(std::memory_order_acquire)) return nullptr;
    std::lock_guard<std::mutex> lock(mu_);
    return p_;
  }
  void Set(std::shared_ptr<const T> v) {
    std::lock_guard<std::mutex> lock(mu_);
    p_.swap(v);  // the old version is released outside the lock, by v
    held_.store(p_ != nullptr, std::memory_order_release);
    version_.fetch_add(1, std::memory_order_release);
  }
  // Counts the Sets, without the lock: a reader that keeps what it made of the value, with the
  // count read before it read the value, knows it is still current while the count is the same.
  uint64_t Version() const { return version_.load(std::memory_order_acquire); }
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
  mutable std::mutex mu_;
  std::shared_ptr<const T> p_;
  // Whether p_ is set, read without the lock: many values are never set and read often.
  std::atomic<bool> held_{false};
  std::atomic<uint64_t> version_{0};
};

}  // namespace rt
