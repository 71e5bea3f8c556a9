#include "engine/host_headless/headless_clock.h"

#include <chrono>
#include <thread>

#include "runtime/clock.h"

namespace engine {

HeadlessClock::HeadlessClock(int64_t startMillis)
    : micros_(std::make_shared<std::atomic<int64_t>>(startMillis * 1000)) {
  rt::Clock::SetSource([t = micros_] { return t->load(std::memory_order_acquire) / 1000; });
  rt::Stopwatch::SetSource([t = micros_] { return t->load(std::memory_order_acquire); }, 1000000);
  rt::SetSleepHook([t = micros_, host = std::this_thread::get_id()](int32_t ms) {
    if (std::this_thread::get_id() == host) {
      // The host thread is the only one that moves time, so its sleep is the time passing. A
      // moment of real time goes with it, so a worker the host waits for gets to run.
      if (ms > 0) {
        t->fetch_add(int64_t{ms} * 1000, std::memory_order_acq_rel);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } else {
        std::this_thread::yield();
      }
      return;
    }
    // Other threads wait in real time, as they would beside a running frame loop.
    if (ms <= 0)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  });
}

HeadlessClock::~HeadlessClock() {
  rt::SetSleepHook(nullptr);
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
