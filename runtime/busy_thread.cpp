/*
 * Keeps a process-wide count of running threads; per-thread depths let only the outermost
 * BusyThread or RestingThread change it. Whichever step takes the count from one to zero runs the
 * hook.
 */
#include "runtime/busy_thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace rt {

namespace {

std::atomic<int32_t> g_busy{0};
std::mutex g_hookMu;
std::function<void()> g_allResting;
thread_local int32_t t_busyDepth = 0, t_restDepth = 0;

void OneStopped() {
  if (g_busy.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMu);
    // Copied so that it runs without the lock and may itself call SetAllRestingHook.
    hook = g_allResting;
  }
  if (hook) hook();
}

}  // namespace

BusyThread::BusyThread() {
  if (t_busyDepth++ == 0) g_busy.fetch_add(1, std::memory_order_acq_rel);
}

BusyThread::~BusyThread() {
  if (--t_busyDepth == 0) OneStopped();
}

RestingThread::RestingThread() {
  if (t_busyDepth > 0 && t_restDepth++ == 0) {
    resting_.store(true, std::memory_order_release);
    OneStopped();
  }
}

RestingThread::~RestingThread() {
  if (t_busyDepth > 0) --t_restDepth;
  Woken();
}

void RestingThread::Woken() {
  // The exchange lets just one caller, the waking thread or the destructor, restore the count; a
  // nested rest never set the flag.
  if (resting_.exchange(false, std::memory_order_acq_rel)) g_busy.fetch_add(1, std::memory_order_acq_rel);
}

bool AnyThreadBusy() { return g_busy.load(std::memory_order_acquire) > 0; }

void SetAllRestingHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(g_hookMu);
  g_allResting = std::move(hook);
}

}  // namespace rt
