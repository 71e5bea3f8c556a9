#include "framework/base/quick_mutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vmf {
namespace {

TEST(QuickMutexTest, TryLockSeesTheHolder) {
  QuickMutex mu;
  ASSERT_TRUE(mu.try_lock());
  EXPECT_FALSE(mu.try_lock());
  mu.unlock();
  EXPECT_TRUE(mu.try_lock());
  mu.unlock();
}

// Threads that meet a held lock sleep on it and are woken in turn: no increment is lost, and
// every thread gets through (a lost wake-up would hang the join).
TEST(QuickMutexTest, ExcludesAndWakesEveryWaiter) {
  QuickMutex mu;
  int64_t count = 0;
  constexpr int kThreads = 6;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  {
    std::lock_guard<QuickMutex> held(mu);  // the first comers find it taken
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
          std::lock_guard<QuickMutex> l(mu);
          ++count;
          if (i % 5000 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(count, int64_t{kThreads} * kRounds);
  EXPECT_TRUE(mu.try_lock());
  mu.unlock();
}

}  // namespace
}  // namespace vmf
