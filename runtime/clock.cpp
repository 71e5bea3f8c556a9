/*
 * Supplies wall-clock time, monotonic timestamps and sleeping, from the system unless a
 * process-wide replacement is set. The replacements are globals guarded by g_mu, and a Stopwatch
 * adds up timestamp differences over its Start and Stop stretches.
 */
#include "runtime/clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace rt {

namespace {
std::mutex g_mu;
std::function<int64_t()> g_clock;
std::function<int64_t()> g_stopwatch;
// Whether a source is set, read without the lock: the system clocks are asked many times a
// frame. A set source is still called under the lock, so a reset waits for a call in progress.
std::atomic<bool> g_hasClock{false}, g_hasStopwatch{false};
int64_t g_frequency = 1000000000;
std::function<void(int32_t)> g_sleep;
}  // namespace

int64_t Clock::NowMillis() {
  if (g_hasClock.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(g_mu);
    // Tested again because the source may have been cleared between the flag check and the lock.
    // It runs with g_mu held, so a source must not call anything here that takes the lock.
    if (g_clock) return g_clock();
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::SetSource(std::function<int64_t()> source) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_clock = std::move(source);
  g_hasClock.store(static_cast<bool>(g_clock), std::memory_order_release);
}

std::function<int64_t()> Clock::Source() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_clock;
}

int64_t Stopwatch::GetTimestamp() {
  if (g_hasStopwatch.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(g_mu);
    if (g_stopwatch) return g_stopwatch();
  }
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t Stopwatch::Frequency() {
  std::lock_guard<std::mutex> lock(g_mu);
  // Without a source, timestamps are nanoseconds, whatever frequency was last stored.
  return g_stopwatch ? g_frequency : 1000000000;
}

void Stopwatch::SetSource(std::function<int64_t()> source, int64_t frequency) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_stopwatch = std::move(source);
  g_hasStopwatch.store(static_cast<bool>(g_stopwatch), std::memory_order_release);
  g_frequency = frequency;
}

void Stopwatch::Start() {
  // Starting a running watch does nothing, so the first start time stands.
  if (!running_) {
    started_ = GetTimestamp();
    running_ = true;
  }
}
void Stopwatch::Stop() {
  if (running_) {
    elapsed_ += GetTimestamp() - started_;
    running_ = false;
  }
}
void Stopwatch::Reset() {
  elapsed_ = 0;
  running_ = false;
}
int64_t Stopwatch::ElapsedTicks() const { return elapsed_ + (running_ ? GetTimestamp() - started_ : 0); }
// Multiplying first keeps the precision: 2500000 ticks at 1000000000 per second give 2, the
// remainder being dropped.
int64_t Stopwatch::ElapsedMilliseconds() const { return ElapsedTicks() * 1000 / Frequency(); }

void SleepMillis(int32_t ms) {
  std::function<void(int32_t)> hook;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // The hook is called from a copy, outside the lock, so it may block or move a fake clock
    // through SetSource without deadlock.
    hook = g_sleep;
  }
  if (hook) {
    hook(ms);
    return;
  }
  if (ms <= 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetSleepHook(std::function<void(int32_t)> hook) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_sleep = std::move(hook);
}

}  // namespace rt
