// The headless run's fake clock. Time moves by the frame period each tick and, on the thread that
// runs the host, by every sleep (which takes a millisecond of real time at most, less when another
// thread comes to a sleep meanwhile, none when the program's other threads all wait for the host:
// rt::BusyThread): a main-thread
// wait that polls the clock between sleeps ends after the simulated time it asked for, instead of
// spinning on a clock that only ticks between frames.
// Any thread may read it; the readings depend only on the ticks and the host thread's sleeps, so
// the same script gives the same times.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

class HeadlessClock {
 public:
  // Installs itself as the process's wall clock, stopwatch and sleep for the host thread (the
  // calling one) until destroyed.
  explicit HeadlessClock(int64_t startMillis);
  ~HeadlessClock();
  HeadlessClock(const HeadlessClock&) = delete;
  HeadlessClock& operator=(const HeadlessClock&) = delete;

  int64_t Micros() const { return micros_->load(std::memory_order_acquire); }
  // One tick at `fps` frames a second; the microsecond fractions carry over, so `fps` ticks are
  // exactly one second.
  void Tick(int64_t fps);
  void Advance(int64_t micros) { micros_->fetch_add(micros, std::memory_order_acq_rel); }

 private:
  // Shared with the installed sleep, which a worker may still be running when the clock goes.
  std::shared_ptr<std::atomic<int64_t>> micros_;
  int64_t carry_ = 0;  // host thread only
};

}  // namespace engine
