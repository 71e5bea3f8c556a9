/*
 * Drives a BackgroundRunner through whole jobs while a fake scene loop on its own thread supplies
 * passes, pauses and scene lists on demand. The fixture hands that loop to the runner through
 * LoopSource and gathers the runner's log text through LogSink. A job calls its element function
 * by index, and a test shapes the outcome by what that function does: repeat its bytes, change
 * them, ask for a pass, throw, or block until cancelled. A pass takes the runner's lock on the
 * loop's thread, so a thread that waits for a pass must not hold that lock.
 */
#include "framework/storage/background_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/app/config.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// A scene loop on its own thread that runs one pass whenever asked: every pass takes the runner's
// lock, moves the pass stamp and releases the lock completely. Passes never run while paused.
class FakeLoop : public RunnerSceneLoop {
 public:
  FakeLoop() : thread_([this] { Main(); }) {}
  ~FakeLoop() override {
    {
      // Set under the mutex, so the loop's thread cannot test its condition, miss the change and
      // then sleep through the notify.
      std::lock_guard<std::mutex> g(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  // Runs one pass on the loop's thread and waits for it.
  void RunPass() {
    std::unique_lock<std::mutex> g(mu_);
    // A ticket: with requested_ and done_ both at 4, want becomes 5 and the caller sleeps until
    // done_ reaches 5. Callers on different threads each wait for their own number.
    const int64_t want = ++requested_;
    cv_.notify_all();
    cv_.wait(g, [&] { return done_ >= want || stop_; });
  }
  // The pass runs even when the wait is refused; only the answer changes.
  bool WaitForNextPass() override {
    RunPass();
    return !refusePassWait;
  }
  // Only counted here. Element functions read the count to tell paused attempts from unpaused
  // ones.
  void BeginPause() override { ++pauses; }
  // The fixed answer is the held time that the statistics and the log line report for one pause.
  int64_t EndPause() override { return 3; }
  int64_t get_PassStamp() override { return stamp_.load(); }
  rt::Ref<rt::Object> GetTop() override {
    std::lock_guard<std::mutex> g(scenesMu_);
    return scenes.empty() ? nullptr : scenes.back();
  }
  rt::Ref<rt::Object> GetScene(int32_t i) override {
    std::lock_guard<std::mutex> g(scenesMu_);
    // at() throws on a bad index, and a negative one becomes a huge size_t and throws too.
    return scenes.at(static_cast<size_t>(i));
  }
  int32_t get_Count() override {
    std::lock_guard<std::mutex> g(scenesMu_);
    return static_cast<int32_t>(scenes.size());
  }
  int32_t SceneState(const rt::Ref<rt::Object>&) override { return 2; }
  void SetScenes(std::vector<rt::Ref<rt::Object>> s) {
    std::lock_guard<std::mutex> g(scenesMu_);
    scenes = std::move(s);
  }

  // Null until SetUp; a pass without a runner only moves the stamp.
  rt::Ref<BackgroundRunnerBase> runner;
  std::atomic<int> pauses{0};
  std::atomic<bool> refusePassWait{false};

 private:
  void Main() {
    std::unique_lock<std::mutex> g(mu_);
    for (;;) {
      // Requests are served one by one: three waiting tickets give three passes, not one.
      cv_.wait(g, [&] { return stop_ || requested_ > done_; });
      if (stop_) return;
      // mu_ is let go before the runner's lock is taken, so a pass stuck behind a busy runner does
      // not keep others from queueing a request.
      g.unlock();
      if (runner) runner->Lock();
      ++stamp_;
      if (runner) runner->Unlock(true);
      g.lock();
      // Raised only after the runner's lock is released, so RunPass() returns when the pass no
      // longer holds it.
      ++done_;
      cv_.notify_all();
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  int64_t requested_ = 0, done_ = 0;
  bool stop_ = false;
  std::atomic<int64_t> stamp_{0};
  std::mutex scenesMu_;
  std::vector<rt::Ref<rt::Object>> scenes;
  // Must stay the last member: members are built in declaration order, and Main() uses the mutex,
  // the counters and stop_ as soon as the thread starts.
  std::thread thread_;
};

// Writes down which overridable hook ran, so tests can check the order of steps.
class TestRunner : public BackgroundRunner {
  RT_CLASS("test.TestRunner")

 public:
  TestRunner() : BackgroundRunner(false) {}
  std::vector<std::string> log;
  std::mutex logMu;
  void Note(const std::string& s) {
    std::lock_guard<std::mutex> g(logMu);
    log.push_back(s);
  }

 protected:
  void Step(bool second) override { Note(second ? "step2" : "step1"); }
  void LockedWork() override { Note("locked"); }
};

class BackgroundRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner = rt::New<TestRunner>();
    loop.runner = runner;
    a = rt::New<rt::Object>();
    b = rt::New<rt::Object>();
    // a comes last and is therefore the top scene.
    loop.SetScenes({b, a});
    BackgroundRunner::LoopSource = [this] { return &loop; };
    // The sink can be called from the job's thread, hence the mutex around native.
    PlatformBridge::LogSink = [this](const rt::String& t) {
      std::lock_guard<std::mutex> g(nativeMu);
      native.push_back(t.ToUtf8());
    };
    savedLog = Config::LogEnabled;
    Config::LogEnabled = false;
  }
  void TearDown() override {
    // The job must end before the loop's runner and the static hooks are cleared, because a
    // running job still uses them.
    runner->Cancel();
    loop.runner = nullptr;
    BackgroundRunner::LoopSource = nullptr;
    PlatformBridge::LogSink = nullptr;
    Config::LogEnabled = savedLog;
  }
  // Block i holds the single byte 100 + i, so Record(3) has {100}, {101} and {102}. The element
  // functions return other values, which tells computed blocks from the original ones.
  static rt::Ref<RecordTable> Record(int32_t n) {
    auto r = rt::New<RecordTable>();
    r->Blobs = rt::Array<rt::ByteArray>(n);
    for (int32_t i = 0; i < n; ++i) r->Blobs[i] = rt::ByteArray{static_cast<uint8_t>(100 + i)};
    r->Ints = rt::Array<int32_t>{7};
    return r;
  }
  // Starts a background job and waits for its end.
  rt::ByteArray RunToEnd(const rt::Ref<RecordTable>& record, RunnerElementFunc element, bool timing = true) {
    // Captured by reference, which holds because this method does not return before the runner is
    // idle. It stays null when the job ends without a result.
    rt::ByteArray delivered;
    runner->Start(
        true, record, std::move(element), nullptr,
        [&](const rt::Ref<rt::Object>& bytes) { delivered = rt::Unbox<rt::ByteArray>(bytes); }, nullptr, nullptr,
        timing);
    while (!runner->IsIdle()) rt::SleepMillis(1);
    return delivered;
  }
  // The record as a job should deliver it: block i replaced by blobs[i], everything else kept.
  static rt::ByteArray Expected(const rt::Ref<RecordTable>& record, const std::vector<rt::ByteArray>& blobs) {
    auto copy = RecordTable::Copy(record);
    for (size_t i = 0; i < blobs.size(); ++i) copy->Blobs[static_cast<int32_t>(i)] = blobs[i];
    return copy->ToBytes();
  }

  FakeLoop loop;
  rt::Ref<TestRunner> runner;
  rt::Ref<rt::Object> a, b;
  std::mutex nativeMu;
  std::vector<std::string> native;
  bool savedLog = true;
};

TEST_F(BackgroundRunnerTest, FirstAttemptIsAcceptedWhenNoPassRan) {
  auto record = Record(3);
  const rt::ByteArray before = record->ToBytes();
  const rt::ByteArray got = RunToEnd(record, [](int32_t i) { return rt::ByteArray{static_cast<uint8_t>(i)}; });
  EXPECT_EQ(got.ToVector(), Expected(record, {{0}, {1}, {2}}).ToVector());
  // The job must leave the caller's record as it was.
  EXPECT_EQ(record->ToBytes().ToVector(), before.ToVector());
  EXPECT_EQ(runner->LastStatistics().passes, 1);
  EXPECT_EQ(loop.pauses, 0);
  ASSERT_EQ(native.size(), 1u);
  // rfind with position 0 matches only at the start, so this checks a prefix; the job's time that
  // follows varies.
  EXPECT_EQ(native[0].rfind("snapshot: passes 1, job ", 0), 0u) << native[0];

  // With no blocks the element function is never called, so null is accepted and the record's own
  // bytes come back.
  auto empty = Record(0);
  EXPECT_EQ(RunToEnd(empty, nullptr).ToVector(), empty->ToBytes().ToVector());
}

TEST_F(BackgroundRunnerTest, APassDuringTheAttemptsRecomputesTheUnstableUnderThePause) {
  // Element 1 changes until the loop is paused; a pass runs during every unpaused attempt.
  std::atomic<int> calls{0};
  auto element = [&](int32_t i) -> rt::ByteArray {
    if (i == 0) loop.RunPass();
    // The counter makes the bytes differ on each unpaused call, while elements 0 and 2 repeat 10
    // and 12. Under the pause element 1 settles at 11, the value the delivered record holds.
    if (i == 1 && loop.pauses == 0) return rt::ByteArray{static_cast<uint8_t>(++calls)};
    return rt::ByteArray{static_cast<uint8_t>(10 + i)};
  };
  auto record = Record(3);
  const rt::ByteArray got = RunToEnd(record, element);
  auto stats = runner->LastStatistics();
  EXPECT_EQ(stats.passes, 2);
  EXPECT_EQ(loop.pauses, 1);
  EXPECT_EQ(stats.order[0], 1);  // most unstable first
  EXPECT_EQ(stats.totalHeld, 3);
  EXPECT_EQ(got.ToVector(), Expected(record, {{10}, {11}, {12}}).ToVector());
  ASSERT_EQ(native.size(), 1u);
  EXPECT_NE(native[0].find(", unstable 1, held 3 ms of 3 ms"), std::string::npos) << native[0];
}

TEST_F(BackgroundRunnerTest, JobFailures) {
  // An element that never settles fails the job after five passes.
  const rt::ByteArray none = RunToEnd(Record(2), [&](int32_t i) {
    if (i == 0 && loop.pauses == 0) loop.RunPass();  // the unpaused attempts are not accepted
    // Element 1 gives a null array each time, which never counts as settled, even under the pause.
    return i == 1 ? rt::ByteArray() : rt::ByteArray{1};
  });
  EXPECT_TRUE(none.IsNull());
  EXPECT_EQ(runner->LastStatistics().passes, 5);
  ASSERT_FALSE(native.empty());
  EXPECT_NE(native.back().find(BackgroundRunner::kUnstableText), std::string::npos);

  // An element that always throws is unstable and throws again under the pause, ending the job.
  native.clear();
  // The count runs on across the jobs of one test, so the check below compares with the value
  // before this job.
  const int pausesBefore = loop.pauses;
  EXPECT_TRUE(RunToEnd(Record(1), [](int32_t) -> rt::ByteArray { throw rt::IOException("element"); }).IsNull());
  EXPECT_EQ(loop.pauses, pausesBefore + 1);
  ASSERT_FALSE(native.empty());
  EXPECT_NE(native.back().find("element"), std::string::npos);

  // Every captured scene has left and one other scene remains.
  native.clear();
  auto other = rt::New<rt::Object>();
  // The job starts with b and a as its scenes. The element swaps them for other and runs a pass,
  // so the attempt is not accepted and no captured scene is left.
  EXPECT_TRUE(RunToEnd(Record(1), [&](int32_t) {
                loop.SetScenes({other});
                loop.RunPass();
                return rt::ByteArray{1};
              }).IsNull());
  ASSERT_FALSE(native.empty());
  EXPECT_NE(native.back().find(BackgroundRunner::kNoCapturedSceneText), std::string::npos);
}

TEST_F(BackgroundRunnerTest, ASecondStartRestartsWithTheNewScenesAndCancelStopsIt) {
  std::atomic<int> starts{0};
  std::atomic<bool> release{false};
  std::atomic<bool> entered{false};
  rt::ByteArray delivered;
  auto c = rt::New<rt::Object>();
  runner->Start(
      true, Record(1),
      [&](int32_t) {
        // Tells the test that the job is inside its element, so the second Start meets a running
        // job.
        entered = true;
        while (!release && !runner->IsCancelled()) rt::SleepMillis(1);
        return rt::ByteArray{1};
      },
      [&] { ++starts; }, [&](const rt::Ref<rt::Object>& bytes) { delivered = rt::Unbox<rt::ByteArray>(bytes); },
      nullptr, nullptr, false);
  while (!entered) rt::SleepMillis(1);
  loop.SetScenes({b, a, c});
  runner->Start(true, Record(5), nullptr, nullptr, nullptr, nullptr, nullptr, false);  // only the scenes count
  loop.SetScenes({b, c});  // a has left; c was captured by the second start
  while (starts < 2) rt::SleepMillis(1);
  release = true;
  while (!runner->IsIdle()) rt::SleepMillis(1);
  EXPECT_FALSE(delivered.IsNull());

  release = false;
  // Cleared so that the null check at the end cannot be met by, or fail on, the first job's bytes.
  delivered = nullptr;
  runner->Start(
      true, Record(1),
      [&](int32_t) {
        while (!runner->IsCancelled()) rt::SleepMillis(1);
        return rt::ByteArray{1};
      },
      nullptr, [&](const rt::Ref<rt::Object>& bytes) { delivered = rt::Unbox<rt::ByteArray>(bytes); }, nullptr, nullptr,
      false);
  EXPECT_FALSE(runner->IsIdle());
  // Cancel returns only once the job has ended: the runner is idle at once, the cancel flag is
  // down again, and the {1} the element returned is not delivered.
  runner->Cancel();
  EXPECT_TRUE(runner->IsIdle());
  EXPECT_FALSE(runner->IsCancelled());
  EXPECT_TRUE(delivered.IsNull());
}

TEST_F(BackgroundRunnerTest, SynchronousModeRunsOnTheCallerAndRestoresTheBlocks) {
  auto record = Record(2);
  // Needs no lock, since synchronous mode calls every function on this thread.
  std::vector<std::string> order;
  rt::ByteArray delivered;
  runner->Start(
      false, record,
      [&](int32_t i) {
        order.push_back("element" + std::to_string(i));
        return rt::ByteArray{static_cast<uint8_t>(i)};
      },
      [&] { order.push_back("job"); },
      [&](const rt::Ref<rt::Object>& bytes) {
        order.push_back("result");
        delivered = rt::Unbox<rt::ByteArray>(bytes);
      },
      [&] { order.push_back("attempt"); }, [&](const rt::Array<rt::ByteArray>&) { order.push_back("row"); }, false);
  // Start returns after the result was delivered, so the order can be checked without waiting.
  EXPECT_EQ(order, (std::vector<std::string>{"job", "attempt", "element0", "element1", "row", "result"}));
  EXPECT_EQ(delivered.ToVector(), Expected(record, {{0}, {1}}).ToVector());
  // Block 0 holds its original 100 again, although element 0 gave 0.
  EXPECT_EQ(record->Blobs[0].ToVector(), (std::vector<uint8_t>{100}));
  EXPECT_THROW(runner->Start(false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false),
               rt::NullReferenceException);
}

TEST_F(BackgroundRunnerTest, LockIsReentrantAndPendingStepsRunInKindOrder) {
  // With false as the second argument a step is only queued; it runs when the lock is released.
  runner->PostStep(true, false);
  runner->PostStep(false, false);
  EXPECT_TRUE(runner->log.empty());
  runner->Lock();
  runner->Lock();
  // Two locks and one unlock leave the lock held, which the other thread then proves by waiting.
  runner->Unlock();
  std::atomic<int> polls{0};
  // A thread waiting in Lock sleeps 10 ms at a time. Counting those sleeps shows that the other
  // thread has reached the wait before got is checked.
  rt::SetSleepHook([&](int32_t ms) {
    if (ms == 10) ++polls;
    std::this_thread::yield();
  });
  std::atomic<bool> got{false};
  std::thread other([&] {
    runner->Lock();
    got = true;
    runner->Unlock();
  });
  while (polls == 0) std::this_thread::yield();  // the other thread is waiting: still held
  EXPECT_FALSE(got);
  runner->Unlock(true);
  other.join();
  // The hook refers to the local polls, so it must come off before the test returns, but only
  // after the join, as the other thread sleeps through it.
  rt::SetSleepHook(nullptr);
  EXPECT_TRUE(got);
  // The second kind was posted first, yet the first kind runs first.
  EXPECT_EQ(runner->log, (std::vector<std::string>{"step1", "step2"}));
  runner->RunLocked();
  EXPECT_EQ(runner->log.back(), "locked");
}

TEST_F(BackgroundRunnerTest, AFirstKindStepCancelsTheJobASecondKindDoesNot) {
  std::atomic<bool> entered{false};
  auto blocking = [&](int32_t) {
    entered = true;
    while (!runner->IsCancelled()) rt::SleepMillis(1);
    return rt::ByteArray{1};
  };
  runner->Start(true, Record(1), blocking, nullptr, nullptr, nullptr, nullptr, false);
  // The steps hold the runner's lock, which the fake loop's own thread needs for a pass: a job still
  // waiting for its pass would never see the cancel. In the game the pass runs on the stepping thread.
  while (!entered) rt::SleepMillis(1);
  // With true as the second argument the step runs at once. The second kind leaves the job
  // running; the first kind cancels it and waits for its end.
  runner->PostStep(true, true);
  EXPECT_FALSE(runner->IsIdle());
  runner->PostStep(false, true);
  EXPECT_TRUE(runner->IsIdle());
  EXPECT_EQ(runner->log, (std::vector<std::string>{"step2", "step1"}));
}

TEST_F(BackgroundRunnerTest, ARefusedPassWaitGivesNoResult) {
  // Needs no reset, since GoogleTest builds a new fixture, and with it a new loop, for each test.
  loop.refusePassWait = true;
  EXPECT_TRUE(RunToEnd(Record(1), [](int32_t) { return rt::ByteArray{1}; }).IsNull());
  EXPECT_EQ(BackgroundRunnerBase::get_Instance().Get(), runner.Get());
}

}  // namespace
}  // namespace vmf
