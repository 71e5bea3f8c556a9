// Named platform requests: consent asked through the platform, counted in the preferences, and
// answered later by name.
#include "engine/core/player_prefs.h"
#include "framework/app/app_core.h"
#include "framework/app/app_core_links.h"
#include "framework/app/config.h"

namespace vmf {

rt::String AppCore::GetRequestName(bool useEmptyName) {
  return useEmptyName ? rt::String::Empty() : rt::String(kRequestName);
}

void AppCore::RequestNamed(bool useEmptyName, const rt::String& message, bool required,
                           const RequestCallback& callback) {
  RunAfterGate(GetRequestName(useEmptyName), message, required, callback);
}

void AppCore::RunAfterGate(const rt::String& name, const rt::String& message, bool required,
                           const RequestCallback& callback) {
  if (core_links::BridgeIsTextEmpty(name)) {
    if (callback) RunOnMainThread([callback] { callback(true); }, true);
    return;
  }
  const bool named = !name.IsNull() && name.Length() > 0;
  if (named) {
    const int32_t dot = name.LastIndexOf(u'.');
    const rt::String key = rt::String(kRequestPrefPrefix) + (dot < 0 ? name : name.Substring(dot + 1));
    const int32_t n = engine::PlayerPrefs::GetInt(key, 1);
    engine::PlayerPrefs::SetInt(key, n + 1);
    engine::PlayerPrefs::Save();
    if (n > 1 && core_links::BridgeGetTextLength(name) != 0) {
      if (!callback) return;
      RunOnMainThread(
          [callback, message] {
            if (callback(false)) ShowRequestNotice(message);
          },
          true);
      return;
    }
  }
  if (!message.IsNull()) core_links::ShowDialog(0, kRequestTitleKey, message, nullptr);
  {
    std::lock_guard<std::mutex> lock(requestLock_);
    pendingRequests_.push_back(NamedRequest{name, required, callback, false});
  }
  if (named) RunOnMainThread([name] { core_links::BridgeAskNamedRequest(name); }, true);
}

bool AppCore::TakeRequest(const rt::String& name, NamedRequest& out) {
  std::lock_guard<std::mutex> lock(requestLock_);
  for (auto it = pendingRequests_.begin(); it != pendingRequests_.end(); ++it) {
    if (it->name == name) {
      out = *it;
      pendingRequests_.erase(it);
      return true;
    }
  }
  return false;
}

void AppCore::OnRequestGranted(const rt::String& name) {
  {
    std::lock_guard<std::mutex> lock(requestLock_);
    lastGrantedName_ = name;
  }
  NamedRequest request;
  if (!TakeRequest(name, request)) return;
  if (request.callback) request.callback(true);
  if (!request.required && !request.exitAfter) return;
  const rt::String text = core_links::Translate(kRequestGrantedKey);
  if (Config::InGameDialogs) {
    auto self = Self().As<AppCore>();
    core_links::ShowDialog(0, kRequestTitleKey, text, [self](int32_t) { self->FinishAllAndMaybeExit(); });
  } else {
    core_links::ShowDialog(0, kRequestTitleKey, text, nullptr);
    FinishAllAndMaybeExit();
  }
}

void AppCore::OnRequestDenied(const rt::String& name) {
  {
    std::lock_guard<std::mutex> lock(requestLock_);
    lastDeniedName_ = name;
  }
  NamedRequest request;
  if (!TakeRequest(name, request)) return;
  if (request.callback && request.callback(false)) ShowRequestNotice(nullptr);
  if (request.exitAfter) FinishAllAndMaybeExit();
}

int32_t AppCore::ShowRequestNotice(const rt::String& message) {
  if (!message.IsNull()) {
    core_links::ShowDialog(0, kRequestTitleKey, message, nullptr);
    core_links::BridgePostSlot57();
    return 0;
  }
  return core_links::ShowDialog(0, kErrorTitleKey, core_links::Translate(kRequestDeniedKey), nullptr);
}

rt::String AppCore::get_LastGrantedName() const {
  std::lock_guard<std::mutex> lock(requestLock_);
  return lastGrantedName_;
}

rt::String AppCore::get_LastDeniedName() const {
  std::lock_guard<std::mutex> lock(requestLock_);
  return lastDeniedName_;
}

int32_t AppCore::PendingRequestCount() const {
  std::lock_guard<std::mutex> lock(requestLock_);
  return static_cast<int32_t>(pendingRequests_.size());
}

}  // namespace vmf
