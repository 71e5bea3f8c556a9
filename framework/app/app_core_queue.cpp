// The two main-thread queues: the locked cross-thread queue and the main thread's in-frame queue.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "engine/core/application.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/main_thread_wait.h"
#include "framework/base/worker_thread.h"
#include "runtime/busy_thread.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

constexpr const char* kNotReadyNotice = "main thread asked before the core's paths were set";
constexpr const char* kCallFailed = "main-thread call failed: ";
constexpr const char* kTaskFailed = "main-thread task failed: ";
constexpr const char* kFrameTaskFailed = "in-frame task failed: ";
constexpr const char* kBetween = " <- ";

rt::String Describe(const MainThreadTask& task) { return task.func ? rt::String("function") : rt::String("action"); }

void RunTask(MainThreadTask& task) {
  if (task.func)
    task.result = task.func();
  else if (task.action)
    task.action();
  else
    rt::ThrowNullReference();
}

// The main thread's wait for other threads' progress: every post or wake moves the generation on.
struct MainWait {
  std::mutex mu;
  std::condition_variable cv;
  uint64_t generation = 0;
  // Tasks posted and not yet taken, of every core: one posted before the wait began ends it too.
  std::atomic<int64_t> queued{0};
};
MainWait& TheMainWait() {
  static MainWait w;
  return w;
}

// Marks the task run and wakes its waiting poster.
void Finish(MainThreadTask& task) {
  if (rt::RestingThread* rest = task.posterRest.exchange(nullptr, std::memory_order_acq_rel)) rest->Woken();
  task.done.store(true, std::memory_order_release);
  task.done.notify_all();
}

}  // namespace

bool AppCore::IsMainThread() const {
  if (!hasMainThread_.load(std::memory_order_acquire)) {
    if (!engine::Application::IsPlaying()) return true;
  }
  if (!pathsReady_.load(std::memory_order_acquire) && Config::LogEnabled) Log::Print(kNotReadyNotice);
  return hasMainThread_.load(std::memory_order_acquire) && mainThread_->IsCurrent();
}

void WaitForMainThreadWork(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  MainWait& w = TheMainWait();
  std::unique_lock<std::mutex> lock(w.mu);
  const uint64_t seen = w.generation;
  w.cv.wait_for(lock, timeout, [&] {
    return w.generation != seen || w.queued.load(std::memory_order_acquire) > 0 || ready();
  });
}

void WakeMainThreadWait() {
  MainWait& w = TheMainWait();
  {
    std::lock_guard<std::mutex> lock(w.mu);
    ++w.generation;
  }
  w.cv.notify_all();
}

void ForgetMainThreadTasks(int64_t count) { TheMainWait().queued.fetch_sub(count, std::memory_order_acq_rel); }

void AppCore::Enqueue(const std::shared_ptr<MainThreadTask>& task) {
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    taskQueue_.push_back(task);
    TheMainWait().queued.fetch_add(1, std::memory_order_acq_rel);
  }
  WakeMainThreadWait();
}

// Blocks until the main thread has run the task: woken by its end rather than polling for it.
void AppCore::AwaitDone(const MainThreadTask& task) {
  rt::RestingThread resting;
  task.posterRest.store(&resting, std::memory_order_release);
  while (!task.done.load(std::memory_order_acquire)) task.done.wait(false, std::memory_order_acquire);
}

void AppCore::RunOnMainThread(std::function<void()> action, bool wait) {
  if (IsMainThread()) {
    if (!action) rt::ThrowNullReference();
    action();
    return;
  }
  auto task = std::make_shared<MainThreadTask>();
  task->action = std::move(action);
  Enqueue(task);
  if (!wait) return;
  AwaitDone(*task);
  if (task->exception) std::rethrow_exception(task->exception);
}

rt::Ref<rt::Object> AppCore::InvokeOnMainThread(const MainThreadFunc& func, bool wait) {
  if (IsMainThread()) return func();
  auto task = std::make_shared<MainThreadTask>();
  task->func = func;
  Enqueue(task);
  if (!wait) return nullptr;
  AwaitDone(*task);
  if (task->exception) {
    if (Config::LogEnabled)
      Log::Print(kCallFailed + Describe(*task) + kBetween + rt::DescribeException(task->exception));
    std::rethrow_exception(task->exception);
  }
  return task->result;
}

int32_t AppCore::DrainTasks() {
  int32_t count = 0;
  for (;;) {
    std::shared_ptr<MainThreadTask> task;
    {
      std::lock_guard<std::mutex> lock(queueLock_);
      if (taskQueue_.empty()) return count;
      task = taskQueue_.front();
      taskQueue_.erase(taskQueue_.begin());
      TheMainWait().queued.fetch_sub(1, std::memory_order_acq_rel);
    }
    try {
      RunTask(*task);
      ++count;
    } catch (...) {
      task->exception = std::current_exception();
      if (Config::LogEnabled)
        Log::Print(kTaskFailed + Describe(*task) + kBetween + rt::DescribeException(task->exception));
    }
    Finish(*task);
  }
}

int32_t AppCore::DrainFrameTasks() {
  int32_t count = 0;
  while (!frameTaskQueue_.empty()) {
    auto task = frameTaskQueue_.front();
    frameTaskQueue_.erase(frameTaskQueue_.begin());
    if (!task) continue;
    try {
      RunTask(*task);
    } catch (...) {
      task->exception = std::current_exception();
      if (Config::LogEnabled)
        Log::Print(kFrameTaskFailed + Describe(*task) + kBetween + rt::DescribeException(task->exception));
      Finish(*task);
      throw;
    }
    ++count;
    Finish(*task);
  }
  return count;
}

bool AppCore::RunInFrame(std::function<void()> action) {
  if (inFrame_) {
    if (!action) rt::ThrowNullReference();
    action();
    return true;
  }
  auto task = std::make_shared<MainThreadTask>();
  task->action = std::move(action);
  frameTaskQueue_.push_back(task);
  return false;
}

}  // namespace vmf
