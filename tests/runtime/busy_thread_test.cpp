#include "runtime/busy_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A thread inside a BusyThread that rests whenever the test lets it, each step on the test's word.
class Worker {
 public:
  enum Step { Run, Rest, Finish };

  Worker()
      : thread_([this] {
          const rt::BusyThread busy;
          for (;;) {
            const Step s = Take();
            if (s == Finish) return;
            if (s == Rest) {
              const rt::RestingThread resting;
              const rt::RestingThread nested;  // an inner wait changes nothing
              Done();
              Take();
            }
            Done();
          }
        }) {}
  ~Worker() {
    Tell(Finish);
    thread_.join();
  }
  // Hands the thread its next step and waits until it has taken it.
  void Tell(Step s) {
    std::unique_lock<std::mutex> lock(mu_);
    step_ = s;
    given_ = true;
    done_ = false;
    cv_.notify_all();
    if (s != Finish) cv_.wait(lock, [&] { return done_; });
  }

 private:
  Step Take() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [&] { return given_; });
    given_ = false;
    return step_;
  }
  void Done() {
    std::lock_guard<std::mutex> lock(mu_);
    done_ = true;
    cv_.notify_all();
  }

  std::mutex mu_;
  std::condition_variable cv_;
  Step step_ = Run;
  bool given_ = false, done_ = false;
  std::thread thread_;
};

TEST(BusyThreads, CountFromStartToEndExceptWhileResting) {
  std::atomic<int> stops{0};
  rt::SetAllRestingHook([&] { ++stops; });
  EXPECT_FALSE(rt::AnyThreadBusy());
  {
    const rt::RestingThread outside;  // on a thread that is not counted: nothing changes
    EXPECT_FALSE(rt::AnyThreadBusy());
  }
  EXPECT_EQ(stops.load(), 0);
  {
    Worker a, b;
    a.Tell(Worker::Run);
    b.Tell(Worker::Run);
    EXPECT_TRUE(rt::AnyThreadBusy());
    a.Tell(Worker::Rest);
    EXPECT_TRUE(rt::AnyThreadBusy());  // b still runs
    EXPECT_EQ(stops.load(), 0);
    b.Tell(Worker::Rest);
    EXPECT_FALSE(rt::AnyThreadBusy());
    EXPECT_EQ(stops.load(), 1);  // once, when the last one came to rest
    a.Tell(Worker::Run);         // woken
    EXPECT_TRUE(rt::AnyThreadBusy());
    b.Tell(Worker::Run);
  }
  // Both ended: the second end was the last stop.
  EXPECT_FALSE(rt::AnyThreadBusy());
  EXPECT_EQ(stops.load(), 2);
  rt::SetAllRestingHook(nullptr);
}

}  // namespace
