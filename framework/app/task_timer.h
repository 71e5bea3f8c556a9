// Runs actions on the main thread at a given time or after a given delay. One plain thread
// watches the waiting tasks while there are any; a due task is removed and its action posted to
// the application core's cross-thread queue, so it runs between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

#include "runtime/object.h"

namespace vmf {

struct TimerTask {
  static constexpr int64_t kUnset = std::numeric_limits<int64_t>::max();
  std::function<void()> action;
  int64_t dueTime = kUnset;  // ms since 1970
  int64_t delay = kUnset;    // ms after createdAt
  int64_t createdAt = 0;
};

class TaskTimer : public rt::Object {
  RT_CLASS("vmf.TaskTimer")

 public:
  TaskTimer() = default;

  bool ScheduleAt(std::function<void()> action, int64_t timeMillis);
  bool ScheduleAfter(std::function<void()> action, int64_t delayMillis);
  // Hands the action to the running core's queue without waiting.
  static void PostToMainThread(std::function<void()> action);

  // Whether the timer thread runs (it ends once the list is empty after a wait).
  bool HasThread() const;
  int32_t PendingCount() const;

  static constexpr int32_t kMaxWaitMillis = 1000;

 private:
  void Add(TimerTask task);
  void Run();

  // The list and the thread flag are shared by schedulers and the timer thread: a thread that is
  // about to end re-checks the list under the lock, so a task scheduled meanwhile is never lost
  // and a second thread never starts beside it.
  mutable std::mutex lock_;
  std::vector<TimerTask> tasks_;
  bool running_ = false;
};

}  // namespace vmf
