/*
 * Runs the task timer against a manual clock, so no test waits in real time. The timer's thread
 * sleeps through a hook that records the duration and moves the clock; a due task is posted to the
 * core and runs when the test drains it. Tests wait for the thread to end before they drain, so
 * the posting is complete by then.
 */
#include "framework/app/task_timer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "app_core_fixture.h"

namespace vmf {
namespace {

// The timer thread's sleeps move the manual clock; the first one may wait for the test.
class TaskTimerTest : public testing::AppCoreTest {
 protected:
  void SetUp() override {
    AppCoreTest::SetUp();
    core = MakeCore();
    // Only the first sleep can be held, because the list is no longer empty once a sleep has been
    // recorded.
    rt::SetSleepHook([this](int32_t ms) {
      while (holdFirstSleep.load() && sleeps().empty()) std::this_thread::yield();
      {
        std::lock_guard<std::mutex> l(mu);
        sleeps_.push_back(ms);
      }
      clock.now += ms;
    });
  }
  // Returns a copy made under the lock, as the timer's thread may be adding to the list.
  std::vector<int32_t> sleeps() {
    std::lock_guard<std::mutex> l(mu);
    return sleeps_;
  }
  void WaitForTimerEnd() {
    while (core->get_TaskTimer()->HasThread()) std::this_thread::yield();
  }

  rt::Ref<AppCore> core;
  std::atomic<bool> holdFirstSleep{false};
  std::mutex mu;
  std::vector<int32_t> sleeps_;
};

TEST_F(TaskTimerTest, DelayIsWatchedInSleepsOfAtMostASecond) {
  int ran = 0;
  core->get_TaskTimer()->ScheduleAfter([&] { ++ran; }, 2500);
  WaitForTimerEnd();
  // The delay splits into 1000 + 1000 + 500. The last 1000 is one more sleep before the thread
  // ends.
  EXPECT_EQ((std::vector<int32_t>{1000, 1000, 500, 1000}), sleeps());
  EXPECT_EQ(0, ran);  // posted, not run: the main thread runs it at its next drain
  EXPECT_EQ(1, core->DrainTasks());
  EXPECT_EQ(1, ran);
  EXPECT_EQ(0, core->get_TaskTimer()->PendingCount());
}

TEST_F(TaskTimerTest, PastTimeIsPostedOnTheFirstPass) {
  int ran = 0;
  core->get_TaskTimer()->ScheduleAt([&] { ++ran; }, clock.now - 5000);
  WaitForTimerEnd();
  // The task did not wait for this sleep; it is the same closing one as after a delay.
  EXPECT_EQ((std::vector<int32_t>{1000}), sleeps());
  EXPECT_EQ(1, core->DrainTasks());
  EXPECT_EQ(1, ran);
}

TEST_F(TaskTimerTest, AbsoluteTimeShortensTheSleep) {
  core->get_TaskTimer()->ScheduleAt([] {}, clock.now + 300);
  WaitForTimerEnd();
  ASSERT_FALSE(sleeps().empty());
  EXPECT_EQ(300, sleeps().front());
}

TEST_F(TaskTimerTest, EqualDueTimesRunInSchedulingOrder) {
  // Holding the first sleep stops the clock short of the due time until both tasks are scheduled,
  // so neither can be posted before the other exists.
  holdFirstSleep = true;
  std::vector<std::string> order;
  const int64_t due = clock.now + 100;
  core->get_TaskTimer()->ScheduleAt([&] { order.push_back("first"); }, due);
  core->get_TaskTimer()->ScheduleAt([&] { order.push_back("second"); }, due);
  holdFirstSleep = false;
  WaitForTimerEnd();
  core->DrainTasks();
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), order);
}

}  // namespace
}  // namespace vmf
