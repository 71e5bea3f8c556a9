/*
 * Guards one request's outcome so that the pool's main-thread steps, the requesting thread and an
 * aborting thread can share it. Each access to a string, the transfer or the stored exception
 * copies or moves it under lock_, so callers hold their own value after the lock is gone.
 * ClearForTransfer starts an attempt, the setters record its outcome, and the Take methods hand a
 * value out and reset it.
 */
#include "framework/net/http_request_context.h"

#include "framework/net/net_protocol.h"
#include "framework/text/language.h"

namespace vmf {

namespace np = net_protocol;

rt::String HttpRequestContext::ReplyText() const {
  std::lock_guard<std::mutex> hold(lock_);
  return replyText_;
}

rt::String HttpRequestContext::FailedUrl() const {
  std::lock_guard<std::mutex> hold(lock_);
  return failedUrl_;
}

// The message is copied inside the inner block, so the lock is already free when Language is
// called.
rt::String HttpRequestContext::ErrorText() const {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!rt::String::IsNullOrEmpty(message_)) return message_;
  }
  if (Language::IsPrimary()) return Language::Translate(np::kDefaultErrorKey, false);
  return np::kDefaultErrorPlain;
}

// ErrorText locks lock_ itself and std::mutex is not recursive, so it has to run before hold is
// taken. Once taken, a second call yields the default text.
rt::String HttpRequestContext::TakeErrorText() {
  const rt::String text = ErrorText();
  std::lock_guard<std::mutex> hold(lock_);
  message_ = rt::String();
  return text;
}

rt::String HttpRequestContext::TakeFailedUrl() {
  std::lock_guard<std::mutex> hold(lock_);
  rt::String url = failedUrl_;
  failedUrl_ = rt::String();
  return url;
}

bool HttpRequestContext::IsTransferring() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<bool>(transfer_);
}

// With transfer_ null, the pool's poll loop ends at its next check, and aborted_ then tells
// ParseReply that this was an abort.
void HttpRequestContext::Abort() {
  rt::Ref<engine::Www> dropped;
  {
    std::lock_guard<std::mutex> hold(lock_);
    aborted_.store(true);
    // Moved to a local, so that the reference is let go after the lock is released and not under
    // it.
    dropped = std::move(transfer_);
    transfer_ = nullptr;
    failedUrl_ = rt::String();
    status_.store(np::kFrameworkStatus);
  }
  // The transfer ends when its last holder lets go (a poll may hold it a moment longer).
  try {
    dropped = nullptr;
  } catch (...) {
  }
}

// Transfer calls this at the start of each attempt, so a retry on the same context doesn't see the
// previous attempt's failure or status. transfer_ and the two retry flags are left as they are.
void HttpRequestContext::ClearForTransfer() {
  std::lock_guard<std::mutex> hold(lock_);
  failedUrl_ = rt::String();
  status_.store(0);
  message_ = rt::String();
  replyText_ = rt::String();
  pendingFailure_ = nullptr;
  aborted_.store(false);
}

rt::Ref<engine::Www> HttpRequestContext::Transfer() const {
  std::lock_guard<std::mutex> hold(lock_);
  return transfer_;
}

void HttpRequestContext::SetTransfer(const rt::Ref<engine::Www>& www) {
  std::lock_guard<std::mutex> hold(lock_);
  transfer_ = www;
}

rt::Ref<engine::Www> HttpRequestContext::TakeTransfer() {
  std::lock_guard<std::mutex> hold(lock_);
  rt::Ref<engine::Www> www = std::move(transfer_);
  transfer_ = nullptr;
  return www;
}

void HttpRequestContext::SetMessage(const rt::String& message) {
  std::lock_guard<std::mutex> hold(lock_);
  message_ = message;
}

rt::String HttpRequestContext::Message() const {
  std::lock_guard<std::mutex> hold(lock_);
  return message_;
}

void HttpRequestContext::SetReplyText(const rt::String& text) {
  std::lock_guard<std::mutex> hold(lock_);
  replyText_ = text;
}

void HttpRequestContext::SetFailedUrl(const rt::String& url) {
  std::lock_guard<std::mutex> hold(lock_);
  failedUrl_ = url;
}

// The parser runs on the main thread, so it stores its exception here and Transfer rethrows it on
// the requesting thread.
void HttpRequestContext::SetPendingFailure(std::exception_ptr failure) {
  std::lock_guard<std::mutex> hold(lock_);
  pendingFailure_ = std::move(failure);
}

std::exception_ptr HttpRequestContext::PendingFailure() const {
  std::lock_guard<std::mutex> hold(lock_);
  return pendingFailure_;
}

}  // namespace vmf
