#include "framework/net/install_identity.h"

#include <mutex>
#include <random>
#include <string>

#include "framework/app/app_core.h"
#include "framework/app/config.h"
#include "framework/base/percent_encoding.h"
#include "framework/base/string_util.h"
#include "framework/base/worker_thread.h"
#include "framework/input/device_screen.h"
#include "framework/storage/prefs_store.h"
#include "framework/text/language.h"
#include "runtime/exceptions.h"
#include "runtime/number.h"

namespace vmf {

namespace {

std::mutex g_lock;
rt::String g_token;         // the token cache, guarded by g_lock
rt::String g_pendingError;  // the last link failure's message, guarded by g_lock

// Runs f on the main thread (at once there) and waits for it.
void OnMainThread(const std::function<void()>& f) {
  auto core = AppCore::get_Instance();
  if (!core || core->IsMainThread()) {
    f();
    return;
  }
  core->RunOnMainThread(f, true);
}

rt::Ref<AppCore> Core() {
  auto core = AppCore::get_Instance();
  if (!core) rt::ThrowNullReference();
  return core;
}

}  // namespace

rt::String OnlinePrefs::NewInstallId() {
  std::random_device device;
  std::uniform_int_distribution<int> nibble(0, 15);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int32_t i = 0; i < kInstallIdLength; ++i) id.push_back(kHex[nibble(device)]);
  return rt::String::FromUtf8(id);
}

rt::String OnlinePrefs::GetInstallId() {
  rt::String id = PrefsStore::GetString(kInstallIdKey);
  if (id.IsNull() || id.IsEmpty()) {
    id = NewInstallId();
    PrefsStore::SetString(kInstallIdKey, id);
  }
  return id;
}

rt::String OnlinePrefs::GetToken() {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_token.IsNull() && !g_token.IsEmpty()) return g_token;
  }
  rt::String stored;
  OnMainThread([&stored] { stored = PrefsStore::GetString(kTokenKey); });
  if (stored.IsNull()) stored = rt::String::Empty();
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_token.IsNull() || g_token.IsEmpty()) g_token = stored;
  return g_token;
}

void OnlinePrefs::SetToken(const rt::String& token) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_token = token;
}

void OnlinePrefs::SetPendingError(const rt::String& message) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_pendingError = message;
}

bool OnlinePrefs::FetchTokenBlocking() {
  auto core = Core();
  if (core->IsMainThread()) throw rt::InvalidOperationException(kMainThreadMessage);
  SetBusy(true);
  SetPendingError(nullptr);
  core->RunOnMainThread([core] { core->StartCoroutine(rt::New<TokenJob>()); }, true);
  // The job ends within the fetch's own time-out, or with the core.
  while (IsBusy() && !core->get_IsShutDown()) WorkerThread::Sleep(kPollMillis);
  rt::String failure;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    failure = g_pendingError;
  }
  if (!failure.IsNull()) throw rt::Exception(failure);
  return HasToken();
}

void OnlinePrefs::StartLink() {
  auto core = Core();
  core->RunOnMainThread([core] { core->StartCoroutine(rt::New<LinkJob>()); }, false);
}

void OnlinePrefs::ResetForTests() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_token = nullptr;
  g_pendingError = nullptr;
  busy_.store(false);
}

bool TokenJob::MoveNext() {
  if (state_ == 0) {
    state_ = 1;
    rt::Array<rt::String> form(1);
    form[0] = OnlinePrefs::GetInstallId();
    current_ = Core()->CreateWebFetch(Config::WebBaseUrl + OnlinePrefs::kTokenPath, form);
    return true;
  }
  if (state_ == 1) {
    state_ = 2;
    current_ = nullptr;
    const rt::String reply = AppCore::GetWebFetchResult();
    if (!reply.IsNull() && !reply.IsEmpty()) {
      PrefsStore::SetString(OnlinePrefs::kTokenKey, reply);
      PrefsStore::Save();
      OnlinePrefs::SetToken(reply);
    }
    OnlinePrefs::SetBusy(false);
  }
  return false;
}

bool LinkJob::MoveNext() {
  if (state_ == 0) {
    state_ = 1;
    id_ = OnlinePrefs::GetInstallId();
    rt::Array<rt::String> form(2);
    form[0] = rt::ToText(Config::VersionCode);
    form[1] = OnlinePrefs::kPlatformName;
    current_ = Core()->CreateWebFetch(Config::WebBaseUrl + OnlinePrefs::kCodePath, form);
    return true;
  }
  if (state_ == 1) {
    state_ = 2;
    current_ = nullptr;
    const rt::String code = AppCore::GetWebFetchResult();
    if (code.IsNull() || code.IsEmpty()) {
      OnlinePrefs::SetPendingError(Language::TranslateFormat(OnlinePrefs::kLinkFailedKey, rt::String::Empty()) +
                                   StringUtil::Format(OnlinePrefs::kLinkFailedTemplate, Config::WebBaseUrl));
      OnlinePrefs::SetBusy(false);
      return false;
    }
    DeviceScreen::OpenUrl(Config::WebBaseUrl + OnlinePrefs::kPagePath + OnlinePrefs::kCodeParameter +
                          PercentEncoding::Encode(code) + OnlinePrefs::kIdParameter + id_);
  }
  return false;
}

}  // namespace vmf
