// A status object whose one operation completes after a fixed wait of 200 ms: pending (state 0,
// code 2) while it runs, finished (state 1, code 1) afterwards.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/object.h"

namespace vmf {

class TimedStatus : public rt::Object {
  RT_CLASS("vmf.TimedStatus")

 public:
  static constexpr int32_t kWaitMillis = 200;

  // Blocks the calling thread for the wait (WorkerThread::Sleep).
  void Run();

  int32_t State() const { return static_cast<int32_t>(pair_.load() & 0xFFFFFFFF); }
  int32_t Code() const { return static_cast<int32_t>(pair_.load() >> 32); }
  const rt::Ref<rt::Object>& Payload() const { return payload_; }
  void SetPayload(rt::Ref<rt::Object> payload) { payload_ = std::move(payload); }
  int32_t Limit() const { return limit_.load(); }

 private:
  // State and code change together: readers on other threads never see one without the other.
  static constexpr int64_t Pair(int32_t state, int32_t code) {
    return (static_cast<int64_t>(code) << 32) | static_cast<uint32_t>(state);
  }
  std::atomic<int64_t> pair_{Pair(0, 2)};
  std::atomic<int32_t> limit_{0};
  rt::Ref<rt::Object> payload_;
};

}  // namespace vmf
