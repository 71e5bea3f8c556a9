// The service's pending requests: records that must reach the server eventually, kept with their
// limits on attempts and age and saved with the service's state. The queue's lock guards only its
// own operations, never a request: the record being sent stays at the head until its outcome is
// known, so a caller appending on the main thread (which the request needs) never waits on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "framework/base/input_stream_base.h"
#include "framework/base/stream_output.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class PendingRequest : public rt::Object {
  RT_CLASS("vmf.PendingRequest")

 public:
  static constexpr int64_t kDayMillis = 86400000;
  static constexpr int32_t kLimitCap = 100;

  PendingRequest() = default;
  PendingRequest(const rt::String& address, const rt::ByteArray& body, int64_t time, int32_t maxAttempts,
                 int32_t maxAgeDays);

  // Address, body flag, body, time, then the three counters as their low bytes.
  void Write(const rt::Ref<StreamOutput>& out) const;
  // The counters come back sign-extended, so -1 (no limit) stays -1.
  void Read(const rt::Ref<InputStreamBase>& in);
  // After a failed attempt: whether the record goes back in the queue (within both limits).
  bool KeepAfterFailure(int64_t nowMillis) const;

  rt::String address;
  rt::ByteArray body;
  int64_t time = 0;
  int32_t attempts = 0;
  int32_t maxAgeDays = -1;
  int32_t maxAttempts = -1;
};

class PendingQueue {
 public:
  void Append(const rt::Ref<PendingRequest>& record);
  int32_t Count();
  void Clear();
  // The head with its attempt counted; it stays queued. Null when the queue is empty.
  rt::Ref<PendingRequest> TakeHeadAttempt();
  // The outcome of the head's attempt: the record leaves the queue, and goes back at the end when
  // requeue is set. A record no longer queued (cleared or replaced meanwhile) is left out.
  void Settle(const rt::Ref<PendingRequest>& record, bool requeue);
  std::vector<rt::Ref<PendingRequest>> Snapshot();

  // The stored form: an int32 count, then the records.
  void Write(const rt::Ref<StreamOutput>& out);
  static std::vector<rt::Ref<PendingRequest>> Read(const rt::Ref<InputStreamBase>& in);
  void Replace(std::vector<rt::Ref<PendingRequest>> records);

  // One flush at a time: false when another is running.
  bool BeginFlush() { return !flushing_.exchange(true); }
  void EndFlush() { flushing_.store(false); }

 private:
  std::mutex lock_;
  std::deque<rt::Ref<PendingRequest>> records_;
  std::atomic<bool> flushing_{false};
};

}  // namespace vmf
