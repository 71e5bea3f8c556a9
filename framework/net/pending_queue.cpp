#include "framework/net/pending_queue.h"

#include <algorithm>
#include <string>

#include "framework/base/percent_encoding.h"
#include "framework/base/server_clock.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/online_service_base.h"
#include "framework/storage/serializer.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace np = net_protocol;

PendingRequest::PendingRequest(const rt::String& a, const rt::ByteArray& b, int64_t t, int32_t attemptLimit,
                               int32_t ageLimit)
    : address(a), body(b.IsNull() ? b : b.Clone()), time(t), maxAgeDays(ageLimit), maxAttempts(attemptLimit) {}

void PendingRequest::Write(const rt::Ref<StreamOutput>& out) const {
  Serializer::WriteString(out, address);
  Serializer::WriteBoolean(out, !body.IsNull());
  if (!body.IsNull()) Serializer::WriteBytes(out, body, true);
  Serializer::WriteInt64(out, time);
  Serializer::WriteUInt8(out, attempts);
  Serializer::WriteUInt8(out, maxAgeDays);
  Serializer::WriteUInt8(out, maxAttempts);
}

void PendingRequest::Read(const rt::Ref<InputStreamBase>& in) {
  address = Serializer::ReadString(in);
  body = Serializer::ReadBoolean(in) ? Serializer::ReadBytes(in, true) : rt::ByteArray();
  time = Serializer::ReadInt64(in);
  attempts = Serializer::ReadInt8(in);
  maxAgeDays = Serializer::ReadInt8(in);
  maxAttempts = Serializer::ReadInt8(in);
}

bool PendingRequest::KeepAfterFailure(int64_t nowMillis) const {
  const bool young = maxAgeDays == -1 || (nowMillis - time) / kDayMillis < maxAgeDays;
  const bool tries = maxAttempts == -1 || attempts < maxAttempts;
  return young && tries;
}

void PendingQueue::Append(const rt::Ref<PendingRequest>& record) {
  std::lock_guard<std::mutex> hold(lock_);
  records_.push_back(record);
}

int32_t PendingQueue::Count() {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int32_t>(records_.size());
}

void PendingQueue::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  records_.clear();
}

rt::Ref<PendingRequest> PendingQueue::TakeHeadAttempt() {
  std::lock_guard<std::mutex> hold(lock_);
  if (records_.empty()) return nullptr;
  const rt::Ref<PendingRequest>& head = records_.front();
  if (!head) throw rt::InvalidOperationException(rt::String(u"The pending queue holds an empty record."));
  ++head->attempts;
  return head;
}

void PendingQueue::Settle(const rt::Ref<PendingRequest>& record, bool requeue) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto it = std::find_if(records_.begin(), records_.end(),
                               [&](const rt::Ref<PendingRequest>& r) { return r.Get() == record.Get(); });
  if (it == records_.end()) return;
  records_.erase(it);
  if (requeue) records_.push_back(record);
}

std::vector<rt::Ref<PendingRequest>> PendingQueue::Snapshot() {
  std::lock_guard<std::mutex> hold(lock_);
  return {records_.begin(), records_.end()};
}

void PendingQueue::Write(const rt::Ref<StreamOutput>& out) {
  std::lock_guard<std::mutex> hold(lock_);
  Serializer::WriteInt32(out, static_cast<int32_t>(records_.size()));
  for (const auto& r : records_) r->Write(out);
}

std::vector<rt::Ref<PendingRequest>> PendingQueue::Read(const rt::Ref<InputStreamBase>& in) {
  const int32_t n = Serializer::ReadInt32(in);
  if (n < 0) throw rt::FormatException(rt::String(u"A negative pending request count."));
  std::vector<rt::Ref<PendingRequest>> records;
  // Each record takes at least 15 bytes, so a damaged count runs out of data, not of memory.
  for (int32_t i = 0; i < n; ++i) {
    auto r = rt::New<PendingRequest>();
    r->Read(in);
    records.push_back(r);
  }
  return records;
}

void PendingQueue::Replace(std::vector<rt::Ref<PendingRequest>> records) {
  std::lock_guard<std::mutex> hold(lock_);
  records_.assign(records.begin(), records.end());
}

void OnlineServiceBase::EnqueueRequest(const rt::String& path, const rt::ByteArray& body, int32_t attemptLimit,
                                       int32_t ageLimitDays) {
  const rt::Ref<OnlineServiceBase> service = Instance();
  const rt::String address = service->RequestWithUser(path, body);
  service->pendingQueue_.Append(rt::New<PendingRequest>(address, body, ServerClock::NowMillis(),
                                                        std::min(attemptLimit, PendingRequest::kLimitCap),
                                                        std::min(ageLimitDays, PendingRequest::kLimitCap)));
}

void OnlineServiceBase::FlushPending() {
  if (!IsLoggedIn()) return;
  if (!pendingQueue_.BeginFlush()) return;
  struct EndFlush {
    PendingQueue& q;
    ~EndFlush() { q.EndFlush(); }
  } end{pendingQueue_};
  const rt::String mark = rt::String::FromUtf8(std::string(np::kParamSeparator) + np::kLoginParam + "=");
  for (;;) {
    const rt::Ref<PendingRequest> record = pendingQueue_.TakeHeadAttempt();
    if (!record) return;
    rt::String url = record->address;
    if (!url.Contains(mark)) url = url + mark + PercentEncoding::Encode(loginId.Get());
    try {
      SendFirst(url, record->body, true);
    } catch (const rt::Exception&) {
      const rt::Ref<ServiceSession> session = SessionOfThisThread();
      const int32_t status = session ? session->Status() : HttpRequestPool::GetLastStatus();
      pendingQueue_.Settle(record, status != 2 && record->KeepAfterFailure(ServerClock::NowMillis()));
      return;
    }
    pendingQueue_.Settle(record, false);
  }
}

}  // namespace vmf
