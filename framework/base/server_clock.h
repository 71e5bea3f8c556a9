// The system's current time in milliseconds since 1970. Once the server's time is known, a worker
// carries it forward by the elapsed device time in steps of at most 1000 ms, so a changed device
// clock cannot move it far.
#pragma once

#include <cstdint>

namespace vmf {

class ServerClock {
 public:
  // Delays of the resync back-off in seconds; the last one repeats.
  static constexpr int32_t kBackoffSeconds[4] = {5, 15, 30, 60};
  // An error whose message carries this text ends the resync.
  static constexpr const char* kFatalMarker = "[fatal]";
  static constexpr int64_t kMaxStepMs = 1000;

  static void StartSync(int64_t serverMs, int32_t intervalMs);
  // Device time before any sync, then the estimate, or the platform's time without a worker.
  static int64_t NowMillis();
  static void StopSync();
  // On resume: starts one resync thread when synced with a worker and none runs.
  static void EnsureThread();

  static bool IsSynced();
  static bool HasWorker();
  static bool HasResyncThread();
  // Stops the worker and waits for both threads, then forgets the sync (tests).
  static void ResetForTests();

 private:
  static void ResyncLoop();
};

}  // namespace vmf
