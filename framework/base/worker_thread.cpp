#include "framework/base/worker_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/busy_thread.h"
#include "runtime/clock.h"
#include "runtime/error_log.h"
#include "runtime/exceptions.h"

namespace vmf {

struct WorkerThread::Handle {
  enum State { Unstarted, Running, Ended };

  std::function<void()> body;
  std::atomic<int> state{Unstarted};
  std::mutex joinMu;
  std::thread thread;

  ~Handle() {
    // The last owner may be the thread itself; it must not join itself.
    if (thread.joinable()) thread.detach();
  }
};

namespace {

// The handle of the calling thread; threads that WorkerThread did not start get one on first use,
// marked ended when the thread exits.
struct CurrentSlot {
  std::shared_ptr<WorkerThread::Handle> handle;
  bool adopted = false;
  ~CurrentSlot() {
    if (adopted && handle) handle->state = WorkerThread::Handle::Ended;
  }
};
thread_local CurrentSlot t_current;

std::shared_ptr<WorkerThread::Handle> CurrentHandle() {
  if (!t_current.handle) {
    t_current.handle = std::make_shared<WorkerThread::Handle>();
    t_current.handle->state = WorkerThread::Handle::Running;
    t_current.adopted = true;
  }
  return t_current.handle;
}

std::mutex g_registryMu;
std::vector<rt::Ref<WorkerThread>>& Registry() {
  static std::vector<rt::Ref<WorkerThread>> r;
  return r;
}

constexpr size_t kPruneAbove = 6;

// Never destroyed: a thread may still count itself out while the program's statics go.
struct RunningThreads {
  std::mutex mu;
  std::condition_variable ended;
  int32_t count = 0;
};
RunningThreads& Running() {
  static auto* r = new RunningThreads;
  return *r;
}

}  // namespace

WorkerThread::WorkerThread() = default;

WorkerThread::WorkerThread(std::function<void()> start) : handle_(std::make_shared<Handle>()) {
  if (!start) rt::ThrowArgumentNull("start");
  handle_->body = std::move(start);
}

WorkerThread::WorkerThread(const rt::Ref<RunnableTask>& task) : handle_(std::make_shared<Handle>()) {
  if (!task) rt::ThrowNullReference();
  handle_->body = [task] { task->Run(); };
}

WorkerThread::WorkerThread(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}

WorkerThread::~WorkerThread() = default;

void WorkerThread::Start() {
  if (!handle_) return;
  std::shared_ptr<Handle> h = handle_;
  std::lock_guard<std::mutex> lock(h->joinMu);  // a concurrent Join waits until the thread exists
  int expected = Handle::Unstarted;
  if (!h->state.compare_exchange_strong(expected, Handle::Running))
    throw rt::ThreadStateException("Thread is running or terminated; it cannot restart.");
  {
    std::lock_guard<std::mutex> count(Running().mu);
    ++Running().count;
  }
  try {
    h->thread = std::thread([h] {
      t_current.handle = h;
      const rt::BusyThread busy;
      try {
        h->body();
      } catch (const rt::Exception& e) {
        rt::ErrorLog("Unhandled failure in a worker thread: " + e.ToString());
      } catch (...) {
        rt::ErrorLog("Unhandled failure in a worker thread: " + rt::DescribeException(std::current_exception()));
      }
      h->body = nullptr;  // drops what the body captured before the thread counts as ended
      h->state = Handle::Ended;
      t_current.handle.reset();
      RunningThreads& running = Running();
      std::lock_guard<std::mutex> count(running.mu);
      if (--running.count == 0) running.ended.notify_all();
    });
  } catch (...) {
    std::lock_guard<std::mutex> count(Running().mu);
    --Running().count;
    throw;
  }
}

void WorkerThread::Join() {
  if (!handle_) return;
  if (handle_->state == Handle::Unstarted) throw rt::ThreadStateException("Thread has not been started.");
  if (IsCurrent()) throw rt::ThreadStateException("A thread cannot join itself.");
  std::lock_guard<std::mutex> lock(handle_->joinMu);
  if (handle_->thread.joinable()) {
    handle_->thread.join();
    return;
  }
  // A wrapper of a thread this class did not start: wait until it is marked ended.
  while (handle_->state != Handle::Ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void WorkerThread::SetPriority(int32_t level) {
  // Threads here run under the default time-sharing policy, which has no per-thread priorities,
  // so the level is only recorded.
  priority_ = level;
}

void WorkerThread::Sleep(int32_t ms) {
  if (ms <= 0) {
    std::this_thread::yield();
    return;
  }
  rt::SleepMillis(ms);
}

rt::Ref<WorkerThread> WorkerThread::Current() {
  std::shared_ptr<Handle> h = CurrentHandle();
  std::lock_guard<std::mutex> lock(g_registryMu);
  auto& reg = Registry();
  for (const auto& w : reg)
    if (w->handle_ == h) return w;
  if (reg.size() > kPruneAbove) {
    // Only wrappers of ended threads go: a sleeping or waiting thread may still ask again.
    for (size_t i = reg.size(); i-- > 0;)
      if (reg[i]->HasEnded()) reg.erase(reg.begin() + static_cast<std::ptrdiff_t>(i));
  }
  rt::Ref<WorkerThread> w(std::shared_ptr<WorkerThread>(new WorkerThread(h)));
  reg.push_back(w);
  return w;
}

bool WorkerThread::IsCurrent() const { return handle_ && handle_ == t_current.handle; }

bool WorkerThread::HasEnded() const { return handle_ && handle_->state == Handle::Ended; }

bool WorkerThread::Equals(const rt::Ref<rt::Object>& other) const {
  if (auto* w = dynamic_cast<const WorkerThread*>(other.Get())) return w->handle_ == handle_;
  return other.Get() == this;
}

int32_t WorkerThread::GetHashCode() const {
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(handle_.get()) >> 4);
}

int32_t WorkerThread::RunningCount() {
  std::lock_guard<std::mutex> lock(Running().mu);
  return Running().count;
}

bool WorkerThread::WaitUntilNoneRunning(int32_t ms) {
  RunningThreads& running = Running();
  std::unique_lock<std::mutex> lock(running.mu);
  return running.ended.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms),
                                [&running] { return running.count == 0; });
}

int32_t WorkerThread::RegistrySizeForTests() {
  std::lock_guard<std::mutex> lock(g_registryMu);
  return static_cast<int32_t>(Registry().size());
}

void WorkerThread::ClearRegistryForTests() {
  std::lock_guard<std::mutex> lock(g_registryMu);
  Registry().clear();
}

bool ObjectEquality::AreEqual(const rt::Ref<rt::Object>& a, const rt::Ref<rt::Object>& b) {
  if (a && b) return a->Equals(b);
  return !a && !b;
}

}  // namespace vmf
