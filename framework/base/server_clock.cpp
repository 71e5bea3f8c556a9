/*
 * Holds a time estimate that a SyncWorker thread advances and that NowMillis reads without taking
 * the worker's mutex. StartSync gives a worker the server time, or re-bases the one already
 * running; when the platform flag is set it touches no worker. EnsureThread adds a second thread
 * that repeats SyncClock until a call succeeds or a fatal error ends it. Where both locks are
 * held, g_mu is taken before a worker's mu_.
 */
#include "framework/base/server_clock.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "framework/base/app_link.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/net/online_service_base.h"
#include "framework/platform/platform_bridge.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace {

class SyncWorker {
 public:
  std::atomic<int64_t> estimate{0};

  // Re-bases a running worker; starts its thread on the first call.
  void Start(int64_t serverMs, int32_t intervalMs, const std::shared_ptr<SyncWorker>& self) {
    std::lock_guard<std::mutex> lock(mu_);
    estimate.store(serverMs);
    lastLocal_ = SystemCalls::NowMillis();
    interval_ = intervalMs;
    if (!thread_) {
      // The captured shared pointer keeps the worker alive until Run returns, even after StopSync
      // has dropped g_worker.
      thread_ = rt::New<WorkerThread>([self] { self->Run(); });
      thread_->Start();
    }
  }

  void RequestStop() { stop_.store(true); }

  // The running thread, for a caller that must wait for it.
  rt::Ref<WorkerThread> Thread() {
    std::lock_guard<std::mutex> lock(mu_);
    return thread_;
  }

 private:
  void Run() {
    while (!stop_.load()) {
      int32_t interval;
      {
        std::lock_guard<std::mutex> lock(mu_);
        const int64_t now = SystemCalls::NowMillis();
        // A gap of 65000 ms adds only 1000, and a device clock set back adds 0. lastLocal_ still
        // moves to now, so the part cut off is not added later.
        const int64_t step = std::clamp<int64_t>(now - lastLocal_, 0, ServerClock::kMaxStepMs);
        estimate.store(estimate.load() + step);
        lastLocal_ = now;
        interval = interval_;
      }
      // Sleeping outside the lock lets Start re-base meanwhile; a stop request is noticed only
      // after this wait.
      WorkerThread::Sleep(interval);
    }
    std::lock_guard<std::mutex> lock(mu_);
    thread_ = nullptr;
  }

  std::mutex mu_;
  int64_t lastLocal_ = 0;
  int32_t interval_ = 10;
  std::atomic<bool> stop_{false};
  rt::Ref<WorkerThread> thread_;
};

// All statics change under this mutex, so racing starts cannot make two workers.
std::mutex g_mu;
std::atomic<bool> g_synced{false};
std::shared_ptr<SyncWorker> g_worker;
rt::Ref<WorkerThread> g_resync;
std::atomic<bool> g_retry{false};

// Copies the pointer under the lock, so the worker outlives the caller's use of it even if
// StopSync clears g_worker at that moment.
std::shared_ptr<SyncWorker> CurrentWorker() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_worker;
}

rt::String MessageOf(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const rt::Exception& x) {
    return x.Message();
  } catch (const std::exception& x) {
    return rt::String::FromUtf8(x.what());
  } catch (...) {
    return rt::String::Empty();
  }
}

}  // namespace

void ServerClock::StartSync(int64_t serverMs, int32_t intervalMs) {
  const bool platformKeepsTime = PlatformBridge::QueryFlagSlot17();
  std::lock_guard<std::mutex> lock(g_mu);
  if (!platformKeepsTime) {
    if (!g_worker) g_worker = std::make_shared<SyncWorker>();
    g_worker->Start(serverMs, intervalMs, g_worker);
  }
  g_synced.store(true);
}

int64_t ServerClock::NowMillis() {
  if (!g_synced.load()) return SystemCalls::NowMillis();
  if (auto worker = CurrentWorker()) return worker->estimate.load();
  // Reached when the platform keeps the time, and also after StopSync, which leaves g_synced set.
  return PlatformBridge::GetTimeMillis();
}

void ServerClock::StopSync() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (!g_worker) return;
  g_worker->RequestStop();
  g_worker = nullptr;
}

void ServerClock::EnsureThread() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_resync || !g_synced.load() || !g_worker) return;
  g_resync = rt::New<WorkerThread>([] { ResyncLoop(); });
  g_resync->Start();
}

void ServerClock::ResyncLoop() {
  auto service = OnlineServiceBase::Instance();
  g_retry.store(true);
  int i = 0;
  while (g_retry.load()) {
    rt::Ref<ServiceSession> session;
    try {
      session = service->NewSession();
      service->SyncClock();
      g_retry.store(false);
    } catch (...) {
      const rt::String message = MessageOf(std::current_exception());
      if (message.Contains(kFatalMarker)) {
        if (app_link::LogEnabled()) app_link::Print(rt::String(kFatalMarker) + message);
        g_retry.store(false);
      }
    }
    if (session) {
      // A failing Dispose is swallowed, so it neither changes the outcome of the attempt nor ends
      // the thread.
      try {
        session->Dispose();
      } catch (...) {
      }
    }
    if (g_retry.load()) {
      WorkerThread::Sleep(kBackoffSeconds[i] * 1000);
      // The index stops at 3, the last delay: repeated failures wait 5, 15, 30, 60 and again 60
      // seconds.
      i = std::min(i + 1, 3);
    }
  }
  std::lock_guard<std::mutex> lock(g_mu);
  // Cleared under the lock so that a later EnsureThread can start a new thread.
  g_resync = nullptr;
  g_retry.store(false);
}

bool ServerClock::IsSynced() { return g_synced.load(); }
bool ServerClock::HasWorker() { return CurrentWorker() != nullptr; }
bool ServerClock::HasResyncThread() {
  std::lock_guard<std::mutex> lock(g_mu);
  return static_cast<bool>(g_resync);
}

void ServerClock::ResetForTests() {
  rt::Ref<WorkerThread> sync;
  rt::Ref<WorkerThread> resync;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (g_worker) {
      g_worker->RequestStop();
      sync = g_worker->Thread();
    }
    g_worker = nullptr;
    resync = g_resync;
    g_synced.store(false);
  }
  // The joins come after g_mu is released, because ResyncLoop needs that mutex to finish.
  if (sync) sync->Join();
  if (resync) resync->Join();
}

}  // namespace vmf
