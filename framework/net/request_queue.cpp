/*
 * Holds keyed entries that are replaced in place, and runs resource loading tasks on one worker
 * while the caller waits. In the batch, AddCallback and AddOrReplace collect tasks, RunAll marks
 * the unfinished ones as running and hands them to the worker, and RunTask ends each as done or
 * failed. The two threads share the task states through atomic references, with 1 meaning running.
 * RequestQueue::RunTask does the same step for a single task with plain writes to its state.
 */
#include "framework/net/request_queue.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>

#include "framework/base/worker_thread.h"

#include "framework/text/resource_load_task.h"
#include "runtime/exceptions.h"
#include "runtime/object.h"

namespace vmf {

void RequestQueue::AddOrReplace(const rt::Ref<RequestQueue>& queue, const rt::Ref<PackEntry>& entry) {
  auto& entries = queue->entries_;
  for (auto& e : entries) {
    // The new entry alone decides the comparison: without a name it matches by key object, even
    // against a named entry. A match keeps the old position in the list.
    const bool same = entry->name.IsNull() ? e->key.Get() == entry->key.Get() : e->name == entry->name;
    if (same) {
      e = entry;
      return;
    }
  }
  entries.push_back(entry);
}

void RequestQueue::RunTask(const rt::Ref<rt::Object>& task) {
  const rt::Ref<ResourceLoadTask> load = task.As<ResourceLoadTask>();
  if (!load) rt::ThrowInvalidCast(task ? task->GetClassName().ToUtf8().c_str() : "null", "vmf.ResourceLoadTask");
  try {
    load->Run();
    load->State = ResourceLoadTask::kDone;
  } catch (const rt::Exception&) {
    // Only the runtime's exceptions are turned into a failed state; anything else leaves this
    // method with the state unchanged.
    load->Error = std::current_exception();
    load->State = ResourceLoadTask::kFailed;
  }
}

namespace {

// The task's state, read by the waiting thread while the worker writes it.
std::atomic_ref<int32_t> StateOf(ResourceLoadTask& task) { return std::atomic_ref<int32_t>(task.State); }

}  // namespace

void ResourceLoadBatch::AddCallback(PackEntry::Callback callback, const rt::Ref<rt::Object>& argument) {
  auto task = rt::New<ResourceLoadTask>(ResourceLoadTask::CallbackFn(std::move(callback)), argument);
  task->SlotIndex = -1;
  // The argument's text becomes the key, so a second callback whose argument has the same text
  // replaces the first.
  task->Name = rt::ToStringOf(argument);
  AddOrReplace(task);
}

void ResourceLoadBatch::AddOrReplace(const rt::Ref<ResourceLoadTask>& task) {
  for (auto& t : tasks_) {
    const bool same = task->Name.IsNull() ? t->Target.Get() == task->Target.Get() : t->Name == task->Name;
    if (same) {
      t = task;
      return;
    }
  }
  tasks_.push_back(task);
}

// Failed tasks count in the total but not as done: with one of three done the result is 100 / 3 =
// 33, and a batch with a failure stays below 100.
int32_t ResourceLoadBatch::GetProgress() const {
  if (tasks_.empty()) return 0;
  int64_t done = 0;
  for (const auto& t : tasks_)
    if (StateOf(*t).load() == ResourceLoadTask::kDone) ++done;
  return static_cast<int32_t>(std::min<int64_t>(done * 100 / static_cast<int64_t>(tasks_.size()), 100));
}

void ResourceLoadBatch::RunAll() {
  // A pool of one worker: the queued tasks run one after another on it.
  auto queue = std::make_shared<std::deque<rt::Ref<ResourceLoadTask>>>();
  // States are set to 1 before the worker starts; otherwise the wait loop could find nothing
  // running and stop early. Tasks that failed in an earlier run are queued again with their error
  // cleared.
  for (const auto& t : tasks_) {
    if (StateOf(*t).load() == ResourceLoadTask::kDone) continue;
    t->Error = nullptr;
    StateOf(*t).store(1);
    queue->push_back(t);
  }
  if (!queue->empty()) {
    auto worker = rt::New<WorkerThread>([queue] {
      for (const auto& t : *queue) RunTask(t);
    });
    worker->Start();
    for (;;) {
      bool running = false;
      for (const auto& t : tasks_) running = running || StateOf(*t).load() == 1;
      if (!running) break;
      WorkerThread::Sleep(10);
    }
    worker->Join();
  }
  // Failures are raised only after the worker has been joined, so one failed task does not keep
  // the later ones from running.
  for (const auto& t : tasks_)
    if (StateOf(*t).load() == ResourceLoadTask::kFailed) std::rethrow_exception(t->Error);
}

void ResourceLoadBatch::RunTask(const rt::Ref<rt::Object>& task) {
  const rt::Ref<ResourceLoadTask> load = task.As<ResourceLoadTask>();
  if (!load) rt::ThrowInvalidCast(task ? task->GetClassName().ToUtf8().c_str() : "null", "vmf.ResourceLoadTask");
  try {
    load->Run();
    // Catching everything matters here: a task left in state 1 would keep RunAll waiting forever.
    // The error is stored before the failed state, so a thread that sees the state also finds the
    // error.
    StateOf(*load).store(ResourceLoadTask::kDone);
  } catch (...) {
    load->Error = std::current_exception();
    StateOf(*load).store(ResourceLoadTask::kFailed);
  }
}

}  // namespace vmf
