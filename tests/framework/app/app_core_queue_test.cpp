/*
 * Checks the two task queues of a bare core, without a host object or frame loop. The thread that
 * calls Awake becomes the main thread; tasks posted from workers wait until it calls DrainTasks,
 * while its own run at once. Tasks for the frame hook have a separate queue, emptied by
 * DrainFrameTasks, and the two treat a failing task differently.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/app/app_core.h"
#include "runtime/exceptions.h"

namespace vmf {
namespace {

// Drains until the worker has finished: the worker's waits need the main thread to serve them.
void DrainUntil(AppCore& core, const std::atomic<bool>& finished) {
  while (!finished.load()) {
    core.DrainTasks();
    std::this_thread::yield();
  }
  // Picks up a task posted between the last drain and the moment the flag was set.
  core.DrainTasks();
}

TEST(AppCoreQueue, MainThreadRunsAtOnce) {
  auto core = rt::New<AppCore>();
  core->Awake();
  EXPECT_TRUE(core->IsMainThread());
  auto r = core->InvokeOnMainThread([] { return rt::BoxValue(7); }, true);
  EXPECT_EQ(7, rt::Unbox<int32_t>(r));
  int ran = 0;
  core->RunOnMainThread([&] { ++ran; }, false);
  EXPECT_EQ(1, ran);
  // Zero shows that neither call went through the queue.
  EXPECT_EQ(0, core->DrainTasks());
}

TEST(AppCoreQueue, WorkerWaitsForResultAndReceivesTheException) {
  auto core = rt::New<AppCore>();
  core->Awake();
  std::atomic<bool> finished{false};
  rt::Ref<rt::Object> result;
  rt::String seen;
  // Starts as true so that the final check proves the worker wrote its answer.
  bool workerOnMain = true;
  std::thread worker([&] {
    workerOnMain = core->IsMainThread();
    result = core->InvokeOnMainThread([] { return rt::BoxValue(rt::String("ok")); }, true);
    try {
      core->InvokeOnMainThread([]() -> rt::Ref<rt::Object> { throw rt::InvalidOperationException("boom"); }, true);
    } catch (const rt::InvalidOperationException& e) {
      seen = e.Message();
    }
    finished = true;
  });
  // Must come before the join: the worker blocks in its waiting calls until this thread drains, so
  // joining first would hang.
  DrainUntil(*core, finished);
  worker.join();
  EXPECT_FALSE(workerOnMain);
  EXPECT_EQ("ok", rt::Unbox<rt::String>(result));
  EXPECT_EQ("boom", seen);
}

TEST(AppCoreQueue, FailingTaskDoesNotStopTheDrain) {
  auto core = rt::New<AppCore>();
  core->Awake();
  int ran = 0;
  std::thread worker([&] {
    core->RunOnMainThread([] { throw rt::InvalidOperationException("x"); }, false);
    core->RunOnMainThread([&] { ++ran; }, false);
    // Without waiting the caller gets null at once, though the task still runs later and counts as
    // one of the two successes.
    EXPECT_EQ(nullptr, core->InvokeOnMainThread([] { return rt::BoxValue(1); }, false).Get());
  });
  worker.join();
  EXPECT_EQ(2, core->DrainTasks());
  EXPECT_EQ(1, ran);
}

TEST(AppCoreQueue, TasksPostedDuringTheDrainRunInTheSameDrain) {
  auto core = rt::New<AppCore>();
  core->Awake();
  std::vector<int> order;
  std::thread worker([&] {
    core->RunOnMainThread(
        [&] {
          order.push_back(1);
          core->RunOnMainThread([&] { order.push_back(2); }, true);  // main thread: runs at once
          // This post must not wait, because the main thread is blocked in the join and could not
          // serve it.
          std::thread([&] { core->RunOnMainThread([&] { order.push_back(3); }, false); }).join();
        },
        false);
  });
  worker.join();
  // The outer task and the one that adds 3 were queued; the one that adds 2 ran directly and is
  // not counted.
  EXPECT_EQ(2, core->DrainTasks());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), order);
}

TEST(AppCoreQueue, DrainCountsOnlyTasksThatSucceeded) {
  auto core = rt::New<AppCore>();
  core->Awake();
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) core->RunOnMainThread([] { throw rt::InvalidOperationException("x"); }, false);
    core->RunOnMainThread(nullptr, false);  // a missing action fails like any other
  });
  worker.join();
  // A result of 0 therefore does not mean that the queue was empty.
  EXPECT_EQ(0, core->DrainTasks());
}

TEST(AppCoreQueue, InFrameTasksOutsideTheHookWaitAndAFailureKeepsTheRest) {
  auto core = rt::New<AppCore>();
  core->Awake();
  std::vector<int> ran;
  EXPECT_FALSE(core->RunInFrame([&] { ran.push_back(1); }));
  EXPECT_FALSE(core->RunInFrame([] { throw rt::InvalidOperationException("in frame"); }));
  EXPECT_FALSE(core->RunInFrame([&] { ran.push_back(3); }));
  EXPECT_TRUE(ran.empty());
  // Unlike DrainTasks, this drain lets the exception out and stops there. The failed task is gone
  // from the queue but the third stays, so the next call runs one task.
  EXPECT_THROW(core->DrainFrameTasks(), rt::InvalidOperationException);
  EXPECT_EQ((std::vector<int>{1}), ran);
  EXPECT_EQ(1, core->DrainFrameTasks());
  EXPECT_EQ((std::vector<int>{1, 3}), ran);
}

}  // namespace
}  // namespace vmf
