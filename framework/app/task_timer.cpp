/*
 * Holds timed actions in a list and hands each one to the main thread once its time has come.
 * Scheduling appends a task and starts a detached thread if none is running; that thread scans the
 * list, posts what is due, sleeps until the next task or the wait limit, and ends when it finds
 * the list empty. The list and the running flag are touched only under the lock.
 */
#include "framework/app/task_timer.h"

#include <algorithm>
#include <thread>

#include "framework/app/app_core.h"
#include "framework/base/system_calls.h"
#include "runtime/busy_thread.h"
#include "runtime/clock.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"

namespace vmf {

bool TaskTimer::ScheduleAt(std::function<void()> action, int64_t timeMillis) {
  TimerTask t;
  t.action = std::move(action);
  t.dueTime = timeMillis;
  t.createdAt = SystemCalls::NowMillis();
  Add(std::move(t));
  return true;
}

bool TaskTimer::ScheduleAfter(std::function<void()> action, int64_t delayMillis) {
  TimerTask t;
  t.action = std::move(action);
  t.delay = delayMillis;
  t.createdAt = SystemCalls::NowMillis();
  Add(std::move(t));
  return true;
}

void TaskTimer::Add(TimerTask task) {
  std::lock_guard<std::mutex> guard(lock_);
  tasks_.push_back(std::move(task));
  // A running thread picks the new task up on its next scan; nothing wakes it early.
  if (running_) return;
  running_ = true;
  // The thread holds the timer alive until it ends.
  auto self = Self().As<TaskTimer>();
  std::thread([self] {
    const rt::BusyThread busy;
    self->Run();
  }).detach();
}

void TaskTimer::PostToMainThread(std::function<void()> action) {
  auto core = AppCore::get_Instance();
  if (!core) rt::ThrowNullReference();
  core->RunOnMainThread(std::move(action), false);
}

bool TaskTimer::HasThread() const {
  std::lock_guard<std::mutex> guard(lock_);
  return running_;
}

int32_t TaskTimer::PendingCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int32_t>(tasks_.size());
}

void TaskTimer::Run() {
  try {
    for (;;) {
      // The cap bounds how long a task added during the sleep goes unnoticed: one with a delay of
      // 100 ms may be seen only when a sleep of up to 1000 ms ends.
      int64_t wait = kMaxWaitMillis;
      size_t i = 0;
      for (;;) {
        // Declared outside the locked block so that the action can be moved out under the lock and
        // posted after its release, without holding up schedulers.
        std::function<void()> due;
        {
          std::lock_guard<std::mutex> guard(lock_);
          if (i >= tasks_.size()) break;
          const TimerTask& t = tasks_[i];
          const int64_t now = SystemCalls::NowMillis();
          bool isDue = false;
          if (t.dueTime != TimerTask::kUnset) {
            if (now >= t.dueTime)
              isDue = true;
            else
              wait = std::min(wait, t.dueTime - now);
          } else if (t.delay != TimerTask::kUnset) {
            const int64_t elapsed = now - t.createdAt;
            if (elapsed >= t.delay)
              isDue = true;
            else
              wait = std::min(wait, t.delay - elapsed);
          }
          if (!isDue) {
            // The index advances only past tasks that stay. After an erase the next task slides
            // into position i and is examined there.
            ++i;
            continue;
          }
          due = std::move(tasks_[i].action);
          tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        PostToMainThread(std::move(due));
      }
      // The sleep comes before the check for an empty list, so the thread outlives its last task
      // by one wait and can serve tasks added meanwhile.
      if (wait >= 1) rt::SleepMillis(static_cast<int32_t>(wait));
      std::lock_guard<std::mutex> guard(lock_);
      if (tasks_.empty()) {
        running_ = false;
        return;
      }
    }
  } catch (...) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Unwinding has already released the lock. Clearing the flag lets the next Add start a new
      // thread, which also takes over the tasks still listed.
      running_ = false;
    }
    rt::ErrorLog("task timer stopped: " + rt::DescribeException(std::current_exception()));
  }
}

}  // namespace vmf
