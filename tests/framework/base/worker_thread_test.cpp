/*
 * Drives WorkerThread through starting, joining, failing and looking up the calling thread. The
 * wrappers share a process-wide running count and a registry that Current() fills, so the fixture
 * empties the registry around every test to keep entry counts exact. Tests that need threads alive
 * at a known moment park them on a Gate, check the shared state, then open the gate before
 * joining, since a join on a parked thread would never return.
 */
#include "framework/base/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "runtime/error_log.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// Holds threads inside their bodies until released.
class Gate {
 public:
  void Wait() {
    std::unique_lock<std::mutex> lock(mu_);
    // The predicate covers spurious wake-ups and threads that arrive after Open(); the gate never
    // closes again, so latecomers pass straight through.
    cv_.wait(lock, [this] { return open_; });
  }
  void Open() {
    {
      // Setting the flag under the mutex keeps a waiter from testing it, finding it false and then
      // sleeping through the notification.
      std::lock_guard<std::mutex> lock(mu_);
      open_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool open_ = false;
};

class WorkerThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { WorkerThread::ClearRegistryForTests(); }
  void TearDown() override { WorkerThread::ClearRegistryForTests(); }
};

TEST_F(WorkerThreadTest, RunsItsBodyOnceAndCannotRestart) {
  std::atomic<int> runs{0};
  WorkerThread w([&] { ++runs; });
  EXPECT_THROW(w.Join(), rt::ThreadStateException);  // not started yet
  w.Start();
  EXPECT_THROW(w.Start(), rt::ThreadStateException);
  w.Join();
  w.Join();  // joining an ended thread again returns at once
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(w.HasEnded());
  EXPECT_THROW(w.Start(), rt::ThreadStateException);
}

// A program's end waits on this count, so a thread held in its body (even one whose body threw)
// counts until the body is left.
TEST_F(WorkerThreadTest, RunningCountHoldsUntilEveryBodyIsLeft) {
  const int32_t before = WorkerThread::RunningCount();
  Gate gate;
  WorkerThread held([&] { gate.Wait(); });
  WorkerThread failing([&] {
    gate.Wait();
    throw rt::InvalidOperationException("ends anyway");
  });
  // Swallows the report of the failing body. It must be in place before that thread starts and
  // stay until it is joined.
  rt::SetErrorLogSink([](const rt::String&) {});
  held.Start();
  failing.Start();
  // No synchronisation with the bodies comes before this check, so a thread has to be counted by
  // the time Start() returns.
  EXPECT_EQ(WorkerThread::RunningCount(), before + 2);
  EXPECT_FALSE(WorkerThread::WaitUntilNoneRunning(0));
  gate.Open();
  EXPECT_TRUE(WorkerThread::WaitUntilNoneRunning(60000));
  EXPECT_EQ(WorkerThread::RunningCount(), 0);
  held.Join();
  failing.Join();
  rt::SetErrorLogSink(nullptr);
}

TEST_F(WorkerThreadTest, RunsATask) {
  struct Task : RunnableTask {
    int runs = 0;
    void Run() override { ++runs; }
  };
  auto task = rt::New<Task>();
  // The braces matter: with parentheses this line would declare a function named w that takes a
  // parameter named task.
  WorkerThread w{rt::Ref<RunnableTask>(task)};
  w.Start();
  w.Join();
  // A plain int is enough here because Join() orders the worker's write before this read.
  EXPECT_EQ(task->runs, 1);
}

TEST_F(WorkerThreadTest, WrapperWithoutThreadDoesNothing) {
  // Without a body, Start() and Join() are no-ops, whereas joining an unstarted thread that has a
  // body throws.
  WorkerThread w;
  w.Start();
  w.Join();
  w.SetPriority(5);
  EXPECT_EQ(w.Priority(), 5);
  EXPECT_FALSE(w.IsCurrent());
}

TEST_F(WorkerThreadTest, FailureInTheBodyIsLoggedAndEndsOnlyThatThread) {
  std::vector<std::string> log;
  std::mutex mu;
  rt::SetErrorLogSink([&](const rt::String& text) {
    std::lock_guard<std::mutex> lock(mu);
    log.push_back(text.ToUtf8());
  });
  WorkerThread w([] { throw rt::InvalidOperationException("broken body"); });
  w.Start();
  w.Join();
  // The sink refers to locals of this test, so it is removed before the fatal assertion below can
  // leave the function.
  rt::SetErrorLogSink(nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("broken body"), std::string::npos);
  EXPECT_TRUE(w.HasEnded());
}

TEST_F(WorkerThreadTest, CurrentIsReusedAndEqualsTheStartingWrapper) {
  rt::Ref<WorkerThread> a = WorkerThread::Current();
  EXPECT_EQ(WorkerThread::Current().Get(), a.Get());
  EXPECT_TRUE(a->IsCurrent());

  rt::Ref<WorkerThread> seen;
  bool seenIsCurrent = false;
  auto w = rt::New<WorkerThread>([&] {
    seen = WorkerThread::Current();
    seenIsCurrent = seen->IsCurrent();
  });
  w->Start();
  w->Join();
  // Current() inside the body makes its own wrapper, so one thread can have two; compare them with
  // Equals(), not by pointer.
  EXPECT_NE(seen.Get(), w.Get());
  EXPECT_TRUE(seenIsCurrent);
  EXPECT_TRUE(seen->Equals(w));
  EXPECT_TRUE(ObjectEquality::AreEqual(w, seen));
  EXPECT_FALSE(seen->Equals(a));
  EXPECT_FALSE(w->IsCurrent());
}

TEST_F(WorkerThreadTest, EqualityOfMissingAndThreadlessWrappers) {
  auto empty1 = rt::New<WorkerThread>();
  auto empty2 = rt::New<WorkerThread>();
  EXPECT_TRUE(empty1->Equals(empty2));
  EXPECT_FALSE(empty1->Equals(rt::New<WorkerThread>([] {})));
  EXPECT_FALSE(empty1->Equals(rt::BoxValue(1)));
  EXPECT_FALSE(ObjectEquality::Differ(nullptr, nullptr));
  EXPECT_TRUE(ObjectEquality::Differ(empty1, nullptr));
  EXPECT_TRUE(ObjectEquality::Differ(nullptr, empty1));
  EXPECT_FALSE(ObjectEquality::Differ(empty1, empty2));
}

TEST_F(WorkerThreadTest, CurrentPrunesEndedThreadsButKeepsWaitingOnes) {
  Gate gate;
  std::vector<rt::Ref<WorkerThread>> waiting;
  std::atomic<int> registered{0};
  WorkerThread::Current();       // this thread: 1 entry
  for (int i = 0; i < 4; ++i) {  // 4 threads that stay, blocked: 5 entries
    waiting.push_back(rt::New<WorkerThread>([&] {
      WorkerThread::Current();
      // Counted after Current() has returned, so once the loop below sees 4, all four entries
      // exist.
      ++registered;
      gate.Wait();
    }));
    waiting.back()->Start();
  }
  while (registered < 4) WorkerThread::Yield();
  for (int i = 0; i < 2; ++i) {  // 2 threads that end: 7 entries
    WorkerThread ended([] { WorkerThread::Current(); });
    ended.Start();
    ended.Join();
  }
  ASSERT_EQ(WorkerThread::RegistrySizeForTests(), 7);
  WorkerThread fresh([] { WorkerThread::Current(); });
  fresh.Start();
  fresh.Join();
  // The lookup in fresh drops the two ended threads and adds itself: 7 - 2 + 1 = 6. Its own entry
  // remains although it has ended, as no later lookup pruned it.
  EXPECT_EQ(WorkerThread::RegistrySizeForTests(), 6);
  gate.Open();
  for (auto& w : waiting) w->Join();
}

TEST_F(WorkerThreadTest, CurrentFromManyThreadsAtOnce) {
  std::vector<rt::Ref<WorkerThread>> threads;
  std::atomic<int> mismatches{0};
  for (int i = 0; i < 16; ++i) {
    threads.push_back(rt::New<WorkerThread>([&] {
      for (int k = 0; k < 50; ++k)
        if (!WorkerThread::Current()->IsCurrent()) ++mismatches;
    }));
    threads.back()->Start();
  }
  for (auto& t : threads) t->Join();
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace vmf
