// The wrapper of every thread the system starts, and of calling threads through Current. Wrappers
// of one platform thread are equal, so a thread's own Current equals the wrapper that started it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/base/runnable_task.h"
#include "runtime/object.h"

namespace vmf {

class WorkerThread : public rt::Object {
  RT_CLASS("vmf.WorkerThread")

 public:
  struct Handle;  // one platform thread, shared by its wrappers

  WorkerThread();  // no thread: Start and Join do nothing
  explicit WorkerThread(std::function<void()> start);
  explicit WorkerThread(const rt::Ref<RunnableTask>& task);
  ~WorkerThread() override;

  // A second start raises the thread-state failure. A failure escaping the body goes to the
  // runtime's error log and ends only that thread.
  void Start();
  // Waits for the thread to end; raises the thread-state failure for an unstarted thread or a
  // thread joining itself.
  void Join();
  // 0 normal, 1 highest, 2 lowest; other levels are only stored.
  void SetPriority(int32_t level);
  int32_t Priority() const { return priority_; }

  static void Sleep(int32_t ms);
  static void Yield() { Sleep(0); }
  static rt::Ref<WorkerThread> Current();
  bool IsCurrent() const;
  bool HasEnded() const;

  // Started threads whose body has not returned yet.
  static int32_t RunningCount();
  // Waits up to `ms` for every started thread to end; true when none is left running. A program
  // that ends while a thread still runs must not run its static destructors under that thread.
  static bool WaitUntilNoneRunning(int32_t ms);

  bool Equals(const rt::Ref<rt::Object>& other) const override;
  int32_t GetHashCode() const override;

  static int32_t RegistrySizeForTests();
  static void ClearRegistryForTests();

 private:
  explicit WorkerThread(std::shared_ptr<Handle> handle);

  std::shared_ptr<Handle> handle_;
  int32_t priority_ = 0;
};

// Equality with which callers compare possibly missing objects.
class ObjectEquality {
 public:
  static bool AreEqual(const rt::Ref<rt::Object>& a, const rt::Ref<rt::Object>& b);
  static bool Differ(const rt::Ref<rt::Object>& a, const rt::Ref<rt::Object>& b) { return !AreEqual(a, b); }
};

}  // namespace vmf
