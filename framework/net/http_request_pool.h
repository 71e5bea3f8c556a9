// The one road to the game server. A request blocks its caller (as a rule a worker thread) while
// the engine's web request, which lives on the main thread, is made, polled every 10 ms and read
// there; the reply is parsed on the main thread too. Every calling thread has a worker holding
// the context of its last request, so the caller (or a scene) can ask for status, error text and
// failed URL afterwards. A transport failure may offer the player a retry dialog; a server error
// never does. With Config::NetworkEnabled clear a request fails before anything is sent.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/net/http_request_context.h"
#include "framework/net/net_protocol.h"
#include "runtime/array.h"
#include "runtime/string.h"

namespace vmf {

class WorkerThread;

struct RequestOptions {
  // No end mark after the body, even while Config::SerialisedRequests is set (for peers that
  // read the body as a plain form).
  bool noTrailer = false;
};

class HttpRequestPool {
 public:
  using Blobs = rt::Array<rt::ByteArray>;
  using Options = RequestOptions;

  // body null: a GET. checkOk: the reply starts with status bytes; multiBlob: length-prefixed
  // blobs. Failures are raised to the caller after the retry loop.
  static Blobs Request(const rt::String& url, const rt::ByteArray& body, bool checkOk, bool multiBlob,
                       const Options& options = {});
  // Blob 0 of a single-blob reply.
  static rt::ByteArray RequestFirst(const rt::String& url, const rt::ByteArray& body, bool checkOk,
                                    const Options& options = {});
  // GETs, as the application's queries make them.
  static Blobs Request(const rt::String& url, bool checkOk, bool multiBlob) {
    return Request(url, rt::ByteArray(), checkOk, multiBlob);
  }
  static rt::ByteArray RequestFirst(const rt::String& url, bool checkOk) {
    return RequestFirst(url, rt::ByteArray(), checkOk);
  }
  // The retry loop on a context the caller owns; no worker is involved.
  static Blobs RunWithRetry(const rt::Ref<HttpRequestContext>& context, const rt::String& url,
                            const rt::ByteArray& body, bool checkOk, bool multiBlob, const Options& options = {});
  static rt::ByteArray RequestFirstOnWorker(const rt::Ref<HttpRequestContext>& context, const rt::String& url,
                                            const rt::ByteArray& body, bool checkOk);
  // One transfer, no retry.
  static Blobs Transfer(const rt::Ref<HttpRequestContext>& context, const rt::String& url, const rt::ByteArray& body,
                        bool checkOk, bool multiBlob, const Options& options = {});
  // The parser (main thread): fills transfer.result or the context's pending failure; a
  // malformed multi-blob payload raises directly.
  static void ParseReply(HttpTransfer& transfer);
  // The parser's steps from the reply bytes on (main thread).
  static void ParseReplyBytes(HttpTransfer& transfer, const rt::ByteArray& bytes);

  // The calling thread's last request (or the last finished one of another thread).
  static int32_t GetLastStatus();
  static rt::String GetLastErrorText();
  static rt::String GetLastReplyText();
  static rt::String GetLastFailedUrl();
  static int32_t TakeLastErrorCode();
  static rt::String TakeLastErrorText();
  static rt::String TakeLastFailedUrl();

  static bool GetRetryOnFailure() { return retryOnFailure_.load(); }
  static void SetRetryOnFailure(bool on) { retryOnFailure_.store(on); }
  static void AbortAll();
  static rt::String RewriteUrl(const rt::String& url);
  static rt::String TimestampText();

  // Tests: the worker count and the threads in list order; forgetting every worker.
  static int32_t WorkerCountForTests();
  static bool HasWorkerForTests(const rt::Ref<WorkerThread>& thread);
  static void ResetForTests();

  static constexpr int32_t kTimeoutMillis = net_protocol::kTimeoutMillis;

  struct Worker;

 private:
  static std::shared_ptr<Worker> AcquireWorker();
  static std::shared_ptr<Worker> FindWorker();
  static void Release(const std::shared_ptr<Worker>& worker);
  static inline std::atomic<bool> retryOnFailure_{false};
};

}  // namespace vmf
