/*
 * Drives the threads of ServerClock one sleep at a time against a device clock that the tests set
 * by hand. A sleep hook parks the worker at one gate and a resync thread in back-off at another,
 * so a test can move device time while the worker stands still and read the estimate once it is
 * parked again. The waiting loops keep draining the core's task queue, because this thread plays
 * the main thread. Teardown has to open the gates before it waits for a thread to finish.
 */
#include "framework/base/server_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"
#include "tests/framework/base/time_fixture.h"

namespace vmf {
namespace {

// Holds each sleeping thread until the test lets it go, so every worker step is one release.
class Gate {
 public:
  void Pass(int32_t ms) {
    std::unique_lock<std::mutex> lock(mu_);
    // Sleepers are numbered from 0 and pass once more releases than their number have been given:
    // sleeper 0 needs one release, sleeper 1 needs two. A release given before its sleeper arrives
    // is therefore not lost.
    const int ticket = arrived_++;
    delays_.push_back(ms);
    threads_.insert(std::this_thread::get_id());
    cv_.notify_all();
    cv_.wait(lock, [&] { return open_ || released_ > ticket; });
  }
  // Waits until n sleeps have begun, serving the main-thread queue meanwhile.
  void AwaitArrivals(int n, AppCore* core = nullptr) {
    std::unique_lock<std::mutex> lock(mu_);
    while (arrived_ < n) {
      // The lock is dropped while draining and yielding; otherwise an arriving thread could never
      // enter Pass to be counted.
      lock.unlock();
      if (core) core->DrainTasks();
      std::this_thread::yield();
      lock.lock();
    }
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mu_);
    ++released_;
    cv_.notify_all();
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mu_);
    open_ = true;
    cv_.notify_all();
  }
  std::vector<int32_t> Delays() {
    std::lock_guard<std::mutex> lock(mu_);
    return delays_;
  }
  // Counts distinct threads rather than sleeps, which exposes a second worker.
  size_t ThreadCount() {
    std::lock_guard<std::mutex> lock(mu_);
    return threads_.size();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int arrived_ = 0;
  int released_ = 0;
  bool open_ = false;
  std::vector<int32_t> delays_;
  std::set<std::thread::id> threads_;
};

class ServerClockTest : public testing::TimeTest {
 protected:
  void SetUp() override {
    TimeTest::SetUp();
    rt::Clock::SetSource([this] { return device_.load(); });
    // The hook holds the gates: a stopped worker that is not joined may still be leaving one
    // after the fixture is gone.
    rt::SetSleepHook([steps = steps_, backoff = backoff_](int32_t ms) {
      // Ten milliseconds is the step length the tests pass to StartSync, and delays of a second or
      // more are resync back-off. Other sleeps really happen.
      if (ms == 10)
        steps->Pass(ms);
      else if (ms >= 1000)
        backoff->Pass(ms);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
  }
  void TearDown() override {
    // The gates open first: a thread still parked would never end, and the loop below would spin
    // forever.
    steps_->Open();
    backoff_->Open();
    while (ServerClock::HasResyncThread()) core_->DrainTasks();
    ServerClock::ResetForTests();
    rt::SetSleepHook(nullptr);
    rt::Clock::SetSource(nullptr);
    OnlineServiceBase::Register(nullptr);
    TimeTest::TearDown();
  }
  // Lets the worker take one step and waits until it sleeps again.
  void Step() {
    steps_->Release();
    // Waits for the next arrival, because the estimate is settled only when the worker is back
    // asleep.
    steps_->AwaitArrivals(++stepsSeen_);
  }
  void StartFirstSync(int64_t serverMs) {
    // Only for a start that creates the worker. Re-basing a parked worker causes no new arrival,
    // and waiting for one would hang.
    ServerClock::StartSync(serverMs, 10);
    steps_->AwaitArrivals(++stepsSeen_);
  }

  // Atomic because other threads read it through the clock source while the test changes it.
  std::atomic<int64_t> device_{1000000};
  std::shared_ptr<Gate> steps_ = std::make_shared<Gate>();
  std::shared_ptr<Gate> backoff_ = std::make_shared<Gate>();
  int stepsSeen_ = 0;
};

TEST_F(ServerClockTest, FollowsTheServerInClampedSteps) {
  EXPECT_EQ(1000000, ServerClock::NowMillis());  // device time before any sync
  StartFirstSync(50000);
  EXPECT_EQ(50000, ServerClock::NowMillis());
  struct Move {
    int64_t deviceDelta;
    int64_t expected;
  };
  const Move moves[] = {
      {300, 50300}, {-3600000, 50300},  // the device clock set back never moves the estimate back
      {200, 50500}, {3600000, 51500},   // set forward: at most one second per step
      {0, 51500},
  };
  // Each step adds the device change since the previous step, limited to 0 to 1000 ms. After the
  // jump back, the next 200 still counts in full: 50300 becomes 50500. The jump forward of an hour
  // then adds only 1000.
  for (const Move& m : moves) {
    device_ += m.deviceDelta;
    Step();
    EXPECT_EQ(m.expected, ServerClock::NowMillis()) << m.deviceDelta;
  }
  ServerClock::StartSync(90000, 10);  // re-bases the running worker
  EXPECT_EQ(90000, ServerClock::NowMillis());
  device_ += 40;
  Step();
  EXPECT_EQ(90040, ServerClock::NowMillis());
  EXPECT_EQ(1u, steps_->ThreadCount());

  // Stopping ends the worker but keeps the synced flag, and the time read is the device clock
  // again.
  ServerClock::StopSync();
  EXPECT_TRUE(ServerClock::IsSynced());
  EXPECT_FALSE(ServerClock::HasWorker());
  EXPECT_EQ(device_.load(), ServerClock::NowMillis());  // platform time
}

TEST_F(ServerClockTest, RacingStartsMakeOneWorker) {
  std::vector<std::thread> starters;
  std::atomic<int> done{0};
  for (int i = 0; i < 4; ++i)
    starters.emplace_back([&, i] {
      ServerClock::StartSync(1000 * i, 10);
      ++done;
    });
  while (done < 4) core_->DrainTasks();
  for (auto& t : starters) t.join();
  steps_->AwaitArrivals(1);
  Step();
  EXPECT_EQ(1u, steps_->ThreadCount());
}

class FakeService : public OnlineServiceBase {
 public:
  FakeService(int failures, bool fatalAtEnd) : failures_(failures), fatal_(fatalAtEnd) {}
  rt::Ref<ServiceSession> NewSession() override {
    auto s = rt::New<CountingSession>();
    s->disposed = &disposed;
    ++sessions;
    return s;
  }
  void SyncClock() override {
    // The count goes up even when the call throws, so with failures_ at 2 the first two calls fail
    // and the third goes on.
    if (calls++ < failures_) throw rt::IOException("server busy");
    if (fatal_) throw rt::IOException(rt::String("reply ") + ServerClock::kFatalMarker + " bad version");
    ServerClock::StartSync(777000, 10);
  }
  std::atomic<int> sessions{0};
  std::atomic<int> disposed{0};
  std::atomic<int> calls{0};

 private:
  struct CountingSession : ServiceSession {
    std::atomic<int>* disposed = nullptr;
    void Dispose() override { ++*disposed; }
  };
  int failures_;
  bool fatal_;
};

TEST_F(ServerClockTest, ResyncBacksOffUntilItSucceeds) {
  auto service = rt::New<FakeService>(2, false);
  OnlineServiceBase::Register(service);
  ServerClock::EnsureThread();  // not synced yet: nothing starts
  EXPECT_FALSE(ServerClock::HasResyncThread());
  StartFirstSync(1000);
  ServerClock::EnsureThread();
  ServerClock::EnsureThread();  // one resync thread at a time
  // Two failures mean two back-off sleeps. The third attempt succeeds without sleeping, which
  // gives three sessions, each disposed whether its sync failed or not.
  for (int i = 1; i <= 2; ++i) {
    backoff_->AwaitArrivals(i, core_.Get());
    backoff_->Release();
  }
  while (ServerClock::HasResyncThread()) core_->DrainTasks();
  EXPECT_EQ((std::vector<int32_t>{5000, 15000}), backoff_->Delays());
  EXPECT_EQ(3, service->sessions.load());
  EXPECT_EQ(3, service->disposed.load());
  EXPECT_EQ(777000, ServerClock::NowMillis());
}

TEST_F(ServerClockTest, ResyncRepeatsTheLastDelayUntilTheFatalMarker) {
  auto service = rt::New<FakeService>(5, true);
  OnlineServiceBase::Register(service);
  StartFirstSync(1000);
  ServerClock::EnsureThread();
  // Five ordinary failures use up the delays and then repeat the last one. The sixth error
  // contains the fatal marker, so the thread ends without another sleep and the estimate stays at
  // the first sync.
  for (int i = 1; i <= 5; ++i) {
    backoff_->AwaitArrivals(i, core_.Get());
    backoff_->Release();
  }
  while (ServerClock::HasResyncThread()) core_->DrainTasks();
  EXPECT_EQ((std::vector<int32_t>{5000, 15000, 30000, 60000, 60000}), backoff_->Delays());
  EXPECT_EQ(6, service->calls.load());
  EXPECT_EQ(6, service->disposed.load());
  EXPECT_EQ(1000, ServerClock::NowMillis());
}

}  // namespace
}  // namespace vmf
