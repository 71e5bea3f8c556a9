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
#include "runtime/string.h"

namespace vmf {

class SceneStack;
class SpritePack;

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

  // Facts the scene stack reads. Stand-ins until the full core: hosts and tests set them.
  bool IsActive() const { return active_.load(); }
  void SetActive(bool on) { active_ = on; }
  bool get_IsShutDown() const { return shutDown_.load(); }
  void SetShutDown() { shutDown_ = true; }
  bool get_InModalWait() const { return inModalWait_.load(); }
  void SetInModalWait(bool on) { inModalWait_ = on; }
  int32_t get_FrameCount() const { return frameCount_.load(); }
  void AdvanceFrame() { frameCount_ = frameCount_.load() + 1; }
  // The stack the core drives: SceneStack::get_Current unless a subclass has its own.
  virtual SceneStack* GetSceneStack();
  // GetSceneStack with its remembered top scene forgotten first.
  SceneStack* TakeSceneStack();
  // While inactive: sleeps the given time in slices (the touch refresh comes with the input layer).
  static void IdleFor(int32_t ms);
  rt::String get_StoragePath() const { return StoragePath; }
  float GetScalePercent(bool /*useDefault*/) const { return ScalePercent; }
  rt::Ref<SpritePack> GetSystemImages() const;
  // Asks whether the named gate is open; the stand-in answers GateOpen at once.
  void RequestNamed(bool useEmptyName, const rt::String& extra, int32_t number, std::function<void(bool)> callback);
  rt::String StoragePath = ".";
  float ScalePercent = 100.0f;
  bool GateOpen = true;

 private:
  void Enqueue(const std::shared_ptr<MainThreadTask>& task);
  static void AwaitDone(const MainThreadTask& task);

  std::mutex queueLock_;
  std::vector<std::shared_ptr<MainThreadTask>> taskQueue_;
  std::atomic<bool> hasMainThread_{false};
  std::thread::id mainThread_;
  std::atomic<bool> active_{true};
  std::atomic<bool> shutDown_{false};
  std::atomic<bool> inModalWait_{false};
  std::atomic<int32_t> frameCount_{0};
};

}  // namespace vmf
