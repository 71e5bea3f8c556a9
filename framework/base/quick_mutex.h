// A mutex for short sections taken many times a pass and almost never contended (a scene list,
// an instance pointer). The free case is one compare-exchange to lock and one exchange to unlock,
// where std::mutex goes through two library calls; a waiter sleeps (atomic wait) rather than
// spins, so a holder that loses its core costs the others nothing. Not recursive, and no
// condition variable waits on it: keep std::mutex for those.
#pragma once

#include <atomic>
#include <cstdint>

namespace vmf {

class QuickMutex {
 public:
  QuickMutex() = default;
  QuickMutex(const QuickMutex&) = delete;
  QuickMutex& operator=(const QuickMutex&) = delete;

  void lock() {
    int32_t free = kFree;
    if (state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) return;
    LockContended();
  }

  bool try_lock() {
    int32_t free = kFree;
    return state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
  }

  void unlock() {
    if (state_.exchange(kFree, std::memory_order_release) == kWaited) state_.notify_one();
  }

 private:
  static constexpr int32_t kFree = 0;
  static constexpr int32_t kHeld = 1;
  static constexpr int32_t kWaited = 2;  // held, and someone may be asleep on it

  // Marks the lock waited on before each sleep, so the holder's unlock wakes one sleeper; a thread
  // that takes the lock this way keeps the mark (a spare wake-up at most).
  void LockContended() {
    while (state_.exchange(kWaited, std::memory_order_acquire) != kFree)
      state_.wait(kWaited, std::memory_order_relaxed);
  }

  std::atomic<int32_t> state_{kFree};
};

}  // namespace vmf
