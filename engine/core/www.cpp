#include "engine/core/www.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include "runtime/busy_thread.h"
#include "runtime/throw.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

namespace engine {

namespace {

// libcurl is opened at the first request, not at start-up: it brings some thirty libraries (TLS,
// Kerberos, LDAP, ...) whose loading and relocation every run would pay, most of them never
// making a request.
struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_wakeup) multi_wakeup;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_free) free;
};

constexpr const char* kCurlLibrary = "libcurl.so.4";

struct CurlLoad {
  CurlApi api{};
  bool ok = false;
  std::string error;  // why not, when !ok
};

// Opens libcurl and initialises it, once; later calls return the same result.
const CurlLoad& LoadCurl() {
  static const CurlLoad load = [] {
    CurlLoad l;
    void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      l.error = std::string("cannot start a request: the HTTP library ") + kCurlLibrary + " is not available (" +
                (why ? why : "not found") + ")";
      return l;
    }
    const char* missing = nullptr;
    auto bind = [&](auto& fn, const char* name) {
      void* sym = dlsym(lib, name);
      if (!sym && !missing) missing = name;
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(sym);
    };
    CurlApi& a = l.api;
    bind(a.global_init, "curl_global_init");
    bind(a.easy_init, "curl_easy_init");
    bind(a.easy_setopt, "curl_easy_setopt");
    bind(a.easy_getinfo, "curl_easy_getinfo");
    bind(a.easy_strerror, "curl_easy_strerror");
    bind(a.easy_cleanup, "curl_easy_cleanup");
    bind(a.multi_init, "curl_multi_init");
    bind(a.multi_add_handle, "curl_multi_add_handle");
    bind(a.multi_remove_handle, "curl_multi_remove_handle");
    bind(a.multi_perform, "curl_multi_perform");
    bind(a.multi_poll, "curl_multi_poll");
    bind(a.multi_info_read, "curl_multi_info_read");
    bind(a.multi_wakeup, "curl_multi_wakeup");
    bind(a.multi_cleanup, "curl_multi_cleanup");
    bind(a.slist_append, "curl_slist_append");
    bind(a.slist_free_all, "curl_slist_free_all");
    bind(a.url, "curl_url");
    bind(a.url_set, "curl_url_set");
    bind(a.url_get, "curl_url_get");
    bind(a.url_cleanup, "curl_url_cleanup");
    bind(a.free, "curl_free");
    if (missing) {
      l.error = std::string("cannot start a request: ") + kCurlLibrary + " has no " + missing + " (too old)";
      return l;  // the library stays open: unloading what may have started threads is not safe
    }
    a.global_init(CURL_GLOBAL_DEFAULT);
    l.ok = true;
    return l;
  }();
  return load;
}

// ASCII case-insensitive equality, as HTTP header names compare.
bool SameNameIgnoringCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Form encoding: unreserved characters kept, a space as '+', every other byte as %XX.
void AppendEncoded(std::string& out, const std::string& utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

}  // namespace

struct Www::State {
  std::atomic<bool> done{false};
  std::atomic<bool> abort{false};
  std::mutex mu;  // guards multi, so the destructor can wake the worker's wait
  CURLM* multi = nullptr;
  // Written by the worker before done is set, read after it.
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string error;
  WwwFailure failure = WwwFailure::None;
  long status = 0;
  // The worker's own, for the write callback.
  int64_t maxBody = 0;
  bool tooLarge = false;
  bool outOfMemory = false;
};

namespace {

std::atomic<int64_t> g_defaultMaxBody{Www::kDefaultMaxBodyBytes};
std::atomic<int32_t> g_defaultTimeout{Www::kDefaultTimeoutMillis};

constexpr int kMaxRedirects = 10;

// The kind of a transport failure, and the words the caller shows.
std::pair<WwwFailure, std::string> Describe(const CurlApi& c, CURLcode rc, const char* detail) {
  std::string what = detail && *detail ? detail : c.easy_strerror(rc);
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return {WwwFailure::CannotConnect, "cannot connect: " + what};
    case CURLE_OPERATION_TIMEDOUT:
      return {WwwFailure::TimedOut, "timed out: " + what};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
      return {WwwFailure::Tls, "TLS failure: " + what};
    case CURLE_PARTIAL_FILE:
      return {WwwFailure::Truncated, "truncated body: " + what};
    case CURLE_UNSUPPORTED_PROTOCOL:
      return {WwwFailure::Refused, "refused: only http and https are fetched (" + what + ")"};
    case CURLE_FILESIZE_EXCEEDED:
      return {WwwFailure::TooLarge, "too large: " + what};
    default:
      return {WwwFailure::Other, what};
  }
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

}  // namespace

void WwwForm::AddField(const rt::String& name, const rt::String& value) { fields_.emplace_back(name, value); }

std::string WwwForm::EncodedBody() const {
  std::string out;
  for (const auto& [name, value] : fields_) {
    if (!out.empty()) out.push_back('&');
    AppendEncoded(out, name.IsNull() ? std::string() : name.ToUtf8());
    out.push_back('=');
    AppendEncoded(out, value.IsNull() ? std::string() : value.ToUtf8());
  }
  return out;
}

Www::Www(const rt::String& url, const rt::Ref<WwwForm>& form) : url_(url), state_(std::make_shared<State>()) {
  WwwRequest r;
  r.url = url;
  if (!form.IsNull()) {
    r.post = true;
    const std::string body = form->EncodedBody();
    r.body.assign(body.begin(), body.end());
  }
  Start(std::move(r));
}

Www::Www(const rt::String& url, const rt::Array<uint8_t>& postData) : url_(url), state_(std::make_shared<State>()) {
  WwwRequest r;
  r.url = url;
  if (!postData.IsNull()) {
    r.post = true;
    r.body.assign(postData.Data(), postData.Data() + postData.Length());
  }
  Start(std::move(r));
}

Www::Www(WwwRequest request) : url_(request.url), state_(std::make_shared<State>()) { Start(std::move(request)); }

void Www::Start(WwwRequest request) {
  LoadCurl();  // its global set-up on the caller's thread, before the worker exists
  // A name or value with a line break would add headers of its own.
  for (const auto& [name, value] : request.headers)
    if (name.empty() || name.find_first_of(std::string("\r\n:\0", 4)) != std::string::npos ||
        value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
      rt::ThrowArgument(("request header refused: \"" + name + "\"").c_str());
  if (request.timeoutMillis <= 0) request.timeoutMillis = DefaultTimeoutMillis();
  if (request.maxBodyBytes <= 0) request.maxBodyBytes = DefaultMaxBodyBytes();
  worker_ = std::thread([state = state_, r = std::move(request)] {
    const rt::BusyThread busy;
    Run(*state, r);
  });
}

namespace {

// Scheme, host and port of a URL, the host in lower case; empty when it does not parse.
std::string Origin(const CurlApi& c, const std::string& url) {
  CURLU* u = c.url();
  std::string out;
  if (u && c.url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
      char* text = nullptr;
      if (c.url_get(u, part, &text, CURLU_DEFAULT_PORT) == CURLUE_OK && text) out += text;
      c.free(text);
      out.push_back('|');
    }
  }
  c.url_cleanup(u);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

void Www::Run(State& st, const WwwRequest& r) {
  const std::string target = r.url.IsNull() ? std::string() : r.url.ToUtf8();
  st.maxBody = r.maxBodyBytes;
  const CurlLoad& load = LoadCurl();
  if (!load.ok) {
    st.error = load.error;
    st.failure = WwwFailure::Other;
    st.done.store(true, std::memory_order_release);
    return;
  }
  const CurlApi& c = load.api;
  CURL* curl = c.easy_init();
  CURLM* multi = curl ? c.multi_init() : nullptr;
  if (!multi) {
    if (curl) c.easy_cleanup(curl);
    st.error = "cannot start a request";
    st.failure = WwwFailure::Other;
    st.done.store(true, std::memory_order_release);
    return;
  }
  // Past the cap the transfer stops; the callback never throws into libcurl.
  auto onData = +[](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* s = static_cast<State*>(user);
    const size_t n = size * count;
    if (static_cast<int64_t>(s->body.size()) + static_cast<int64_t>(n) > s->maxBody) {
      s->tooLarge = true;
      return 0;
    }
    try {
      s->body.append(data, n);
    } catch (const std::bad_alloc&) {
      s->outOfMemory = true;
      return 0;
    }
    return n;
  };
  auto onHeader = +[](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* s = static_cast<State*>(user);
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
      s->headers.clear();  // a new response (after a redirect or an interim reply)
    } else if (size_t colon = line.find(':'); colon != std::string::npos) {
      s->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * count;
  };
  char detail[CURL_ERROR_SIZE] = {0};
  c.easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, not by libcurl, which would send the request's own headers
  // (tokens, keys) on to whatever host a reply names.
  c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  c.easy_setopt(curl, CURLOPT_WRITEDATA, &st);
  c.easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  c.easy_setopt(curl, CURLOPT_HEADERDATA, &st);
  c.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
  curl_slist* own = nullptr;   // the request's headers, for its first origin
  curl_slist* bare = nullptr;  // what goes elsewhere
  bool expect = false;
  for (const auto& [name, value] : r.headers) {
    own = c.slist_append(own, (name + ": " + value).c_str());
    expect = expect || SameNameIgnoringCase(name, "Expect");
  }
  if (r.post) bare = c.slist_append(bare, "Expect:");  // no 100-continue round trip
  if (r.post && !expect) own = c.slist_append(own, "Expect:");
  {
    std::lock_guard<std::mutex> lock(st.mu);
    st.multi = multi;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.timeoutMillis);
  const std::string origin = Origin(c, target);
  std::string url = target;
  bool post = r.post, firstOrigin = true;
  CURLcode rc = CURLE_ABORTED_BY_CALLBACK;
  for (int hop = 0;; ++hop) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      rc = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    c.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    c.easy_setopt(curl, CURLOPT_URL, url.c_str());
    c.easy_setopt(curl, CURLOPT_HTTPHEADER, firstOrigin ? own : bare);
    if (post) {
      c.easy_setopt(curl, CURLOPT_POST, 1L);
      c.easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.empty() ? "" : reinterpret_cast<const char*>(r.body.data()));
      c.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    } else {
      c.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    st.body.clear();
    st.headers.clear();
    detail[0] = 0;
    rc = CURLE_ABORTED_BY_CALLBACK;
    c.multi_add_handle(multi, curl);
    for (int running = 1; running && !st.abort.load();) {
      c.multi_perform(multi, &running);
      if (running) c.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int pending = 0;
    while (CURLMsg* msg = c.multi_info_read(multi, &pending))
      if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
    c.multi_remove_handle(multi, curl);
    if (rc != CURLE_OK) break;
    long status = 0;
    char* next = nullptr;
    c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    c.easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
    if (!IsRedirect(status) || !next) break;
    if (hop == kMaxRedirects) {
      rc = CURLE_TOO_MANY_REDIRECTS;
      break;
    }
    url = next;
    // Once away from the first origin, the request's headers stay behind, also on the way back.
    firstOrigin = firstOrigin && !origin.empty() && Origin(c, url) == origin;
    // As browsers do: 303 always, and 301/302 after a post, continue as a GET.
    if (status == 303 || status == 301 || status == 302) post = false;
  }
  {
    std::lock_guard<std::mutex> lock(st.mu);
    st.multi = nullptr;
  }
  c.multi_cleanup(multi);
  c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &st.status);
  if (st.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    st.failure = WwwFailure::TooLarge;
    st.error = "too large: the body passed its cap of " + std::to_string(r.maxBodyBytes) + " bytes";
  } else if (st.outOfMemory) {
    st.failure = WwwFailure::Other;
    st.error = "out of memory for the body";
  } else if (rc != CURLE_OK) {
    auto [failure, text] = Describe(c, rc, detail);
    st.failure = failure;
    st.error = text;
  } else if (st.status >= 400) {
    st.failure = WwwFailure::HttpStatus;
    st.error = std::to_string(st.status) + " error";
  }
  if (st.failure == WwwFailure::TooLarge || st.outOfMemory) std::string().swap(st.body);
  c.slist_free_all(own);
  c.slist_free_all(bare);
  c.easy_cleanup(curl);
  st.done.store(true, std::memory_order_release);
}

int64_t Www::DefaultMaxBodyBytes() { return g_defaultMaxBody.load(std::memory_order_relaxed); }
void Www::SetDefaultMaxBodyBytes(int64_t bytes) { g_defaultMaxBody.store(bytes, std::memory_order_relaxed); }
int32_t Www::DefaultTimeoutMillis() { return g_defaultTimeout.load(std::memory_order_relaxed); }
void Www::SetDefaultTimeoutMillis(int32_t millis) { g_defaultTimeout.store(millis, std::memory_order_relaxed); }

Www::~Www() {
  state_->abort.store(true);
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    if (state_->multi) LoadCurl().api.multi_wakeup(state_->multi);  // set only once loaded
  }
  if (worker_.joinable()) worker_.join();
}

bool Www::isDone() const { return state_->done.load(std::memory_order_acquire); }

rt::String Www::error() const {
  if (!isDone()) return rt::String::Empty();
  return rt::String::FromUtf8(state_->error);
}

WwwFailure Www::failure() const { return isDone() ? state_->failure : WwwFailure::Running; }

rt::Array<uint8_t> Www::bytes() const {
  if (!isDone()) return rt::Array<uint8_t>(0);
  rt::Array<uint8_t> out(rt::Array<uint8_t>::CheckedLength(state_->body.size()));
  if (!state_->body.empty()) std::memcpy(out.Data(), state_->body.data(), state_->body.size());
  return out;
}

rt::String Www::text() const {
  if (!isDone()) return rt::String::Empty();
  return rt::String::FromUtf8(state_->body);
}

std::vector<std::pair<rt::String, rt::String>> Www::responseHeaders() const {
  std::vector<std::pair<rt::String, rt::String>> out;
  if (!isDone()) return out;
  for (const auto& [name, value] : state_->headers)
    out.emplace_back(rt::String::FromUtf8(name), rt::String::FromUtf8(value));
  return out;
}

rt::String Www::ResponseHeader(const std::string& name) const {
  if (!isDone()) return nullptr;
  for (const auto& [n, value] : state_->headers)
    if (SameNameIgnoringCase(n, name.c_str())) return rt::String::FromUtf8(value);
  return nullptr;
}

int32_t Www::responseCode() const { return isDone() ? static_cast<int32_t>(state_->status) : 0; }

}  // namespace engine
