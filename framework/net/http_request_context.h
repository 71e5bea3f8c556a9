// The record of one request to the game server: the running engine transfer, and afterwards the
// outcome callers ask for (status, error text, the whole reply of an error reply, the failed URL).
// The pool fills it; the requesting thread reads it after the main-thread steps have finished.
// Abort may come from any thread, so the fields are guarded by the context's own lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>

#include "engine/core/www.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

class HttpRequestContext : public rt::Object {
  RT_CLASS("vmf.HttpRequestContext")

 public:
  explicit HttpRequestContext(bool retryOnFailure) : retryOnFailure_(retryOnFailure) {}

  int32_t Status() const { return status_.load(); }
  rt::String ReplyText() const;
  rt::String FailedUrl() const;
  // The message, or the default text (translated in the primary language).
  rt::String ErrorText() const;
  int32_t TakeStatus() { return status_.exchange(0); }
  rt::String TakeErrorText();
  rt::String TakeFailedUrl();
  bool GetRetryOnFailure() const { return retryOnFailure_.load(); }
  void SetRetryOnFailure(bool on) { retryOnFailure_.store(on); }
  bool IsTransferring() const;
  // Marks the request aborted, drops the running transfer (ending it) and sets status -98.
  void Abort();

  // The pool's side.
  bool IsAborted() const { return aborted_.load(); }
  bool RetryAllowed() const { return retryAllowed_.load(); }
  void SetRetryAllowed(bool on) { retryAllowed_.store(on); }
  void ClearForTransfer();
  rt::Ref<engine::Www> Transfer() const;
  void SetTransfer(const rt::Ref<engine::Www>& www);
  rt::Ref<engine::Www> TakeTransfer();
  void SetStatus(int32_t status) { status_.store(status); }
  void SetMessage(const rt::String& message);
  rt::String Message() const;
  void SetReplyText(const rt::String& text);
  void SetFailedUrl(const rt::String& url);
  void SetPendingFailure(std::exception_ptr failure);
  std::exception_ptr PendingFailure() const;

 private:
  mutable std::mutex lock_;
  rt::Ref<engine::Www> transfer_;
  rt::String failedUrl_;
  std::atomic<int32_t> status_{0};
  rt::String message_;
  rt::String replyText_;
  std::exception_ptr pendingFailure_;
  std::atomic<bool> retryAllowed_{false};
  std::atomic<bool> aborted_{false};
  std::atomic<bool> retryOnFailure_;
};

// One transfer: what was asked, and what the parser made of the reply.
struct HttpTransfer {
  rt::ByteArray body;  // null: a GET
  rt::String url;
  rt::Ref<HttpRequestContext> context;
  bool checkOk = false;
  bool multiBlob = false;
  int32_t length = 0;
  int32_t position = 0;
  rt::Array<rt::ByteArray> result;
};

}  // namespace vmf
