// While it lives, every poll of a request's transfer moves the clock on by 7 s, so a reply the
// server holds back runs out of time at once; the sleeps themselves shrink to a millisecond.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "framework/net/net_protocol.h"
#include "runtime/clock.h"

namespace vmf_test {

class RushedPollClock {
 public:
  RushedPollClock() {
    rt::Clock::SetSource([this] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count() +
             offset_.load();
    });
    rt::SetSleepHook([this](int32_t ms) {
      if (ms == vmf::net_protocol::kPollMillis) offset_ += 7000;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms > 0 ? 1 : 0));
    });
  }
  ~RushedPollClock() { Stop(); }
  RushedPollClock(const RushedPollClock&) = delete;
  RushedPollClock& operator=(const RushedPollClock&) = delete;

  // The system clock and real sleeps again.
  void Stop() {
    rt::SetSleepHook(nullptr);
    rt::Clock::SetSource(nullptr);
  }

 private:
  std::atomic<int64_t> offset_{0};
};

}  // namespace vmf_test
