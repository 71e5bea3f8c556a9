#include "engine/core/www.h"

#include <curl/curl.h>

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
  std::string error;
  long status = 0;
};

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
  GlobalInit();
  const std::string target = url.IsNull() ? std::string() : url.ToUtf8();
  const bool post = !form.IsNull();
  const std::string body = post ? form->EncodedBody() : std::string();
  worker_ = std::thread([state = state_, target, body, post] {
    CURL* curl = curl_easy_init();
    if (!curl) {
      state->error = "cannot start a request";
      state->done.store(true, std::memory_order_release);
      return;
    }
    auto onData = +[](char* data, size_t size, size_t count, void* user) -> size_t {
      static_cast<State*>(user)->body.append(data, size * count);
      return size * count;
    };
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, state.get());
    if (post) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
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
    if (rc != CURLE_OK)
      state->error = curl_easy_strerror(rc);
    else if (state->status >= 400)
      state->error = std::to_string(state->status) + " error";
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

rt::String Www::text() const {
  if (!isDone()) return rt::String::Empty();
  return rt::String::FromUtf8(state_->body);
}

int32_t Www::responseCode() const { return isDone() ? static_cast<int32_t>(state_->status) : 0; }

}  // namespace engine
