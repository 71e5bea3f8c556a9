// Time sources, injectable so tests and headless runs are deterministic.
#pragma once

#include <cstdint>
#include <functional>

namespace rt {

// Wall clock in milliseconds since 1970-01-01 UTC.
class Clock {
 public:
  static int64_t NowMillis();
  // Replaces the source for the whole process (tests, headless runs); nullptr restores the system clock.
  static void SetSource(std::function<int64_t()> source);
  // The source set now (empty for the system clock), so a caller can put it back.
  static std::function<int64_t()> Source();
};

// Monotonic high-resolution timestamps.
class Stopwatch {
 public:
  static int64_t GetTimestamp();
  static int64_t Frequency();  // timestamps per second
  static void SetSource(std::function<int64_t()> source, int64_t frequency = 1000000000);

  void Start();
  void Stop();
  void Reset();
  void Restart() { Reset(); Start(); }
  bool IsRunning() const { return running_; }
  int64_t ElapsedTicks() const;
  int64_t ElapsedMilliseconds() const;

 private:
  int64_t started_ = 0;
  int64_t elapsed_ = 0;
  bool running_ = false;
};

// Sleeping, replaceable for tests that must not wait.
void SleepMillis(int32_t ms);
void SetSleepHook(std::function<void(int32_t)> hook);

}  // namespace rt
