#include "framework/app/app_core.h"

#include "framework/app/log.h"
#include "framework/app/scene_stack.h"
#include "framework/media/system_images.h"
#include "runtime/clock.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {
std::mutex g_instanceMu;
rt::Ref<AppCore> g_instance;
}  // namespace

AppCore::AppCore() = default;

rt::Ref<AppCore> AppCore::get_Instance() {
  std::lock_guard<std::mutex> lock(g_instanceMu);
  return g_instance;
}

void AppCore::SetInstance(const rt::Ref<AppCore>& core) {
  std::lock_guard<std::mutex> lock(g_instanceMu);
  g_instance = core;
}

void AppCore::Awake() {
  mainThread_ = std::this_thread::get_id();
  hasMainThread_.store(true, std::memory_order_release);
}

bool AppCore::IsMainThread() const {
  if (!hasMainThread_.load(std::memory_order_acquire)) return true;
  return std::this_thread::get_id() == mainThread_;
}

void AppCore::Enqueue(const std::shared_ptr<MainThreadTask>& task) {
  std::lock_guard<std::mutex> lock(queueLock_);
  taskQueue_.push_back(task);
}

void AppCore::AwaitDone(const MainThreadTask& task) {
  while (!task.done.load(std::memory_order_acquire)) rt::SleepMillis(1);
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
    Log::Print("main-thread call failed: " + rt::DescribeException(task->exception), nullptr);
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
    }
    try {
      if (task->func)
        task->result = task->func();
      else if (task->action)
        task->action();
      else
        rt::ThrowNullReference();
      ++count;
    } catch (...) {
      task->exception = std::current_exception();
      Log::Print("main-thread task failed: " + rt::DescribeException(task->exception), nullptr);
    }
    task->done.store(true, std::memory_order_release);
  }
}

SceneStack* AppCore::GetSceneStack() { return SceneStack::get_Current(); }

SceneStack* AppCore::TakeSceneStack() {
  SceneStack* stack = GetSceneStack();
  if (stack) stack->ForgetTop();
  return stack;
}

void AppCore::IdleFor(int32_t ms) {
  while (ms > 0) {
    const int32_t slice = ms < 50 ? ms : 50;
    rt::SleepMillis(slice);
    ms -= slice;
  }
}

rt::Ref<SpritePack> AppCore::GetSystemImages() const { return SystemImages::get_Pack(); }

void AppCore::RequestNamed(bool, const rt::String&, int32_t, std::function<void(bool)> callback) {
  if (callback) callback(GateOpen);
}

}  // namespace vmf
