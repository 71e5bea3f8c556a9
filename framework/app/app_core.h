// The application core's main-thread queue: other threads post work here and, when they ask to,
// wait for it. The main thread drains the queue once per update, GUI pass and late update.
//
// Only the queue and the singleton live here for now; the engine behaviour around them comes later
// under the same names.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/delegate.h"
#include "runtime/object.h"

namespace vmf {

// A function posted to the main thread; its result comes back to a waiting poster.
using MainThreadFunc = rt::Delegate<rt::Ref<rt::Object>()>;

// One posted call. Exactly one of func and action is set; the main thread fills the rest.
struct MainThreadTask {
  MainThreadFunc func;
  std::function<void()> action;
  std::exception_ptr exception;
  rt::Ref<rt::Object> result;
  std::atomic<bool> done{false};
};

class AppCore : public rt::Object {
  RT_CLASS("vmf.AppCore")

 public:
  AppCore();

  static rt::Ref<AppCore> get_Instance();
  static void SetInstance(const rt::Ref<AppCore>& core);

  // Records the calling thread as the main thread.
  void Awake();

  bool IsMainThread() const;
  void RunOnMainThread(std::function<void()> action, bool wait);
  rt::Ref<rt::Object> InvokeOnMainThread(const MainThreadFunc& func, bool wait);
  // Runs every queued task; returns how many ran without an exception.
  int32_t DrainTasks();

 private:
  void Enqueue(const std::shared_ptr<MainThreadTask>& task);
  static void AwaitDone(const MainThreadTask& task);

  std::mutex queueLock_;
  std::vector<std::shared_ptr<MainThreadTask>> taskQueue_;
  std::atomic<bool> hasMainThread_{false};
  std::thread::id mainThread_;
};

}  // namespace vmf
