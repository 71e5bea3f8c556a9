#include "framework/net/online_service_base.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "framework/base/seen_answer.h"
#include "framework/net/http_request_pool.h"
#include "framework/net/net_protocol.h"
#include "framework/net/on_main.h"
#include "framework/platform/platform_bridge.h"
#include "framework/storage/account_settings.h"
#include "framework/storage/prefs_store.h"
#include "runtime/exceptions.h"

namespace vmf {

namespace np = net_protocol;

namespace {
// Recursive: Init of the default service may ask for the instance.
std::recursive_mutex g_mu;
rt::Ref<OnlineServiceBase> g_registered;
rt::Ref<OnlineServiceBase> g_default;
// Moves on (under g_mu) at every change of g_registered or g_default.
std::atomic<uint64_t> g_serviceGen{1};
// A thread's last answer (never null: a null instance is made, not recalled).
thread_local SeenAnswer<OnlineServiceBase> t_service;

// Under g_mu: the answer a call would give now, remembered for this thread.
void RememberService() {
  t_service.Remember(nullptr, g_serviceGen.load(std::memory_order_relaxed), g_registered ? g_registered : g_default,
                     false);
}
}  // namespace

OnlineServiceBase::OnlineServiceBase() = default;

bool OnlineServiceBase::Exists() {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  return g_registered != nullptr || g_default != nullptr;
}

rt::Ref<OnlineServiceBase> OnlineServiceBase::Instance() {
  // Asked several times a pass: a thread answers from the service it saw last while the
  // generation shows no change since (and the service is still alive).
  if (rt::Ref<OnlineServiceBase> seen; t_service.Recall(nullptr, g_serviceGen.load(std::memory_order_acquire), seen))
    return seen;
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  if (g_registered) {
    RememberService();
    return g_registered;
  }
  if (!g_default) {
    g_default = rt::New<DefaultOnlineService>();
    g_serviceGen.fetch_add(1, std::memory_order_release);
    g_default->Init();
  }
  rt::Ref<OnlineServiceBase> made = g_default;
  RememberService();  // Init may have registered another service: that one is the next answer
  return made;
}

void OnlineServiceBase::Register(const rt::Ref<OnlineServiceBase>& service) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  g_registered = service;
  if (!service) g_default = nullptr;
  g_serviceGen.fetch_add(1, std::memory_order_release);
}

void OnlineServiceBase::SetOfflineMode(int32_t a) {
  offline_.store(a != 0);
  tableDownload_.store(a == 0);
  entryFetch_.store(a == 0);
}

bool OnlineServiceBase::PlatformQuery() { return PlatformBridge::IsEditorMode(); }

bool OnlineServiceBase::IsUploadAllowed() {
  bool allowed = false;
  net_internal::OnMain([&] { allowed = PrefsStore::GetInt(rt::String::FromUtf8(np::kUploadAllowedKey), 1) == 1; });
  return allowed;
}

void OnlineServiceBase::SetUploadAllowed(int32_t value) {
  net_internal::OnMain([&] {
    PrefsStore::SetInt(rt::String::FromUtf8(np::kUploadAllowedKey), value);
    PrefsStore::Save();
  });
}

void OnlineServiceBase::RequestStateReset() {
  net_internal::OnMain([] {
    PrefsStore::SetInt(rt::String::FromUtf8(np::kStateResetKey), 1);
    PrefsStore::Save();
  });
}

rt::String OnlineServiceBase::GetLoginBody() { return PlatformBridge::GetCachedPlatformText(); }

void OnlineServiceBase::StartInit() {
  try {
    Instance()->FlushPending();
  } catch (const rt::Exception&) {
  }
}

void OnlineServiceBase::SetReady(bool on) {
  if (ready.exchange(on) == on) return;
  const rt::Ref<AccountSettings> settings = AccountSettings::Instance;
  if (!settings) return;
  if (on)
    settings->Resume();
  else
    settings->Suspend();
}

rt::Ref<ServiceSession> OnlineServiceBase::NewSession() {
  auto session = rt::New<ServiceSession>();
  std::lock_guard<std::mutex> hold(sessionLock_);
  session->owner = this;
  session->boundThread = WorkerThread::Current();
  sessions_.push_back(session);
  return session;
}

void ServiceSession::Dispose() {
  if (owner) owner->RemoveSession(this);
}

void OnlineServiceBase::RemoveSession(ServiceSession* session) {
  std::lock_guard<std::mutex> hold(sessionLock_);
  for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
    if (it->Get() == session) {
      sessions_.erase(it);
      return;
    }
}

rt::Ref<ServiceSession> OnlineServiceBase::SessionOfThisThread() {
  std::lock_guard<std::mutex> hold(sessionLock_);
  for (const auto& s : sessions_)
    if (s->boundThread && s->boundThread->IsCurrent()) return s;
  return nullptr;
}

}  // namespace vmf
