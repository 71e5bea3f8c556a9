#include "engine/host_headless/headless_clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "runtime/busy_thread.h"
#include "runtime/clock.h"

namespace engine {

namespace {

// The host thread's sleeps give the program's running threads a moment of real time: at most a
// millisecond, none when every one of them is at rest (waiting for the host), over as soon as
// another thread comes to a sleep of its own or the last running one stops. Those sleep at least
// a millisecond each, so time still moves no faster than each of them polls.
struct Handoff {
  std::mutex mu;
  std::condition_variable cv;
  uint64_t generation = 0;

  void Arrived() {
    {
      std::lock_guard<std::mutex> lock(mu);
      ++generation;
    }
    cv.notify_all();
  }
  void Pause() {
    std::unique_lock<std::mutex> lock(mu);
    const uint64_t seen = generation;
    cv.wait_for(lock, std::chrono::milliseconds(1), [&] { return generation != seen || !rt::AnyThreadBusy(); });
  }
};

}  // namespace

HeadlessClock::HeadlessClock(int64_t startMillis)
    : micros_(std::make_shared<std::atomic<int64_t>>(startMillis * 1000)) {
  rt::Clock::SetSource([t = micros_] { return t->load(std::memory_order_acquire) / 1000; });
  rt::Stopwatch::SetSource([t = micros_] { return t->load(std::memory_order_acquire); }, 1000000);
  auto handoff = std::make_shared<Handoff>();
  rt::SetAllRestingHook([handoff] { handoff->Arrived(); });
  rt::SetSleepHook([t = micros_, handoff, host = std::this_thread::get_id()](int32_t ms) {
    if (std::this_thread::get_id() == host) {
      // The host thread is the only one that moves time, so its sleep is the time passing.
      if (ms > 0) {
        t->fetch_add(int64_t{ms} * 1000, std::memory_order_acq_rel);
        handoff->Pause();
      } else {
        std::this_thread::yield();
      }
      return;
    }
    // Other threads wait in real time, as they would beside a running frame loop.
    if (ms <= 0) {
      std::this_thread::yield();
      return;
    }
    handoff->Arrived();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  });
}

HeadlessClock::~HeadlessClock() {
  rt::SetSleepHook(nullptr);
  rt::SetAllRestingHook(nullptr);
  rt::Clock::SetSource(nullptr);
  rt::Stopwatch::SetSource(nullptr);
}

void HeadlessClock::Tick(int64_t fps) {
  if (fps <= 0) fps = 60;
  int64_t step = 1000000 / fps;
  carry_ += 1000000 % fps;
  if (carry_ >= fps) {
    step += 1;
    carry_ -= fps;
  }
  Advance(step);
}

}  // namespace engine
