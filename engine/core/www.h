// Web requests as scripts make them: a GET, a form post, or a post of raw bytes with request
// headers, run in the background. The script polls isDone, then reads error (empty when none),
// the status, the response headers and the body as bytes or text. Only http and https are
// fetched, redirects included (a redirect to any other scheme fails); the request's own headers
// go only to its first origin, never on after a redirect to another scheme, host or port. Every
// request has a time-out and a cap on its body (settings with generous defaults, or the
// request's own values). Failures are reported as such, never as an empty success: no
// connection, time-out, TLS failure, a status of 400 and above, a body cut short or past its cap.
// Destroying a request that is still running aborts it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace engine {

class WwwForm : public rt::Object {
  RT_CLASS("WWWForm")

 public:
  void AddField(const rt::String& name, const rt::String& value);
  // application/x-www-form-urlencoded, fields in the order added.
  std::string EncodedBody() const;
  const std::vector<std::pair<rt::String, rt::String>>& Fields() const { return fields_; }

 private:
  std::vector<std::pair<rt::String, rt::String>> fields_;
};

// What went wrong, for callers that act on the kind of failure.
enum class WwwFailure : int32_t {
  None = 0,
  Running,         // not done yet
  CannotConnect,   // no route, refused, name not found
  TimedOut,
  Tls,             // handshake or certificate
  HttpStatus,      // status 400 and above; the body is still readable
  Truncated,       // the body ended before its announced length
  Refused,         // a scheme other than http or https, also after a redirect
  Other,
  TooLarge,        // the body passed the request's cap; nothing of it is kept
};

struct WwwRequest {
  rt::String url;
  bool post = false;
  std::vector<uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  int32_t timeoutMillis = 0;  // the whole request, redirects included; 0: Www::DefaultTimeoutMillis()
  int64_t maxBodyBytes = 0;   // 0: Www::DefaultMaxBodyBytes()
};

class Www : public rt::Object {
  RT_CLASS("WWW")

 public:
  // Starts posting the form (a GET without one).
  Www(const rt::String& url, const rt::Ref<WwwForm>& form);
  // Starts posting the raw bytes (a GET when null).
  Www(const rt::String& url, const rt::Array<uint8_t>& postData);
  Www(const rt::String& url, std::nullptr_t) : Www(url, rt::Array<uint8_t>()) {}  // a GET
  explicit Www(WwwRequest request);
  ~Www() override;
  Www(const Www&) = delete;
  Www& operator=(const Www&) = delete;

  bool isDone() const;
  // Empty while running and on success; otherwise what failed, in words.
  rt::String error() const;
  WwwFailure failure() const;
  // The response body once done (also for an error status); empty while running.
  rt::Array<uint8_t> bytes() const;
  rt::String text() const;  // the body as UTF-8
  int32_t responseCode() const;
  // Headers of the final response (after redirects), names as the server sent them.
  std::vector<std::pair<rt::String, rt::String>> responseHeaders() const;
  // The value of a response header, names compared without case; null when absent.
  rt::String ResponseHeader(const std::string& name) const;
  const rt::String& url() const { return url_; }

  // Settings for requests that name no values of their own. The body cap: 64 MiB, far above any
  // reply of the services and feeds the game reads. The time-out: two minutes.
  static constexpr int64_t kDefaultMaxBodyBytes = int64_t{64} << 20;
  static constexpr int32_t kDefaultTimeoutMillis = 120000;
  static int64_t DefaultMaxBodyBytes();
  static void SetDefaultMaxBodyBytes(int64_t bytes);
  static int32_t DefaultTimeoutMillis();
  static void SetDefaultTimeoutMillis(int32_t millis);

 private:
  struct State;
  void Start(WwwRequest request);
  static void Run(State& state, const WwwRequest& request);
  rt::String url_;
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace engine
