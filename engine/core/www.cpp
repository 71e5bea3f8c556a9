#include "engine/core/www.h"

#include <curl/curl.h>

#include "runtime/throw.h"

#include <cstring>
#include <mutex>

namespace engine {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
};

namespace {

// The kind of a transport failure, and the words the caller shows.
std::pair<WwwFailure, std::string> Describe(CURLcode rc, const char* detail) {
  std::string what = detail && *detail ? detail : curl_easy_strerror(rc);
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
  GlobalInit();
  // A name or value with a line break would add headers of its own.
  for (const auto& [name, value] : request.headers)
    if (name.empty() || name.find_first_of(std::string("\r\n:\0", 4)) != std::string::npos ||
        value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
      rt::ThrowArgument(("request header refused: \"" + name + "\"").c_str());
  worker_ = std::thread([state = state_, r = std::move(request)] {
    const std::string target = r.url.IsNull() ? std::string() : r.url.ToUtf8();
    CURL* curl = curl_easy_init();
    if (!curl) {
      state->error = "cannot start a request";
      state->failure = WwwFailure::Other;
      state->done.store(true, std::memory_order_release);
      return;
    }
    auto onData = +[](char* data, size_t size, size_t count, void* user) -> size_t {
      static_cast<State*>(user)->body.append(data, size * count);
      return size * count;
    };
    auto onHeader = +[](char* data, size_t size, size_t count, void* user) -> size_t {
      auto* st = static_cast<State*>(user);
      const std::string line(data, size * count);
      if (line.rfind("HTTP/", 0) == 0) {
        st->headers.clear();  // a new response (after a redirect or an interim reply)
      } else if (size_t colon = line.find(':'); colon != std::string::npos) {
        st->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
      }
      return size * count;
    };
    char detail[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, state.get());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, state.get());
    if (r.timeoutMillis > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMillis));
    curl_slist* headers = nullptr;
    bool expect = false;
    for (const auto& [name, value] : r.headers) {
      headers = curl_slist_append(headers, (name + ": " + value).c_str());
      expect = expect || curl_strequal(name.c_str(), "Expect");
    }
    if (r.post && !expect) headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (r.post) {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.empty() ? "" : reinterpret_cast<const char*>(r.body.data()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, curl);
    {
      std::lock_guard<std::mutex> lock(state->mu);
      state->multi = multi;
    }
    CURLcode rc = CURLE_ABORTED_BY_CALLBACK;
    for (int running = 1; running && !state->abort.load();) {
      curl_multi_perform(multi, &running);
      if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
      if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
    {
      std::lock_guard<std::mutex> lock(state->mu);
      state->multi = nullptr;
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &state->status);
    if (rc != CURLE_OK) {
      auto [failure, text] = Describe(rc, detail);
      state->failure = failure;
      state->error = text;
    } else if (state->status >= 400) {
      state->failure = WwwFailure::HttpStatus;
      state->error = std::to_string(state->status) + " error";
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    state->done.store(true, std::memory_order_release);
  });
}

Www::~Www() {
  state_->abort.store(true);
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    if (state_->multi) curl_multi_wakeup(state_->multi);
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
  rt::Array<uint8_t> out(static_cast<int32_t>(state_->body.size()));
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
    if (curl_strequal(n.c_str(), name.c_str())) return rt::String::FromUtf8(value);
  return nullptr;
}

int32_t Www::responseCode() const { return isDone() ? static_cast<int32_t>(state_->status) : 0; }

}  // namespace engine
