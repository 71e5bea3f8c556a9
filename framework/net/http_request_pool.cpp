/*
 * Carries a request from the calling thread through the main thread and back. Request binds a
 * worker to the thread, RunWithRetry repeats Transfer as long as the player agrees, and Transfer
 * creates, polls and parses the engine transfer in separate main-thread steps, sleeping in between
 * on the caller's thread. Failures found by the parser travel through the context and are rethrown
 * on the caller's side. The worker list is shared by all threads under g_lock and kept with
 * recently used workers in front; the accessors at the end read their answers from it.
 */
#include "framework/net/http_request_pool.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <vector>

#include "engine/core/application.h"
#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/app/log.h"
#include "framework/app/message_dialog.h"
#include "framework/base/boxed_int.h"
#include "framework/base/byte_array_input.h"
#include "framework/base/byte_array_output.h"
#include "framework/base/calendar_fields.h"
#include "framework/base/server_clock.h"
#include "framework/base/string_util.h"
#include "framework/base/system_calls.h"
#include "framework/base/worker_thread.h"
#include "framework/media/library_exception.h"
#include "framework/net/net_protocol.h"
#include "framework/net/on_main.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/serializer.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace np = net_protocol;
using net_internal::OnMain;

// Ties a thread to the context of its latest request. busy is atomic because Release clears it
// after letting go of g_lock; while it is set, the trim in AcquireWorker passes the worker over.
struct HttpRequestPool::Worker {
  rt::Ref<WorkerThread> thread;
  rt::Ref<HttpRequestContext> context;
  std::atomic<bool> busy{false};
};

namespace {

std::mutex g_lock;                                      // guards g_workers, never held in a transfer

std::vector<std::shared_ptr<HttpRequestPool::Worker>>& Workers() {
  static std::vector<std::shared_ptr<HttpRequestPool::Worker>> workers;
  return workers;
}
// Mirrors the list's size, so that FindWorker can answer for an empty list without taking g_lock.
// Code that changes the size has to store it again.
std::atomic<int32_t> g_workerCount{0};

// Strict UTF-8: a reply that is not text leaves the reply text unset.
bool DecodeUtf8(const rt::ByteArray& bytes, rt::String* out) {
  const uint8_t* p = bytes.Data();
  const int32_t n = bytes.Length();
  for (int32_t i = 0; i < n;) {
    const uint8_t c = p[i];
    // Gives the number of continuation bytes the lead byte calls for, or -1 if it cannot lead:
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms.
    const int32_t extra = c < 0x80 ? 0 : (c >= 0xC2 && c <= 0xDF) ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : -1;
    // Rejects a sequence cut off by the end of the data: with n = 2 and a lead byte 0xE3 at i = 0,
    // extra is 2 and 0 + 2 >= 2 fails. It also keeps the reads of p[i + k] inside the array.
    if (extra < 0 || i + extra >= n) return false;
    for (int32_t k = 1; k <= extra; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  *out = rt::String::FromUtf8(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
  return true;
}

rt::String Translated(const char* key, const char* plain) {
  return Language::IsPrimary() ? Language::Translate(key, false) : rt::String(plain);
}

}  // namespace

// ---- worker list ----

std::shared_ptr<HttpRequestPool::Worker> HttpRequestPool::AcquireWorker() {
  std::lock_guard<std::mutex> hold(g_lock);
  auto& workers = Workers();
  const rt::Ref<WorkerThread> thread = WorkerThread::Current();
  std::shared_ptr<Worker> taken;
  for (size_t i = 0; i < workers.size(); ++i) {
    if (!ObjectEquality::AreEqual(workers[i]->thread, thread)) continue;
    taken = workers[i];
    if (i != 0) {
      workers.erase(workers.begin() + static_cast<long>(i));
      workers.insert(workers.begin(), taken);
    }
    break;
  }
  if (!taken) {
    taken = std::make_shared<Worker>();
    taken->thread = thread;
    taken->busy.store(true);  // before the trim, so the trim never drops the new worker itself
    workers.insert(workers.begin(), taken);
    if (static_cast<int32_t>(workers.size()) > np::kMaxWorkers) {
      // Drops at most one worker, the idle one nearest the back. When all are busy none goes, and
      // the list stays above kMaxWorkers for the time being.
      for (size_t i = workers.size(); i-- > 0;) {
        if (workers[i]->busy.load()) continue;
        workers.erase(workers.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  // Each request gets a new context that takes over the pool's retry setting at this moment; a
  // later SetRetryOnFailure does not change a request already under way.
  taken->context = rt::New<HttpRequestContext>(retryOnFailure_.load());
  taken->busy.store(true);
  g_workerCount.store(static_cast<int32_t>(workers.size()));
  return taken;
}

// Moves the worker to the front once more, since other threads may have passed it during the
// transfer. FindWorker's search for an idle worker thus tends to meet the latest finished request
// first. If the list was cleared meanwhile, the loop finds nothing and only busy changes.
void HttpRequestPool::Release(const std::shared_ptr<Worker>& worker) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto& workers = Workers();
    for (size_t i = 0; i < workers.size(); ++i) {
      if (workers[i] != worker) continue;
      workers.erase(workers.begin() + static_cast<long>(i));
      workers.insert(workers.begin(), worker);
      break;
    }
  }
  worker->busy.store(false);
}

// Prefers the calling thread's own worker, then the first idle one, then the front one even though
// it is busy. A scene on the main thread that made no request itself thus gets the outcome of a
// worker thread's request. Null means that no request has been made yet, and the accessors turn
// that into 0 or an empty string.
std::shared_ptr<HttpRequestPool::Worker> HttpRequestPool::FindWorker() {
  if (g_workerCount.load() == 0) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  auto& workers = Workers();
  if (workers.empty()) return nullptr;
  const rt::Ref<WorkerThread> thread = WorkerThread::Current();
  for (const auto& w : workers)
    if (ObjectEquality::AreEqual(w->thread, thread)) return w;
  for (const auto& w : workers)
    if (!w->busy.load()) return w;
  return workers.front();
}

// ---- requests ----

HttpRequestPool::Blobs HttpRequestPool::Request(const rt::String& url, const rt::ByteArray& body, bool checkOk,
                                                bool multiBlob, const Options& options) {
  const auto worker = AcquireWorker();
  if (Config::DebugMode) {
    auto core = AppCore::get_Instance();
    if (core && engine::Application::IsPlaying() && core->IsMainThread())
      PlatformBridge::Log(rt::String(np::kMainThreadWarning) + url);
  }
  try {
    Blobs result = RunWithRetry(worker->context, url, body, checkOk, multiBlob, options);
    Release(worker);
    return result;
  } catch (...) {
    // The worker has to be released on failure too, or it would stay busy and could not be
    // trimmed. Its context remains attached, which is how the caller can still ask for the status
    // and error text after catching the exception.
    Release(worker);
    throw;
  }
}

rt::ByteArray HttpRequestPool::RequestFirst(const rt::String& url, const rt::ByteArray& body, bool checkOk,
                                            const Options& options) {
  // Index 0 exists even for an empty payload, because ParseReplyBytes returns one empty blob when
  // multiBlob is false.
  return Request(url, body, checkOk, false, options)[0];
}

rt::ByteArray HttpRequestPool::RequestFirstOnWorker(const rt::Ref<HttpRequestContext>& context, const rt::String& url,
                                                    const rt::ByteArray& body, bool checkOk) {
  return RunWithRetry(context, url, body, checkOk, false)[0];
}

// Loops until Transfer returns, the failure does not permit a retry, or the player declines. Each
// throw below passes on the exception of the latest Transfer.
HttpRequestPool::Blobs HttpRequestPool::RunWithRetry(const rt::Ref<HttpRequestContext>& context,
                                                     const rt::String& url, const rt::ByteArray& body, bool checkOk,
                                                     bool multiBlob, const Options& options) {
  int32_t shown = 0;
  for (;;) {
    try {
      return Transfer(context, url, body, checkOk, multiBlob, options);
    } catch (...) {
      // Transfer clears this flag at its start and ParseReply sets it for a transport error or a
      // lost transfer, provided the context wants retries. An abort, a server error or a request
      // refused before sending leaves it clear and goes straight to the caller.
      if (!context->RetryAllowed()) throw;
      const rt::String title = Translated(np::kRetryTitleKey, np::kRetryTitlePlain);
      const rt::String message = Translated(np::kRetryMessageKey, np::kRetryMessagePlain);
      const rt::String buttons = Translated(np::kRetryButtonsKey, np::kRetryButtonsPlain);
      // No pause before the first dialog. From the second failure on, the pause keeps a new dialog
      // from following the player's answer at once.
      if (shown > 0) WorkerThread::Sleep(np::kRetryPauseMillis);
      if (Config::InGameDialogs) {
        // The in-game dialog cannot be waited for here: the player sees it, the request fails.
        OnMain([&] {
          auto dialog = rt::New<MessageDialog>(2, title);
          dialog->SetText(message);
          dialog->Show();
        });
        throw;
      }
      auto dialog = rt::New<MessageDialog>(3, title);
      dialog->SetText(message);
      dialog->SetButtons(StringUtil::Split(buttons, ","));
      const int32_t answer = dialog->Show();
      ++shown;
      if (answer != MessageDialog::kYes) throw;
    }
  }
}

// Makes one attempt. The steps that touch the engine transfer run through OnMain, while waiting
// and rethrowing happen on the calling thread. On failure the context holds the URL and a non-zero
// status before the exception leaves.
HttpRequestPool::Blobs HttpRequestPool::Transfer(const rt::Ref<HttpRequestContext>& context, const rt::String& url,
                                                 const rt::ByteArray& body, bool checkOk, bool multiBlob,
                                                 const Options& options) {
  HttpTransfer transfer;
  transfer.body = body;
  transfer.url = url;
  transfer.context = context;
  transfer.checkOk = checkOk;
  transfer.multiBlob = multiBlob;
  context->SetRetryAllowed(false);
  // A marked URL is answered from the constant, with no transfer and no parsing: checkOk and
  // multiBlob have no effect, and the context is not cleared.
  if (url.Contains(np::kCannedMarker)) {
    const std::string canned = np::kCannedReply;
    rt::Array<rt::ByteArray> one(1);
    one[0] = rt::ByteArray::FromVector(std::vector<uint8_t>(canned.begin(), canned.end()));
    return one;
  }
  context->ClearForTransfer();
  transfer.result = nullptr;
  transfer.length = 0;
  transfer.position = 0;

  bool madeTransfer = false;
  try {
    // The stamp becomes the first parameter or a further one, depending on whether the URL already
    // has a query. It is added to transfer.url and not to url, so a retry gets a fresh stamp
    // instead of a second one.
    transfer.url = url + (url.Contains(np::kQueryStart) ? np::kParamJoiner : np::kQueryStart) + TimestampText();
    if (Config::LogTransfers) Log::Print(rt::String(np::kUrlLog) + transfer.url);
    // A GET keeps its null body. Otherwise the end mark goes behind the body as an int32, so a
    // body of 10 bytes is sent as 14.
    if (!transfer.body.IsNull() && Config::SerialisedRequests && !options.noTrailer) {
      auto out = rt::New<ByteArrayOutput>();
      Serializer::WriteBytesRaw(out, transfer.body);
      Serializer::WriteInt32(out, np::kBodyEndMark);
      transfer.body = out->ToArray();
    }
    if (transfer.url.Contains(np::kUnsupportedMarker))
      throw rt::NotSupportedException(rt::String(np::kUnsupportedMessage) + transfer.url);
    // The clock starts before the transfer is created, so time spent waiting for the main thread
    // counts towards kTimeoutMillis.
    const int64_t start = SystemCalls::NowMillis();
    if (!Config::NetworkEnabled) throw rt::IOException(np::kOfflineMessage);
    transfer.url = RewriteUrl(transfer.url);

    // Set before the step and not after it, so the catch block also cleans up when creating the
    // transfer fails half way.
    madeTransfer = true;
    OnMain([&] {
      const rt::ByteArray b = transfer.body;
      context->SetTransfer(rt::New<engine::Www>(transfer.url, b));
    });
    // Each check is a short main-thread step and the sleep is on this thread, so the main thread
    // stays free between checks. The loop ends when the transfer is done, has been removed by
    // Abort, or is too old.
    for (;;) {
      bool done = false;
      OnMain([&] {
        const rt::Ref<engine::Www> www = context->Transfer();
        if (!www || www->isDone()) {
          done = true;
        } else if (SystemCalls::NowMillis() - start >= np::kTimeoutMillis) {
          // Dropping the transfer is how a time-out is reported: ParseReply finds none and records
          // the failure for a missing transfer, which may be retried.
          context->TakeTransfer();
          done = true;
        }
      });
      if (done) break;
      WorkerThread::Sleep(np::kPollMillis);
    }
    OnMain([&] { ParseReply(transfer); });
    if (auto failure = context->PendingFailure()) std::rethrow_exception(failure);
    // The reply is already in transfer.result, so an exception while letting go of the transfer is
    // swallowed and doesn't cost the caller a good result.
    OnMain([&] {
      try {
        context->TakeTransfer();
      } catch (...) {
      }
    });
    return transfer.result;
  } catch (...) {
    if (madeTransfer) {
      try {
        OnMain([&] { context->TakeTransfer(); });
      } catch (...) {
      }
    }
    context->SetFailedUrl(transfer.url);
    // Keeps a status the parser took from the server's reply, such as 5, and fills in
    // kFrameworkStatus where none was set, as after a time-out or a malformed blob.
    if (context->Status() == 0) context->SetStatus(np::kFrameworkStatus);
    throw;
  }
}

// ---- the reply parser ----

void HttpRequestPool::ParseReply(HttpTransfer& transfer) {
  const rt::Ref<HttpRequestContext>& context = transfer.context;
  // Has to come before the test for a missing transfer: Abort removes the transfer as well, and
  // the request would otherwise count as lost and could be offered for retry.
  if (context->IsAborted()) {
    context->SetPendingFailure(std::make_exception_ptr(rt::IOException(np::kAbortedMessage)));
    context->SetRetryAllowed(false);
    return;
  }
  const rt::Ref<engine::Www> www = context->Transfer();
  if (!www) {
    context->SetPendingFailure(std::make_exception_ptr(rt::IOException(np::kNoTransferMessage)));
    context->SetRetryAllowed(context->GetRetryOnFailure());
    return;
  }
  const rt::String error = www->error();
  if (!rt::String::IsNullOrEmpty(error)) {
    context->SetPendingFailure(std::make_exception_ptr(rt::IOException(error)));
    context->SetRetryAllowed(context->GetRetryOnFailure());
    return;
  }
  rt::ByteArray bytes = www->bytes();
  if (bytes.IsNull()) bytes = rt::ByteArray(0);
  ParseReplyBytes(transfer, bytes);
}

// Reads the optional status prefix, then cuts the remainder into blobs. transfer.position counts
// the bytes consumed and has to move in step with input, which starts at byte 0.
void HttpRequestPool::ParseReplyBytes(HttpTransfer& transfer, const rt::ByteArray& bytes) {
  const rt::Ref<HttpRequestContext>& context = transfer.context;
  transfer.length = bytes.Length();
  const auto input = rt::New<ByteArrayInput>(bytes);
  if (transfer.checkOk) {
    if (transfer.length < 2) {
      context->SetPendingFailure(std::make_exception_ptr(rt::IOException(
          rt::String(np::kShortReplyBefore) + rt::String::FromUtf8(std::to_string(transfer.length)) +
          np::kShortReplyAfter)));
      return;
    }
    const uint8_t b1 = bytes[0], b2 = bytes[1];
    transfer.position += 2;
    // A third byte after the two status bytes is skipped whatever its value. A reply of 2 bytes
    // leaves position at 2 with nothing to follow; one of 10 bytes leaves it at 3 with 7 bytes of
    // payload.
    if (transfer.length > 2) transfer.position += 1;
    if (b1 != static_cast<uint8_t>(np::kOkByte1) || b2 != static_cast<uint8_t>(np::kOkByte2)) {
      rt::String whole;
      // Keeps the whole reply, status bytes included, for GetLastReplyText.
      if (DecodeUtf8(bytes, &whole)) context->SetReplyText(whole);
      // The error text is decoded leniently: the code and message are the server's words.
      const std::string raw(reinterpret_cast<const char*>(bytes.Data()) + transfer.position,
                            static_cast<size_t>(transfer.length - transfer.position));
      const rt::String text = rt::String::FromUtf8(raw);
      transfer.position = transfer.length;
      const auto parts = StringUtil::Split(text, np::kFieldSeparator);
      try {
        // The first field is the numeric status and the second the message, in which '|' stands
        // for a line break: "one|two" is shown on two lines. With a status alone the message stays
        // unset, and ErrorText falls back to the default text.
        if (parts.Length() >= 1) {
          context->SetStatus(BoxedInt::Parse(parts[0]));
          if (parts.Length() >= 2) context->SetMessage(parts[1].Replace(u'|', u'\n'));
        }
      } catch (...) {
        // The first field was not a number, so the text as a whole becomes the message, with its
        // separators replaced for display.
        context->SetStatus(np::kFrameworkStatus);
        context->SetMessage(text.Replace(np::kUnparsedFrom1, np::kUnparsedTo1)
                                .Replace(np::kUnparsedFrom2, np::kUnparsedTo2)
                                .Replace(np::kFieldSeparator, np::kUnparsedSeparatorTo));
      }
      if (Config::LogEnabled)
        Log::Print(rt::String(np::kServerErrorLog) + rt::String::FromUtf8(std::to_string(context->Status())) +
                   np::kServerErrorLogBetween + context->Message());
      context->SetPendingFailure(
          std::make_exception_ptr(LibraryException(np::kServerErrorMessage, context->Message())));
      return;
    }
  }
  if (context->PendingFailure()) return;
  // Moves input past the status bytes, which were read straight from the array above.
  if (transfer.position > 0) Serializer::ReadExactly(input, transfer.position);
  std::vector<rt::ByteArray> blobs;
  // With multiBlob each round reads a length and that many bytes. For a 16-byte reply with a
  // status prefix and blobs of 5 and 0 bytes, position goes 3, 7, 12, 16, 16. Without multiBlob a
  // single round takes all that is left.
  while (transfer.position < transfer.length) {
    int32_t n;
    if (transfer.multiBlob) {
      n = Serializer::ReadInt32(input);
      transfer.position += 4;
      // Thrown directly and not stored, so transfer.result stays null. A negative length would
      // also move position backwards.
      if (n < 0) throw rt::IOException("A blob of the reply has the length " + rt::String::FromUtf8(std::to_string(n)));
    } else {
      n = transfer.length - transfer.position;
    }
    blobs.push_back(Serializer::ReadExactly(input, n));
    transfer.position += n;
  }
  // An empty payload means no blobs for a multi-blob reply, but one blob of length 0 for a single
  // one, so that callers can index 0.
  if (blobs.empty()) {
    transfer.result = transfer.multiBlob ? rt::Array<rt::ByteArray>(0) : rt::Array<rt::ByteArray>(1);
    if (!transfer.multiBlob) transfer.result[0] = rt::ByteArray(0);
  } else {
    transfer.result = rt::Array<rt::ByteArray>::FromVector(blobs);
  }
}

// ---- accessors ----

int32_t HttpRequestPool::GetLastStatus() {
  const auto w = FindWorker();
  return w ? w->context->Status() : 0;
}

rt::String HttpRequestPool::GetLastErrorText() {
  const auto w = FindWorker();
  return w ? w->context->ErrorText() : rt::String::Empty();
}

rt::String HttpRequestPool::GetLastReplyText() {
  const auto w = FindWorker();
  const rt::String text = w ? w->context->ReplyText() : rt::String();
  return text.IsNull() ? rt::String::Empty() : text;
}

rt::String HttpRequestPool::GetLastFailedUrl() {
  const auto w = FindWorker();
  const rt::String url = w ? w->context->FailedUrl() : rt::String();
  return url.IsNull() ? rt::String::Empty() : url;
}

// Reading resets the status to 0, so the same failure is reported once; GetLastStatus leaves it in
// place.
int32_t HttpRequestPool::TakeLastErrorCode() {
  const auto w = FindWorker();
  return w ? w->context->TakeStatus() : 0;
}

rt::String HttpRequestPool::TakeLastErrorText() {
  const auto w = FindWorker();
  return w ? w->context->TakeErrorText() : rt::String::Empty();
}

rt::String HttpRequestPool::TakeLastFailedUrl() {
  const auto w = FindWorker();
  const rt::String url = w ? w->context->TakeFailedUrl() : rt::String();
  return url.IsNull() ? rt::String::Empty() : url;
}

// Reaches the requests that run on a listed worker; a context passed to RequestFirstOnWorker has
// to be aborted by its owner. The locks nest as g_lock and then the context's own, and the
// context's methods don't take g_lock. The catch lets the remaining workers be aborted if one
// fails.
void HttpRequestPool::AbortAll() {
  std::lock_guard<std::mutex> hold(g_lock);
  for (const auto& w : Workers()) {
    if (!w->busy.load()) continue;
    try {
      w->context->Abort();
    } catch (...) {
    }
  }
}

// The pairs are applied in their order, each on the result of the one before, and the scheme is
// changed last, so a plain scheme brought in by a pair is changed too.
rt::String HttpRequestPool::RewriteUrl(const rt::String& url) {
  if (!Config::RewriteUrls) return url;
  rt::String out = url;
  for (const auto& pair : np::kRewrite) out = out.Replace(pair[0], pair[1]);
  return out.Replace(np::kPlainScheme, np::kSecureScheme);
}

// Builds the parameter from the server clock's time, not the device's. Both branches fill the six
// fields in the same order: year, month, day, hour, minute, second.
rt::String HttpRequestPool::TimestampText() {
  const int64_t now = ServerClock::NowMillis();
  int32_t fields[6];
  if (AppCore::get_Instance()) {
    const auto calendar = CalendarFields::Now();
    calendar->SetMillis(now);
    // The month is counted from 0 here, as in tm_mon below, hence the + 1.
    const int32_t f[6] = {calendar->Get(1),  calendar->Get(2) + 1, calendar->Get(5),
                          calendar->Get(11), calendar->Get(12),    calendar->Get(13)};
    std::copy(f, f + 6, fields);
  } else {
    // The device's zone is asked through the application core; a program without one (a tool)
    // stamps in UTC.
    const time_t seconds = static_cast<time_t>(now / 1000);
    tm utc{};
    gmtime_r(&seconds, &utc);
    const int32_t f[6] = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
    std::copy(f, f + 6, fields);
  }
  std::string text = np::kTimestampKey;
  text += std::to_string(fields[0]);
  for (int i = 1; i < 6; ++i) {
    const std::string digits = std::to_string(fields[i]);
    // Pads one-digit fields after the year, so that neighbouring fields can't run together: day 7
    // gets kTimestampFill in front, day 12 does not.
    if (digits.size() == 1) text += np::kTimestampFill;
    text += digits;
  }
  return rt::String::FromUtf8(text);
}

int32_t HttpRequestPool::WorkerCountForTests() { return g_workerCount.load(); }

bool HttpRequestPool::HasWorkerForTests(const rt::Ref<WorkerThread>& thread) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (const auto& w : Workers())
    if (ObjectEquality::AreEqual(w->thread, thread)) return true;
  return false;
}

// A request still running keeps its worker alive through its own shared_ptr. The count is reset
// under the same lock as the list, so the two agree.
void HttpRequestPool::ResetForTests() {
  std::lock_guard<std::mutex> hold(g_lock);
  Workers().clear();
  g_workerCount.store(0);
  retryOnFailure_.store(false);
}

}  // namespace vmf
